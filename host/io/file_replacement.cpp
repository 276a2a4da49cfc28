#include "host/io/file_replacement.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The temporaries under way, where a signal handler can reach them without allocating: fixed
// slots of fixed size. A slot is published (`used`) only once its path is complete.
struct TemporarySlot {
    std::atomic<bool> used{false};
    char path[4096];
};
std::array<TemporarySlot, 64> temporarySlots;
std::mutex slotClaims;

// Claims a slot for `path`; -1 when every slot is taken or the path does not fit, in which case
// that one temporary is not removed on a signal.
int registerTemporary(const std::string& path) {
    if (path.size() >= sizeof(TemporarySlot::path))
        return -1;
    std::lock_guard<std::mutex> lock(slotClaims);
    for (std::size_t i = 0; i < temporarySlots.size(); ++i) {
        TemporarySlot& slot = temporarySlots[i];
        if (slot.used.load())
            continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.used.store(true);
        return static_cast<int>(i);
    }
    return -1;
}

void unregisterTemporary(int slot) {
    if (slot >= 0)
        temporarySlots[static_cast<std::size_t>(slot)].used.store(false);
}

class TemporaryRegistration {
public:
    explicit TemporaryRegistration(const std::string& path) : slot_(registerTemporary(path)) {}
    ~TemporaryRegistration() { unregisterTemporary(slot_); }
    TemporaryRegistration(const TemporaryRegistration&) = delete;
    TemporaryRegistration& operator=(const TemporaryRegistration&) = delete;

private:
    int slot_;
};

// Only async-signal-safe calls: unlink, sigaction, raise.
void removeTemporariesAndDie(int signal) {
    for (TemporarySlot& slot : temporarySlots)
        if (slot.used.load())
            ::unlink(slot.path);
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    ::sigaction(signal, &defaultAction, nullptr);
    ::raise(signal);
}

bool endsWith(const std::string& s, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    return s.size() > n && s.compare(s.size() - n, n, suffix) == 0;
}

std::system_error fileError(int error, const std::string& what, const std::string& path) {
    return std::system_error(error, std::generic_category(), what + " '" + path + "'");
}

} // namespace

std::string replacementTemporaryFor(const std::string& target) {
    return target + ".part";
}

void moveOverTarget(const std::string& temporary, const std::string& target) {
    if (std::rename(temporary.c_str(), target.c_str()) == 0)
        return;
    const int error = errno;
    std::remove(temporary.c_str());
    throw fileError(error, "Cannot replace", target);
}

void replaceFileAtomically(const std::string& path, const std::function<void(const std::string&)>& write,
                           const std::function<void(const std::string&)>& verify) {
    const std::string temporary = replacementTemporaryFor(path);
    // Registered before it exists, so that a signal at any point finds it.
    const TemporaryRegistration registration(temporary);
    // Only a plain file is cleared away; anything else in the temporary's place makes the
    // exclusive create below fail, and the target stays as it was.
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        throw fileError(errno, "Cannot create a temporary file for", path);
    ::close(fd);
    try {
        write(temporary);
        if (verify)
            verify(temporary);
    } catch (...) {
        std::remove(temporary.c_str());
        throw;
    }
    moveOverTarget(temporary, path);
}

void removeReplacementTemporariesOnSignals() {
    struct sigaction action {};
    action.sa_handler = removeTemporariesAndDie;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        ::sigaction(signal, &action, nullptr);
}

bool isExportTemporaryName(const std::string& name) {
    for (const char* suffix : {".osm.part", ".mesh.part", ".skeleton.part", ".material.part"})
        if (endsWith(name, suffix))
            return true;
    return false;
}
