#include "viewport/frame/viewport_class_desc.h"

#include "common/plugin_ids.h"
#include "host/ui/custom_controls.h"
#include "viewport/frame/viewport_utility.h"
#include "viewport/scripting/viewport_interface_impl.h"

namespace {
// The library's state, made in this order on first use and destroyed in reverse at unload: the
// interface detaches from the descriptor before the descriptor goes.
struct ViewportLibrary {
    ViewportClassDesc desc;
    ViewportUtility utility;
    OgreViewPortInterface fpInterface{&desc, utility};
    ViewportLibrary() {
        InitCustomControls(desc.HInstance());
        utility.setInterface(&fpInterface);
    }
};

ViewportLibrary& library() {
    static ViewportLibrary lib;
    return lib;
}
} // namespace

void* ViewportClassDesc::Create(bool) {
    return static_cast<GUP*>(&library().utility);
}

SClass_ID ViewportClassDesc::SuperClassID() {
    return HALYARD_SUPER_CLASS_ID;
}

Class_ID ViewportClassDesc::ClassID() {
    return HALYARD_CLASS_ID;
}

HINSTANCE ViewportClassDesc::HInstance() {
    return ModuleHandleOf(reinterpret_cast<const void*>(&viewportClassDesc));
}

ViewportClassDesc& viewportClassDesc() {
    return library().desc;
}

ViewportUtility& viewportUtility() {
    return library().utility;
}
