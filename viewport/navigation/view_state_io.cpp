// The view state in the host scene file: the view kind's marker, and the camera's name for a
// camera view or the main camera's position and direction for the others.

#include <OGRE/OgreCamera.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreViewport.h>

#include "viewport/frame/engine_error.h"
#include "viewport/frame/viewport_utility.h"
#include "viewport/navigation/view_navigation.h"
#include "viewport/window/debug_overlay.h"
#include "viewport/window/view_start.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

// Stores the vector as three floats in x, y, z order inside one chunk. The first write that fails
// ends the function, and save() hands that result on to its caller.
IOResult writeVector(ISave& isave, USHORT id, const Ogre::Vector3& v) {
    isave.BeginChunk(id);
    for (int i = 0; i < 3; ++i)
        if (IOResult r = isave.WriteFloat(v[i]); r != IO_OK)
            return r;
    return isave.EndChunk();
}

// Reads the floats in the order writeVector wrote them. On a failure part way through, v can
// already hold some new components, so load() uses it only when the result is IO_OK.
IOResult readVector(ILoad& iload, Ogre::Vector3& v) {
    for (int i = 0; i < 3; ++i)
        if (IOResult r = iload.ReadFloat(v[i]); r != IO_OK)
            return r;
    return IO_OK;
}

} // namespace

// Without an open view nothing is written and the save still counts as a success, so the file just
// carries no view chunks.
IOResult ViewNavigation::save(ISave& isave) {
    EngineWindow& w = utility_.window();
    if (!w.renderWindow() || !w.camera() || !w.viewport())
        return IO_OK;
    const char m = marker();
    isave.BeginChunk(VIEW_MARKER_CHUNK);
    if (IOResult r = isave.Write(&m, 1); r != IO_OK)
        return r;
    if (IOResult r = isave.EndChunk(); r != IO_OK)
        return r;
    // A camera view is saved by name alone, because its pose belongs to the scene's camera. The
    // other views save the main camera's pose, even though both branches share the same marker
    // chunk.
    if (m == 'C') {
        isave.BeginChunk(VIEW_CAMERA_CHUNK);
        if (IOResult r = isave.WriteCString(w.viewport()->getCamera()->getName()); r != IO_OK)
            return r;
        return isave.EndChunk();
    }
    if (IOResult r = writeVector(isave, VIEW_POSITION_CHUNK, w.camera()->getPosition()); r != IO_OK)
        return r;
    return writeVector(isave, VIEW_DIRECTION_CHUNK, w.camera()->getDirection());
}

// Gathers the chunks first and applies them after the loop, so their order in the file does not
// matter and a read error leaves the view untouched.
IOResult ViewNavigation::load(ILoad& iload) {
    EngineWindow& w = utility_.window();
    if (!w.renderWindow() || !w.camera() || !w.viewport())
        return IO_OK;
    char m = '\0';
    std::string cameraName;
    Ogre::Vector3 position, direction;
    bool havePosition = false, haveDirection = false;
    IOResult r;
    while ((r = iload.OpenChunk()) == IO_OK) {
        switch (iload.CurChunkID()) {
        case VIEW_MARKER_CHUNK:
            r = iload.Read(&m, 1);
            break;
        case VIEW_CAMERA_CHUNK:
            r = iload.ReadCString(cameraName);
            break;
        case VIEW_POSITION_CHUNK:
            r = readVector(iload, position);
            havePosition = r == IO_OK;
            break;
        case VIEW_DIRECTION_CHUNK:
            r = readVector(iload, direction);
            haveDirection = r == IO_OK;
            break;
        // An unknown chunk is not an error: CloseChunk below moves on past its data.
        default:
            break;
        }
        if (r != IO_OK)
            return r;
        if ((r = iload.CloseChunk()) != IO_OK)
            return r;
    }
    // The loop also stops at the normal end of the chunks, so only IO_ERROR is a failure here.
    if (r == IO_ERROR)
        return r;
    // A camera name still waiting from an earlier load must not take over the view after this one.
    pendingCamera_.clear();
    if (m == 'C') {
        if (!showCamera(cameraName))
            pendingCamera_ = cameraName;
        return IO_OK;
    }
    // A missing or unknown marker gives -1, and the view then stays as it is.
    const int kind = m == 'L'   ? VIEW_KIND_LEFT
                     : m == 'R' ? VIEW_KIND_RIGHT
                     : m == 'T' ? VIEW_KIND_TOP
                     : m == 'F' ? VIEW_KIND_FRONT
                     : m == 'P' ? VIEW_KIND_PERSPECTIVE
                                : -1;
    if (kind < 0)
        return IO_OK;
    // The switch comes before the saved pose, so that the pose from the file has the last word.
    switchView(kind);
    if (havePosition && haveDirection)
        guardEngine([&] {
            w.camera()->setPosition(position);
            // Without a fixed yaw axis setDirection turns the camera from its current orientation,
            // so an earlier roll would carry over into the loaded view.
            w.camera()->setOrientation(Ogre::Quaternion::IDENTITY);
            w.camera()->setDirection(direction);
        });
    utility_.renderOneFrame();
    return IO_OK;
}

// The name is cleared only once the camera is shown, so a compile that does not bring it leaves it
// waiting for the next one.
void ViewNavigation::showPendingCamera() {
    if (!pendingCamera_.empty() && showCamera(pendingCamera_))
        pendingCamera_.clear();
}

bool ViewNavigation::showCamera(const std::string& name) {
    EngineWindow& w = utility_.window();
    Ogre::SceneManager* sm = w.sceneManager();
    if (!sm || !w.viewport())
        return false;
    bool shown = false;
    guardEngine([&] {
        if (!sm->hasCamera(name))
            return;
        w.viewport()->setCamera(sm->getCamera(name));
        // Names longer than nine characters lose their first nine in the caption: a name of 12
        // characters shows its last 3, one of 9 shows whole.
        if (w.debugOverlay())
            setViewNameCaption(name.size() > 9 ? name.substr(9) : name);
        w.setDebugText("C");
        // Set last, so the result is true only when every step before it went through.
        shown = true;
    });
    return shown;
}

#pragma GCC diagnostic pop
