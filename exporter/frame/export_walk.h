#pragma once
// The walk of the host scene that both the file export and the live viewport run. With a scene
// file writer (file export) meshes go to files and every object to the scene file; without one
// (live uses) objects are compiled into the viewport's engine and the viewport is told of
// cameras and lights. The writer and the log may be null; nothing is logged without a log.
// Options come from exportOptions(), engine objects from engineContext().

#include "host/types.h"

class ExportLog;
class INode;
class SceneFileWriter;

// Exports the node and its subtree, children in index order. With exportSelected on, an
// unselected node is not exported but its children are still walked. A biped part is skipped
// with its whole subtree. A failure while exporting one node is logged and the walk goes on.
void exportNode(INode* node, SceneFileWriter* writer, ExportLog* log);

// The per-kind steps, at `time` (the walk passes 0). They throw on engine or host failures.
void exportMeshNode(INode* node, TimeValue time, SceneFileWriter* writer, ExportLog* log);
void exportCameraNode(INode* node, TimeValue time, SceneFileWriter* writer, ExportLog* log);
void exportLightNode(INode* node, TimeValue time, SceneFileWriter* writer, ExportLog* log);

// Whether the node is hidden and the options leave hidden nodes out.
bool skippedAsHidden(INode* node);

// Whether a transform controller class is one of the biped's (body, slave or footsteps).
bool isBipedController(Class_ID controllerClass);
