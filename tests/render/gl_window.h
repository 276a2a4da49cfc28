#pragma once
// An OGRE engine with the GL render system and one plain window, for a test that looks at pixels
// of exported files as an engine user sees them. One at a time per process (the engine's root is
// a singleton); it needs an X display (the test command runs the suites under Xvfb).

#include <memory>
#include <string>
#include <vector>

#include <OGRE/Ogre.h>

// The window's pixels after one rendered frame, row by row from the top, 8 bits a channel.
struct Picture {
    unsigned width = 0, height = 0;
    std::vector<Ogre::uint8> rgb; // 3 bytes a pixel

    const Ogre::uint8* at(unsigned x, unsigned y) const {
        return &rgb[(static_cast<size_t>(y) * width + x) * 3];
    }
};

class GlWindow {
public:
    static constexpr unsigned kWidth = 256;
    static constexpr unsigned kHeight = 256;

    // The engine log goes to `logFile`.
    explicit GlWindow(const std::string& logFile);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // Renders one frame of the camera into the window, saves it as PNG under `file` for a look,
    // and returns the pixels.
    Picture renderFrame(Ogre::Camera& camera, const std::string& file);

private:
    std::unique_ptr<Ogre::LogManager> logs_;
    std::unique_ptr<Ogre::Root> root_;
    Ogre::RenderWindow* window_ = nullptr; // owned by the root
};
