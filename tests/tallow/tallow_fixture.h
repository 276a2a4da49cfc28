#pragma once
// The exporter's interface as a loaded plug-in offers it, in the test process: the exporter's
// class in the class directory with its class interface, the core interface registered, a host
// core with a scene of its own, and the library state at its load-time values before and after
// every test.

#include <memory>

#include <gtest/gtest.h>

#include "exporter/frame/exporter_class_desc.h"
#include "exporter/frame/exporter_state.h"
#include "exporter/frame/tallow_interface.h"
#include "host/plugin/class_directory.h"
#include "workbench/core/core.h"
#include "workbench/scene/box_mesh.h"
#include "workbench/scene/keyframe_controller.h"
#include "workbench/scene/mesh_object.h"
#include "workbench/scene/scene.h"

// A unit cube of 12 triangles, one material ID per side pair.
inline Mesh unitCube() {
    Mesh mesh = workbench::boxMesh(1.0f, 1.0f, 1.0f);
    for (int f = 0; f < 12; ++f)
        mesh.getFace(f).setMatID(static_cast<unsigned short>(f / 2));
    return mesh;
}

inline void resetExporterState() {
    exportOptions() = ExportOptions();
    sceneSettings() = SceneSettings();
    engineContext() = EngineContext();
    animationClips().clear();
    exportedObjects().clear();
}

class TallowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        resetExporterState();
        GetClassDirectory().AddClass(&exporterClassDesc(), "");
        tallow = &tallowClassInterface();
        core = &tallowCoreInterface();
        host = std::make_unique<workbench::Core>();
        host->install();
    }
    void TearDown() override {
        host.reset();
        GetClassDirectory().RemoveClass(&exporterClassDesc());
        resetExporterState();
    }

    workbench::Scene& scene() { return host->scene(); }
    // A cube node at `position` under `parent` (null: the scene root).
    workbench::SceneNode* cube(const std::string& name, const Point3& position,
                               workbench::SceneNode* parent = nullptr) {
        workbench::SceneNode* node = scene().createNode(name, parent);
        node->setObject(scene().add<workbench::MeshObject>(unitCube()));
        workbench::Scene::keyframes(node)->setConstant(position, Quat());
        return node;
    }

    ExporterInterface* tallow = nullptr; // the class interface
    ExporterInterface* core = nullptr;   // the core interface
    std::unique_ptr<workbench::Core> host;
};
