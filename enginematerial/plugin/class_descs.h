#pragma once
// The four class descriptors of the library, in the order the host enumerates them: 0 material,
// 1 pass, 2 technique, 3 texture unit. They are static objects living as long as the library;
// their parameter-block descriptors (param_blocks.h) attach to them.

#include "host/plugin/class_desc.h"

namespace gesso {

class GessoClassDesc : public ClassDesc2 {
public:
    enum class Kind { material, technique, pass, textureUnit };
    explicit GessoClassDesc(Kind kind) : kind_(kind) {}

    int IsPublic() override { return 1; }
    // A new object with its parameter block at the defaults, as Animatable* (class_desc.h).
    void* Create(bool loading = false) override;
    std::string ClassName() override;
    SClass_ID SuperClassID() override;
    Class_ID ClassID() override;
    std::string Category() override;
    std::string InternalName() override;
    HINSTANCE HInstance() override;

    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

GessoClassDesc& materialClassDesc();
GessoClassDesc& techniqueClassDesc();
GessoClassDesc& passClassDesc();
GessoClassDesc& textureUnitClassDesc();

// The library's classes in enumeration order; null outside 0 to 3.
ClassDesc* classDescAt(int i);
constexpr int kClassCount = 4;

} // namespace gesso
