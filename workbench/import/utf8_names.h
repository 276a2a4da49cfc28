#pragma once
// Names in UTF-8. Older formats (OBJ, SMD, 3DS, X, ...) carry names in whatever code page their
// tool used, mostly Latin-1, and Assimp passes the bytes on; scene documents (JSON) and the
// exporter's XML hold only UTF-8 text.

#include <functional>
#include <string>

#include <assimp/scene.h>

namespace workbench::import {

// `text` with every byte that does not begin a well-formed UTF-8 sequence read as Latin-1 (the
// byte's own code point), and every character XML cannot hold (C0 controls but tab, line feed and
// carriage return; U+FFFE, U+FFFF) replaced by U+FFFD. Well-formed text comes back unchanged.
std::string utf8Text(const std::string& text);

// Rewrites every name of `scene` through utf8Text: nodes, meshes, bones, materials (every string
// property, texture paths among them), animations and their channels, cameras, lights, embedded
// texture file names. A name and the names that refer to it change alike. Calls `changed` once
// for each distinct name that changed, with the new text and what was done to it ("bytes that
// are not UTF-8 read as Latin-1", "characters XML cannot hold replaced by U+FFFD", or both).
void makeNamesUtf8(aiScene& scene,
                   const std::function<void(const std::string& name, const std::string& how)>& changed);

} // namespace workbench::import
