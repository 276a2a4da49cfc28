#pragma once
// Tiny engine files for tests that load scenes: a one-triangle mesh, optionally linked to a
// one-bone skeleton written beside it, through OGRE's serializers. Needs the headless engine
// (headless_ogre.h).

#include <string>

#include <OGRE/Ogre.h>

// Writes folder/meshFile with one triangle using `material`; with a non-empty skeletonFile also
// folder/skeletonFile, which the mesh links by that bare name.
inline void writeTriangleMesh(const std::string& folder, const std::string& meshFile,
                              const std::string& material, const std::string& skeletonFile = {}) {
    const std::string group = "tiny_mesh";
    if (!Ogre::ResourceGroupManager::getSingleton().resourceGroupExists(group))
        Ogre::ResourceGroupManager::getSingleton().createResourceGroup(group);
    Ogre::SkeletonPtr skeleton;
    if (!skeletonFile.empty()) {
        skeleton = Ogre::SkeletonManager::getSingleton().create(skeletonFile, group, true);
        skeleton->createBone("root", 0);
        skeleton->setBindingPose();
        Ogre::SkeletonSerializer().exportSkeleton(skeleton.get(), folder + "/" + skeletonFile);
    }
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(meshFile, group);
    Ogre::SubMesh* sub = mesh->createSubMesh();
    sub->useSharedVertices = false;
    sub->vertexData = new Ogre::VertexData();
    sub->vertexData->vertexCount = 3;
    sub->vertexData->vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    Ogre::HardwareVertexBufferSharedPtr vertices =
        Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(3 * sizeof(float), 3,
                                                                       Ogre::HardwareBuffer::HBU_STATIC);
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    vertices->writeData(0, sizeof(positions), positions);
    sub->vertexData->vertexBufferBinding->setBinding(0, vertices);
    // A submesh keeps its material by reference: without one of that name it would save none.
    Ogre::MaterialPtr named = Ogre::MaterialManager::getSingleton().create(material, group);
    sub->setMaterialName(material, group);
    if (skeleton)
        mesh->_notifySkeleton(skeleton);
    mesh->_setBounds(Ogre::AxisAlignedBox(0, 0, 0, 1, 1, 0));
    mesh->_setBoundingSphereRadius(1.5f);
    Ogre::MeshSerializer().exportMesh(mesh.get(), folder + "/" + meshFile);
    Ogre::MeshManager::getSingleton().remove(mesh);
    Ogre::MaterialManager::getSingleton().remove(named);
    if (skeleton)
        Ogre::SkeletonManager::getSingleton().remove(skeleton);
}
