#pragma once
// The sky material of a file export.

struct ExportRun;
struct SceneSettings;
class ExportLog;

// Converts settings.skyMaterial (nothing happens when it is null) under its host name with
// white space turned into "_", compiles its first entry and stores that entry's engine name as
// settings.skyMaterialName; a conversion without entries leaves the name a single space. With
// the "Per Object Material File" option on, the queued materials then go to "scene.material" in
// run.folder. `log` may be null. Engine exceptions reach the caller.
void exportSkyMaterial(SceneSettings& settings, const ExportRun& run, ExportLog* log);
