#pragma once
// The exporter as the host's export command sees it: the "osm" file type, export-selected
// support, and DoExport, which runs one file export from the options dialog to the log window.

#include "host/plugin/scene_export.h"

class SceneExporter : public SceneExport {
public:
    int ExtCount() override { return 1; }
    std::string Ext(int n) override { return n == 0 ? "osm" : ""; }
    std::string LongDesc() override { return "Ogre Content File (Rizedov)"; }
    std::string ShortDesc() override { return "OgreScene"; }
    std::string AuthorName() override { return "The Tallow developers"; }
    std::string CopyrightMessage() override { return "Part of the OGRE content pipeline"; }
    std::string OtherMessage1() override { return ""; }
    std::string OtherMessage2() override { return ""; }
    unsigned int Version() override { return 100; }
    void ShowAbout(HWND) override {}
    bool SupportsOptions(int, DWORD options) override { return options == SCENE_EXPORT_SELECTED; }

    // Writes the scene file at `name`, the material script beside it, a mesh file per exported
    // object and the logs "Tallow.log" and "ogre.log" into the folder of `name`. Every failure is
    // reported to the artist (a message box for a failed export, log lines for a failed object),
    // never to the caller: returns 1 in every case, also when the options dialog is cancelled.
    int DoExport(const std::string& name, ExpInterface* ei, Interface* ip, bool suppressPrompts = false,
                 DWORD options = 0) override;
};
