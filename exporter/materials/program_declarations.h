#pragma once
// GPU programs in a file export. Without the live viewport there is no render system, so no
// engine program can be compiled; yet a Gesso pass makes the parameter set of its program (and
// the exporter writes the program with its stored constants) only from a program the engine's
// program manager knows. For the length of a file export this object provides that:
//
// - a GPU program manager and a high-level program manager, unless the engine has them already;
// - a program factory for "glsl", "hlsl" and "cg" that compiles nothing: its programs read their
//   source and take their constants (names, types, array sizes) from its "uniform" declarations,
//   which is all the material script needs;
// - the program declarations ("*.program" scripts) found in the resource locations of a
//   resources.cfg, normally the one in the host root that the live viewport reads too.
//
// Created after the export's material manager and destroyed before it is (materials hold their
// programs). Engine errors while reading declarations go to the engine log; a program that is
// not declared simply stays unknown (the pass is written without it, compileEngineMaterial says
// so in the export log).

#include <memory>
#include <string>
#include <vector>

namespace Ogre {
class GpuProgramManager;
class HighLevelGpuProgramManager;
class HighLevelGpuProgramFactory;
class ScriptCompilerManager;
} // namespace Ogre

class ExportPrograms {
public:
    // `resourcesCfg` is the path of a resources.cfg (a missing file adds no locations); its
    // relative folders are taken from the file's own folder.
    explicit ExportPrograms(const std::string& resourcesCfg);
    ~ExportPrograms();
    ExportPrograms(const ExportPrograms&) = delete;
    ExportPrograms& operator=(const ExportPrograms&) = delete;

    // The folders added as resource locations, in order.
    const std::vector<std::string>& locations() const { return locations_; }

private:
    std::unique_ptr<Ogre::GpuProgramManager> programs_;
    std::unique_ptr<Ogre::HighLevelGpuProgramManager> highLevelPrograms_;
    std::unique_ptr<Ogre::ScriptCompilerManager> scriptCompiler_;
    std::vector<std::unique_ptr<Ogre::HighLevelGpuProgramFactory>> factories_;
    std::vector<std::string> locations_;
};

class Interface;
// The resources.cfg of the host's root folder (the live viewport's too); empty when the host has
// no root folder.
std::string hostResourcesCfg(Interface& ip);
