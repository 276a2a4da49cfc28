#pragma once
// The engine bootstrap: the engine root from "plugins.cfg" and "Kestrel.cfg", the resource
// locations of "resources.cfg", the render system restored from "Kestrel.cfg", and the engine log
// "Ogre.log". All file names are relative to the working directory, which the caller makes the
// host root directory.

namespace Ogre {
class LogManager;
class Root;
} // namespace Ogre

// What the bootstrap creates; both null when nothing is running. Whoever holds it destroys it
// with shutdownEngine (the root before the log it writes to).
struct EngineRoot {
    Ogre::LogManager* log = nullptr; // the engine log "Ogre.log", quiet on the terminal
    Ogre::Root* root = nullptr;      // initialised without an automatic window
};

// Boots the engine. An engine error (a plug-in that does not load, a broken configuration file)
// is reported through engineErrorReport; a configuration that cannot be restored and that the
// engine's own choice cannot replace is logged as a warning in the host system log. In both cases
// nothing of the engine is left and the result is empty.
EngineRoot bootstrapEngine();
// Destroys what bootstrapEngine made and clears the fields; an empty one is left alone.
void shutdownEngine(EngineRoot& engine);
