#pragma once
// One animation clip: a named frame range that the animation samplers turn into one engine
// animation. Shared by the exporter (its clip list) and the viewport (which passes its own list
// to the exporter's compileAnimation); both build against this declaration.

#include <string>
#include <vector>

struct AnimationClip {
    // Clip names hold at most this many characters (the dialogs and stored settings cut longer ones).
    static constexpr std::size_t maxNameLength = 99;

    // The most frames an export samples for one clip: a clip is sampled at every frame for every
    // animated node, and a range of a billion ticks at 4800 frames a second would take hours.
    static constexpr long long maxSampledFrames = 1000000;

    std::string name; // the engine animation name
    int start = 0;    // first frame
    int end = 0;      // last frame
    bool loop = false;
    int offset = 0;        // frame offset of the clip
    bool external = false; // stored and shown, not used by the exporter
    int group = 0;         // animation set 1 to 12, 0 for none; stored and shown only
    // Keys in world space instead of relative to the host parent: asked by the live viewport for
    // a node it hangs under its engine root although the host node has a parent. Not stored.
    bool worldSpace = false;
};

using AnimationClipList = std::vector<AnimationClip>;
