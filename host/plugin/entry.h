#pragma once
// The entry points every plug-in library exports (extern "C", with PLUGIN_EXPORT), and the API
// version the host accepts. The host refuses a library that lacks one of the four or whose
// LibVersion answers another version.
//
//   PLUGIN_EXPORT const char* LibDescription();  // text for the plug-in manager; may be empty
//   PLUGIN_EXPORT int LibNumberClasses();         // number of class descriptors
//   PLUGIN_EXPORT ClassDesc* LibClassDesc(int i); // descriptor i (0-based), null outside the range
//   PLUGIN_EXPORT ULONG LibVersion();             // must answer HOST_API_VERSION
//
// Descriptors stay owned by the library; the returned text must live as long as the library.

#include "host/api.h"
#include "host/types.h"

class ClassDesc;

// The plug-in API version of the host (release 6, API 13, revision 0).
constexpr ULONG HOST_API_VERSION = 0x17700D00;

// The entry-point names and their signatures, as the loader looks them up.
constexpr const char* LIB_DESCRIPTION_SYMBOL = "LibDescription";
constexpr const char* LIB_NUMBER_CLASSES_SYMBOL = "LibNumberClasses";
constexpr const char* LIB_CLASS_DESC_SYMBOL = "LibClassDesc";
constexpr const char* LIB_VERSION_SYMBOL = "LibVersion";
using LibDescriptionFn = const char* (*)();
using LibNumberClassesFn = int (*)();
using LibClassDescFn = ClassDesc* (*)(int);
using LibVersionFn = ULONG (*)();

PLUGIN_EXPORT const char* LibDescription();
PLUGIN_EXPORT int LibNumberClasses();
PLUGIN_EXPORT ClassDesc* LibClassDesc(int i);
PLUGIN_EXPORT ULONG LibVersion();
