#pragma once
// The engine view with the exporter loaded and Lua to edit the scene: boxes of one colour made
// by script, and where a colour shows in a rendered frame.

#include <cmath>
#include <sstream>
#include <string>
#include <utility>

#include "host/math/color.h"
#include "view_fixture.h"
#include "workbench/scripting/script_session.h"

namespace viewport_test {

class ScriptedViewFixture : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        ASSERT_TRUE(plugins_->LoadLibrary(std::string(PLUGIN_DIR) + "/Tallow.so"));
    }
    // Runs Lua in a fresh session; false with the messages in `errors` when it fails.
    bool run(const std::string& code) {
        errors.str("");
        workbench::scripting::ScriptSession session(*core_, "", errors);
        return session.runString(code, "test.lua");
    }
    // A box of `size` units at `at` (host axes) with a standard material of `colour` named
    // name + "Paint".
    workbench::SceneNode* box(const std::string& name, const Point3& at, const Color& colour,
                              float size = 20.0f) {
        bool ok = run("local n = workbench.createBox('" + name + "', " + num(size) + ", " + num(size) + ", " +
                      num(size) + ")\n" + "n:setPosition(" + num(at.x) + ", " + num(at.y) + ", " + num(at.z) +
                      ")\n" + "n:setMaterial(workbench.createMaterial('" + name + "Paint', {" +
                      num(colour.r) + ", " + num(colour.g) + ", " + num(colour.b) + "}))");
        EXPECT_TRUE(ok) << errors.str();
        return core_->scene().findNode(name);
    }
    static std::string num(float v) { return std::to_string(v); }
    // Materials show their colour unshaded.
    void unlit() { vpi().setAmbientLight(255, 255, 255); }
    // The centre of the pixels near `colour`, or (-1, -1) when none is.
    static std::pair<float, float> centreOf(Ogre::Image& image, const Ogre::ColourValue& colour) {
        double sx = 0, sy = 0;
        int n = 0;
        for (unsigned y = 0; y < image.getHeight(); ++y)
            for (unsigned x = 0; x < image.getWidth(); ++x) {
                const Ogre::ColourValue c = image.getColourAt(x, y, 0);
                if (std::abs(c.r - colour.r) < 0.15f && std::abs(c.g - colour.g) < 0.15f &&
                    std::abs(c.b - colour.b) < 0.15f) {
                    sx += x;
                    sy += y;
                    ++n;
                }
            }
        if (n == 0)
            return {-1.0f, -1.0f};
        return {static_cast<float>(sx / n), static_cast<float>(sy / n)};
    }

    std::ostringstream errors;
};

} // namespace viewport_test
