#pragma once
// One stored GPU-program parameter of an engine pass (Gesso): the value an artist gave a
// program constant, kept with the scene and applied to the engine's parameter set of the
// program when one is made. The viewport's shader editor writes them, the pass applies them.

#include <array>
#include <string>

namespace gesso {

// The kind of a stored parameter; the numbers are stored in scenes (chunk ids).
enum class ProgramParameterKind : int {
    autoConstant = 0x4001, // an engine auto constant: type and one extra datum
    float1 = 0x4002,
    float2 = 0x4003,
    float3 = 0x4004,
    float4 = 0x4005,
    matrix3x4 = 0x4006, // three 4-float registers, row by row
    matrix4x4 = 0x4007, // row by row
};

constexpr bool isProgramParameterKind(int id) {
    return id >= static_cast<int>(ProgramParameterKind::autoConstant) &&
           id <= static_cast<int>(ProgramParameterKind::matrix4x4);
}

// How many floats a kind holds (0 for an auto constant).
constexpr int floatCount(ProgramParameterKind kind) {
    switch (kind) {
    case ProgramParameterKind::float1:
        return 1;
    case ProgramParameterKind::float2:
        return 2;
    case ProgramParameterKind::float3:
        return 3;
    case ProgramParameterKind::float4:
        return 4;
    case ProgramParameterKind::matrix3x4:
        return 12;
    case ProgramParameterKind::matrix4x4:
        return 16;
    default:
        return 0;
    }
}

// Auto-constant types (Ogre::GpuProgramParameters::AutoConstantType values) 28 to 42 take a
// float extra datum, the others an int.
constexpr bool autoConstantTakesFloat(int autoType) {
    return autoType >= 28 && autoType <= 42;
}

class ProgramParameter {
public:
    explicit ProgramParameter(ProgramParameterKind kind) : kind_(kind) {}

    ProgramParameterKind kind() const { return kind_; }
    int kindId() const { return static_cast<int>(kind_); }
    // The program constant's name; empty for a parameter made but not yet named.
    const std::string& name() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

    // Float kinds: the values, floatCount(kind()) of them (the rest of the array is unused).
    const std::array<float, 16>& values() const { return values_; }
    void setValues(const float* v, int count) {
        for (int i = 0; i < count && i < 16; ++i)
            values_[i] = v[i];
    }

    // Auto constants: the type and the extra datum (int, or float for types 28 to 42).
    int autoType() const { return autoType_; }
    int autoExtraInt() const { return autoExtraInt_; }
    float autoExtraFloat() const { return autoExtraFloat_; }
    void setAuto(int type, int extraInt, float extraFloat) {
        autoType_ = type;
        autoExtraInt_ = extraInt;
        autoExtraFloat_ = extraFloat;
    }

    bool operator==(const ProgramParameter& o) const {
        return kind_ == o.kind_ && name_ == o.name_ && values_ == o.values_ && autoType_ == o.autoType_ &&
               autoExtraInt_ == o.autoExtraInt_ && autoExtraFloat_ == o.autoExtraFloat_;
    }

private:
    ProgramParameterKind kind_;
    std::string name_;
    std::array<float, 16> values_{};
    int autoType_ = 0;
    int autoExtraInt_ = 0;
    float autoExtraFloat_ = 0.0f;
};

} // namespace gesso
