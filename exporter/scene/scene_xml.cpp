#include "exporter/scene/scene_xml.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

#include <OGRE/OgreStringConverter.h>
#include <tinyxml.h>

std::string realText(float value) {
    // The text of the engine's StringConverter::toString(value) ("%.6g" in the classic locale),
    // without the string stream it builds per number: a big scene file writes millions.
    char text[32];
    const std::to_chars_result r =
        std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::general, 6);
    return std::string(text, r.ptr);
}

void setReal(TiXmlElement& e, const char* name, float value) {
    e.SetAttribute(name, realText(value));
}

void setInteger(TiXmlElement& e, const char* name, int value) {
    e.SetAttribute(name, Ogre::StringConverter::toString(value));
}

void setYesNo(TiXmlElement& e, const char* name, bool value) {
    e.SetAttribute(name, value ? "yes" : "no");
}

void setTrueFalse(TiXmlElement& e, const char* name, bool value) {
    e.SetAttribute(name, value ? "true" : "false");
}

TiXmlElement& appendElement(TiXmlElement& parent, const char* name) {
    return *parent.InsertEndChild(TiXmlElement(name))->ToElement();
}

void appendVector(TiXmlElement& parent, const char* name, const Ogre::Vector3& v) {
    TiXmlElement& e = appendElement(parent, name);
    setReal(e, "x", v.x);
    setReal(e, "y", v.y);
    setReal(e, "z", v.z);
}

void printDocument(const TiXmlDocument& document, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        throw std::runtime_error("Cannot open '" + path + "' for writing");
    bool written = document.SaveFile(file) && std::fflush(file) == 0 && !std::ferror(file);
    written = std::fclose(file) == 0 && written;
    if (!written)
        throw std::runtime_error("Cannot write '" + path + "' whole");
}
