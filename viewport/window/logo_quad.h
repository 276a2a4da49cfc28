#pragma once
// LogoQuad: a textured quad in the lower right corner of the engine view, drawn after every
// update of the render window with one manual render call. Its four vertices are in clip space
// (position in vertex source 0, texture coordinates in source 1), drawn as a triangle strip with
// material "Core/OgreText".

#include <OGRE/OgreRenderOperation.h>

namespace Ogre {
class SceneManager;
class Viewport;
} // namespace Ogre

class LogoQuad {
public:
    LogoQuad() = default;
    ~LogoQuad() { destroy(); }
    LogoQuad(const LogoQuad&) = delete;
    LogoQuad& operator=(const LogoQuad&) = delete;

    // Builds the vertex buffers once (needs a render system with its buffer manager).
    void build();
    // Frees the vertex data; must run before the engine root goes.
    void destroy();
    bool built() const { return op_.vertexData != nullptr; }
    // Draws into vp without clearing it, inside a frame of its own; nothing without the material
    // "Core/OgreText". Engine errors reach the caller.
    void draw(Ogre::SceneManager& sceneManager, Ogre::Viewport& vp);

private:
    Ogre::RenderOperation op_;
};
