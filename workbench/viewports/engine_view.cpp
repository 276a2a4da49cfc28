/*
 * Places the plug-in's view window in one host viewport, finds the engine behind it and reads
 * rendered frames back as images. The window handle is the only state of its own: it tells whether
 * the view is open, while the engine's render window is looked up by name on each use. A view has
 * to be opened before a frame can be rendered. Opening and writing report failure as text,
 * rendering alone throws.
 */
#include "workbench/viewports/engine_view.h"

#include <OGRE/OgreImage.h>
#include <OGRE/OgreRenderWindow.h>
#include <OGRE/OgreRoot.h>

#include "common/plugin_ids.h"
#include "common/viewport_interface.h"
#include "host/plugin/class_desc.h"
#include "host/plugin/class_directory.h"
#include "host/scene/node.h"
#include "host/scene/object.h"
#include "host/ui/child_window.h"
#include "workbench/core/core.h"

namespace workbench {

IOgreViewPort* findViewportInterface() {
    ClassDesc* cd = GetClassDirectory().FindClass(HALYARD_SUPER_CLASS_ID, HALYARD_CLASS_ID);
    FPInterface* fpi = cd ? cd->GetInterface(OGREVIEWPORT_INTERFACE_ID) : nullptr;
    return fpi ? static_cast<IOgreViewPort*>(fpi) : nullptr;
}

namespace {
// Visits the children of node but never measures node itself, which suits a start at the root. A
// child without geometry still has its own children visited, so meshes below it count.
void addNodeBounds(INode* node, TimeValue t, Box3& box) {
    for (int i = 0; i < node->NumberOfChildren(); ++i) {
        INode* child = node->GetChildNode(i);
        ObjectState os = child->EvalWorldState(t);
        if (os.obj && os.obj->SuperClassID() == GEOMOBJECT_CLASS_ID) {
            const Box3 local = os.obj->GetBoundingBox(t);
            if (!local.IsEmpty()) {
                const Matrix3 tm = child->GetObjectTM(t);
                // The bits of c pick the corner: c = 5 (binary 101) takes max x, min y and max z.
                // All eight are transformed because under a rotation any of them can become the
                // outermost; pmin and pmax alone could give too small a box.
                for (int c = 0; c < 8; ++c)
                    box += Point3(c & 1 ? local.pmax.x : local.pmin.x, c & 2 ? local.pmax.y : local.pmin.y,
                                  c & 4 ? local.pmax.z : local.pmin.z) *
                           tm;
            }
        }
        addNodeBounds(child, t, box);
    }
}
} // namespace

Box3 sceneBounds(Core& core, TimeValue t) {
    Box3 box;
    addNodeBounds(core.GetRootNode(), t, box);
    return box;
}

EngineView::~EngineView() {
    // The core and the viewport are held by reference and used here, so both must outlive the
    // view.
    close();
}

std::string EngineView::open() {
    if (window_)
        return {};
    // Asked before anything of the plug-in, so that a missing display is reported as such and not
    // as a failed view window.
    if (!GetNativeWindowHandle(viewport_.GetHWnd())) {
        const std::string why = GetNativeWindowError();
        return why.empty() ? "the windowing kit gives the viewport no native window" : why;
    }
    // openViewWindow returns null for an unknown name and for a failed creation alike; looking the
    // name up first keeps the two messages apart.
    if (!core_.viewports().viewWindow("Ogre ViewWindow") || !findViewportInterface())
        return "the live viewport plug-in Halyard is not loaded (no view window \"Ogre ViewWindow\")";
    window_ = core_.viewports().openViewWindow(viewport_, "Ogre ViewWindow");
    if (!window_)
        return "the live viewport could not open its view window";
    // A window can exist without a running engine. Closing it again leaves isOpen() false, so
    // open() can be tried anew.
    if (!renderWindow()) {
        close();
        return "the engine view did not start (see the engine's message above and Ogre.log in the host root "
               "directory)";
    }
    return {};
}

void EngineView::close() {
    if (!window_)
        return;
    // Cleared first, so a close() reached again while the plug-in takes the window down returns at
    // once.
    window_ = nullptr;
    core_.viewports().closeViewWindow(viewport_);
}

Ogre::RenderWindow* EngineView::renderWindow() const {
    IOgreViewPort* vpi = findViewportInterface();
    Ogre::Root* root = vpi ? vpi->getRoot() : nullptr;
    return root ? dynamic_cast<Ogre::RenderWindow*>(root->getRenderTarget("OgreView")) : nullptr;
}

void EngineView::renderFrame(Ogre::Image& image) {
    Ogre::RenderWindow* rw = renderWindow();
    if (!rw)
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALID_STATE, "the engine view has no render window",
                    "EngineView::renderFrame");
    // The GL driver takes a new window size at the next swap: a frame after a resize is drawn at
    // the old size. One frame first, then the one that is read; read before its swap, since
    // what the back buffer holds afterwards is the driver's business.
    rw->update(true);
    // With false the update leaves out the swap, which is why swapBuffers follows once the pixels
    // are copied.
    rw->update(false);
    image.create(Ogre::PF_BYTE_RGB, rw->getWidth(), rw->getHeight());
    Ogre::PixelBox box = image.getPixelBox();
    rw->copyContentsToMemory(box, box, Ogre::RenderTarget::FB_BACK);
    rw->swapBuffers();
}

std::string EngineView::writeFrame(const std::string& path) {
    // The exception renderFrame throws for a missing render window ends up here too, as do codec
    // and file errors of the engine.
    try {
        Ogre::Image image;
        renderFrame(image);
        image.save(path);
        return {};
    } catch (const Ogre::Exception& e) {
        return "cannot write \"" + path + "\": " + e.getDescription();
    }
}

} // namespace workbench
