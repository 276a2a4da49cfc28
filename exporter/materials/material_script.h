#pragma once
// Material scripts: the materials queued by the compiles of a file export, written by the
// engine's material serializer.

#include <string>

class ExportLog;
struct ExportRun;

// Writes the materials queued during the current run (run.materials, serialised by
// run.engine's material serializer) to `fileName` (used as given) and logs them to `log` (may
// be null), unless the "Export Materials" switch is off (then the serializer's queue is
// dropped). The file is replaced only when it was written completely. Always returns true;
// write errors are engine exceptions.
bool writeMaterialScript(const ExportRun& run, const std::string& fileName, ExportLog* log);
