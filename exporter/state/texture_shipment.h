#pragma once
// The textures a file export places beside its files: every texture a converted material
// names is found as the host finds bitmaps (BMMGetFullFilename: beside the scene document,
// beside the model, along the map paths) and copied or linked into the export folder under a
// name of its own. Two different files of one name get distinct names ("wood.png",
// "wood_2.png"), and the material names the one it uses. One per file export, created by the
// driver; live compiles have none (the live engine loads the host's file itself).

#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/export_request.h"

class ExportLog;

class TextureShipment {
public:
    // folder: the export folder. log (may be null): where warnings go. resourceFolders: where a
    // texture the host does not find is looked for next, by its file name: the folders of the
    // host's resources.cfg, where the live engine finds it.
    TextureShipment(std::string folder, TextureHandling handling, ExportLog* log,
                    std::vector<std::string> resourceFolders = {});

    // The texture name the material `materialName` writes for the bitmap the host stores as
    // `storedName`, the file placed beside the export (once per source file). A file that
    // cannot be found keeps its bare name and gets a warning naming the material and the path;
    // an existing different file of the chosen name in the folder is replaced with a warning,
    // a file that cannot be placed gets a warning too.
    std::string place(const std::string& storedName, const std::string& materialName);

    // Every placed texture: the name in the export folder and the source file it comes from.
    const std::map<std::string, std::string>& placed() const { return sources_; }

private:
    std::string freeName(const std::string& bareName) const;
    std::string find(const std::string& storedName, const std::string& bareName) const;
    void deliver(const std::string& source, const std::string& name);
    void warn(const std::string& text);

    std::string folder_;
    TextureHandling handling_;
    ExportLog* log_;
    std::vector<std::string> resourceFolders_;
    std::map<std::string, std::string> sources_; // name -> source
    std::map<std::string, std::string> names_;   // source -> name
    std::set<std::string> missing_;              // material + stored name, warned once
};
