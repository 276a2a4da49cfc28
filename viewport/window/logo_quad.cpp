/*
 * Puts a textured logo over the lower right corner of a viewport. build fills op_ with two static
 * vertex buffers, draw hands op_ to the scene manager, and destroy frees the vertex data. Whether
 * op_.vertexData is null is the whole state: build returns when it is set and draw when it is not,
 * so build must run first.
 */
#include "viewport/window/logo_quad.h"

#include <OGRE/OgreHardwareBufferManager.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreTechnique.h>
#include <OGRE/OgreViewport.h>

void LogoQuad::build() {
    if (built())
        return;
    // Strip order: top left, bottom left, top right, bottom right. Clip space spans -1 to 1, so x
    // from 0.4 to 0.98 covers 0.58 of 2, 29% of the viewport's width.
    static const float positions[] = {0.4f,  -0.59f, -1.0f, 0.4f,  -0.95f, -1.0f,
                                      0.98f, -0.59f, -1.0f, 0.98f, -0.95f, -1.0f};
    static const float uvs[] = {0, 0, 0, 1, 1, 0, 1, 1};
    auto* data = OGRE_NEW Ogre::VertexData();
    data->vertexStart = 0;
    data->vertexCount = 4;
    data->vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    data->vertexDeclaration->addElement(1, 0, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES, 0);
    Ogre::HardwareBufferManager& buffers = Ogre::HardwareBufferManager::getSingleton();
    Ogre::HardwareVertexBufferSharedPtr position =
        buffers.createVertexBuffer(3 * sizeof(float), 4, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
    position->writeData(0, sizeof(positions), positions, true);
    Ogre::HardwareVertexBufferSharedPtr uv =
        buffers.createVertexBuffer(2 * sizeof(float), 4, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
    uv->writeData(0, sizeof(uvs), uvs, true);
    data->vertexBufferBinding->setBinding(0, position);
    data->vertexBufferBinding->setBinding(1, uv);
    op_.vertexData = data;
    op_.operationType = Ogre::RenderOperation::OT_TRIANGLE_STRIP;
    op_.useIndexes = false;
    op_.indexData = nullptr;
}

void LogoQuad::destroy() {
    OGRE_DELETE op_.vertexData;
    // Resetting op_ nulls the pointer, so a second destroy, such as the destructor's, frees
    // nothing twice and build can run again.
    op_ = Ogre::RenderOperation();
}

void LogoQuad::draw(Ogre::SceneManager& sceneManager, Ogre::Viewport& vp) {
    if (!built())
        return;
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName("Core/OgreText");
    // Without the viewport's media the overlay set-up has reported the missing materials once;
    // the logo does not repeat that at every frame.
    if (!material)
        return;
    material->load();
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    Ogre::RenderSystem* rs = Ogre::Root::getSingleton().getRenderSystem();
    vp.setClearEveryFrame(false);
    rs->_beginFrame();
    // Identity matrices leave the positions in clip space; the final false keeps manualRender from
    // opening another frame inside this one.
    sceneManager.manualRender(&op_, pass, &vp, Ogre::Affine3::IDENTITY, Ogre::Affine3::IDENTITY,
                              Ogre::Matrix4::IDENTITY, false);
    rs->_endFrame();
    vp.setClearEveryFrame(true);
}
