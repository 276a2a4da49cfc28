/*
 * Converts text to UTF-8 that XML can hold and rewrites the names of an Assimp scene in place.
 * convert walks a string one sequence at a time and lets sequenceLength decide what is
 * well-formed. NameFixer applies it to aiString names and to string material properties, which are
 * stored differently. makeNamesUtf8 runs one NameFixer over the whole scene, so its set of
 * reported names spans nodes, bones and channels alike.
 */
#include "workbench/import/utf8_names.h"

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include <assimp/material.h>

namespace workbench::import {

namespace {

// The default range fits a trail byte in general; sequenceLength narrows it for the second byte,
// where overlong forms, surrogates and too large code points show.
bool continuation(unsigned char c, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return c >= low && c <= high;
}

// The length of the well-formed UTF-8 sequence at `at`, 0 when the byte there begins none
// (overlong forms, surrogates and code points past U+10FFFF are not well-formed).
std::size_t sequenceLength(const std::string& text, std::size_t at) {
    // Past the end this gives 0, which is no trail byte, so a sequence cut off by the end of the
    // text counts as malformed.
    auto byte = [&](std::size_t k) {
        return at + k < text.size() ? static_cast<unsigned char>(text[at + k]) : 0;
    };
    const unsigned char c = byte(0);
    if (c < 0x80)
        return 1;
    // C0 and C1 could only begin overlong forms and 80 to BF are trail bytes; all of them fall
    // through to the final 0.
    if (c >= 0xC2 && c <= 0xDF)
        return continuation(byte(1)) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        // After E0, a second byte below A0 would encode less than U+0800; after ED, one above 9F
        // would be a surrogate.
        const unsigned char low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
        return continuation(byte(1), low, high) && continuation(byte(2)) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        // After F0, a second byte below 90 would encode less than U+10000; after F4, one above 8F
        // would pass U+10FFFF.
        const unsigned char low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
        return continuation(byte(1), low, high) && continuation(byte(2)) && continuation(byte(3)) ? 4 : 0;
    }
    return 0;
}

const char kReplacement[] = "\xEF\xBF\xBD"; // U+FFFD

// Needs the length sequenceLength found at `at`: the reads of the next two bytes rely on it to
// stay inside the text.
bool xmlCannotHold(const std::string& text, std::size_t at, std::size_t length) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (length == 1)
        return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
    // U+FFFE and U+FFFF: EF BF BE, EF BF BF.
    return length == 3 && c == 0xEF && static_cast<unsigned char>(text[at + 1]) == 0xBF &&
           static_cast<unsigned char>(text[at + 2]) >= 0xBE;
}

// An aiString holds at most MAXLEN - 1 bytes: a longer text is cut before the character that
// would cross the limit.
std::string fitAiString(std::string text) {
    const std::size_t limit = MAXLEN - 1;
    if (text.size() <= limit)
        return text;
    // Backs up while the first byte to be dropped is a trail byte. If a two-byte character lies at
    // limit - 1 and limit, end becomes limit - 1 and the whole character goes.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text;
}

// convert only sets these flags and never clears them, so each text needs a fresh object.
struct Changes {
    bool latin1 = false;
    bool replaced = false;
};

std::string convert(const std::string& text, Changes& changes) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = sequenceLength(text, i);
        if (length == 0) {
            // Latin-1: the byte is the code point, U+0080 to U+00FF.
            const auto c = static_cast<unsigned char>(text[i]);
            // Example: E9 gives C0 | 3 = C3 and 80 | 29 = A9, the two bytes of U+00E9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
            changes.latin1 = true;
            // Only this byte is consumed; the next one is judged afresh and may begin a valid
            // sequence.
            ++i;
            continue;
        }
        if (xmlCannotHold(text, i, length)) {
            out += kReplacement;
            changes.replaced = true;
        } else {
            out.append(text, i, length);
        }
        i += length;
    }
    return out;
}

using ChangeReport = std::function<void(const std::string& name, const std::string& how)>;

class NameFixer {
public:
    explicit NameFixer(const ChangeReport& changed) : changed_(changed) {}

    // The text in UTF-8, reported once when it had to change.
    std::string fix(const std::string& text) {
        Changes changes;
        std::string fixed = convert(text, changes);
        // The set is keyed by the converted text, so two spellings with the same result give one
        // report. Unchanged names never enter it, and an empty callback is not called.
        if (fixed != text && reported_.insert(fixed).second && changed_) {
            std::string how = changes.latin1 ? "bytes that are not UTF-8 read as Latin-1" : "";
            if (changes.replaced)
                how += std::string(how.empty() ? "" : "; ") + "characters XML cannot hold replaced by U+FFFD";
            changed_(fixed, how);
        }
        return fixed;
    }

    void fix(aiString& name) {
        // Taken by length, so a zero byte inside the name is converted like other controls instead
        // of ending it.
        const std::string text(name.data, name.length);
        // The cut comes after conversion because text can grow: a Latin-1 byte becomes two bytes,
        // a control character three. The report carries the uncut text.
        std::string fixed = fitAiString(fix(text));
        if (fixed != text)
            name.Set(fixed);
    }

    // A string property keeps its text as a 32-bit length, the bytes and a terminating zero.
    void fix(aiMaterialProperty& p) {
        if (p.mType != aiPTI_String || p.mDataLength < 5)
            return;
        std::uint32_t length;
        std::memcpy(&length, p.mData, sizeof length);
        // mDataLength is at least 5 here, so the subtraction cannot wrap, whereas adding 5 to a
        // huge stored length could.
        if (length > p.mDataLength - 5)
            return;
        const std::string text(p.mData + 4, length);
        const std::string fixed = fitAiString(fix(text));
        if (fixed == text)
            return;
        const auto newLength = static_cast<std::uint32_t>(fixed.size());
        // Allocated with new[] because the property's buffer is released with delete[], as below.
        char* data = new char[4 + fixed.size() + 1];
        std::memcpy(data, &newLength, sizeof newLength);
        std::memcpy(data + 4, fixed.data(), fixed.size());
        data[4 + fixed.size()] = '\0';
        delete[] p.mData;
        p.mData = data;
        p.mDataLength = 4 + newLength + 1;
    }

private:
    // Only a reference: the callback must outlive the fixer.
    const ChangeReport& changed_;
    std::set<std::string> reported_;
};

} // namespace

// Unlike the names in a scene, the result is not cut to aiString's limit.
std::string utf8Text(const std::string& text) {
    Changes changes;
    return convert(text, changes);
}

void makeNamesUtf8(aiScene& scene, const ChangeReport& changed) {
    NameFixer names(changed);
    // The node tree may be deep: walked with a list of its own, not on the call stack.
    std::vector<aiNode*> pending;
    if (scene.mRootNode)
        pending.push_back(scene.mRootNode);
    while (!pending.empty()) {
        aiNode* node = pending.back();
        pending.pop_back();
        names.fix(node->mName);
        for (unsigned i = 0; i < node->mNumChildren; ++i)
            pending.push_back(node->mChildren[i]);
    }
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        aiMesh& mesh = *scene.mMeshes[m];
        names.fix(mesh.mName);
        for (unsigned b = 0; b < mesh.mNumBones; ++b)
            names.fix(mesh.mBones[b]->mName);
    }
    // Every property can be passed, since the overload leaves those that are not strings
    // untouched.
    for (unsigned m = 0; m < scene.mNumMaterials; ++m)
        for (unsigned p = 0; p < scene.mMaterials[m]->mNumProperties; ++p)
            names.fix(*scene.mMaterials[m]->mProperties[p]);
    for (unsigned a = 0; a < scene.mNumAnimations; ++a) {
        aiAnimation& animation = *scene.mAnimations[a];
        names.fix(animation.mName);
        for (unsigned c = 0; c < animation.mNumChannels; ++c)
            names.fix(animation.mChannels[c]->mNodeName);
        for (unsigned c = 0; c < animation.mNumMeshChannels; ++c)
            names.fix(animation.mMeshChannels[c]->mName);
        for (unsigned c = 0; c < animation.mNumMorphMeshChannels; ++c)
            names.fix(animation.mMorphMeshChannels[c]->mName);
    }
    for (unsigned i = 0; i < scene.mNumCameras; ++i)
        names.fix(scene.mCameras[i]->mName);
    for (unsigned i = 0; i < scene.mNumLights; ++i)
        names.fix(scene.mLights[i]->mName);
    for (unsigned i = 0; i < scene.mNumTextures; ++i)
        names.fix(scene.mTextures[i]->mFilename);
}

} // namespace workbench::import
