#pragma once
// Class descriptors: what a plug-in library tells the host about each class it implements.
//
// Descriptors are owned by their library (normally static objects) and live from library load to
// unload; the host's class directory only points at them. Parameter-block descriptors and
// function-publishing interfaces attach themselves to a descriptor when they are constructed.

#include <string>
#include <vector>

#include "host/api.h"
#include "host/plugin/param_types.h"
#include "host/types.h"

class FPInterface;
class ParamBlockDesc2;

// A library's module handle: the load address of the shared library (see ModuleHandleOf).
using HINSTANCE = void*;

class HOST_API ClassDesc {
public:
    virtual ~ClassDesc();

    // Whether the class is offered to the artist (create panels, material browser, scripts).
    virtual int IsPublic() = 0;
    // A new instance; `loading` is true when it is created to be filled from a saved scene. The
    // pointer is to the base class of the super class family, converted to void*: SceneExport*
    // for SCENE_EXPORT_CLASS_ID, GUP* for GUP_CLASS_ID, and for materials, texture maps and
    // every other reference-target family the Animatable* (MtlBase*, ...). The caller owns the
    // object by the family's rules (GUP::DeleteThis, the scene for reference targets). May be
    // null when the class cannot be created.
    virtual void* Create(bool loading = false) = 0;
    virtual std::string ClassName() = 0;
    virtual SClass_ID SuperClassID() = 0;
    virtual Class_ID ClassID() = 0;
    virtual std::string Category() = 0;

    // Function-publishing interfaces attached to the class, in attachment order.
    int NumInterfaces() const { return static_cast<int>(interfaces_.size()); }
    // Null outside 0 to NumInterfaces() - 1.
    FPInterface* GetInterfaceAt(int i) const;
    // The attached interface with that id, or null.
    virtual FPInterface* GetInterface(Interface_ID id);
    // Attaches `fpi` (not null); attaching one twice keeps one entry.
    void AddInterface(FPInterface* fpi);
    // Detaches `fpi` (an interface does this itself when it is destroyed).
    void RemoveInterface(FPInterface* fpi);

private:
    std::vector<FPInterface*> interfaces_;
};

class HOST_API ClassDesc2 : public ClassDesc {
public:
    // The name scripts and saved scenes use for the class ("Tallow", "ogreMaterial").
    virtual std::string InternalName() = 0;
    // The module handle of the library that holds the class.
    virtual HINSTANCE HInstance() = 0;

    // Parameter-block descriptors of the class, in attachment order.
    int NumParamBlockDescs() const { return static_cast<int>(pbDescs_.size()); }
    // Null outside 0 to NumParamBlockDescs() - 1.
    ParamBlockDesc2* GetParamBlockDesc(int i) const;
    // The descriptor of block `id`, or null.
    ParamBlockDesc2* GetParamBlockDescByID(BlockID id) const;
    // Attaches `pbd` (not null); attaching one twice keeps one entry.
    void AddParamBlockDesc(ParamBlockDesc2* pbd);
    // Detaches `pbd` (a block descriptor does this itself when it is destroyed).
    void RemoveParamBlockDesc(ParamBlockDesc2* pbd);

private:
    std::vector<ParamBlockDesc2*> pbDescs_;
};

// The module handle of the shared library (or executable) that contains `address`, for example
// the address of a function of the plug-in; null when the address belongs to no module.
HOST_API HINSTANCE ModuleHandleOf(const void* address);
