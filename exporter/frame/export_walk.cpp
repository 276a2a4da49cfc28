/*
 * Walks the scene tree depth first, a node before its children, and sends each object to the step
 * for its kind. exportNode and exportChildren call each other to descend. The writer decides the
 * target: with one, objects go to the scene file; without one, cameras and lights go to the
 * viewport, if there is one.
 */
#include "exporter/frame/export_walk.h"

#include <exception>

#include "common/viewport_interface.h"
#include "exporter/frame/exporter_state.h"
#include "exporter/scene/scene_file_writer.h"
#include "exporter/state/export_log.h"
#include "host/scene/control.h"
#include "host/scene/node.h"

namespace {

void exportChildren(INode* node, SceneFileWriter* writer, ExportLog* log) {
    for (int i = 0; i < node->NumberOfChildren(); ++i)
        exportNode(node->GetChildNode(i), writer, log);
}

// Evaluates the node at time 0. A node without an object, or of another kind such as a helper,
// exports nothing itself, but exportNode still visits its children.
void exportByKind(INode* node, SceneFileWriter* writer, ExportLog* log) {
    ObjectState os = node->EvalWorldState(0);
    if (!os.obj)
        return;
    switch (os.obj->SuperClassID()) {
    case GEOMOBJECT_CLASS_ID:
        exportMeshNode(node, 0, writer, log);
        break;
    case CAMERA_CLASS_ID:
        exportCameraNode(node, 0, writer, log);
        break;
    case LIGHT_CLASS_ID:
        exportLightNode(node, 0, writer, log);
        break;
    default:
        break;
    }
}

} // namespace

// Concerns the node's own object only. The walk goes on below it, so a visible child of a hidden
// node is still exported.
bool skippedAsHidden(INode* node) {
    return !exportOptions().has(ExportFlag::exportHidden) && node->IsHidden(0, false);
}

bool isBipedController(Class_ID controllerClass) {
    return controllerClass == BIPSLAVE_CONTROL_CLASS_ID || controllerClass == BIPBODY_CONTROL_CLASS_ID ||
           controllerClass == FOOTPRINT_CLASS_ID;
}

void exportNode(INode* node, SceneFileWriter* writer, ExportLog* log) {
    // This test comes before the biped test, so an unselected biped part has its children visited,
    // each judged on its own. An unselected parent with one selected child exports just the child.
    if (exportOptions().exportSelected && !node->Selected()) {
        exportChildren(node, writer, log);
        return;
    }
    Control* controller = node->GetTMController();
    // Returns before the children are reached, which leaves out everything linked below this part.
    if (controller && isBipedController(controller->ClassID()))
        return;
    // One object's failure leaves the others to export, and fails the run at its end.
    try {
        exportByKind(node, writer, log);
    } catch (const std::exception& e) {
        // Without a log the failure is dropped and the walk continues.
        if (log) {
            log->logMessage("\r\nUnhandled Exception while processing " + node->GetName() + "\r\n");
            log->recordFailure(node->GetName(), e.what());
        }
    } catch (...) {
        // Catches what does not derive from std::exception, so that no throw from one object ends
        // the walk.
        if (log) {
            log->logMessage("\r\nUnhandled Exception while processing " + node->GetName() + "\r\n");
            log->recordFailure(node->GetName(), "an unknown failure");
        }
    }
    exportChildren(node, writer, log);
}

void exportCameraNode(INode* node, TimeValue time, SceneFileWriter* writer, ExportLog*) {
    if (!exportOptions().has(ExportFlag::exportCameras) || skippedAsHidden(node))
        return;
    // The writer takes precedence over the viewport, and with neither the camera is passed over.
    // The time reaches only the writer.
    if (writer)
        writer->writeCamera(node, time);
    else if (IOgreViewPort* viewport = engineContext().viewportInterface)
        viewport->addCamera(node);
}

void exportLightNode(INode* node, TimeValue time, SceneFileWriter* writer, ExportLog*) {
    if (!exportOptions().has(ExportFlag::exportLights) || skippedAsHidden(node))
        return;
    if (writer)
        writer->writeLight(node, time);
    else if (IOgreViewPort* viewport = engineContext().viewportInterface)
        viewport->addLight(node);
}
