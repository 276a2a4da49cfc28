#pragma once
// Scene-export plug-ins (super class SCENE_EXPORT_CLASS_ID): the host's export command offers
// every extension of every scene-export class; when the artist picks one, the host creates the
// class's object (ClassDesc::Create, as SceneExport*), calls DoExport with the chosen path and
// deletes the object afterwards. All calls come on the host's user-interface thread.

#include <string>

#include "host/api.h"
#include "host/scene/interface.h"
#include "host/types.h"

// The scene handed to an export, as the export command sees it. Exporters reach the scene
// through the core Interface; this object only marks the call as an export of the current scene.
class HOST_API ExpInterface {
public:
    virtual ~ExpInterface();
};

// The one option DoExport's options word knows: export only the selected nodes.
constexpr DWORD SCENE_EXPORT_SELECTED = 1;

class HOST_API SceneExport {
public:
    virtual ~SceneExport();

    // Number of file extensions and extension n (without the dot, for instance "osm").
    virtual int ExtCount() = 0;
    virtual std::string Ext(int n) = 0;
    // Texts of the file-type list and the plug-in manager.
    virtual std::string LongDesc() = 0;
    virtual std::string ShortDesc() = 0;
    virtual std::string AuthorName() = 0;
    virtual std::string CopyrightMessage() = 0;
    virtual std::string OtherMessage1() = 0;
    virtual std::string OtherMessage2() = 0;
    // The exporter's version times 100 (100 is version 1.00).
    virtual unsigned int Version() = 0;
    virtual void ShowAbout(HWND hWnd) = 0;
    // Whether extension `ext` supports an option of the options word (SCENE_EXPORT_SELECTED).
    virtual bool SupportsOptions(int ext, DWORD options) = 0;

    // Exports the scene to `name`, a path with one of the extensions. With `suppressPrompts` no
    // dialog may be shown; `options` is 0 or SCENE_EXPORT_SELECTED. Non-zero means the call was
    // handled (the exporter reports its own errors to the artist); zero means it failed.
    virtual int DoExport(const std::string& name, ExpInterface* ei, Interface* i,
                         bool suppressPrompts = false, DWORD options = 0) = 0;
};
