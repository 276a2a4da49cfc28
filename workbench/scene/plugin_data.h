#pragma once
// What a scene keeps of a plug-in's object when no plug-in is there to own it: the class it
// belongs to, its save chunks and its parameter blocks, stored as they came so that a document
// saved again writes them back unchanged. Placeholders stand in for plug-in materials, texture
// maps and objects; they report the plug-in's class and hold no behaviour.

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/scene/material.h"
#include "host/scene/object.h"
#include "host/scene/texmap.h"

namespace workbench {

struct PluginChunk {
    unsigned id = 0;
    std::vector<std::uint8_t> data;
    bool operator==(const PluginChunk& o) const { return id == o.id && data == o.data; }
};

struct PluginData {
    Class_ID classId;
    SClass_ID superClass = 0;
    std::vector<PluginChunk> chunks;
    nlohmann::json paramBlocks; // opaque to the scene; null when there are none
};

// Implemented by every placeholder, and by live plug-in objects' adapters that want to be saved.
class HasPluginData {
public:
    virtual ~HasPluginData() = default;
    virtual const PluginData& pluginData() const = 0;
};

// The reference slots of a placeholder: it cannot know how many its plug-in has, so it holds as
// many as the document gives and takes any target in them.
class PlaceholderSlots {
public:
    virtual ~PlaceholderSlots() = default;
    // Grows the slots to at least n (new slots empty).
    virtual void ensureSlots(int n) = 0;
};

template <typename Base>
class PluginPlaceholder : public Base, public HasPluginData, public PlaceholderSlots {
public:
    explicit PluginPlaceholder(PluginData data) : data_(std::move(data)) {}
    ~PluginPlaceholder() override { this->DeleteAllRefs(); }
    Class_ID ClassID() const override { return data_.classId; }
    SClass_ID SuperClassID() const override { return data_.superClass; }
    std::string GetClassName() const override { return "Missing plug-in"; }
    const PluginData& pluginData() const override { return data_; }

    int NumRefs() override { return static_cast<int>(refs_.size()); }
    ReferenceTarget* GetReference(int i) override {
        return i >= 0 && i < NumRefs() ? refs_[static_cast<size_t>(i)] : nullptr;
    }
    void ensureSlots(int n) override {
        if (n > NumRefs())
            refs_.resize(static_cast<size_t>(n), nullptr);
    }

protected:
    void SetReference(int i, ReferenceTarget* target) override {
        if (i >= 0 && i < NumRefs())
            refs_[static_cast<size_t>(i)] = target;
    }

private:
    PluginData data_;
    std::vector<ReferenceTarget*> refs_;
};

using PluginMaterial = PluginPlaceholder<Mtl>;
using PluginTexmap = PluginPlaceholder<Texmap>;
using PluginObject = PluginPlaceholder<Object>;

} // namespace workbench
