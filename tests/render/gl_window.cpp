#include "gl_window.h"

#include <cstdlib>

namespace {

std::unique_ptr<Ogre::LogManager> logs;
std::unique_ptr<Ogre::Root> root;
Ogre::RenderWindow* theWindow = nullptr;

} // namespace

void GlWindowEnvironment::SetUp() {
    logs = std::make_unique<Ogre::LogManager>();
    logs->createLog("render_ogre.log", true, false, true);
    root = std::make_unique<Ogre::Root>("", "", "");
    if (!std::getenv("DISPLAY"))
        return;
    root->loadPlugin(std::string(OGRE_PLUGIN_DIR) + "/RenderSystem_GL");
    root->loadPlugin(std::string(OGRE_PLUGIN_DIR) + "/Codec_STBI");
    root->setRenderSystem(root->getRenderSystemByName("OpenGL Rendering Subsystem"));
    root->initialise(false);
    theWindow = root->createRenderWindow("render test", kWidth, kHeight, false);
    theWindow->setAutoUpdated(false);
}

void GlWindowEnvironment::TearDown() {
    theWindow = nullptr;
    root.reset();
    logs.reset();
}

Ogre::RenderWindow* GlWindowEnvironment::window() {
    return theWindow;
}

Picture renderFrame(Ogre::Camera& camera, const std::string& file) {
    Ogre::RenderWindow* w = GlWindowEnvironment::window();
    w->removeAllViewports();
    Ogre::Viewport* vp = w->addViewport(&camera);
    vp->setBackgroundColour(Ogre::ColourValue::Black);
    camera.setAspectRatio(static_cast<float>(w->getWidth()) / static_cast<float>(w->getHeight()));
    w->update(false);
    Picture p;
    p.width = w->getWidth();
    p.height = w->getHeight();
    p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
    Ogre::PixelBox box(p.width, p.height, 1, Ogre::PF_BYTE_RGB, p.rgb.data());
    w->copyContentsToMemory(box, box);
    w->writeContentsToFile(file);
    w->removeAllViewports();
    return p;
}
