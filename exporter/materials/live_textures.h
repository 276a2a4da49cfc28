#pragma once
// The images of a live material, loaded by their full paths.

namespace Ogre {
class Material;
}
class ExportLog;

// Live material mode names each texture by the full path the host found it at (texture_name.h).
// The engine looks texture names up in its resource locations only, which hold no absolute
// names: each such image file is read here and made the texture of that name in the material's
// resource group, unless a texture of that name is loaded. A file that cannot be read or decoded is
// logged to `log` (may be null) and left to the engine, which shows the layer blank.
void loadLiveTextures(Ogre::Material& material, ExportLog* log);
