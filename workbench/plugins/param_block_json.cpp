/*
 * Turns the stored values of parameter blocks into JSON and puts them back. On writing, toJson
 * picks the JSON shape from the list type held in the Values variant and from the parameter's
 * definition. Reading takes two passes: paramBlocksFromJson first parses all values through
 * appendEntry into `restored`, where any fault throws, and only then hands them to the blocks. A
 * block or parameter the object lacks is no fault but a line in the returned list.
 */
#include "workbench/plugins/param_block_json.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "host/plugin/paramblock.h"
#include "workbench/document/document_error.h"

using nlohmann::json;

namespace workbench {

namespace {

json toJson(const ParamDef& def, const IParamBlock2::Values& values) {
    // Bools are stored as ints, so the variant cannot tell them apart; the definition has to.
    const bool isBool = BaseType(def.type) == TYPE_BOOL;
    json list = json::array();
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            // A parameter without stored values leaves the list empty.
            if constexpr (!std::is_same_v<V, std::monostate>) {
                for (const auto& e : v) {
                    using E = std::decay_t<decltype(e)>;
                    if constexpr (std::is_same_v<E, Color>)
                        list.push_back({e.r, e.g, e.b});
                    else if constexpr (std::is_same_v<E, Point3>)
                        list.push_back({e.x, e.y, e.z});
                    else if constexpr (std::is_same_v<E, int>)
                        list.push_back(isBool ? json(e != 0) : json(e));
                    else
                        list.push_back(e);
                }
            }
        },
        values);
    // A table stays an array even with one entry or none, because the reader insists on an array
    // for table types. Other parameters are written as their bare first value.
    if (IsTabType(def.type))
        return list;
    return list.empty() ? json() : list[0];
}

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw DocumentError({}, where, what);
}

// Expects an integer. Unsigned numbers are compared as such, because 18446744073709551615 read as
// int64 would turn into -1 and pass.
bool fitsInt(const json& j) {
    if (j.is_number_unsigned())
        return j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    const std::int64_t v = j.get<std::int64_t>();
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// `named` is put before each message and says which parameter is meant.
float number(const json& j, const std::string& where, const std::string& named) {
    if (!j.is_number())
        fail(where, named + "expected a number, got " + j.dump());
    // Read as a double so that the size can be checked before narrowing: 1e39 is above the largest
    // float, about 3.4e38, and is refused.
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        fail(where, named + "the number " + j.dump() + " does not fit a float");
    return static_cast<float>(d);
}

Point3 triple(const json& j, const std::string& where, const std::string& named) {
    if (!j.is_array() || j.size() != 3)
        fail(where, named + "expected an array of three numbers, got " + j.dump());
    // The index is added to the pointer so that an error names the faulty component, not the whole
    // triple.
    return {number(j[0], where + "/0", named), number(j[1], where + "/1", named),
            number(j[2], where + "/2", named)};
}

// A stored value outside its parameter's range would be clamped silently by the block: the
// document is refused instead, so that a typing slip does not change the material.
void checkRange(const ParamDef& def, double v, const json& j, const std::string& where,
                const std::string& named) {
    // Both limits are themselves allowed values.
    if (def.HasRange() && (v < def.range_low || v > def.range_high))
        fail(where, named + j.dump() + " is out of range (" + json(def.range_low).dump() + " to " +
                        json(def.range_high).dump() + ")");
}

// One entry of a parameter's values, appended to `out` (which holds the parameter's kind).
void appendEntry(IParamBlock2::Values& out, const ParamDef& def, const json& j, const std::string& where,
                 const std::string& named) {
    std::visit(
        [&](auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                fail(where, named + "the parameter holds no stored value");
            } else if constexpr (std::is_same_v<typename V::value_type, int>) {
                // A bool parameter takes true and false as well as integers. For a plain int, true
                // is refused, and so is 5.0, which the JSON library holds as a float.
                if (BaseType(def.type) == TYPE_BOOL && j.is_boolean())
                    v.push_back(j.get<bool>() ? 1 : 0);
                else if (j.is_number_integer() && fitsInt(j)) {
                    checkRange(def, j.get<double>(), j, where, named);
                    v.push_back(j.get<int>());
                } else
                    fail(where,
                         named + "expected " + ParamTypeName(BaseType(def.type)) + ", got " + j.dump());
            } else if constexpr (std::is_same_v<typename V::value_type, float>) {
                v.push_back(number(j, where, named));
                // Tests the narrowed float, the value that would be stored. Against a limit of
                // 0.7f, about 0.69999999, a written 0.7 would be too large as a double but is
                // equal as a float.
                checkRange(def, v.back(), j, where, named);
            } else if constexpr (std::is_same_v<typename V::value_type, Color>) {
                const Point3 p = triple(j, where, named);
                v.push_back(Color(p.x, p.y, p.z));
            } else if constexpr (std::is_same_v<typename V::value_type, Point3>) {
                v.push_back(triple(j, where, named));
            } else {
                // Strings are the kind left over here; a new kind of list in Values would need its
                // own branch above.
                if (!j.is_string())
                    fail(where, named + "expected a string, got " + j.dump());
                v.push_back(j.get<std::string>());
            }
        },
        out);
}

} // namespace

json paramBlockToJson(const IParamBlock2& block) {
    const ParamBlockDesc2* desc = block.GetDesc();
    json params = json::array();
    for (const ParamDef& def : desc->paramdefs) {
        if (def.IsReference() || (def.flags & P_TRANSIENT))
            continue;
        // The JSON library makes an object of a braced list whose elements are all pairs beginning
        // with a string.
        params.push_back(
            {{"id", def.ID}, {"name", def.int_name}, {"value", toJson(def, *block.StoredValues(def.ID))}});
    }
    return {{"id", desc->ID}, {"name", desc->int_name}, {"params", std::move(params)}};
}

json paramBlocksToJson(Animatable& object) {
    json blocks = json::array();
    // Empty slots are left out, so a position in the array need not equal the block's index;
    // reading goes by id.
    for (int i = 0; i < object.NumParamBlocks(); ++i)
        if (IParamBlock2* pb = object.GetParamBlock(i))
            blocks.push_back(paramBlockToJson(*pb));
    return blocks;
}

std::vector<std::string> paramBlocksFromJson(Animatable& object, const json& blocks,
                                             const std::string& where) {
    if (!blocks.is_array())
        fail(where, "expected an array of parameter blocks");
    std::vector<std::string> skipped;
    // Everything is parsed and checked first, so that a bad value changes nothing.
    std::vector<std::pair<IParamBlock2*, std::vector<std::pair<ParamID, IParamBlock2::Values>>>> restored;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const std::string at = where + "/" + std::to_string(b);
        const json& jb = blocks[b];
        if (!jb.is_object() || !jb.contains("id") || !jb["id"].is_number_integer() ||
            !jb.contains("params") || !jb["params"].is_array())
            fail(at, "expected an object with an integer \"id\" and a \"params\" array");
        const auto blockId = jb["id"].get<int>();
        IParamBlock2* pb = object.GetParamBlockByID(static_cast<short>(blockId));
        // The lookup narrows the id to short, so 65536 would find block 0; comparing with the full
        // number catches that.
        if (!pb || pb->ID() != blockId) {
            skipped.push_back(at + ": the object has no parameter block " + std::to_string(blockId));
            continue;
        }
        // The reference stays good only until `restored` grows again, which happens no earlier
        // than the next block, when it is out of use.
        auto& values =
            restored.emplace_back(pb, std::vector<std::pair<ParamID, IParamBlock2::Values>>{}).second;
        const json& params = jb["params"];
        for (std::size_t p = 0; p < params.size(); ++p) {
            const std::string pat = at + "/params/" + std::to_string(p);
            const json& jp = params[p];
            if (!jp.is_object() || !jp.contains("id") || !jp["id"].is_number_integer() ||
                !jp.contains("value"))
                fail(pat, "expected an object with an integer \"id\" and a \"value\"");
            const auto id = jp["id"].get<int>();
            const ParamDef* def = pb->GetDesc()->GetParamDef(static_cast<ParamID>(id));
            // Guards the cast to ParamID in the same way. References and transient parameters are
            // passed over because paramBlockToJson does not write them.
            if (!def || def->ID != id || def->IsReference() || (def->flags & P_TRANSIENT)) {
                skipped.push_back(pat + ": block " + std::to_string(blockId) + " has no stored parameter " +
                                  std::to_string(id));
                continue;
            }
            const std::string vat = pat + "/value";
            const std::string named = "parameter \"" + def->int_name + "\": ";
            // Copied for its list type, by which appendEntry decides what to accept. The entries
            // are cleared next, so the document's values replace the present ones instead of
            // following them.
            IParamBlock2::Values v = *pb->StoredValues(def->ID);
            std::visit(
                [](auto& list) {
                    if constexpr (!std::is_same_v<std::decay_t<decltype(list)>, std::monostate>)
                        list.clear();
                },
                v);
            const json& jv = jp["value"];
            // A table takes as many entries as the array has, possibly none; any other parameter
            // gets exactly one.
            if (IsTabType(def->type)) {
                if (!jv.is_array())
                    fail(vat, named + "expected an array (" + ParamTypeName(def->type) + ")");
                for (std::size_t e = 0; e < jv.size(); ++e)
                    appendEntry(v, *def, jv[e], vat + "/" + std::to_string(e), named);
            } else {
                appendEntry(v, *def, jv, vat, named);
            }
            values.emplace_back(def->ID, std::move(v));
        }
    }
    // Parsing and checking are finished here. Each block is notified after its last value is in,
    // so that a listener does not meet it half restored. A matched block with an empty "params"
    // array is notified too.
    for (auto& [pb, values] : restored) {
        for (auto& [id, v] : values)
            pb->RestoreValues(id, std::move(v));
        pb->NotifyWholeBlockChanged();
    }
    return skipped;
}

} // namespace workbench
