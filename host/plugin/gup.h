#pragma once
// Global utility plug-ins (super class GUP_CLASS_ID): objects the host creates when it starts,
// starts once, and stops when it exits.
//
// The host gets the object from ClassDesc::Create (as GUP*), calls Start after every library is
// loaded, keeps the object while Start answered GUPRESULT_KEEP (otherwise it releases it at once),
// calls Stop before the libraries are unloaded and then DeleteThis. A plug-in whose object lives
// for the whole process (a static instance) overrides DeleteThis to do nothing.

#include "host/api.h"
#include "host/core/chunks.h"
#include "host/types.h"

class Interface;

constexpr DWORD GUPRESULT_KEEP = 0;   // stay started
constexpr DWORD GUPRESULT_NOKEEP = 1; // not needed: the host releases the object right away
constexpr DWORD GUPRESULT_ABORT = 2;  // failed: released like NOKEEP, and the host logs it

class HOST_API GUP {
public:
    virtual ~GUP();

    virtual DWORD Start() = 0;
    virtual void Stop() = 0;
    // A plug-in-defined control call; 0 unless the plug-in says otherwise.
    virtual DWORD Control(DWORD parameter) {
        (void)parameter;
        return 0;
    }
    // The utility's data in the scene document, as chunks, written when the scene is saved and
    // handed back when a scene is loaded; both are borrowed for the call.
    virtual IOResult Save(ISave* isave) {
        (void)isave;
        return IO_OK;
    }
    virtual IOResult Load(ILoad* iload) {
        (void)iload;
        return IO_OK;
    }
    // Releases the object created by the class descriptor.
    virtual void DeleteThis() { delete this; }

    // The running host (GetCOREInterface()).
    Interface* Max();
};
