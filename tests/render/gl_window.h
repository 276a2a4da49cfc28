#pragma once
// An OGRE engine with the GL render system and one plain window, for tests that look at pixels
// of exported files as an engine user sees them. One per test process: register
// GlWindowEnvironment once with ::testing::AddGlobalTestEnvironment. Needs an X display (the test
// command runs the suites under Xvfb); without one the tests that need the window skip.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <OGRE/Ogre.h>

class GlWindowEnvironment : public ::testing::Environment {
public:
    static constexpr unsigned kWidth = 256;
    static constexpr unsigned kHeight = 256;

    void SetUp() override;
    void TearDown() override;

    // Null when there is no display; owned by the root.
    static Ogre::RenderWindow* window();
};

// The window's pixels after one rendered frame, row by row from the top, 8 bits a channel.
struct Picture {
    unsigned width = 0, height = 0;
    std::vector<Ogre::uint8> rgb; // 3 bytes a pixel

    const Ogre::uint8* at(unsigned x, unsigned y) const {
        return &rgb[(static_cast<size_t>(y) * width + x) * 3];
    }
};

// Renders one frame of the camera into the window, saves it as PNG under `file` for a look, and
// returns the pixels.
Picture renderFrame(Ogre::Camera& camera, const std::string& file);
