#include "host/ui/backend.h"

#include "host/ui/headless/headless_backend.h"

namespace ui {
namespace {
Backend* g_backend = nullptr;
} // namespace

Backend::~Backend() = default;

void SetBackend(Backend* backend) {
    g_backend = backend;
}

Backend* InstalledBackend() {
    return g_backend;
}

Backend& ActiveBackend() {
    if (g_backend)
        return *g_backend;
    // Batch runs that never chose a backend get default answers and no windows on screen.
    static headless::HeadlessBackend fallback;
    return fallback;
}

} // namespace ui
