#pragma once
// Materials and texture maps. Colours and amounts are read at a time; names are the host's.

#include <string>

#include "host/core/reference.h"
#include "host/math/color.h"
#include "host/ui/win_types.h"

class IMtlParams;
class ParamDlg;
class Texmap;
class RemapDir;

class HOST_API MtlBase : public ReferenceTarget {
public:
    const std::string& GetName() const { return name_; }
    void SetName(const std::string& n) { name_ = n; }

    // Brings cached state up to time `t` and intersects `valid` with the interval over which the
    // material stays as it is now. Host values never animate, so the default changes nothing.
    virtual void Update(TimeValue t, Interval& valid) {
        (void)t;
        (void)valid;
    }
    // The interval around `t` over which the material stays as it is; FOREVER by default.
    virtual Interval Validity(TimeValue t) {
        (void)t;
        return FOREVER;
    }
    // Back to the state of a new object (the material editor's reset).
    virtual void Reset() {}
    // A copy of the material made through `remap` (host/core/remap_dir.h), so that sub-objects
    // shared within one clone stay shared; the caller (the scene) owns it. Null for materials
    // that cannot be copied.
    virtual MtlBase* Clone(RemapDir& remap) {
        (void)remap;
        return nullptr;
    }

    // The object's panels in the material editor (host/scene/material_editor.h), opened in
    // imp->RolloutParent(); the editor owns the result. Null for objects without panels.
    virtual ParamDlg* CreateParamDlg(HWND editor, IMtlParams* imp) {
        (void)editor;
        (void)imp;
        return nullptr;
    }

    // Texture slots; a slot may be empty (null).
    virtual int NumSubTexmaps() { return 0; }
    virtual Texmap* GetSubTexmap(int i) {
        (void)i;
        return nullptr;
    }
    // Puts `map` (may be null) into texture slot i; out-of-range slots are ignored.
    virtual void SetSubTexmap(int i, Texmap* map) {
        (void)i;
        (void)map;
    }

private:
    std::string name_;
};

class HOST_API Mtl : public MtlBase {
public:
    SClass_ID SuperClassID() const override { return MATERIAL_CLASS_ID; }

    // Sub-materials; a place may be empty (null).
    virtual int NumSubMtls() { return 0; }
    virtual Mtl* GetSubMtl(int i) {
        (void)i;
        return nullptr;
    }
    // Puts `m` (may be null) into sub-material place i; out-of-range places are ignored.
    virtual void SetSubMtl(int i, Mtl* m) {
        (void)i;
        (void)m;
    }

    virtual Color GetAmbient(TimeValue t = 0) {
        (void)t;
        return {0.588f, 0.588f, 0.588f};
    }
    virtual Color GetDiffuse(TimeValue t = 0) {
        (void)t;
        return {0.588f, 0.588f, 0.588f};
    }
    virtual Color GetSpecular(TimeValue t = 0) {
        (void)t;
        return {0.9f, 0.9f, 0.9f};
    }
    virtual float GetShininess(TimeValue t = 0) {
        (void)t;
        return 0.1f;
    } // 0 to 1
    virtual float GetShinStr(TimeValue t = 0) {
        (void)t;
        return 0.0f;
    } // 0 to 9.99
    virtual float GetXParency(TimeValue t = 0) {
        (void)t;
        return 0.0f;
    }
    virtual float GetSelfIllum(TimeValue t = 0) {
        (void)t;
        return 0.0f;
    } // amount, 0 to 1
    virtual bool GetSelfIllumColorOn(TimeValue t = 0) {
        (void)t;
        return false;
    }
    virtual Color GetSelfIllumColor(TimeValue t = 0) {
        (void)t;
        return {0, 0, 0};
    }
};

// Sub-texture slots of the standard material.
constexpr int ID_AM = 0;  // ambient
constexpr int ID_DI = 1;  // diffuse
constexpr int ID_SP = 2;  // specular
constexpr int ID_SH = 3;  // shininess
constexpr int ID_SS = 4;  // shininess strength
constexpr int ID_SI = 5;  // self-illumination
constexpr int ID_OP = 6;  // opacity
constexpr int ID_FI = 7;  // filter colour
constexpr int ID_BU = 8;  // bump
constexpr int ID_RL = 9;  // reflection
constexpr int ID_RR = 10; // refraction
constexpr int ID_DP = 11; // displacement
constexpr int NTEXMAPS = 12;

// The standard material, Class_ID (0x2, 0).
class HOST_API StdMat : public Mtl {
public:
    Class_ID ClassID() const override { return DMTL_CLASS_ID; }
    virtual bool GetTwoSided() = 0;
    virtual bool MapEnabled(int id) = 0;
    virtual float GetTexmapAmt(int id, TimeValue t = 0) = 0;
    virtual float GetOpacity(TimeValue t = 0) = 0; // 0 to 1
};

// The multi/sub-object material, Class_ID (0x200, 0): sub-material i serves material id i.
class HOST_API MultiMtl : public Mtl {
public:
    Class_ID ClassID() const override { return MULTI_CLASS_ID; }
};

// The blend material, Class_ID (0x250, 0): two sub-materials and an optional mask.
class HOST_API MixMtl : public Mtl {
public:
    Class_ID ClassID() const override { return MIXMAT_CLASS_ID; }
    virtual float GetMixAmount(TimeValue t = 0) = 0;
};

// The baked shell material, Class_ID (0x255, 0): sub-material 0 original, 1 baked.
class HOST_API ShellMtl : public Mtl {
public:
    Class_ID ClassID() const override { return BAKE_SHELL_CLASS_ID; }
};
