#pragma once
// Identifiers and time values shared by the host and every plug-in.

#include <cstdint>
#include <functional>

using DWORD = std::uint32_t;
using ULONG = unsigned long;

// Time is counted in ticks, 4800 a second.
using TimeValue = int;
constexpr TimeValue TIME_TICKSPERSEC = 4800;
constexpr TimeValue TIME_NegInfinity = static_cast<TimeValue>(0x80000000);
constexpr TimeValue TIME_PosInfinity = 0x7fffffff;

// Super class ids: the family a class belongs to.
using SClass_ID = ULONG;
constexpr SClass_ID GEN_DERIVOB_CLASS_ID = 0x2; // a modifier stack level
constexpr SClass_ID GEOMOBJECT_CLASS_ID = 0x10;
constexpr SClass_ID CAMERA_CLASS_ID = 0x20;
constexpr SClass_ID LIGHT_CLASS_ID = 0x30;
constexpr SClass_ID SHAPE_CLASS_ID = 0x40;
constexpr SClass_ID HELPER_CLASS_ID = 0x50;
constexpr SClass_ID BASENODE_CLASS_ID = 0x1;
constexpr SClass_ID OSM_CLASS_ID = 0x810; // object-space modifier
constexpr SClass_ID SCENE_EXPORT_CLASS_ID = 0xA20;
constexpr SClass_ID MATERIAL_CLASS_ID = 0xC00;
constexpr SClass_ID TEXMAP_CLASS_ID = 0xC10;
constexpr SClass_ID UVGEN_CLASS_ID = 0xC20;
constexpr SClass_ID CTRL_MATRIX3_CLASS_ID = 0x9008;
constexpr SClass_ID GUP_CLASS_ID = 0x10E0; // global utility plug-in
constexpr SClass_ID REF_TARGET_CLASS_ID = 0x900;

// A class is named by two 32-bit words.
class Class_ID {
public:
    constexpr Class_ID() = default;
    constexpr Class_ID(ULONG a, ULONG b) : a_(a & 0xffffffffUL), b_(b & 0xffffffffUL) {}
    constexpr ULONG PartA() const { return a_; }
    constexpr ULONG PartB() const { return b_; }
    constexpr bool operator==(const Class_ID& o) const { return a_ == o.a_ && b_ == o.b_; }
    constexpr bool operator!=(const Class_ID& o) const { return !(*this == o); }
    constexpr bool operator<(const Class_ID& o) const { return a_ < o.a_ || (a_ == o.a_ && b_ < o.b_); }

private:
    ULONG a_ = 0xffffffffUL;
    ULONG b_ = 0xffffffffUL;
};

// A function-publishing interface is named by two 32-bit words as well.
class Interface_ID {
public:
    constexpr Interface_ID() = default;
    constexpr Interface_ID(ULONG a, ULONG b) : a_(a & 0xffffffffUL), b_(b & 0xffffffffUL) {}
    constexpr ULONG PartA() const { return a_; }
    constexpr ULONG PartB() const { return b_; }
    constexpr bool operator==(const Interface_ID& o) const { return a_ == o.a_ && b_ == o.b_; }
    constexpr bool operator!=(const Interface_ID& o) const { return !(*this == o); }
    constexpr bool operator<(const Interface_ID& o) const { return a_ < o.a_ || (a_ == o.a_ && b_ < o.b_); }

private:
    ULONG a_ = 0xffffffffUL;
    ULONG b_ = 0xffffffffUL;
};

// Class ids of host classes that plug-ins recognise.
constexpr Class_ID TRIOBJ_CLASS_ID(0x9, 0);
constexpr Class_ID DMTL_CLASS_ID(0x2, 0);         // standard material
constexpr Class_ID MULTI_CLASS_ID(0x200, 0);      // multi/sub-object material
constexpr Class_ID MIXMAT_CLASS_ID(0x250, 0);     // blend material
constexpr Class_ID BAKE_SHELL_CLASS_ID(0x255, 0); // baked shell material
constexpr Class_ID BMTEX_CLASS_ID(0x240, 0);      // bitmap texture
constexpr Class_ID TARGET_CLASS_ID(0x1020, 0);    // camera or light target object
constexpr Class_ID PHYSIQUE_CLASS_ID(0x100, 0);
constexpr Class_ID SKIN_CLASS_ID(0x95C723, 0x15666);
constexpr Class_ID BIPSLAVE_CONTROL_CLASS_ID(0x9154, 0);
constexpr Class_ID BIPBODY_CONTROL_CLASS_ID(0x9156, 0);
constexpr Class_ID FOOTPRINT_CLASS_ID(0x3011, 0);
constexpr Class_ID PRS_CONTROL_CLASS_ID(0x2005, 0); // the workbench's keyed transform controller

// Interface ids of the old, numeric kind (GetInterface(ULONG)).
constexpr ULONG I_SKIN = 0x10000;
constexpr ULONG I_PHYINTERFACE = 0x100100;

// A closed range of ticks.
class Interval {
public:
    constexpr Interval() = default;
    constexpr Interval(TimeValue s, TimeValue e) : start_(s), end_(e) {}
    constexpr TimeValue Start() const { return start_; }
    constexpr TimeValue End() const { return end_; }
    void Set(TimeValue s, TimeValue e) {
        start_ = s;
        end_ = e;
    }
    void SetStart(TimeValue s) { start_ = s; }
    void SetEnd(TimeValue e) { end_ = e; }
    constexpr bool Empty() const { return start_ > end_; }
    constexpr bool InInterval(TimeValue t) const { return t >= start_ && t <= end_; }
    constexpr TimeValue Duration() const { return end_ - start_ + 1; }
    constexpr bool operator==(const Interval& o) const { return start_ == o.start_ && end_ == o.end_; }
    // Intersection: the ticks both intervals hold (empty when they do not meet).
    Interval& operator&=(const Interval& o) {
        start_ = start_ > o.start_ ? start_ : o.start_;
        end_ = end_ < o.end_ ? end_ : o.end_;
        return *this;
    }

private:
    TimeValue start_ = TIME_PosInfinity; // empty by default
    TimeValue end_ = TIME_NegInfinity;
};
constexpr Interval FOREVER(TIME_NegInfinity, TIME_PosInfinity);
constexpr Interval NEVER(TIME_PosInfinity, TIME_NegInfinity);
