#pragma once
// Loading plug-in libraries: every shared library of a plug-in folder is opened, checked (the four
// entry points, LibVersion == HOST_API_VERSION) and its class descriptors enter the host's class
// directory. A library that fails any check is refused with a message naming it, and loading
// goes on with the next one.
//
// Global utility plug-ins (GUP_CLASS_ID) are created and started by StartUtilities and stopped
// and released by StopUtilities. Unloading closes the libraries: every object a library created
// must be gone by then (the scene is cleared first).

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ClassDesc;
class GUP;
struct NotifyInfo;

namespace workbench {

// One loaded library.
struct PluginLibrary {
    std::string path;                // as found in its folder
    void* handle = nullptr;          // the dlopen handle
    std::string description;         // LibDescription
    std::vector<ClassDesc*> classes; // the descriptors that entered the class directory
};

// A started global utility and the class it belongs to (the scene document saves each utility's
// chunks under its class).
struct RunningUtility {
    ClassDesc* cd = nullptr;
    GUP* gup = nullptr;
};

class PluginLoader {
public:
    // Receives every message of the loader (refusals, skipped classes); one line each, no line end.
    using Reporter = std::function<void(const std::string&)>;

    // Without a reporter, messages go to stderr. Messages are also kept (Messages()).
    explicit PluginLoader(Reporter report = {});
    // Stops the utilities and unloads every library.
    ~PluginLoader();
    PluginLoader(const PluginLoader&) = delete;
    PluginLoader& operator=(const PluginLoader&) = delete;

    // Loads every "*.so" file of `dir`, in name order; returns how many were loaded. A folder
    // that does not exist loads nothing and is reported when `required`.
    int LoadFolder(const std::string& dir, bool required = true);
    // Loads one library; false (with a message) when it is refused. A library that is already
    // loaded (same file) is not loaded again and answers true.
    bool LoadLibrary(const std::string& path);

    // Creates and starts the object of every global utility class of the loaded libraries, in
    // load order; objects whose Start does not answer GUPRESULT_KEEP are released at once.
    // Utilities run only while a core interface is installed: without one they start when one
    // is installed (NOTIFY_SYSTEM_STARTUP), and they stop before it goes (NOTIFY_SYSTEM_SHUTDOWN)
    // and start again with the next.
    void StartUtilities();
    // Stops the started utilities in reverse order, releases them (GUP::DeleteThis) and no longer
    // starts them with a core.
    void StopUtilities();
    // Stops the utilities, removes the libraries' classes from the class directory and closes
    // the libraries in reverse load order.
    void UnloadAll();

    const std::vector<PluginLibrary>& Libraries() const { return libraries_; }
    const std::vector<RunningUtility>& Utilities() const { return utilities_; }
    const std::vector<std::string>& Messages() const { return messages_; }

private:
    void report(const std::string& message);
    void startNow();
    void stopNow();
    static void onCoreChange(void* self, NotifyInfo* info);
    bool refuse(void* handle, const std::string& path, const std::string& why);

    Reporter reporter_;
    std::vector<PluginLibrary> libraries_;
    std::vector<RunningUtility> utilities_;
    bool wantUtilities_ = false;
    std::vector<std::string> messages_;
};

// Every utility running in the process, in start order (of all loaders; a run has one).
const std::vector<RunningUtility>& runningUtilities();

// The plug-in folders of a run: the default folder (defaultPluginDir()) followed by the folders
// given on the command line (--plugins DIR, in order, duplicates dropped).
std::vector<std::string> pluginFolders(const std::vector<std::string>& fromCommandLine);

// The plug-ins of a workbench run: loads the default folder (silently absent when no plug-in was
// built) and every folder given on the command line (reported when absent), then starts the
// global utilities, at once or when a command installs its core interface (see StartUtilities).
// Destroying the loader stops the utilities and unloads the libraries.
std::unique_ptr<PluginLoader> loadPlugins(const std::vector<std::string>& fromCommandLine,
                                          PluginLoader::Reporter report = {});

} // namespace workbench
