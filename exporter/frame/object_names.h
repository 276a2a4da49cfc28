#pragma once
// Names derived from a host node for the engine objects and the file of its mesh.

#include <string>

// The prefix of every engine name made in live mode.
constexpr const char* LIVE_PREFIX = "__HALYARD_";

struct ObjectNames {
    std::string meshName;      // N + "_mesh": the engine mesh resource
    std::string entityName;    // N: the engine entity
    std::string sceneNodeName; // N + "_node": the engine scene node
    // N + ".mesh", made a safe bare file name (file_names.h); the scene file links it as written.
    std::string meshFileName;
};

// N is the node name exactly as the host returns it (spaces and all), prefixed with
// LIVE_PREFIX while engineContext().liveMode is set.
ObjectNames makeObjectNames(const std::string& nodeName);

// The engine material name for a host material name: scriptSafeMaterialName (material_names.h),
// then LIVE_PREFIX is prepended while engineContext().liveMode is set.
std::string makeMaterialName(const std::string& materialName);
