#include "viewport/frame/engine_bootstrap.h"

#include <OGRE/OgreConfigFile.h>
#include <OGRE/OgreLogManager.h>
#include <OGRE/OgreResourceGroupManager.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreWorkQueue.h>

#include "host/scene/interface.h"
#include "host/viewport/view_exp.h"
#include "viewport/frame/engine_error.h"

namespace {

// The plug-ins of "plugins.cfg", loaded one by one rather than by the root's constructor: a
// plug-in that fails to load (a render system without a display or without libGL) throws, and
// thrown from the constructor it would leave a half-made root behind.
void loadPlugins(Ogre::Root& root) {
    Ogre::ConfigFile cfg;
    cfg.load("plugins.cfg");
    Ogre::String folder = cfg.getSetting("PluginFolder");
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    for (const Ogre::String& plugin : cfg.getMultiSetting("Plugin"))
        root.loadPlugin(folder + plugin);
}

void addResourceLocations() {
    Ogre::ConfigFile cfg;
    cfg.load("resources.cfg", "\t:=", true);
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    for (const auto& [group, entries] : cfg.getSettingsBySection())
        for (const auto& [archiveType, location] : entries)
            groups.addResourceLocation(location, archiveType, group, false);
}

void warnHost() {
    Interface* ip = GetCOREInterface();
    if (LogSys* log = ip ? ip->Log() : nullptr)
        log->LogEntry(SYSLOG_WARN, 1, "Ogre Viewport", "Ogre Render Window failed to initialize");
}

} // namespace

EngineRoot bootstrapEngine() {
    EngineRoot engine;
    const bool booted = guardEngine([&] {
        if (!Ogre::LogManager::getSingletonPtr()) {
            engine.log = new Ogre::LogManager();
            engine.log->createLog("Ogre.log", true, false, false);
        }
        engine.root = new Ogre::Root("", "Kestrel.cfg", "Ogre.log");
        // The view loads nothing in the background, and OGRE 1.12's work queue can miss the wake-up
        // of a worker that has not started waiting yet when a root goes soon after it came: its
        // destructor then waits for that worker for ever. Without workers there is none to wait for.
        if (auto* queue = dynamic_cast<Ogre::DefaultWorkQueueBase*>(engine.root->getWorkQueue()))
            queue->setWorkerThreadCount(0);
        loadPlugins(*engine.root);
        addResourceLocations();
    });
    if (!booted) {
        shutdownEngine(engine);
        return engine;
    }
    bool configured = false;
    guardEngine([&] {
        configured = engine.root->restoreConfig() || engine.root->showConfigDialog(nullptr);
        if (configured)
            engine.root->initialise(false, "OGRE Render Window");
    });
    if (!configured || !engine.root->isInitialised()) {
        shutdownEngine(engine);
        if (!configured)
            warnHost();
    }
    return engine;
}

void shutdownEngine(EngineRoot& engine) {
    delete engine.root;
    engine.root = nullptr;
    delete engine.log;
    engine.log = nullptr;
}
