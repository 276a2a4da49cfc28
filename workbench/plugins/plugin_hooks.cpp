#include "workbench/plugins/plugin_hooks.h"

#include <cstdio>

#include "host/core/chunks.h"
#include "host/plugin/class_desc.h"
#include "host/plugin/class_directory.h"
#include "host/plugin/notify.h"
#include "host/scene/material.h"
#include "workbench/plugins/param_block_json.h"

namespace workbench {

namespace {

using Warn = std::function<void(const std::string&)>;

std::string hex(unsigned long v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%lX", v);
    return buf;
}

// The class of a loaded library (not one the host provides itself), or null.
ClassDesc* loadedPluginClass(SClass_ID super, Class_ID id) {
    const ClassDirectory& dir = GetClassDirectory();
    for (int i = 0; i < dir.Count(); ++i) {
        ClassDesc* cd = dir.At(i);
        if (cd->SuperClassID() == super && cd->ClassID() == id && !dir.LibraryOf(i).empty())
            return cd;
    }
    return nullptr;
}

// Scene exporters and global utilities are not scene objects: their Create gives no Animatable.
bool makesSceneObjects(SClass_ID super) {
    return super != SCENE_EXPORT_CLASS_ID && super != GUP_CLASS_ID;
}

// Has the object read the stream its Save wrote, rebuilt from the record's chunks.
void loadChunks(ReferenceMaker& object, const PluginData& data, const std::string& className) {
    ISave stream;
    std::vector<std::size_t> ends; // where each record chunk ends in the stream
    for (std::size_t i = 0; i < data.chunks.size(); ++i) {
        const PluginChunk& c = data.chunks[i];
        if (c.id > 0xFFFF)
            throw DocumentError({}, "/chunks/" + std::to_string(i) + "/id",
                                "chunk id " + hex(c.id) + " is not a 16-bit chunk id");
        stream.BeginChunk(static_cast<USHORT>(c.id));
        stream.Write(c.data.data(), static_cast<ULONG>(c.data.size()));
        if (stream.EndChunk() != IO_OK)
            throw DocumentError({}, "/chunks/" + std::to_string(i) + "/data", "the chunk is too big");
        ends.push_back(stream.Buffer().size());
    }
    ILoad load(stream.TakeBuffer());
    if (object.Load(&load) == IO_OK && !load.Failed())
        return;
    std::string where = "/chunks";
    if (load.Failed())
        for (std::size_t i = 0; i < ends.size(); ++i)
            if (load.Offset() < ends[i]) {
                where += "/" + std::to_string(i) + "/data";
                break;
            }
    throw DocumentError({}, where,
                        "the " + className + " plug-in could not read its chunks" +
                            (load.Failed() ? ": " + load.ErrorMessage() : std::string()));
}

std::unique_ptr<ReferenceTarget> create(const PluginData& data, const Warn& warn) {
    if (!makesSceneObjects(data.superClass))
        return nullptr;
    ClassDesc* cd = loadedPluginClass(data.superClass, data.classId);
    if (!cd)
        return nullptr;
    // Create answers the Animatable* for every family of scene objects (class_desc.h).
    std::unique_ptr<Animatable> made(static_cast<Animatable*>(cd->Create(true)));
    if (!made)
        return nullptr;
    auto* target = dynamic_cast<ReferenceTarget*>(made.get());
    if (!target)
        throw DocumentError({}, "",
                            "the " + cd->ClassName() + " plug-in made an object that is no reference target");
    made.release();
    std::unique_ptr<ReferenceTarget> object(target);
    loadChunks(*object, data, cd->ClassName());
    if (!data.paramBlocks.is_null())
        for (const std::string& skipped : paramBlocksFromJson(*object, data.paramBlocks, "/param_blocks"))
            warn("class " + cd->ClassName() + ": " + skipped + "; skipped");
    return object;
}

// The record of a live object whose class a loaded library provides; nothing for other objects.
std::optional<PluginData> save(ReferenceTarget* object) {
    // Placeholders keep their record; only the plug-in's own objects are asked to save.
    if (!object || dynamic_cast<HasPluginData*>(object))
        return std::nullopt;
    ClassDesc* cd = loadedPluginClass(object->SuperClassID(), object->ClassID());
    if (!cd)
        return std::nullopt;
    auto failure = [&](const std::string& why) {
        std::string what = "the " + cd->ClassName() + " object";
        if (auto* named = dynamic_cast<MtlBase*>(object))
            what += " \"" + named->GetName() + "\"";
        return DocumentError({}, "", what + " could not be saved: " + why);
    };
    ISave stream;
    if (object->Save(&stream) != IO_OK || stream.OpenChunks() != 0)
        throw failure("its Save failed or left chunks open");
    PluginData data;
    data.classId = object->ClassID();
    data.superClass = object->SuperClassID();
    ILoad chunks(stream.TakeBuffer());
    while (chunks.OpenChunk() == IO_OK) {
        PluginChunk c;
        c.id = chunks.CurChunkID();
        c.data.resize(chunks.CurChunkLength());
        chunks.Read(c.data.data(), static_cast<ULONG>(c.data.size()));
        chunks.CloseChunk();
        data.chunks.push_back(std::move(c));
    }
    if (chunks.Failed() || chunks.BytesLeft() != 0)
        throw failure("it wrote data outside its chunks, which a scene document cannot hold");
    if (object->NumParamBlocks() > 0)
        data.paramBlocks = paramBlocksToJson(*object);
    return data;
}

} // namespace

PluginHooks pluginHooks(Warn warn) {
    if (!warn)
        warn = [](const std::string& line) { std::cerr << "warning: " << line << "\n"; };
    PluginHooks hooks;
    hooks.create = [warn](Scene&, const PluginData& data) { return create(data, warn); };
    hooks.save = save;
    return hooks;
}

std::unique_ptr<Scene> loadSceneWithPlugins(const std::string& path, std::ostream& warnings) {
    const PluginHooks hooks = pluginHooks(
        [&](const std::string& line) { warnings << "warning: " << path << ": " << line << "\n"; });
    return loadScene(path, &hooks);
}

void saveSceneWithPlugins(Scene& scene, const std::string& path) {
    // Plug-ins store what they keep in the scene (the exporter its settings) before it is written.
    BroadcastNotification(NOTIFY_FILE_PRE_SAVE);
    const PluginHooks hooks = pluginHooks();
    saveScene(scene, path, &hooks);
    BroadcastNotification(NOTIFY_FILE_POST_SAVE);
}

} // namespace workbench
