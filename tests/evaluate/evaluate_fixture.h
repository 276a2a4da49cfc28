#pragma once
// Both plug-ins as the host loads them (Gesso and Tallow from the build's plug-in folder) and a
// host core with a scene of its own: what "Evaluate" and the "Gesso" interface need. Gesso
// objects are reached only through the host's generic interfaces and common/.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/gesso_objects.h"
#include "common/gesso_params.h"
#include "common/plugin_ids.h"
#include "host/plugin/class_desc.h"
#include "host/plugin/class_directory.h"
#include "host/plugin/fp_interface.h"
#include "host/plugin/paramblock.h"
#include "host/scene/texmap.h"
#include "workbench/core/core.h"
#include "workbench/plugins/plugin_loader.h"
#include "workbench/scene/bitmap_texture.h"
#include "workbench/scene/multi_material.h"
#include "workbench/scene/scene.h"
#include "workbench/scene/standard_material.h"

class EvaluateFixture : public ::testing::Test {
protected:
    // Loads Gesso, and Tallow unless `withExporter` is false.
    void load(bool withExporter = true) {
        ASSERT_TRUE(loader.LoadLibrary(std::string(PLUGIN_DIR) + "/Gesso.so"));
        if (withExporter) {
            ASSERT_TRUE(loader.LoadLibrary(std::string(PLUGIN_DIR) + "/Tallow.so"));
        }
        host = std::make_unique<workbench::Core>();
        host->install();
    }
    void SetUp() override { load(); }
    // The scene and its plug-in objects go before the libraries do.
    void TearDown() override { host.reset(); }

    workbench::Scene& scene() { return host->scene(); }
    Mtl* engineMaterial(const std::string& name = "Engine") {
        auto* m = static_cast<Mtl*>(
            static_cast<Animatable*>(host->CreateInstance(MATERIAL_CLASS_ID, GESSO_MATERIAL_CLASS_ID)));
        m->SetName(name);
        return m;
    }
    Mtl* technique() {
        return static_cast<Mtl*>(
            static_cast<Animatable*>(host->CreateInstance(MATERIAL_CLASS_ID, GESSO_TECHNIQUE_CLASS_ID)));
    }
    // A standard material with a diffuse bitmap of the samples (a file that exists).
    workbench::StandardMaterial* bitmapMaterial(const std::string& name = "Stone") {
        auto* m = scene().add<workbench::StandardMaterial>(name);
        m->setTexmap(ID_DI, scene().add<workbench::BitmapTexture>(flagstones()));
        return m;
    }
    static std::string flagstones() { return std::string(SAMPLES_DIR) + "/flagstones.png"; }

    static FPInterface* gesso() {
        ClassDesc* cd = GetClassDirectory().FindClass(MATERIAL_CLASS_ID, GESSO_MATERIAL_CLASS_ID);
        return cd ? cd->GetInterface(GESSO_INTERFACE_ID) : nullptr;
    }
    // Calls a published function of "Gesso" with one material; the dispatcher's status.
    static FPStatus call(FunctionID id, Mtl* material) {
        FPParams p{FPValue(TYPE_MTL, material)};
        return gesso()->Invoke(id, &p);
    }
    static IParamBlock2& block(MtlBase* m) { return *m->GetParamBlock(0); }
    static std::string bitmapFile(Texmap* unit) {
        return static_cast<gesso::ITextureUnitBitmap*>(
                   unit->GetInterface(gesso::TEXTURE_UNIT_BITMAP_INTERFACE_ID))
            ->bitmapFileName();
    }

    workbench::PluginLoader loader{[](const std::string&) {}};
    std::unique_ptr<workbench::Core> host;
};
