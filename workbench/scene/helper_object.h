#pragma once
// Objects that only mark a place: the target of a camera or light, and any other helper or
// object the workbench does not model (kept with the class it reports).

#include <string>

#include "host/scene/object.h"

namespace workbench {

class HelperObject : public Object {
public:
    // Class (0x876234, 0) is the host's dummy helper.
    explicit HelperObject(Class_ID classId = Class_ID(0x876234, 0), SClass_ID superClass = HELPER_CLASS_ID,
                          std::string className = "Dummy")
        : classId_(classId), superClass_(superClass), className_(std::move(className)) {}
    Class_ID ClassID() const override { return classId_; }
    SClass_ID SuperClassID() const override { return superClass_; }
    std::string GetClassName() const override { return className_; }

private:
    Class_ID classId_;
    SClass_ID superClass_;
    std::string className_;
};

} // namespace workbench
