#pragma once

// Symbols of the scene loader library that its users link against.
#if defined(SCENELOADER_BUILDING)
#define SCENELOADER_API __attribute__((visibility("default")))
#else
#define SCENELOADER_API
#endif
