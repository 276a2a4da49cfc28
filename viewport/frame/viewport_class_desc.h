#pragma once
// The viewport's class descriptor: a global utility "OgreViewPort" whose instance is the one
// ViewportUtility of the library, with the function interface "OgreViewPort" attached.

#include "host/plugin/class_desc.h"

class ViewportClassDesc : public ClassDesc2 {
public:
    int IsPublic() override { return 1; }
    // The library's ViewportUtility as GUP*; it lives as long as the library (DeleteThis keeps it).
    void* Create(bool loading = false) override;
    std::string ClassName() override { return "OgreViewPort"; }
    SClass_ID SuperClassID() override;
    Class_ID ClassID() override;
    std::string Category() override { return {}; }
    std::string InternalName() override { return "OgreViewPort"; }
    HINSTANCE HInstance() override;
};

// The library's descriptor; its interface object and utility are made with it.
ViewportClassDesc& viewportClassDesc();
