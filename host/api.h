#pragma once

// Symbols of the host library that plug-ins and the workbench link against.
#if defined(HOST_BUILDING)
#define HOST_API __attribute__((visibility("default")))
#else
#define HOST_API
#endif

// Symbols a plug-in library exports to the host (its entry points and nothing else).
#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
