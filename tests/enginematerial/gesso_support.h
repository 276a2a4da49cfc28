#pragma once
// The Gesso plug-in as the host sees it: loaded from the build's plug-in folder, its objects made
// through the class directory and reached only through the host's generic interfaces and the
// declarations of common/.

#include <gtest/gtest.h>

#include <memory>

#include "common/gesso_objects.h"
#include "common/gesso_params.h"
#include "common/plugin_ids.h"
#include "host/plugin/class_desc.h"
#include "host/plugin/class_directory.h"
#include "host/plugin/paramblock.h"
#include "host/scene/material.h"
#include "host/scene/texmap.h"
#include "workbench/plugins/plugin_loader.h"

class GessoTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(loader.LoadLibrary(std::string(PLUGIN_DIR) + "/Gesso.so"));
        for (const Class_ID& id : {GESSO_MATERIAL_CLASS_ID, GESSO_TECHNIQUE_CLASS_ID, GESSO_PASS_CLASS_ID})
            ASSERT_NE(GetClassDirectory().FindClass(MATERIAL_CLASS_ID, id), nullptr);
        ASSERT_NE(GetClassDirectory().FindClass(TEXMAP_CLASS_ID, GESSO_TEXTURE_UNIT_CLASS_ID), nullptr);
    }
    // Objects go before the library does.
    void TearDown() override { made.clear(); }

    template <typename T = Mtl> T* make(SClass_ID super, Class_ID id) {
        ClassDesc* cd = GetClassDirectory().FindClass(super, id);
        auto* a = static_cast<Animatable*>(cd->Create(false));
        made.emplace_back(static_cast<ReferenceTarget*>(a));
        return dynamic_cast<T*>(a);
    }
    Mtl* material() { return make(MATERIAL_CLASS_ID, GESSO_MATERIAL_CLASS_ID); }
    Mtl* technique() { return make(MATERIAL_CLASS_ID, GESSO_TECHNIQUE_CLASS_ID); }
    Mtl* pass() { return make(MATERIAL_CLASS_ID, GESSO_PASS_CLASS_ID); }
    Texmap* textureUnit() { return make<Texmap>(TEXMAP_CLASS_ID, GESSO_TEXTURE_UNIT_CLASS_ID); }
    // Keeps an object the test made some other way (a clone) alive until the end of the test.
    template <typename T> T* keep(T* object) {
        made.emplace_back(object);
        return object;
    }

    static gesso::IPassPrograms& programs(Mtl* pass) {
        return *static_cast<gesso::IPassPrograms*>(pass->GetInterface(gesso::PASS_PROGRAMS_INTERFACE_ID));
    }
    static gesso::ITextureUnitBitmap& bitmap(Texmap* unit) {
        return *static_cast<gesso::ITextureUnitBitmap*>(
            unit->GetInterface(gesso::TEXTURE_UNIT_BITMAP_INTERFACE_ID));
    }

    workbench::PluginLoader loader{[](const std::string&) {}};
    std::vector<std::unique_ptr<ReferenceTarget>> made;
};
