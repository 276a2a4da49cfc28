#pragma once
// The live viewport as the workbench uses it: the "Ogre ViewWindow" view window opened in a host
// viewport, its engine reached through the viewport's interface "OgreViewPort", and a frame read
// back from the render window. Used by `workbench render`, the tests and the benchmarks.

#include <string>

#include "host/math/box3.h"
#include "host/types.h"
#include "host/ui/win_types.h"

class IOgreViewPort;
namespace Ogre {
class Image;
class RenderWindow;
} // namespace Ogre

namespace workbench {

class Core;
class HostViewport;

// The viewport plug-in's interface, found by its class and Interface_ID; null when not loaded.
IOgreViewPort* findViewportInterface();

// The world box of every object in the scene at time t (empty for an empty scene).
Box3 sceneBounds(Core& core, TimeValue t);

class EngineView {
public:
    EngineView(Core& core, HostViewport& viewport) : core_(core), viewport_(viewport) {}
    // Closes the view when it is still open.
    ~EngineView();
    EngineView(const EngineView&) = delete;
    EngineView& operator=(const EngineView&) = delete;

    // Opens the view window in the viewport's panel; an error message (naming what is missing:
    // the display, the plug-in, the engine), empty on success. Engine errors of the plug-in are
    // in the backend's message boxes.
    std::string open();
    void close();
    bool isOpen() const { return window_ != nullptr; }
    HWND window() const { return window_; }

    // The engine's render window "OgreView", null while none exists.
    Ogre::RenderWindow* renderWindow() const;
    // Renders one frame into the render window (overlay and logo included) and reads it back.
    void renderFrame(Ogre::Image& image);
    // renderFrame, then the image written through the engine's codec (the type from the
    // extension). An error message, empty on success.
    std::string writeFrame(const std::string& path);

private:
    Core& core_;
    HostViewport& viewport_;
    HWND window_ = nullptr;
};

} // namespace workbench
