#pragma once
// What the material tests share: the engine managers a material compile needs, the exporter
// state they reset, a recording stand-in for the live viewport and scratch folders.

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/plugin_ids.h"
#include "host/scene/material.h"
#include "support/read_file.h"
#include "support/viewport_stub.h"

namespace Ogre {
class DefaultTextureManager;
class LodStrategyManager;
class LogManager;
class MaterialManager;
class MaterialSerializer;
class Math;
class ResourceGroupManager;
class Root;
} // namespace Ogre

// Puts the exporter's library state back to its values at library load.
void resetExporterState();

// The managers a material compile of a file export needs (no render system), published in
// engineContext() while they exist. Engine messages are not shown.
class MaterialEngine {
public:
    MaterialEngine();
    ~MaterialEngine();
    MaterialEngine(const MaterialEngine&) = delete;
    MaterialEngine& operator=(const MaterialEngine&) = delete;

private:
    std::unique_ptr<Ogre::LogManager> log_;
    std::unique_ptr<Ogre::Math> math_;
    std::unique_ptr<Ogre::ResourceGroupManager> resources_;
    std::unique_ptr<Ogre::LodStrategyManager> lodStrategies_;
    std::unique_ptr<Ogre::DefaultTextureManager> textures_;
    std::unique_ptr<Ogre::MaterialManager> materials_;
    std::unique_ptr<Ogre::MaterialSerializer> serializer_;
};

// An engine root without a render system: everything a material compile needs, loading
// materials (live material mode) and the script compiler to read material scripts back.
class RootEngine {
public:
    explicit RootEngine(const std::string& logPath);
    ~RootEngine();
    RootEngine(const RootEngine&) = delete;
    RootEngine& operator=(const RootEngine&) = delete;

    // Compiles the material script at `path` into the material manager.
    void readScript(const std::string& path);

private:
    std::unique_ptr<Ogre::LogManager> log_;
    std::unique_ptr<Ogre::Root> root_;
    std::unique_ptr<Ogre::DefaultTextureManager> textures_;
    std::unique_ptr<Ogre::MaterialSerializer> serializer_;
};

// A fresh folder, removed with everything in it at the end of the test.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// The live viewport as the material table sees it: it records every material handed over.
class RecordingViewport : public ViewportStub {
public:
    std::vector<std::pair<Ogre::Material*, Mtl*>> added;

    void addMaterial(Ogre::Material* material, Mtl* mtl) override { added.emplace_back(material, mtl); }
};

// A material of the engine-material plug-in as far as its class goes.
class EngineMaterialStandIn : public Mtl {
public:
    explicit EngineMaterialStandIn(const std::string& name) { SetName(name); }
    Class_ID ClassID() const override { return GESSO_MATERIAL_CLASS_ID; }
};
