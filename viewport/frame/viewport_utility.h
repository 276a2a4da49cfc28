#pragma once
// ViewportUtility: the live viewport's one object per process. The host creates it (through the
// class descriptor) at start-up as a global utility, offers its view window "Ogre ViewWindow" to
// every viewport, and calls it back on notifications, redraws and time changes. All viewport
// state lives here; the engine objects live in its EngineWindow while a view is open.

#include <map>
#include <string>

#include "host/core/reference.h"
#include "host/math/color.h"
#include "host/plugin/gup.h"
#include "host/plugin/notify.h"
#include "host/viewport/view_exp.h"
#include "viewport/animation/node_animation_build.h"
#include "viewport/mirror/scene_mirror.h"
#include "viewport/navigation/view_action_hook.h"
#include "viewport/navigation/view_navigation.h"
#include "viewport/shader_editor/shader_editors.h"
#include "viewport/window/engine_window.h"

class INode;
class IOgreViewPort;
class ITallow;
class Mtl;
namespace Ogre {
class Material;
class SceneNode;
} // namespace Ogre

// Host callback objects; their only state is the utility they call.
class TimeChangeHook : public TimeChangeCallback {
public:
    explicit TimeChangeHook(ViewportUtility& u) : utility_(u) {}
    void TimeChanged(TimeValue t) override;

private:
    ViewportUtility& utility_;
};

class ViewportDrawHook : public ViewportDisplayCallback {
public:
    explicit ViewportDrawHook(ViewportUtility& u) : utility_(u) {}
    void Display(TimeValue t, ViewExp* vpt, int flags) override;
    void GetViewportRect(TimeValue, ViewExp*, int[4]) override {}
    BOOL Foreground() override { return 1; }

private:
    ViewportUtility& utility_;
};

// The view settings the scripting interface reads and writes; colours 0 to 1.
struct ViewSettings {
    int sceneManagerType = 0;
    bool autoUpdateScene = true;
    bool autoUpdate = false;
    float keyboardSpeed = 1.1f;
    float mouseSpeed = 0.2f;
    Color ambient{0.5f, 0.5f, 0.5f};
    Color background{0.0f, 0.0f, 0.0f};
    bool backgroundSet = false; // taken from host UI colour 41 when the first view opens
    Color shadowColour{1.0f, 1.0f, 1.0f};
    // The host material last compiled as the sky material into the running engine; compiled again
    // only on an edit message from it (null: none, and again whenever the engine or the host
    // scene goes).
    Mtl* lastSkyMaterial = nullptr;
};

class ViewportUtility : public GUP, public ViewWindow, public ReferenceMaker {
public:
    ViewportUtility();
    ~ViewportUtility() override;

    // The interface object handed to the exporter while a view is open (not owned; set once by
    // the library, it outlives every view).
    void setInterface(IOgreViewPort* vpi) { interface_ = vpi; }
    IOgreViewPort* viewportInterface() const { return interface_; }

    // GUP
    DWORD Start() override;
    void Stop() override;
    DWORD Control(DWORD) override { return 0; }
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;
    // The object lives as long as the library.
    void DeleteThis() override {}

    // ViewWindow
    std::string GetName() override { return "Ogre ViewWindow"; }
    HWND CreateViewWindow(HWND hParent, int x, int y, int w, int h) override;
    void DestroyViewWindow(HWND hWnd) override;
    // At most one engine view at a time.
    BOOL CanCreate() override { return window_.handle() ? 0 : 1; }

    // ReferenceMaker (the mirrored host nodes and materials)
    Class_ID ClassID() const override;
    SClass_ID SuperClassID() const override;
    // The slots in use and one free slot after them, where the next reference is made (the
    // host's reference operations only reach slots below the count).
    int NumRefs() override { return mirror_.referenceCount() + 1; }
    ReferenceTarget* GetReference(int i) override { return mirror_.reference(i); }
    RefResult NotifyRefChanged(const Interval& changeInt, ReferenceTarget* target, PartID& part,
                               RefMessage message) override;

    EngineWindow& window() { return window_; }
    ViewSettings& settings() { return settings_; }
    SceneMirror& mirror() { return mirror_; }
    // The open shader editors; discarded when the engine view goes.
    shader_editor::ShaderEditors& shaderEditors() { return shaderEditors_; }
    ViewNavigation& navigation() { return navigation_; }

    // The root renders one frame when the render window exists (engine errors reported).
    void renderOneFrame() { window_.renderOneFrame(); }
    // Lends the engine objects to the exporter (when both exist): scene manager, mesh, skeleton
    // and material managers, log manager and hardware buffer manager.
    void configure();
    // Compiles the whole scene (or its selection) into the live scene through the exporter in
    // live mode, then renders a frame; nothing without the exporter or the engine root.
    void updateScene(bool selected);
    // Empties the live scene: scene manager contents, cameras but the main one, the mirror; the
    // OrbitRig comes back. Renders a frame.
    void clearScene();
    // clearScene without the frame (the host clears its scene before a reset, a new scene or a
    // file open: a frame of nothing is no use). Needs the engine root and a scene manager.
    void clearEngineScene();
    // Applies the ambient colour to the scene manager and the background to the viewport.
    void applyColours();
    // Stores the shadow colour (components 0 to 1) and, while the render window exists, gives it
    // to the scene manager and invalidates the engine window.
    void applyShadowColour(const Color& colour);
    // The background becomes host UI colour 41 unless it was taken or set before.
    void takeHostBackground();
    // Whether an engine error on the paint path was reported already (once per library load).
    bool& paintErrorReported() { return paintErrorReported_; }
    TimeChangeHook& timeHook() { return timeHook_; }

    // The mirror (scene_mirror_ops.cpp). A scene node the exporter compiled for a host node:
    // registered (with a reference on the node) and placed under its parent's scene node, at
    // once or after the compile. A material compiled for a host material is recorded.
    void addSceneNode(Ogre::SceneNode* sceneNode, INode* node);
    void addMaterial(Ogre::Material* material, Mtl* mtl);
    // The engine camera "_HLY_CAM_" + name of a host camera node, placed and shaped like the
    // host camera at the current time (made on first use under the root scene node).
    void addCamera(INode* node);
    // The engine light "_HLY_LIGHT_" + name of a host light node (point, spot or directional),
    // at the host light's place, shining the way it shines, with its colour times its
    // multiplier; its node carries the axes marker. Made on first use under the root scene node.
    void addLight(INode* node);
    // Deletes the mirror's references and empties it.
    void mirrorClear();
    // The exporter compiles one host node into the live scene; the window is invalidated.
    void addEntity(INode* node);
    // Releases the materials the node's entity uses; the scene node stays.
    void removeSceneNode(INode* node);
    // One use of the host material less; at the last its entry and reference go.
    void removeMaterial(Mtl* mtl);
    // The exporter recompiles a host material into the live engine.
    void updateMaterial(Mtl* mtl);
    // The host redraws: every change recorded since the last redraw reaches the engine (transform
    // copies, camera and light refreshes, mesh rebuilds, material recompiles) and the render
    // window is updated. Nothing happens without a change or a render window.
    void redrawUpdate();
    // Compiles the one node through the exporter (the live engine objects lent for it) and renders
    // a frame.
    void rebuildNode(INode* node);

    // Animation playback (animation/viewport_playback.cpp). The host's current time became t:
    // every live animation moves to it and a frame is drawn; nothing without a scene, and an
    // engine error is reported with no frame drawn.
    void timeChanged(TimeValue t);
    // A scene node the mirror received for a host node: a skinned entity's skeletal state starts
    // at the current time; while the animation switch is on, the node's animation is built
    // anew (none for a skinned entity, whose bones carry the motion), with a track for the
    // target scene node of a camera or light that aims at one (both null otherwise).
    void animateMirroredNode(INode* node, Ogre::SceneNode* sceneNode, AnimatedKind kind, INode* target,
                             Ogre::SceneNode* targetSceneNode);

protected:
    void SetReference(int i, ReferenceTarget* target) override { mirror_.setReference(i, target); }

private:
    static void onNotify(void* self, NotifyInfo* info);
    void linkPending();
    // The scene's registration of a scene node (add scene node without the animations).
    void registerSceneNode(Ogre::SceneNode* sceneNode, INode* node);
    // Every live animation at the host's current time, without a frame.
    void showCurrentTime();
    void materialAssignmentChanged(INode* node, Ogre::SceneNode* sceneNode);
    // The host replaces `old` by `replacement` in its scene: the references and the mirror's
    // entry and use count move to the replacement.
    void materialReplaced(Mtl* old, Mtl* replacement);
    void placeChangedNode(INode* node, Ogre::SceneNode* sceneNode);
    // The host node's transform at t in the space sceneNode hangs in: relative to the host
    // parent when sceneNode hangs under another mirrored node's scene node, else the world.
    Matrix3 transformInEngineParent(INode& node, const Ogre::SceneNode& sceneNode, TimeValue t) const;
    // The scene node a camera or light node of `node` belongs under: its host parent's entity
    // scene node when that exists, else the root scene node.
    Ogre::SceneNode* engineParentOf(INode& node) const;
    // The mirror maps a host node to one scene node; the other cameras and lights aimed at it
    // track target scene nodes of their own (or it is a mesh with its entity node), which take
    // the target's new place too.
    void placeOtherAims(INode* target);
    // A camera or light node aims at its host node's target: the target scene node of that name
    // (made under the root scene node when missing, with the axes marker when `marker`) stands
    // for the target, registered for it, and `own` tracks it with its -Z. Without a target the
    // aim goes (dropAim). Returns the target scene node, or null.
    Ogre::SceneNode* aimAtTarget(INode& node, Ogre::SceneNode& own, const std::string& targetName,
                                 bool marker);
    // `own` stops tracking; the scene node it tracked, its marker, the mirror's entry for it and
    // the animation tracks that move it go.
    void dropAim(Ogre::SceneNode& own);
    // The host node a scene node mirrors, or null.
    INode* hostNodeOf(const Ogre::SceneNode* sceneNode) const;
    // The mirror lets go of a host node: entry, pending change and reference.
    void unmirrorNode(INode* node);
    // Before the host's scene goes: the live scene is emptied (clearEngineScene).
    void sceneClearForHost();
    // After a file opened: the scene's settings applied and, with autoUpdateScene, the opened
    // scene compiled.
    void loadSettingsAfterOpen();

    IOgreViewPort* interface_ = nullptr;
    EngineWindow window_{*this};
    ViewSettings settings_;
    SceneMirror mirror_;
    shader_editor::ShaderEditors shaderEditors_;
    ViewNavigation navigation_{*this};
    // Scene nodes to be put under the named parent scene node once a compile has made it.
    std::map<Ogre::SceneNode*, std::string> pendingLinks_;
    TimeChangeHook timeHook_{*this};
    ViewportDrawHook drawHook_{*this};
    ViewActionHook actionHook_{*this};
    bool started_ = false;
    bool paintErrorReported_ = false;
};

// The library's one utility object.
ViewportUtility& viewportUtility();
