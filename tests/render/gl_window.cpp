/*
 * Starts OGRE with a GL window and reads rendered frames back as RGB bytes. The log manager is
 * made before the root and released after it, because the root logs through it. Each frame
 * attaches a viewport for the camera, updates the window by hand, copies the pixels and detaches
 * the viewport again.
 */
#include "gl_window.h"

GlWindow::GlWindow(const std::string& logFile) {
    logs_ = std::make_unique<Ogre::LogManager>();
    logs_->createLog(logFile, true, false, true);
    root_ = std::make_unique<Ogre::Root>("", "", "");
    root_->loadPlugin(OGRE_PLUGIN_FOLDER "/RenderSystem_GL");
    root_->loadPlugin(OGRE_PLUGIN_FOLDER "/Codec_STBI");
    root_->setRenderSystem(root_->getRenderSystemByName("OpenGL Rendering Subsystem"));
    root_->initialise(false);
    window_ = root_->createRenderWindow("render test", kWidth, kHeight, false);
    window_->setAutoUpdated(false);
}

GlWindow::~GlWindow() {
    root_.reset();
    logs_.reset();
}

Picture GlWindow::renderFrame(Ogre::Camera& camera, const std::string& file) {
    window_->removeAllViewports();
    Ogre::Viewport* vp = window_->addViewport(&camera);
    vp->setBackgroundColour(Ogre::ColourValue::Black);
    camera.setAspectRatio(static_cast<float>(window_->getWidth()) / static_cast<float>(window_->getHeight()));
    // False skips the buffer swap, so the new frame is read before it is presented.
    window_->update(false);
    Picture p;
    p.width = window_->getWidth();
    p.height = window_->getHeight();
    p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
    Ogre::PixelBox box(p.width, p.height, 1, Ogre::PF_BYTE_RGB, p.rgb.data());
    window_->copyContentsToMemory(box, box);
    window_->writeContentsToFile(file);
    window_->removeAllViewports();
    return p;
}
