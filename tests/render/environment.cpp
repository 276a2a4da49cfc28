/*
 * Registers a global test environment during static initialisation, before tests run.
 */
#include "gl_window.h"

namespace {

[[maybe_unused]] ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new GlWindowEnvironment);

} // namespace
