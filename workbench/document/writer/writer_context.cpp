/*
 * Holds the lookups and small JSON helpers that the record writers share. The lookups read tables
 * filled earlier by collectNodes and countObjectUsers and change nothing themselves.
 * pluginReferences differs from the other helpers in that it can cause new material and texture
 * records to be written.
 */
#include "workbench/document/writer/writer_context.h"

#include "workbench/document/base64.h"
#include "workbench/document/mesh_json.h"
#include "workbench/document/plugin_references.h"

namespace workbench::writer {

using nlohmann::json;

bool WriterContext::inlined(Object* o) const {
    // An object that was not counted is treated like one with several users and goes out by id.
    auto it = users.find(o);
    return it != users.end() && it->second == 1;
}

json WriterContext::nodeRef(INode* n) const {
    auto* sn = dynamic_cast<SceneNode*>(n);
    auto it = sn ? index.find(sn) : index.end();
    if (it == index.end())
        return nullptr;
    // The JSON type tells the two forms apart: a lone "Head" is written as that string, while two
    // nodes called "Bone" at positions 3 and 7 are written as the numbers 3 and 7.
    if (nameCount.at(sn->GetName()) == 1)
        return sn->GetName();
    return it->second;
}

std::optional<PluginData> WriterContext::pluginDataOf(ReferenceTarget* t) const {
    // A hook that returns nothing for t does not end the search; a placeholder's own data is still
    // tried.
    if (hooks && hooks->save)
        if (auto d = hooks->save(t))
            return d;
    if (auto* p = dynamic_cast<HasPluginData*>(t))
        return p->pluginData();
    return std::nullopt;
}

json color(const Color& c) {
    return json::array({number(c.r), number(c.g), number(c.b)});
}
json quat(const Quat& q) {
    return json::array({number(q.x), number(q.y), number(q.z), number(q.w)});
}
json classId(const Class_ID& id) {
    return json::array({id.PartA(), id.PartB()});
}

json pluginJson(const PluginData& d) {
    json j = {{"class_id", classId(d.classId)}, {"super_class", d.superClass}};
    if (!d.chunks.empty()) {
        json chunks = json::array();
        for (const PluginChunk& c : d.chunks)
            chunks.push_back({{"id", c.id}, {"data", encodeBase64(c.data)}});
        j["chunks"] = std::move(chunks);
    }
    if (!d.paramBlocks.is_null())
        j["param_blocks"] = d.paramBlocks;
    return j;
}

json pluginReferences(WriterContext& ctx, ReferenceMaker& object) {
    // A material is given by its id without a check for a record, whereas a map becomes null when
    // it could not be written.
    return pluginReferencesToJson(object, {[&ctx](Mtl* m) { return json(materialId(ctx, m)); },
                                           [&ctx](Texmap* t) { return textureRef(ctx, t); }});
}

} // namespace workbench::writer
