// The engine scene settings in the scene root: the three stored keys, the sky material slot and
// the reset.

#include "exporter/frame/settings_store.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include <OGRE/OgreString.h>
#include <OGRE/OgreStringVector.h>

#include "settings_fixture.h"
#include "workbench/scene/standard_material.h"

namespace settings_test {
namespace {

using SceneSettingsTest = SettingsTest;

// Fields start away from the values the reset gives them, so one that it skips shows up as a
// failure. The shadow colour and the material name are the two that are expected to stay.
TEST_F(SceneSettingsTest, ResetGivesTheResetValuesAndKeepsColourAndMaterialName) {
    SceneSettings s;
    s.sceneManagerType = 3;
    s.worldGeometry = "terrain.cfg";
    s.shadowType = 2;
    s.shadowColour = Ogre::ColourValue(0.1f, 0.2f, 0.3f, 0.4f);
    s.shadowTextureSize = 2048;
    s.shadowTextureCount = 3;
    s.skyType = 2;
    s.skyMaterial = scene().add<workbench::StandardMaterial>("Sky");
    s.skyDist = 1.0f;
    s.skyMaterialName = "Sky";
    s.skyTiling = 2.0f;
    s.skyDrawFirst = 0;
    s.skyBow = 0.5f;
    s.skyXSegments = 4;
    s.skyYSegments = 5;

    // With a null root there is no stored key to read, so the third argument alone brings about
    // the changes checked below.
    loadSceneSettings(nullptr, s, true);

    EXPECT_EQ(s.sceneManagerType, 0);
    EXPECT_EQ(s.worldGeometry, "");
    EXPECT_EQ(s.shadowType, 0);
    EXPECT_EQ(s.shadowColour, Ogre::ColourValue(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(s.shadowTextureSize, 512);
    EXPECT_EQ(s.shadowTextureCount, 1);
    EXPECT_EQ(s.skyType, 0);
    EXPECT_EQ(s.skyMaterial, nullptr);
    EXPECT_EQ(s.skyMaterialName, "Sky");
    EXPECT_EQ(s.skyScale, 1000.0f) << "a fresh library has 0, a reset 1000";

    // Saving shows the sky fields that have no check of their own above: type 0, draw first 1,
    // tiling 10, scale 1000, distance 5000, bow 0 and 16 by 16 segments. An empty geometry name
    // adds no field, hence "0," for the scene manager, and the kept colour is written without its
    // alpha of 0.4.
    saveSceneSettings(root(), s);
    EXPECT_EQ(stored("_TL_SKY"), "0,1,10,1000,5000,0,16,16,");
    EXPECT_EQ(stored("_TL_SCENEMANAGER"), "0,");
    EXPECT_EQ(stored("_TL_SHADOWS"), "0,0.1,0.2,0.3,512,1,");
}

TEST_F(SceneSettingsTest, SceneManagerAndShadowValuesAreCheckedWhenRead) {
    // Types 5 and -1 become 0 while 3 is kept, and text that is not a number gives 0 too. The
    // geometry name is taken from a record of two fields: "2," has none and "3,a.cfg,b.cfg," has
    // one too many, so both keep "before.cfg", yet "5,terrain.cfg," delivers its name although its
    // type is refused.
    const struct {
        const char* manager;
        int type;
        const char* geometry;
    } managers[] = {
        {"2,", 2, "before.cfg"},  {"5,terrain.cfg,", 0, "terrain.cfg"},
        {"-1,", 0, "before.cfg"}, {"3,a.cfg,b.cfg,", 3, "before.cfg"},
        {"x,", 0, "before.cfg"},
    };
    for (const auto& m : managers) {
        SCOPED_TRACE(m.manager);
        SceneSettings s;
        // No case expects 1, so a type that was never read cannot pass.
        s.sceneManagerType = 1;
        s.worldGeometry = "before.cfg";
        root().SetUserPropString("_TL_SCENEMANAGER", m.manager);
        loadSceneSettings(&root(), s, false);
        EXPECT_EQ(s.sceneManagerType, m.type);
        EXPECT_EQ(s.worldGeometry, m.geometry);
    }

    // A refused type does not spoil the rest of its record: 7 and -1 fall back to 0, while colour,
    // size and count are still taken over in all three cases.
    const struct {
        const char* shadows;
        int type;
    } shadows[] = {{"7,0.5,0.5,0.5,1024,2,", 0}, {"3,0.5,0.5,0.5,1024,2,", 3}, {"-1,0.5,0.5,0.5,1024,2,", 0}};
    for (const auto& c : shadows) {
        SCOPED_TRACE(c.shadows);
        SceneSettings s;
        // Set before the load, which has to replace red, green and blue and leave this channel as
        // it is.
        s.shadowColour.a = 0.25f;
        root().SetUserPropString("_TL_SHADOWS", c.shadows);
        loadSceneSettings(&root(), s, false);
        EXPECT_EQ(s.shadowType, c.type);
        EXPECT_EQ(s.shadowColour, Ogre::ColourValue(0.5f, 0.5f, 0.5f, 0.25f)) << "alpha is not stored";
        EXPECT_EQ(s.shadowTextureSize, 1024);
        EXPECT_EQ(s.shadowTextureCount, 2);
    }
}

TEST_F(SceneSettingsTest, StoredSettingsAndTheSkyMaterialReadBack) {
    auto* sky = scene().add<workbench::StandardMaterial>("Clouds");
    // The material is not part of the text records but sits in a reference slot of the root. The
    // settings saved below are never given it, so finding it again at the end also shows that
    // saving leaves the slot alone.
    root().ReplaceReference(SKY_MATERIAL_REF, sky);
    SceneSettings s;
    s.sceneManagerType = 1;
    s.worldGeometry = "world.cfg";
    s.shadowType = 1;
    s.shadowColour = Ogre::ColourValue(0.25f, 0.5f, 0.75f, 1.0f);
    s.shadowTextureSize = 256;
    s.shadowTextureCount = 4;
    s.skyType = 3;
    s.skyDrawFirst = 0;
    s.skyTiling = 2.5f;
    // One third is stored as 0.333333, about 3.3e-7 off, which is why its check below allows 1e-6.
    // The distance 123456 just fits into six digits and comes back whole.
    s.skyScale = 1.0f / 3.0f;
    s.skyDist = 123456.0f;
    s.skyBow = -0.125f;
    s.skyXSegments = 8;
    s.skyYSegments = 32;
    saveSceneSettings(root(), s);
    EXPECT_EQ(stored("_TL_SCENEMANAGER"), "1,world.cfg,");
    EXPECT_EQ(stored("_TL_SHADOWS"), "1,0.25,0.5,0.75,256,4,");
    EXPECT_EQ(stored("_TL_SKY"), "3,0,2.5,0.333333,123456,-0.125,8,32,");

    SceneSettings back;
    loadSceneSettings(&root(), back, false);
    EXPECT_EQ(back.sceneManagerType, 1);
    EXPECT_EQ(back.worldGeometry, "world.cfg");
    EXPECT_EQ(back.shadowType, 1);
    // An exact comparison works because 0.25, 0.5 and 0.75 survive the way through text unchanged.
    // The alpha of 1 is not in the record and comes from the default of the new settings.
    EXPECT_EQ(back.shadowColour, s.shadowColour);
    EXPECT_EQ(back.shadowTextureSize, 256);
    EXPECT_EQ(back.shadowTextureCount, 4);
    EXPECT_EQ(back.skyType, 3);
    EXPECT_EQ(back.skyDrawFirst, 0);
    EXPECT_FLOAT_EQ(back.skyTiling, 2.5f);
    EXPECT_NEAR(back.skyScale, 1.0f / 3.0f, 1e-6f) << "six significant digits";
    EXPECT_FLOAT_EQ(back.skyDist, 123456.0f);
    EXPECT_FLOAT_EQ(back.skyBow, -0.125f);
    EXPECT_EQ(back.skyXSegments, 8);
    EXPECT_EQ(back.skyYSegments, 32);
    EXPECT_EQ(back.skyMaterial, sky);
}

// Every numeric field of every stored key, made "inf" or "nan". The engine's parser reads these as
// non-finite reals, which would fail the export later, far from their cause: a real field is
// refused where it is read, naming the key and the field, and leaves the settings as they were.
// Whole-number fields do not parse such text and read as 0, as any text that does not parse.
TEST_F(SceneSettingsTest, NonFiniteStoredNumbersAreRefusedWhereRead) {
    const struct {
        const char* key;
        const char* value;
        // Counted from 0, while the error text counts from 1.
        std::size_t field;
        const char* refusedAs; // the field's name in the error; null when the field is a whole number
    } cases[] = {
        {"_TL_SETTINGS", "1,1,1,1,2,1,31744,", 0, nullptr},
        {"_TL_SETTINGS", "1,1,1,1,2,1,31744,", 5, nullptr},
        {"_TL_SETTINGS", "1,1,1,1,2,1,31744,", 6, nullptr},
        {"_TL_ANIMS", "1", 0, nullptr},
        {"_TL_ANIM0", "Walk,0,30,true,0,false,0", 1, nullptr},
        {"_TL_ANIM0", "Walk,0,30,true,0,false,0", 2, nullptr},
        {"_TL_ANIM0", "Walk,0,30,true,0,false,0", 4, nullptr},
        {"_TL_ANIM0", "Walk,0,30,true,0,false,0", 6, nullptr},
        {"_TL_SCENEMANAGER", "1,", 0, nullptr},
        {"_TL_SHADOWS", "1,0.5,0.5,0.5,256,2,", 0, nullptr},
        {"_TL_SHADOWS", "1,0.5,0.5,0.5,256,2,", 1, "red"},
        {"_TL_SHADOWS", "1,0.5,0.5,0.5,256,2,", 2, "green"},
        {"_TL_SHADOWS", "1,0.5,0.5,0.5,256,2,", 3, "blue"},
        {"_TL_SHADOWS", "1,0.5,0.5,0.5,256,2,", 4, nullptr},
        {"_TL_SHADOWS", "1,0.5,0.5,0.5,256,2,", 5, nullptr},
        {"_TL_SKY", "1,1,10,1000,5000,0,16,16,", 0, nullptr},
        {"_TL_SKY", "1,1,10,1000,5000,0,16,16,", 1, nullptr},
        {"_TL_SKY", "1,1,10,1000,5000,0,16,16,", 2, "tiling"},
        {"_TL_SKY", "1,1,10,1000,5000,0,16,16,", 3, "scale"},
        {"_TL_SKY", "1,1,10,1000,5000,0,16,16,", 4, "distance"},
        {"_TL_SKY", "1,1,10,1000,5000,0,16,16,", 5, "bow"},
        {"_TL_SKY", "1,1,10,1000,5000,0,16,16,", 6, nullptr},
        {"_TL_SKY", "1,1,10,1000,5000,0,16,16,", 7, nullptr},
    };
    // 1e39 looks like an ordinary number but lies beyond the largest float, about 3.4e38, so it
    // belongs with the infinite values.
    for (const auto& c : cases)
        for (const char* bad : {"inf", "-inf", "nan", "1e39"}) {
            // The good record is split, one field is replaced and the loop below joins it again:
            // "1,0.5,0.5,0.5,256,2," with field 1 set to "inf" becomes "1,inf,0.5,0.5,256,2,". The
            // clip records gain a trailing comma this way, which adds no field.
            Ogre::StringVector fields = Ogre::StringUtil::split(c.value, ",");
            fields[c.field] = bad;
            std::string value;
            for (const std::string& f : fields)
                value += f + ",";
            SCOPED_TRACE(std::string(c.key) + " = " + value);
            // The root still holds the damaged text of the previous round, so all keys first get
            // their good values back. The damaged value has to go in last, because this loop
            // writes c.key as well.
            for (const auto& other : cases)
                root().SetUserPropString(other.key, other.value);
            root().SetUserPropString(c.key, value);

            SceneSettings s;
            s.shadowColour = Ogre::ColourValue(0.1f, 0.2f, 0.3f, 1.0f);
            s.skyDist = 42.0f;
            ExportOptions options;
            AnimationClipList clips;
            std::uint32_t converter = 0;
            // Both loaders run because the cases cover the keys of both.
            auto load = [&] {
                loadExportSettings(root(), options, clips, converter);
                loadSceneSettings(&root(), s, false);
            };
            if (!c.refusedAs) {
                // The checks for untouched settings further down do not fit here: this load goes
                // through and replaces those values with the stored ones.
                EXPECT_NO_THROW(load());
                continue;
            }
            try {
                load();
                // Reached only when nothing was thrown; the message shows what the bad text was
                // read as.
                ADD_FAILURE() << "read as " << s.shadowColour << ", sky " << s.skyTiling << " " << s.skyScale
                              << " " << s.skyDist << " " << s.skyBow;
            } catch (const std::invalid_argument& e) {
                const std::string what = e.what();
                EXPECT_NE(what.find(std::string("stored setting ") + c.key), std::string::npos) << what;
                // For green, at index 2, the error has to contain "field 3 (green)".
                EXPECT_NE(what.find("field " + std::to_string(c.field + 1) + " (" + c.refusedAs + ")"),
                          std::string::npos)
                    << what;
                EXPECT_NE(what.find(std::string("\"") + bad + "\""), std::string::npos) << what;
            }
            // This holds for the sky cases too, where the shadow record is good and would have
            // brought 0.5 for each channel. The loader therefore has to read all the records
            // before it assigns any of them; assigning key by key would fail here.
            EXPECT_EQ(s.shadowColour, Ogre::ColourValue(0.1f, 0.2f, 0.3f, 1.0f)) << "nothing is half read";
            EXPECT_EQ(s.skyDist, 42.0f);
            // The stored record is a good "1,", so a 1 here would mean that it was applied before
            // a later key was refused.
            EXPECT_EQ(s.sceneManagerType, 0) << "read before the refused key";
        }
}

TEST_F(SceneSettingsTest, AbsentKeysLeaveTheirFieldsAlone) {
    SceneSettings s;
    s.sceneManagerType = 2;
    s.shadowType = 3;
    s.skyType = 1;
    // The root's material slot is not filled in this test, so a load that read it without the sky
    // key would lose this pointer.
    s.skyMaterial = scene().add<workbench::StandardMaterial>("InMemory");
    root().SetUserPropString("_TL_SHADOWS", "1,0,0,0,64,1,");
    loadSceneSettings(&root(), s, false);
    EXPECT_EQ(s.sceneManagerType, 2);
    EXPECT_EQ(s.shadowType, 1);
    EXPECT_EQ(s.skyType, 1);
    EXPECT_NE(s.skyMaterial, nullptr) << "the sky material is read with the sky key only";
}

} // namespace
} // namespace settings_test
