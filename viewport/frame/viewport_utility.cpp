#include "viewport/frame/viewport_utility.h"

#include <stdexcept>

#include <OGRE/OgreCamera.h>
#include <OGRE/OgreHardwareBufferManager.h>
#include <OGRE/OgreLogManager.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreMeshManager.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSkeletonManager.h>
#include <OGRE/OgreViewport.h>

#include "common/exporter_interface.h"
#include "common/plugin_ids.h"
#include "common/viewport_interface.h"
#include "host/plugin/notify.h"
#include "host/scene/interface.h"
#include "host/scene/node.h"
#include "host/ui/ui_colors.h"
#include "host/viewport/view_exp.h"
#include "viewport/environment/sky_setup.h"
#include "viewport/frame/engine_error.h"
#include "viewport/frame/exporter_link.h"
#include "viewport/frame/working_dir.h"

namespace {
// The notifications Start registers, in registration order.
constexpr int START_NOTIFICATIONS[] = {NOTIFY_VIEWPORT_CHANGE, NOTIFY_SYSTEM_PRE_RESET, NOTIFY_FILE_PRE_OPEN,
                                       NOTIFY_SYSTEM_PRE_NEW,  NOTIFY_FILE_POST_OPEN,   NOTIFY_FILE_PRE_SAVE};
} // namespace

void TimeChangeHook::TimeChanged(TimeValue t) {
    utility_.timeChanged(t);
}

void ViewportDrawHook::Display(TimeValue, ViewExp*, int) {
    utility_.redrawUpdate();
}

ViewportUtility::ViewportUtility() = default;

ViewportUtility::~ViewportUtility() {
    window_.destroy();
}

Class_ID ViewportUtility::ClassID() const {
    return HALYARD_CLASS_ID;
}

SClass_ID ViewportUtility::SuperClassID() const {
    return HALYARD_SUPER_CLASS_ID;
}

DWORD ViewportUtility::Start() {
    Interface* ip = GetCOREInterface();
    if (ip) {
        ip->RegisterViewWindow(this);
        ip->RegisterViewportDisplayCallback(true, &drawHook_);
        if (ActionTable* table = ip->GetActionTable(0))
            actionHook_.readCommandIds(*table);
    }
    for (int code : START_NOTIFICATIONS)
        RegisterNotification(&ViewportUtility::onNotify, this, code);
    started_ = true;
    return GUPRESULT_KEEP;
}

void ViewportUtility::Stop() {
    if (!started_)
        return;
    // A view still open at shut-down goes first: it holds the engine and host registrations.
    if (window_.handle())
        DestroyViewWindow(window_.handle());
    if (Interface* ip = GetCOREInterface()) {
        ip->UnRegisterViewWindow(this);
        ip->UnRegisterViewportDisplayCallback(true, &drawHook_);
    }
    for (int code : START_NOTIFICATIONS)
        UnRegisterNotification(&ViewportUtility::onNotify, this, code);
    started_ = false;
}

IOResult ViewportUtility::Save(ISave* isave) {
    return isave ? navigation_.save(*isave) : IO_OK;
}

IOResult ViewportUtility::Load(ILoad* iload) {
    return iload ? navigation_.load(*iload) : IO_OK;
}

HWND ViewportUtility::CreateViewWindow(HWND hParent, int x, int y, int w, int h) {
    if (window_.handle())
        return nullptr;
    Interface* ip = GetCOREInterface();
    ViewStart view;
    if (ViewExp* vpt = ip ? ip->GetActiveViewport() : nullptr) {
        view = viewStartFrom(*vpt);
        ip->ReleaseViewport(vpt);
    }
    takeHostBackground();
    HWND hwnd = window_.create(hParent, x, y, w, h, view);
    if (!hwnd)
        return nullptr;
    if (ITallow* exporter = findExporter(); exporter && window_.root())
        *exporter->getExporterPtr()->viewportInterface = interface_;
    if (ip) {
        if (ActionTable* table = ip->GetActionTable(0))
            actionHook_.install(*table);
        ip->MakeExtendedViewportActive(hwnd);
    }
    navigation_.setActive(true);
    RegisterNotification(&ViewportUtility::onNotify, this, NOTIFY_NODE_LINKED);
    RegisterNotification(&ViewportUtility::onNotify, this, NOTIFY_NODE_UNLINKED);
    return hwnd;
}

void ViewportUtility::DestroyViewWindow(HWND hWnd) {
    if (!hWnd || hWnd != window_.handle())
        return;
    // Editors hold engine parameter sets of the view's engine: they go first, unstored.
    shaderEditors_.discardAll();
    window_.destroy();
    settings_.lastSkyMaterial = nullptr;
    mirrorClear();
    mirror_.pending().clear();
    navigation_.setActive(false);
    if (Interface* ip = GetCOREInterface())
        if (ActionTable* table = ip->GetActionTable(0))
            actionHook_.uninstall(*table);
    if (ITallow* exporter = findExporter())
        *exporter->getExporterPtr()->viewportInterface = nullptr;
    UnRegisterNotification(&ViewportUtility::onNotify, this, NOTIFY_NODE_LINKED);
    UnRegisterNotification(&ViewportUtility::onNotify, this, NOTIFY_NODE_UNLINKED);
}

void ViewportUtility::configure() {
    ITallow* exporter = findExporter();
    Ogre::Root* root = window_.root();
    if (!exporter || !root)
        return;
    ExporterPointers* p = exporter->getExporterPtr();
    *p->sceneManager = window_.sceneManager();
    *p->meshManager = Ogre::MeshManager::getSingletonPtr();
    *p->skeletonManager = Ogre::SkeletonManager::getSingletonPtr();
    *p->materialManager = Ogre::MaterialManager::getSingletonPtr();
    *p->logManager = Ogre::LogManager::getSingletonPtr();
    *p->liveHardwareBufferManager = Ogre::HardwareBufferManager::getSingletonPtr();
}

void ViewportUtility::updateScene(bool selected) {
    ITallow* exporter = findExporter();
    Interface* ip = GetCOREInterface();
    if (!exporter || !window_.root() || !window_.sceneManager() || !ip)
        return;
    ScopedWorkingDir inRoot(hostRootDir());
    ExporterPointers* p = exporter->getExporterPtr();
    // The exporter calls the viewport back during the compile; the first compile runs while the
    // view window is still being made, before the window's creation hands the interface over.
    *p->viewportInterface = interface_;
    *p->liveMode = true;
    *p->sceneManager = window_.sceneManager();
    *p->meshManager = Ogre::MeshManager::getSingletonPtr();
    *p->skeletonManager = Ogre::SkeletonManager::getSingletonPtr();
    *p->liveMaterialMode = true;
    *p->materialManager = Ogre::MaterialManager::getSingletonPtr();
    *p->liveHardwareBufferManager = Ogre::HardwareBufferManager::getSingletonPtr();
    pendingLinks_.clear();
    guardEngine([&] { exporter->updateScene(ip->GetRootNode(), selected ? 1 : 0); });
    *p->liveMode = false;
    *p->sceneManager = nullptr;
    *p->meshManager = nullptr;
    *p->skeletonManager = nullptr;
    *p->liveMaterialMode = false;
    *p->materialManager = nullptr;
    guardEngine([&] { linkPending(); });
    pendingLinks_.clear();
    setUpSky(*this, skySettingsOf(*exporter));
    showCurrentTime();
    navigation_.showPendingCamera();
    renderOneFrame();
}

void ViewportUtility::clearScene() {
    if (!window_.root() || !window_.sceneManager())
        return;
    clearEngineScene();
    renderOneFrame();
}

void ViewportUtility::clearEngineScene() {
    Ogre::SceneManager* sm = window_.sceneManager();
    // A camera view goes first: its camera goes with the scene. The perspective view takes the
    // pose the camera view had.
    if (navigation_.marker() == 'C')
        guardEngine([&] {
            Ogre::Camera* shown = window_.viewport()->getCamera();
            navigation_.storePose(shown->getDerivedPosition(), shown->getDerivedOrientation());
        });
    if (navigation_.marker() == 'C')
        navigation_.switchView(VIEW_KIND_PERSPECTIVE);
    // An orbit in progress: the camera keeps its pose when the rig goes.
    navigation_.releaseFromRig();
    guardEngine([&] {
        window_.viewport()->setCamera(window_.camera());
        sm->clearScene();
        std::vector<Ogre::Camera*> others;
        for (const auto& [name, camera] : sm->getCameras())
            if (camera != window_.camera())
                others.push_back(camera);
        for (Ogre::Camera* camera : others)
            sm->destroyCamera(camera);
        window_.recreateOrbitRig();
    });
    mirrorClear();
}

void ViewportUtility::takeHostBackground() {
    if (settings_.backgroundSet)
        return;
    const COLORREF bg = GetUIColor(UI_COLOR_VIEWPORT_BACKGROUND);
    settings_.background = Color(GetRValue(bg) / 255.0f, GetGValue(bg) / 255.0f, GetBValue(bg) / 255.0f);
    settings_.backgroundSet = true;
}

void ViewportUtility::applyColours() {
    guardEngine([&] {
        if (Ogre::SceneManager* sm = window_.sceneManager())
            sm->setAmbientLight(
                Ogre::ColourValue(settings_.ambient.r, settings_.ambient.g, settings_.ambient.b, 1.0f));
        if (Ogre::Viewport* vp = window_.viewport())
            vp->setBackgroundColour(Ogre::ColourValue(settings_.background.r, settings_.background.g,
                                                      settings_.background.b, 1.0f));
    });
}

void ViewportUtility::sceneClearForHost() {
    // The editors borrow passes of the scene that goes now.
    shaderEditors_.discardAll();
    // The scene's materials go with it; a new one may come at the same place.
    settings_.lastSkyMaterial = nullptr;
    // The whole engine scene goes, the mirror's cameras and the orbit rig included: the next
    // scene makes its cameras again under the same names, and orbiting needs the rig.
    if (window_.root() && window_.sceneManager())
        clearEngineScene();
    else if (window_.root())
        mirrorClear();
    if (ITallow* exporter = findExporterCore())
        exporter->loadSettings(true);
}

void ViewportUtility::loadSettingsAfterOpen() {
    ITallow* exporter = findExporterCore();
    if (!exporter)
        return;
    // A stored setting the exporter refuses leaves the settings the reset gave; the scene opens
    // all the same, and the host's log says which setting was refused.
    try {
        exporter->loadSettings(false);
    } catch (const std::invalid_argument& e) {
        if (LogSys* log = GetCOREInterface() ? GetCOREInterface()->Log() : nullptr)
            log->LogEntry(SYSLOG_WARN, 0, "Ogre Viewport", e.what());
    }
    if (!window_.renderWindow() || !interface_)
        return;
    // The scene's stored environment: shadows now; the sky goes through the sky set-up.
    const int shadowType = exporter->getShadowType();
    interface_->setShadowType(shadowType > 3 ? 0 : shadowType);
    applyShadowColour(exporter->getShadowColor());
    interface_->setShadowSettings(exporter->getShadowSize(), exporter->getShadowCount());
    setUpSky(*this, skySettingsOf(*exporter));
    // The scene that went before the open took the live scene with it: the opened one is
    // compiled as a new view compiles it, and a camera view read from the file finds its camera.
    if (settings_.autoUpdateScene)
        updateScene(false);
}

void ViewportUtility::applyShadowColour(const Color& colour) {
    settings_.shadowColour = colour;
    if (Ogre::SceneManager* sm = window_.renderWindow() ? window_.sceneManager() : nullptr) {
        guardEngine([&] { sm->setShadowColour(Ogre::ColourValue(colour.r, colour.g, colour.b, 1.0f)); });
        InvalidateRect(window_.handle(), nullptr, 0);
    }
}

void ViewportUtility::onNotify(void* self, NotifyInfo* info) {
    auto& u = *static_cast<ViewportUtility*>(self);
    switch (info->intcode) {
    case NOTIFY_VIEWPORT_CHANGE:
        u.navigation_.setActive(false);
        break;
    case NOTIFY_SYSTEM_PRE_RESET:
    case NOTIFY_SYSTEM_PRE_NEW:
    case NOTIFY_FILE_PRE_OPEN:
        u.sceneClearForHost();
        break;
    case NOTIFY_FILE_POST_OPEN:
        u.loadSettingsAfterOpen();
        break;
    case NOTIFY_FILE_PRE_SAVE:
        if (ITallow* exporter = findExporterCore())
            exporter->saveSettings();
        break;
    case NOTIFY_NODE_LINKED:
    case NOTIFY_NODE_UNLINKED: {
        auto* node = static_cast<INode*>(info->callParam);
        Ogre::SceneNode* sceneNode = node ? u.mirror_.sceneNodeOf(node) : nullptr;
        Ogre::SceneManager* sm = u.window_.sceneManager();
        if (!sceneNode || !sm)
            break;
        Ogre::SceneNode* parent = sm->getRootSceneNode();
        if (info->intcode == NOTIFY_NODE_LINKED) {
            INode* hostParent = node->GetParentNode();
            if (hostParent && !hostParent->IsRootNode())
                parent = u.mirror_.sceneNodeOf(hostParent);
        }
        if (parent && sceneNode->getParentSceneNode() != parent)
            guardEngine([&] {
                if (Ogre::SceneNode* old = sceneNode->getParentSceneNode())
                    old->removeChild(sceneNode);
                parent->addChild(sceneNode);
            });
        break;
    }
    default:
        break;
    }
}
