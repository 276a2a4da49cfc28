#include "exporter/scene/scene_xml.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

#include <OGRE/OgreStringConverter.h>
#include <cmath>
#include <stdexcept>
#include <vector>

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
    // A finite host value can overflow on its way (a scale of 1e38 times a unit): no loader
    // reads "inf" or "nan" back.
    if (!std::isfinite(value))
        throw std::domain_error("the scene file's " + std::string(e.Value()) + " " + name + " would be " +
                                realText(value) + " (a value past the float range after the transforms)");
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

namespace {

// XML 1.0 has no way to write the control characters other than tab, line feed and carriage
// return, not even as character references.
bool xmlControl(unsigned char c) {
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// `text` may hold NUL characters (a host name read from a document).
std::string withoutXmlControls(const std::string& text) {
    std::string out;
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (xmlControl(c)) {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool hasXmlControls(const std::string& text) {
    for (const char c : text)
        if (xmlControl(static_cast<unsigned char>(c)))
            return true;
    return false;
}

} // namespace

void replaceXmlControlCharacters(TiXmlDocument& document) {
    // A walk of its own rather than recursion: the scene file nests as deep as the scene.
    std::vector<TiXmlNode*> pending{&document};
    while (!pending.empty()) {
        TiXmlNode* node = pending.back();
        pending.pop_back();
        if (TiXmlElement* element = node->ToElement()) {
            for (TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
                if (hasXmlControls(a->ValueStr()))
                    a->SetValue(withoutXmlControls(a->ValueStr()));
        } else if (TiXmlText* text = node->ToText()) {
            if (hasXmlControls(text->ValueStr()))
                text->SetValue(withoutXmlControls(text->ValueStr()));
        }
        for (TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
            pending.push_back(child);
    }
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
