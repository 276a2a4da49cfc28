// Builds the live view's generated media into a folder: "axes.mesh" (the marker of mirrored
// lights: three coloured axis lines, X red, Y green, Z blue, 10 units long) and the sky textures
// of the sky materials (a gradient for the plane and the dome, six cube faces for the box).
// Usage: halyard_make_media OUT_DIR OGRE_PLUGIN_DIR. Run by the build; nothing needs a display.

#include <filesystem>
#include <iostream>
#include <string>

#include <OGRE/OgreDefaultHardwareBufferManager.h>
#include <OGRE/OgreImage.h>
#include <OGRE/OgreLogManager.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreMesh.h>
#include <OGRE/OgreMeshManager.h>
#include <OGRE/OgreMeshSerializer.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSubMesh.h>

namespace {

void writeAxesMesh(const std::string& path) {
    // Per vertex: position (3 floats), colour (packed ABGR as the GL render system reads it).
    struct Vertex {
        float x, y, z;
        Ogre::RGBA colour;
    };
    const auto c = [](const Ogre::ColourValue& v) { return v.getAsABGR(); };
    const Vertex vertices[] = {
        {0, 0, 0, c(Ogre::ColourValue::Red)},   {10, 0, 0, c(Ogre::ColourValue::Red)},
        {0, 0, 0, c(Ogre::ColourValue::Green)}, {0, 10, 0, c(Ogre::ColourValue::Green)},
        {0, 0, 0, c(Ogre::ColourValue::Blue)},  {0, 0, 10, c(Ogre::ColourValue::Blue)}};
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual("axes.mesh", "General");
    Ogre::SubMesh* sub = mesh->createSubMesh();
    sub->useSharedVertices = false;
    sub->operationType = Ogre::RenderOperation::OT_LINE_LIST;
    // The submesh keeps a material it can find; the real one is the viewport's script.
    if (!Ogre::MaterialManager::getSingleton().resourceExists("Halyard/Axes", "General"))
        Ogre::MaterialManager::getSingleton().create("Halyard/Axes", "General");
    sub->setMaterialName("Halyard/Axes");
    sub->vertexData = OGRE_NEW Ogre::VertexData();
    sub->vertexData->vertexCount = 6;
    Ogre::VertexDeclaration* decl = sub->vertexData->vertexDeclaration;
    decl->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    decl->addElement(0, 12, Ogre::VET_COLOUR_ABGR, Ogre::VES_DIFFUSE);
    Ogre::HardwareVertexBufferSharedPtr buffer =
        Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
            sizeof(Vertex), 6, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
    buffer->writeData(0, sizeof(vertices), vertices, true);
    sub->vertexData->vertexBufferBinding->setBinding(0, buffer);
    sub->indexData->indexCount = 0;
    mesh->_setBounds(Ogre::AxisAlignedBox(0, 0, 0, 10, 10, 10));
    mesh->_setBoundingSphereRadius(10);
    Ogre::MeshSerializer().exportMesh(mesh.get(), path);
    Ogre::MeshManager::getSingleton().remove(mesh);
}

// A vertical gradient from `top` in the first row to `bottom` in the last.
void writeGradient(const std::string& path, const Ogre::ColourValue& top, const Ogre::ColourValue& bottom) {
    const Ogre::uint32 size = 64;
    Ogre::Image image;
    image.create(Ogre::PF_BYTE_RGB, size, size);
    for (Ogre::uint32 y = 0; y < size; ++y)
        for (Ogre::uint32 x = 0; x < size; ++x)
            image.setColourAt(top + (bottom - top) * (static_cast<float>(y) / (size - 1)), x, y, 0);
    image.save(path);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: halyard_make_media OUT_DIR OGRE_PLUGIN_DIR\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    try {
        std::filesystem::create_directories(out);
        Ogre::LogManager logs;
        logs.createLog("", true, false, true);
        Ogre::Root root("", "", "");
        root.loadPlugin(std::string(argv[2]) + "/Codec_STBI");
        Ogre::DefaultHardwareBufferManager buffers;
        writeAxesMesh((out / "axes.mesh").string());
        const Ogre::ColourValue zenith(0.25f, 0.45f, 0.8f), horizon(0.8f, 0.88f, 0.95f),
            ground(0.35f, 0.33f, 0.3f);
        writeGradient((out / "halyard_sky.png").string(), zenith, horizon);
        // The sky box draws the first row of a side face at its lower edge: the side faces start at
        // the horizon.
        for (const char* side : {"fr", "bk", "lf", "rt"})
            writeGradient((out / ("halyard_skybox_" + std::string(side) + ".png")).string(), horizon, zenith);
        writeGradient((out / "halyard_skybox_up.png").string(), zenith, zenith);
        writeGradient((out / "halyard_skybox_dn.png").string(), ground, ground);
    } catch (const std::exception& e) {
        std::cerr << "halyard_make_media: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
