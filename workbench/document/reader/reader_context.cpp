/*
 * Gives the record readers their shared steps: walking a list of the root, reading a time and
 * decoding a plug-in record. Numbers are range-checked before they are narrowed, and a fault is
 * reported at the cursor of the value that caused it.
 */
#include "workbench/document/reader/reader_context.h"

#include <cmath>

#include "workbench/document/base64.h"

namespace workbench::reader {

void ReaderContext::forEach(const char* key, const std::function<void(const Cursor&)>& fn) const {
    forEachIndexed(key, [&](const Cursor& c, size_t) { fn(c); });
}

void ReaderContext::forEachIndexed(const char* key,
                                   const std::function<void(const Cursor&, size_t)>& fn) const {
    // A missing list counts as an empty one, so callers need not test for sections the document
    // leaves out.
    if (!root.has(key))
        return;
    const Cursor list = root[key];
    for (size_t i = 0; i < list.size(); ++i)
        fn(list[i], i);
}

TimeValue ReaderContext::time(const Cursor& c, const char* tickKey, const char* frameKey) const {
    const bool ticks = c.has(tickKey), frames = c.has(frameKey);
    // Equal flags mean both keys or neither, and each case is refused: two could disagree, and
    // none leaves no time to read.
    if (ticks == frames)
        c.fail(std::string("give either \"") + tickKey + "\" or \"" + frameKey + "\"");
    if (ticks)
        return static_cast<TimeValue>(c[tickKey].integer(kMinTick, kMaxTick));
    const double tick = std::round(c[frameKey].real() * double(scene.ticksPerFrame()));
    // The limits are tested while the value is still a double, since casting one outside the
    // integer's range is undefined. Frame 2.5 at 160 ticks a frame gives 400 and passes.
    if (tick < kMinTick || tick > kMaxTick)
        c[frameKey].fail("frame out of the time range");
    return static_cast<TimeValue>(tick);
}

PluginData ReaderContext::pluginData(const Cursor& c) const {
    c.allowOnly({"class_id", "super_class", "chunks", "param_blocks"});
    PluginData d;
    d.classId = classId(c["class_id"]);
    d.superClass = static_cast<SClass_ID>(c["super_class"].integer(0, 0xFFFFFFFFLL));
    if (c.has("chunks")) {
        const Cursor chunks = c["chunks"];
        for (size_t i = 0; i < chunks.size(); ++i) {
            const Cursor ch = chunks[i];
            ch.allowOnly({"id", "data"});
            PluginChunk chunk;
            chunk.id = static_cast<unsigned>(ch["id"].integer(0, 0xFFFFFFFFLL));
            auto bytes = decodeBase64(ch["data"].string());
            if (!bytes)
                ch["data"].fail("not base64 text");
            chunk.data = std::move(*bytes);
            d.chunks.push_back(std::move(chunk));
        }
    }
    // Kept as raw JSON: nothing inside the blocks is checked here.
    if (c.has("param_blocks"))
        d.paramBlocks = c["param_blocks"].json();
    return d;
}

Class_ID classId(const Cursor& c) {
    c.expectSize(2);
    return Class_ID(static_cast<ULONG>(c[size_t(0)].integer(0, 0xFFFFFFFFLL)),
                    static_cast<ULONG>(c[size_t(1)].integer(0, 0xFFFFFFFFLL)));
}

} // namespace workbench::reader
