#pragma once
// The default engine materials of the scene settings' sky types, by which the scene file names a
// sky without a host material and with which the live view draws it.

// 1 plane, 2 box, 3 dome; null for every other type (0 is no sky).
constexpr const char* defaultSkyMaterial(int skyType) {
    switch (skyType) {
    case 1:
        return "_SkyMaterial/SkyPlane";
    case 2:
        return "_SkyMaterial/SkyBox";
    case 3:
        return "_SkyMaterial/SkyDome";
    default:
        return nullptr;
    }
}
