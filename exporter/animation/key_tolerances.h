#pragma once
// How far a key may stray from the key before it and still be thinned away (key_thinning.h).

#include <string>

class INode;

struct KeyTolerances {
    float translation = 0.001f; // scene units
    float rotation = 0.001f;    // radians
    float scale = 0.001f;       // scale factor
};

// "_KEY_" text: up to three reals separated by "," in the order translation, rotation, scale;
// a value not given (or blank) keeps its default, a value that is not a number reads as 0.
KeyTolerances parseKeyTolerances(const std::string& text);
// The tolerances of the node's "_KEY_" user property; the defaults without one.
KeyTolerances readKeyTolerances(INode& node);
