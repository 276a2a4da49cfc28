#pragma once
// A stand-in for the live viewport that records the scene nodes the exporter hands it and the
// host nodes it is told to forget; every other operation does nothing.

#include <utility>
#include <vector>

#include "support/viewport_stub.h"

class RecordingViewport : public ViewportStub {
public:
    std::vector<std::pair<Ogre::SceneNode*, INode*>> added;
    std::vector<INode*> removed;

    void addSceneNode(Ogre::SceneNode* sceneNode, INode* node) override {
        added.emplace_back(sceneNode, node);
    }
    void removeSceneNode(INode* node) override { removed.push_back(node); }
};
