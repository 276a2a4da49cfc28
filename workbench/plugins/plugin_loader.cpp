/*
 * Opens shared libraries found in folders, checks them in stages and publishes their class
 * descriptors in the host's class directory. A library must pass the symbol, version and table
 * checks before any of its classes is added, so a refusal only has to close the handle. Utilities
 * of the loaded libraries then start when both a request and a core interface exist, in whichever
 * order these arrive, and core notifications stop and restart them. Started utilities are listed
 * twice, per loader and in a process-wide list, and both lists change together. Teardown runs
 * backwards: utilities, directory entries, then library handles.
 */
#include "workbench/plugins/plugin_loader.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>

#include <dlfcn.h>

#include "host/plugin/class_desc.h"
#include "host/plugin/class_directory.h"
#include "host/plugin/core_interfaces.h"
#include "host/plugin/entry.h"
#include "host/plugin/fp_interface.h"
#include "host/plugin/gup.h"
#include "host/plugin/notify.h"
#include "host/plugin/paramblock_desc.h"
#include "host/scene/interface.h"
#include "workbench/app/paths.h"

namespace fs = std::filesystem;

namespace workbench {

namespace {
// Formats as 0x plus upper-case digits, so 26 gives "0x1A". A 64-bit value needs at most 19
// characters with the terminator, which fits the buffer.
std::string hex(unsigned long v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%lX", v);
    return buf;
}

// Appends copies, so the texts stay valid after the library that produced them is closed. A null
// interface or one without a descriptor adds nothing.
void collectProblems(FPInterface* fpi, std::vector<std::string>& out) {
    if (FPInterfaceDesc* desc = fpi ? fpi->GetDesc() : nullptr)
        out.insert(out.end(), desc->Problems().begin(), desc->Problems().end());
}

// A function-local static shared by every loader in the process, created on first use.
std::vector<RunningUtility>& running() {
    static std::vector<RunningUtility> all;
    return all;
}

// Resolves links and relative parts so that two spellings of one file compare equal. If resolution
// fails, the path is compared as written.
std::string canonical(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(path, ec);
    return ec ? path : p.string();
}
} // namespace

// Both registrations carry this object's address, so the loader has to stay in place until its
// destructor unregisters it.
PluginLoader::PluginLoader(Reporter report) : reporter_(std::move(report)) {
    RegisterNotification(&PluginLoader::onCoreChange, this, NOTIFY_SYSTEM_STARTUP);
    RegisterNotification(&PluginLoader::onCoreChange, this, NOTIFY_SYSTEM_SHUTDOWN);
}

PluginLoader::~PluginLoader() {
    UnloadAll();
    UnRegisterNotification(&PluginLoader::onCoreChange, this);
}

// Shutdown leaves wantUtilities_ set, which lets the next startup bring the utilities back. The
// empty check keeps a startup from creating a second set beside a running one.
void PluginLoader::onCoreChange(void* self, NotifyInfo* info) {
    auto* loader = static_cast<PluginLoader*>(self);
    if (info->intcode == NOTIFY_SYSTEM_SHUTDOWN)
        loader->stopNow();
    else if (loader->wantUtilities_ && loader->utilities_.empty())
        loader->startNow();
}

void PluginLoader::report(const std::string& message) {
    messages_.push_back(message);
    if (reporter_)
        reporter_(message);
    else
        std::cerr << message << '\n';
}

// Always answers false so that callers can return its result directly. The handle is null when the
// library never opened, and then there is nothing to close.
bool PluginLoader::refuse(void* handle, const std::string& path, const std::string& why) {
    report("plug-in \"" + path + "\" refused: " + why);
    if (handle)
        dlclose(handle);
    return false;
}

int PluginLoader::LoadFolder(const std::string& dir, bool required) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        if (required)
            report("plug-in folder \"" + dir + "\" does not exist; no plug-ins loaded from it");
        return 0;
    }
    std::vector<std::string> files;
    // A folder that cannot be read yields no entries, so the result is 0 rather than an exception.
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".so" && e.is_regular_file(ec))
            files.push_back(e.path().string());
    // Directory iteration has no defined order; sorting makes load order, and with it utility
    // start order, repeatable.
    std::sort(files.begin(), files.end());
    int loaded = 0;
    // A file that was loaded earlier also counts here, because LoadLibrary answers true for it.
    for (const std::string& f : files)
        loaded += LoadLibrary(f) ? 1 : 0;
    return loaded;
}

bool PluginLoader::LoadLibrary(const std::string& path) {
    const std::string key = canonical(path);
    for (const PluginLibrary& lib : libraries_)
        if (canonical(lib.path) == key)
            return true;

    // Core interfaces register themselves while the library loads; those added now are its own.
    const int coreBefore = NumCOREInterfaces();
    // RTLD_NOW makes unresolved functions fail here instead of at their first call. RTLD_LOCAL
    // keeps the library's symbols, including the entry points every plug-in shares by name, from
    // resolving references in libraries opened later.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* err = dlerror();
        return refuse(nullptr, path, std::string("cannot be opened: ") + (err ? err : "unknown error"));
    }
    auto description = reinterpret_cast<LibDescriptionFn>(dlsym(handle, LIB_DESCRIPTION_SYMBOL));
    auto numberClasses = reinterpret_cast<LibNumberClassesFn>(dlsym(handle, LIB_NUMBER_CLASSES_SYMBOL));
    auto classDesc = reinterpret_cast<LibClassDescFn>(dlsym(handle, LIB_CLASS_DESC_SYMBOL));
    auto version = reinterpret_cast<LibVersionFn>(dlsym(handle, LIB_VERSION_SYMBOL));
    // Gathers all absent entry points first, so one message names them together, separated by
    // commas.
    std::string missing;
    for (auto [fn, name] : {std::pair<bool, const char*>{description != nullptr, LIB_DESCRIPTION_SYMBOL},
                            {numberClasses != nullptr, LIB_NUMBER_CLASSES_SYMBOL},
                            {classDesc != nullptr, LIB_CLASS_DESC_SYMBOL},
                            {version != nullptr, LIB_VERSION_SYMBOL}})
        if (!fn)
            missing += (missing.empty() ? "" : ", ") + std::string(name);
    if (!missing.empty())
        return refuse(handle, path, "missing entry point " + missing);

    PluginLibrary lib;
    lib.path = path;
    lib.handle = handle;
    std::vector<ClassDesc*> found;
    try {
        // The version is asked before any other entry point, so a mismatched library is refused
        // before its descriptors are touched.
        const ULONG v = version();
        if (v != HOST_API_VERSION)
            return refuse(handle, path,
                          "LibVersion answers " + hex(v) + ", the host needs " + hex(HOST_API_VERSION));
        const char* text = description();
        lib.description = text ? text : "";
        const int n = numberClasses();
        if (n < 0)
            return refuse(handle, path, "LibNumberClasses answers " + std::to_string(n));
        for (int i = 0; i < n; ++i) {
            ClassDesc* cd = classDesc(i);
            if (!cd)
                report("plug-in \"" + path + "\": LibClassDesc(" + std::to_string(i) + ") is null; skipped");
            else
                found.push_back(cd);
        }
    } catch (const std::exception& e) {
        return refuse(handle, path, std::string("an entry point threw: ") + e.what());
    } catch (...) {
        return refuse(handle, path, "an entry point threw an unknown exception");
    }

    std::vector<std::string> problems;
    // With 3 core interfaces before the open and 5 after it, indexes 3 and 4 are examined.
    for (int i = coreBefore; i < NumCOREInterfaces(); ++i)
        collectProblems(GetCOREInterfaceAt(i), problems);
    for (ClassDesc* cd : found) {
        for (int i = 0; i < cd->NumInterfaces(); ++i)
            collectProblems(cd->GetInterfaceAt(i), problems);
        // Only ClassDesc2 descriptors carry parameter block tables; for others the cast gives null
        // and the step is skipped.
        if (auto* cd2 = dynamic_cast<ClassDesc2*>(cd))
            for (int i = 0; i < cd2->NumParamBlockDescs(); ++i)
                for (const std::string& p : cd2->GetParamBlockDesc(i)->Problems())
                    problems.push_back(p);
    }
    if (!problems.empty()) {
        std::string why = "its tables are inconsistent";
        for (const std::string& p : problems)
            why += "; " + p;
        return refuse(handle, path, why);
    }

    ClassDirectory& dir = GetClassDirectory();
    // A class the directory rejects is skipped without refusing the library. Only accepted
    // descriptors go into lib.classes, so unloading never tries to remove an entry this library
    // did not get.
    for (ClassDesc* cd : found) {
        std::string error;
        if (dir.AddClass(cd, path, &error))
            lib.classes.push_back(cd);
        else
            report("plug-in \"" + path + "\": " + error + "; skipped");
    }
    libraries_.push_back(std::move(lib));
    return true;
}

// Records the wish even without a core, so onCoreChange can act on it later. While any utility is
// running a further call starts nothing, so libraries should be loaded before it.
void PluginLoader::StartUtilities() {
    wantUtilities_ = true;
    if (GetCOREInterface() && utilities_.empty())
        startNow();
}

void PluginLoader::StopUtilities() {
    wantUtilities_ = false;
    stopNow();
}

// Callers make sure utilities_ is empty; this function does not check for utilities already
// started.
void PluginLoader::startNow() {
    for (const PluginLibrary& lib : libraries_) {
        for (ClassDesc* cd : lib.classes) {
            if (cd->SuperClassID() != GUP_CLASS_ID)
                continue;
            const std::string name = "global utility \"" + cd->ClassName() + "\" of \"" + lib.path + "\"";
            GUP* gup = nullptr;
            try {
                gup = static_cast<GUP*>(cd->Create(false));
                if (!gup) {
                    report(name + " could not be created");
                    continue;
                }
                const DWORD result = gup->Start();
                if (result == GUPRESULT_KEEP) {
                    // Both lists get the same pair, and stopNow finds the process-wide entry again
                    // by its object pointer.
                    utilities_.push_back({cd, gup});
                    running().push_back({cd, gup});
                    continue;
                }
                // GUPRESULT_NOKEEP is a normal answer from a utility that has finished its work in
                // Start, so it is released without a message; any other answer is reported first.
                if (result != GUPRESULT_NOKEEP)
                    report(name + " failed to start (Start answered " + std::to_string(result) + ")");
                gup->DeleteThis();
            } catch (const std::exception& e) {
                report(name + " failed to start: " + e.what());
            } catch (...) {
                report(name + " failed to start with an unknown exception");
            }
        }
    }
}

void PluginLoader::stopNow() {
    while (!utilities_.empty()) {
        GUP* gup = utilities_.back().gup;
        // The entry leaves both lists before Stop runs, so an exception cannot make the loop meet
        // the same utility again, and runningUtilities() no longer shows one that is stopping.
        utilities_.pop_back();
        auto& all = running();
        all.erase(
            std::remove_if(all.begin(), all.end(), [gup](const RunningUtility& u) { return u.gup == gup; }),
            all.end());
        try {
            gup->Stop();
            gup->DeleteThis();
        } catch (const std::exception& e) {
            report(std::string("a global utility failed to stop: ") + e.what());
        } catch (...) {
            report("a global utility failed to stop with an unknown exception");
        }
    }
}

// The utilities go first because their code lives in the libraries. Calling this with nothing
// loaded is harmless, so the destructor can follow an explicit call.
void PluginLoader::UnloadAll() {
    StopUtilities();
    ClassDirectory& dir = GetClassDirectory();
    while (!libraries_.empty()) {
        PluginLibrary& lib = libraries_.back();
        // The directory must drop the descriptors while the library is still mapped, since dlclose
        // may take their memory away.
        for (ClassDesc* cd : lib.classes)
            dir.RemoveClass(cd);
        dlclose(lib.handle);
        libraries_.pop_back();
    }
}

const std::vector<RunningUtility>& runningUtilities() {
    return running();
}

// Duplicates are found by exact text: with default D, the arguments A, D, A give D, A. Different
// spellings of one folder both stay, and LoadLibrary then recognises the repeated files.
std::vector<std::string> pluginFolders(const std::vector<std::string>& fromCommandLine) {
    std::vector<std::string> folders{defaultPluginDir()};
    for (const std::string& f : fromCommandLine)
        if (std::find(folders.begin(), folders.end(), f) == folders.end())
            folders.push_back(f);
    return folders;
}

std::unique_ptr<PluginLoader> loadPlugins(const std::vector<std::string>& fromCommandLine,
                                          PluginLoader::Reporter report) {
    auto loader = std::make_unique<PluginLoader>(std::move(report));
    const std::vector<std::string> folders = pluginFolders(fromCommandLine);
    // Index 0 is the default folder, the only one whose absence goes unreported.
    for (std::size_t i = 0; i < folders.size(); ++i)
        loader->LoadFolder(folders[i], i > 0);
    loader->StartUtilities();
    return loader;
}

} // namespace workbench
