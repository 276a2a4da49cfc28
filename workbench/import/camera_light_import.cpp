// Cameras and lights sit on the node of their name. The host looks and shines along the node's
// local -Z with +Y up, Assimp along the object's own look (or light) direction in the node's
// space, so such nodes are turned by their object frame (children turned back). A node named
// after the object with ".Target" aims it; a target that hangs below its camera or light is
// moved up beside it, keeping its place.

#include <cmath>

#include "workbench/import/import_context.h"
#include "workbench/scene/camera_object.h"
#include "workbench/scene/helper_object.h"
#include "workbench/scene/keyframe_controller.h"
#include "workbench/scene/light_object.h"

namespace workbench::import {

namespace {

constexpr float kPi = 3.14159265358979f;

// The rotation taking the host frame (look -Z, up +Y) onto look and up in host axes.
bool frameOf(Point3 look, Point3 up, Quat& out) {
    if (look.Length() < 1e-8f)
        return false;
    const Point3 z = -look.Normalize();
    Point3 x = CrossProd(up, z);
    if (x.Length() < 1e-6f) {
        const Point3 other = std::fabs(z.z) < 0.9f ? Point3(0, 0, 1) : Point3(0, 1, 0);
        x = CrossProd(other, z);
    }
    x = x.Normalize();
    const Point3 y = CrossProd(z, x);
    out = Quat(Matrix3(x, y, z, Point3()));
    return true;
}

bool directional(const aiLight& l) {
    return l.mType == aiLightSource_DIRECTIONAL || l.mType == aiLightSource_SPOT ||
           l.mType == aiLightSource_AREA;
}

const aiNode* targetOf(const ImportContext& ctx, const aiString& name) {
    if (name.length == 0)
        return nullptr;
    return ctx.findNode(aiString(std::string(name.C_Str()) + ".Target"));
}

bool below(const aiNode* node, const aiNode* ancestor) {
    for (const aiNode* p = node ? node->mParent : nullptr; p; p = p->mParent)
        if (p == ancestor)
            return true;
    return false;
}

// Sets the node's constant transform so that it lies at `world` at time 0.
void placeAt(SceneNode* node, const Matrix3& world) {
    Point3 pos, scale;
    Quat rot;
    DecomposeMatrix(world * Inverse(node->GetParentTM(0)), pos, rot, scale);
    Scene::keyframes(node)->setConstant(pos, rot, scale);
}

// Targets aim their object themselves: the object frame of a targeted node does not matter. The
// aim replaces the node's own rotation, so its children are placed anew to stay where they were
// (their motion is keyed with the animations).
void aim(ImportContext& ctx, const aiNode* node, const aiNode* target) {
    SceneNode* host = ctx.hostNode(node);
    SceneNode* aimAt = ctx.hostNode(target);
    if (!host || !aimAt || aimAt == host)
        return;
    if (below(target, node)) {
        const Matrix3 world = aimAt->GetNodeTM(0);
        aimAt->setParent(host->parent());
        placeAt(aimAt, world);
    }
    std::vector<std::pair<SceneNode*, Matrix3>> children;
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        if (SceneNode* child = ctx.hostNode(node->mChildren[i]); child && child->parent() == host)
            children.emplace_back(child, child->GetNodeTM(0));
    if (!aimAt->GetObjectRef())
        aimAt->setObject(ctx.scene.add<TargetObject>());
    host->setTarget(aimAt);
    for (const auto& [child, world] : children)
        placeAt(child, world);
}

// The host node a camera or light sits on; without one it is skipped with a warning.
SceneNode* hostOf(ImportContext& ctx, const aiNode* node, const aiString& name, const char* kind,
                  unsigned i) {
    SceneNode* host = ctx.hostNode(node);
    if (!host)
        ctx.warn(displayName(name, kind, i) + " names no node; it is skipped");
    return host;
}

} // namespace

// The object frame of the camera or light on `node`. Targets aim their object themselves: a
// targeted one is not turned. Assimp's glTF and 3DS importers repeat the node's own position in
// the object's; others (NFF, SIB) keep the position only there, on a node at the origin that no
// animation moves, and only then is it added.
void addObjectFrame(ImportContext& ctx, const aiNode* node, const aiString& name, bool turned,
                    const aiVector3D& look, const aiVector3D& up, const aiVector3D& position) {
    if (!node)
        return;
    Quat q;
    if (!turned || targetOf(ctx, name) || !frameOf(ctx.axes.direction(look), ctx.axes.direction(up), q))
        q = Quat();
    Matrix3 frame = q.ToMatrix();
    const aiMatrix4x4 local = ctx.restLocal(*node);
    const bool atOrigin = local.a4 == 0 && local.b4 == 0 && local.c4 == 0;
    if (position.Length() > 0 && atOrigin && !animatedOrBone(ctx.ai, *node))
        frame.SetTrans(ctx.axes.point(position));
    if (!q.IsIdentity(1e-6f) || !(frame.GetTrans() == Point3()))
        ctx.objectFrames[node] = frame;
}

void prepareObjectFrames(ImportContext& ctx) {
    for (unsigned i = 0; i < ctx.ai.mNumCameras; ++i) {
        const aiCamera& c = *ctx.ai.mCameras[i];
        addObjectFrame(ctx, ctx.findNode(c.mName), c.mName, true, c.mLookAt, c.mUp, c.mPosition);
    }
    for (unsigned i = 0; i < ctx.ai.mNumLights; ++i) {
        const aiLight& l = *ctx.ai.mLights[i];
        addObjectFrame(ctx, ctx.findNode(l.mName), l.mName, directional(l), l.mDirection, l.mUp, l.mPosition);
    }
}

void importCamerasAndLights(ImportContext& ctx) {
    const float unit = ctx.axes.unitScale();
    for (unsigned i = 0; i < ctx.ai.mNumCameras; ++i) {
        const aiCamera& c = *ctx.ai.mCameras[i];
        const aiNode* node = ctx.findNode(c.mName);
        SceneNode* host = hostOf(ctx, node, c.mName, "camera", i);
        if (!host)
            continue;
        CameraState s;
        s.isOrtho = c.mOrthographicWidth > 0;
        // Assimp's importers give the full horizontal angle, as the host keeps it.
        if (c.mHorizontalFOV > 0 && c.mHorizontalFOV < kPi)
            s.fov = c.mHorizontalFOV;
        s.manualClip = true;
        s.hither = c.mClipPlaneNear * unit;
        s.yon = c.mClipPlaneFar * unit;
        const aiNode* target = targetOf(ctx, c.mName);
        host->setObject(ctx.scene.add<CameraObject>(s, target != nullptr));
        aim(ctx, node, target);
    }
    for (unsigned i = 0; i < ctx.ai.mNumLights; ++i) {
        const aiLight& l = *ctx.ai.mLights[i];
        const aiNode* node = ctx.findNode(l.mName);
        SceneNode* host = hostOf(ctx, node, l.mName, "light", i);
        if (!host)
            continue;
        LightState s;
        switch (l.mType) {
        case aiLightSource_DIRECTIONAL:
            s.type = DIRECT_LGT;
            break;
        case aiLightSource_SPOT:
            s.type = SPOT_LGT;
            break;
        case aiLightSource_AMBIENT:
            s.type = AMBIENT_LGT;
            break;
        case aiLightSource_AREA:
            s.type = DIRECT_LGT;
            ctx.warn("area " + displayName(l.mName, "light", i) + " imported as a directional light");
            break;
        default:
            s.type = OMNI_LGT;
            break;
        }
        // Assimp folds the intensity into the colour; the host keeps them apart.
        const aiColor3D& d = l.mColorDiffuse;
        const float peak = std::max({d.r, d.g, d.b});
        s.intens = peak > 1.0f ? peak : 1.0f;
        s.color = Color(d.r / s.intens, d.g / s.intens, d.b / s.intens);
        if (s.type == SPOT_LGT) {
            const float outer = std::clamp(l.mAngleOuterCone * 180.0f / kPi, 0.5f, 179.5f);
            s.fallsize = outer;
            s.hotsize = std::clamp(l.mAngleInnerCone * 180.0f / kPi, 0.0f, outer);
        }
        const aiNode* target = targetOf(ctx, l.mName);
        host->setObject(ctx.scene.add<LightObject>(s, target != nullptr));
        aim(ctx, node, target);
    }
}

} // namespace workbench::import
