// Writing a scene description as a DotScene document.

#include "sceneloader/dotscene_writer.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include <tinyxml.h>

#include "sceneloader/engine_placement.h"
#include "sceneloader/placed_nodes.h"

namespace sceneloader {

namespace {

// The shortest "%g" form that reads back as the same float: the document holds exactly the
// values the loader works with, and no more digits than that needs.
std::string real(float value) {
    char text[32];
    // Six digits are enough for many values (0.1f gives "0.1"), and nine significant digits always
    // identify a float. The loop therefore ends with a text that reads back equal for every finite
    // value.
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value)
            break;
    }
    return text;
}

TiXmlElement* add(TiXmlElement& parent, const char* name) {
    // LinkEndChild takes ownership of the new element, so the document frees the whole tree and
    // the returned pointer is only borrowed.
    return parent.LinkEndChild(new TiXmlElement(name))->ToElement();
}

void setVector(TiXmlElement& e, const Ogre::Vector3& v) {
    e.SetAttribute("x", real(v.x));
    e.SetAttribute("y", real(v.y));
    e.SetAttribute("z", real(v.z));
}

void setColour(TiXmlElement& e, const Ogre::ColourValue& c) {
    e.SetAttribute("r", real(c.r));
    e.SetAttribute("g", real(c.g));
    e.SetAttribute("b", real(c.b));
}

void addTransform(TiXmlElement& node, const Ogre::Vector3& position, const Ogre::Quaternion& rotation,
                  const Ogre::Vector3& scale) {
    setVector(*add(node, "position"), position);
    TiXmlElement* q = add(node, "rotation");
    q->SetAttribute("qw", real(rotation.w));
    q->SetAttribute("qx", real(rotation.x));
    q->SetAttribute("qy", real(rotation.y));
    q->SetAttribute("qz", real(rotation.z));
    setVector(*add(node, "scale"), scale);
}

const char* flag(bool on) {
    return on ? "true" : "false";
}

// Builds one document in one call of run(). The maps hold pointers into the scene description, and
// both it and the options are kept by reference, so they must outlive the writer.
class Writer {
public:
    Writer(const SceneDescription& s, const DotSceneOptions& o) : scene(s), options(o) {}

    std::string run() {
        TiXmlDocument document;
        TiXmlElement* root = document.LinkEndChild(new TiXmlElement("scene"))->ToElement();
        root->SetAttribute("formatVersion", "1.1");
        writeEnvironment(*root);
        // Must come before the node loop, which reads order and placed, and before writeNode,
        // which reads the other maps.
        collectNodes();
        TiXmlElement* nodes = add(*root, "nodes");
        // Only nodes without a placed parent start here, whether the parent name is empty or
        // unknown; writeNode reaches the others through their parents.
        for (const NodeDesc* n : order)
            if (!placed.count(n->parent))
                writeNode(*nodes, *n);
        TiXmlPrinter printer;
        printer.SetIndent("    ");
        document.Accept(&printer);
        return printer.Str();
    }

private:
    // Every placed thing once, as the loader places it: a target shared by several cameras
    // or lights where it first appears.
    void collectNodes() {
        forEachPlacedNode(scene, [&](const NodeDesc& n, bool) {
            // emplace succeeds only for the first node of a name. Filling order and children under
            // that condition keeps a shared target from being written twice.
            if (placed.emplace(n.name, &n).second) {
                order.push_back(&n);
                children[n.parent].push_back(&n);
            }
        });
        // These maps let writeNode look up by name what a node carries. A node found in none of
        // them, such as a plain target, is written with its transform only.
        for (const EntityDesc& e : scene.entities)
            entities[e.node.name] = &e;
        for (const CameraDesc& c : scene.cameras)
            cameras[c.node.name] = &c;
        for (const LightDesc& l : scene.lights)
            lights[l.node.name] = &l;
    }

    // Writes the node, then what it carries, then its children inside its own element, so their
    // local transforms apply below this one.
    void writeNode(TiXmlElement& parent, const NodeDesc& n) {
        TiXmlElement* node = add(parent, "node");
        node->SetAttribute("name", n.name);
        addTransform(*node, n.transform.position, n.transform.rotation, n.transform.scale);
        if (auto e = entities.find(n.name); e != entities.end())
            writeEntity(*node, *e->second);
        // Cameras and lights go into an extra turned node, while an entity sits directly in its
        // own node.
        if (auto c = cameras.find(n.name); c != cameras.end())
            writeCamera(*facingNode(*node), *c->second);
        if (auto l = lights.find(n.name); l != lights.end())
            writeLight(*facingNode(*node), *l->second);
        // For a leaf, operator[] adds an empty list. Such insertions during the recursion are
        // harmless to this loop, because std::map never moves its existing elements.
        for (const NodeDesc* child : children[n.name])
            writeNode(*node, *child);
    }

    // The extra node only turns: zero position and unit scale leave the placement to the node
    // above it.
    static TiXmlElement* facingNode(TiXmlElement& node) {
        TiXmlElement* facing = add(node, "node");
        addTransform(*facing, Ogre::Vector3::ZERO, facingOffset(), Ogre::Vector3::UNIT_SCALE);
        return facing;
    }

    void writeEntity(TiXmlElement& node, const EntityDesc& e) {
        TiXmlElement* entity = add(node, "entity");
        entity->SetAttribute("name", e.node.name);
        entity->SetAttribute("meshFile", e.meshFile);
        // Without an entry the attribute is left out, so the materials named in the mesh stay in
        // force.
        if (auto m = options.entityMaterials.find(e.node.name); m != options.entityMaterials.end())
            entity->SetAttribute("material", m->second);
        entity->SetAttribute("castShadows", flag(e.castShadows));
        entity->SetAttribute("visible", flag(!e.hidden));
    }

    void writeCamera(TiXmlElement& node, const CameraDesc& c) {
        // A zero or negative aspect ratio counts as 1, the same rule the scene builder's addCamera
        // applies.
        const float aspect = options.aspectRatio > 0 ? options.aspectRatio : 1.0f;
        // Formatted once, so the "fov" attribute and the "fovY" user data cannot differ.
        const std::string fovY = real(verticalFieldOfView(c.fov, aspect).valueRadians());
        TiXmlElement* camera = add(node, "camera");
        camera->SetAttribute("name", c.node.name);
        camera->SetAttribute("fov", fovY);
        camera->SetAttribute("aspectRatio", real(aspect));
        camera->SetAttribute("projectionType", "perspective");
        if (c.manualClip) {
            // Values the engine cannot take become its defaults. Near 0 with far 50 gives 100 and
            // 100000, since 50 is not beyond the default near distance; a far of 0 is written as
            // 0.
            const UsableClip clip = usableClip(c);
            TiXmlElement* clipping = add(*camera, "clipping");
            clipping->SetAttribute("near", real(clip.nearClip.value_or(kEngineNearClip)));
            clipping->SetAttribute("far", real(clip.farClip.value_or(kEngineFarClip)));
        }
        TiXmlElement* property = add(*add(*camera, "userData"), "property");
        property->SetAttribute("name", "fovY");
        property->SetAttribute("type", "float");
        property->SetAttribute("data", fovY);
    }

    static void writeLight(TiXmlElement& node, const LightDesc& l) {
        TiXmlElement* light = add(node, "light");
        light->SetAttribute("name", l.node.name);
        // A light without state is the engine's default light, as the loader leaves it.
        if (!l.hasState)
            return;
        // Indexed by the numeric value of LightType, so the names must stand in the order of the
        // enum.
        static const char* types[] = {"point", "spot", "directional"};
        light->SetAttribute("type", types[static_cast<int>(l.type)]);
        light->SetAttribute("visible", flag(l.on));
        light->SetAttribute("castShadows", flag(l.castShadows));
        setColour(*add(*light, "colourDiffuse"), l.colour);
        setColour(*add(*light, "colourSpecular"), l.specular);
        // The 1.12 plug-in reads the cone angles in degrees.
        if (l.type == LightType::Spot) {
            TiXmlElement* range = add(*light, "lightRange");
            range->SetAttribute("inner", real(l.hotspot));
            range->SetAttribute("outer", real(l.falloff));
            // This is the fade between the two cones, not l.falloff, which is the outer angle
            // above. The value 1 is also what the scene builder gets by leaving that argument of
            // setSpotlightRange out.
            range->SetAttribute("falloff", "1");
        }
    }

    void writeEnvironment(TiXmlElement& root) {
        TiXmlElement* environment = add(root, "environment");
        setColour(*add(*environment, "colourAmbient"), scene.ambient);
        setColour(*add(*environment, "colourBackground"), scene.background);
        if (!scene.sky)
            return;
        const SkyDesc& sky = *scene.sky;
        // The empty first entry lets sky.type index both tables directly, so it must be 1, 2 or 3.
        // The names repeat those in the scene builder's applySky, and the two lists must stay the
        // same.
        static const char* defaults[] = {"", "_SkyMaterial/SkyPlane", "_SkyMaterial/SkyBox",
                                         "_SkyMaterial/SkyDome"};
        const std::string material = sky.material.empty() ? defaults[sky.type] : sky.material;
        static const char* elements[] = {"", "skyPlane", "skyBox", "skyDome"};
        TiXmlElement* e = add(*environment, elements[sky.type]);
        e->SetAttribute("material", material);
        e->SetAttribute("drawFirst", flag(sky.drawFirst));
        switch (sky.type) {
        case 1: // the loader's plane: normal -Y at the distance
            e->SetAttribute("planeX", "0");
            e->SetAttribute("planeY", "-1");
            e->SetAttribute("planeZ", "0");
            e->SetAttribute("planeD", real(sky.dist));
            e->SetAttribute("scale", real(sky.scale));
            e->SetAttribute("tiling", real(sky.tiling));
            e->SetAttribute("bow", real(sky.bow));
            break;
        case 2:
            e->SetAttribute("distance", real(sky.dist));
            break;
        case 3:
            e->SetAttribute("active", "true");
            // For a dome, bow holds the curvature, just as the scene builder passes it to
            // setSkyDome.
            e->SetAttribute("curvature", real(sky.bow));
            e->SetAttribute("tiling", real(sky.tiling));
            e->SetAttribute("distance", real(sky.dist));
            break;
        }
    }

    const SceneDescription& scene;
    const DotSceneOptions& options;
    std::map<std::string, const NodeDesc*> placed;
    std::vector<const NodeDesc*> order;
    // Keyed by parent name, including names that are not placed; those lists are never read, since
    // run() writes their nodes at the top.
    std::map<std::string, std::vector<const NodeDesc*>> children;
    std::map<std::string, const EntityDesc*> entities;
    std::map<std::string, const CameraDesc*> cameras;
    std::map<std::string, const LightDesc*> lights;
};

} // namespace

std::string dotSceneDocument(const SceneDescription& scene, const DotSceneOptions& options) {
    return Writer(scene, options).run();
}

} // namespace sceneloader
