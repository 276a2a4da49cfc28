#include "workbench/plugins/plugin_hooks.h"

#include <algorithm>
#include <cstdio>

#include "host/core/chunks.h"
#include "host/plugin/class_desc.h"
#include "host/plugin/class_directory.h"
#include "host/plugin/gup.h"
#include "host/plugin/notify.h"
#include "host/scene/material.h"
#include "workbench/plugins/param_block_json.h"
#include "workbench/plugins/plugin_loader.h"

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

// Has `read` take the stream a Save wrote, rebuilt from the record's chunks; a document error at
// the chunk it could not read (paths relative to the record).
void loadChunks(const std::function<IOResult(ILoad&)>& read, const PluginData& data,
                const std::string& what) {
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
    if (read(load) == IO_OK && !load.Failed())
        return;
    std::string where = "/chunks";
    // A read past a chunk's end stops at that end.
    if (load.Failed())
        for (std::size_t i = 0; i < ends.size(); ++i)
            if (load.Offset() <= ends[i]) {
                where += "/" + std::to_string(i) + "/data";
                break;
            }
    throw DocumentError({}, where,
                        "the " + what + " could not read its chunks" +
                            (load.Failed() ? ": " + load.ErrorMessage() : std::string()));
}

// The top-level chunks `write` puts into a stream, as a record's chunks. `failure` makes the error
// for a failed write or data outside chunks.
std::vector<PluginChunk> savedChunks(const std::function<IOResult(ISave&)>& write,
                                     const std::function<DocumentError(const std::string&)>& failure) {
    ISave stream;
    if (write(stream) != IO_OK || stream.OpenChunks() != 0)
        throw failure("its Save failed or left chunks open");
    std::vector<PluginChunk> chunks;
    ILoad in(stream.TakeBuffer());
    while (in.OpenChunk() == IO_OK) {
        PluginChunk c;
        c.id = in.CurChunkID();
        c.data.resize(in.CurChunkLength());
        in.Read(c.data.data(), static_cast<ULONG>(c.data.size()));
        in.CloseChunk();
        chunks.push_back(std::move(c));
    }
    if (in.Failed() || in.BytesLeft() != 0)
        throw failure("it wrote data outside its chunks, which a scene document cannot hold");
    return chunks;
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
    loadChunks([&](ILoad& in) { return object->Load(&in); }, data, cd->ClassName() + " plug-in");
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
    PluginData data;
    data.classId = object->ClassID();
    data.superClass = object->SuperClassID();
    data.chunks = savedChunks([&](ISave& out) { return object->Save(&out); }, failure);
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

void storeUtilityRecords(Scene& scene) {
    std::vector<PluginData>& records = scene.pluginRecords();
    for (const RunningUtility& u : runningUtilities()) {
        PluginData data;
        data.classId = u.cd->ClassID();
        data.superClass = GUP_CLASS_ID;
        data.chunks =
            savedChunks([&](ISave& out) { return u.gup->Save(&out); },
                        [&](const std::string& why) {
                            return DocumentError(
                                {}, "", "the " + u.cd->ClassName() + " utility could not be saved: " + why);
                        });
        auto same = [&](const PluginData& r) {
            return r.superClass == GUP_CLASS_ID && r.classId == data.classId;
        };
        auto at = std::find_if(records.begin(), records.end(), same);
        if (data.chunks.empty()) {
            if (at != records.end())
                records.erase(at);
        } else if (at != records.end()) {
            *at = std::move(data);
        } else {
            records.push_back(std::move(data));
        }
    }
}

std::vector<std::string> restoreUtilityRecords(Scene& scene) {
    std::vector<std::string> failures;
    const std::vector<PluginData>& records = scene.pluginRecords();
    for (const RunningUtility& u : runningUtilities())
        for (std::size_t i = 0; i < records.size(); ++i) {
            const PluginData& r = records[i];
            if (r.superClass != GUP_CLASS_ID || r.classId != u.cd->ClassID())
                continue;
            try {
                loadChunks([&](ILoad& in) { return u.gup->Load(&in); }, r, u.cd->ClassName() + " utility");
            } catch (const DocumentError& e) {
                failures.push_back("/plugins/" + std::to_string(i) + e.path() + ": " + e.reason());
            }
            break;
        }
    return failures;
}

void saveSceneWithPlugins(Scene& scene, const std::string& path) {
    // Plug-ins store what they keep in the scene (the exporter its settings, the utilities their
    // chunks) before it is written.
    BroadcastNotification(NOTIFY_FILE_PRE_SAVE);
    try {
        storeUtilityRecords(scene);
    } catch (const DocumentError& e) {
        throw DocumentError(path, e.path(), e.reason());
    }
    const PluginHooks hooks = pluginHooks();
    saveScene(scene, path, &hooks);
    BroadcastNotification(NOTIFY_FILE_POST_SAVE);
}

} // namespace workbench
