/*
 * Gives utility plug-ins access to the host, looked up on each call.
 */
#include "host/plugin/gup.h"

#include "host/scene/interface.h"

GUP::~GUP() = default;

Interface* GUP::Max() {
    return GetCOREInterface();
}
