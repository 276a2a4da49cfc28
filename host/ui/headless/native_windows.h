#pragma once
// Real X windows behind the headless backend's child windows, made only when someone asks for a
// window's native handle (an engine render window embedded in a view window), so that a batch
// run renders with the same code as the desktop. Each X window follows its kit window's size and
// goes with it; top-level ones are mapped on the X server of $DISPLAY (Xvfb in tests).

#include <map>
#include <string>

#include "host/ui/win_types.h"

namespace ui::headless {

class NativeWindows {
public:
    NativeWindows() = default;
    ~NativeWindows();
    NativeWindows(const NativeWindows&) = delete;
    NativeWindows& operator=(const NativeWindows&) = delete;

    // The X window of a child window (made with those of its parents the first time); 0 when no
    // X display can be opened (LastError() says why) or the window is not a child window.
    unsigned long HandleOf(HWND w);
    // The kit window moved or was resized: the X window follows.
    void Moved(HWND w);
    // The kit window is going: its X window is destroyed (its X children with it).
    void Destroying(HWND w);
    const std::string& LastError() const { return error_; }

private:
    bool openDisplay();

    void* display_ = nullptr; // Display*
    bool triedDisplay_ = false;
    std::map<HWND, unsigned long> windows_;
    std::string error_;
};

} // namespace ui::headless
