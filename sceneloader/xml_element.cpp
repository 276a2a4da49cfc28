/*
 * Reads typed attributes and named children from a TinyXML element and turns a missing or
 * malformed value into a SceneFileError. The getters fetch the attribute through raw, numbers go
 * through parseNumber or strtol and then convertedWhole, and failures end in fail, which adds
 * file, line and element path. Getters with a fallback use it only when the attribute is absent;
 * one that is present but malformed still throws. child and children extend the path, so errors
 * deep in the tree show where they arose.
 */
#include "sceneloader/xml_element.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <tinyxml.h>

#include "sceneloader/scene_file_error.h"

namespace sceneloader {

namespace {

// Whether a conversion of the text at begin that stopped at end took all of it, from its first
// character on, and stayed in range.
bool convertedWhole(const char* begin, const char* end) {
    // strtod and strtol skip leading whitespace, so " 5" is refused here by hand; end == begin
    // catches empty text and text with no number. errno is only meaningful if the caller zeroed it
    // just before converting.
    return end != begin && *end == '\0' && !std::isspace(static_cast<unsigned char>(*begin)) &&
           errno != ERANGE;
}

// The whole text as a number, or nothing.
std::optional<double> parseNumber(const char* value) {
    char* end = nullptr;
    errno = 0;
    double parsed = std::strtod(value, &end);
    if (!convertedWhole(value, end))
        return std::nullopt;
    return parsed;
}

std::string attribute(const char* name) {
    return std::string("attribute \"") + name + "\"";
}

float finiteReal(const XmlElement& e, const char* name, const char* value) {
    std::optional<double> parsed = parseNumber(value);
    // strtod also accepts "nan" and "inf", which isfinite refuses. The limit lies below the
    // largest float, about 3.4e38, so the cast cannot overflow. fail never returns, so parsed
    // holds a value afterwards.
    if (!parsed || !std::isfinite(*parsed) || std::fabs(*parsed) > 3.0e38)
        e.fail(attribute(name) + " is not a finite number: \"" + value + "\"");
    return static_cast<float>(*parsed);
}

int wholeInteger(const XmlElement& e, const char* name, const char* value) {
    char* end = nullptr;
    errno = 0;
    long parsed = std::strtol(value, &end, 10);
    // Where long has 64 bits, 3000000000 converts without ERANGE, so the int range is checked
    // separately.
    if (!convertedWhole(value, end) || parsed < -2147483647L || parsed > 2147483647L)
        e.fail(attribute(name) + " is not an integer: \"" + value + "\"");
    return static_cast<int>(parsed);
}

} // namespace

// Only the path is owned. The element's document and the file name string must outlive this object
// and the children made from it.
XmlElement::XmlElement(const TiXmlElement& element, std::string path, const std::string& file)
    : element_(&element), path_(std::move(path)), file_(&file) {}

int XmlElement::line() const {
    return element_->Row();
}

void XmlElement::fail(const std::string& reason) const {
    throw SceneFileError(*file_, line(), path_, reason);
}

const char* XmlElement::raw(const char* name) const {
    return element_->Attribute(name);
}

bool XmlElement::has(const char* name) const {
    return raw(name) != nullptr;
}

std::string XmlElement::text(const char* name) const {
    const char* value = raw(name);
    if (!value)
        fail(attribute(name) + " is missing");
    return value;
}

std::string XmlElement::nonEmptyText(const char* name) const {
    std::string value = text(name);
    if (value.empty())
        fail(attribute(name) + " is empty");
    return value;
}

std::optional<std::string> XmlElement::optionalText(const char* name) const {
    const char* value = raw(name);
    if (!value)
        return std::nullopt;
    return std::string(value);
}

float XmlElement::real(const char* name) const {
    // The temporary string lives until the full expression ends, so the pointer stays valid
    // throughout finiteReal, its error message included.
    return finiteReal(*this, name, text(name).c_str());
}

float XmlElement::realOr(const char* name, float fallback) const {
    const char* value = raw(name);
    return value ? finiteReal(*this, name, value) : fallback;
}

float XmlElement::anyRealOr(const char* name, float fallback) const {
    const char* value = raw(name);
    if (!value)
        return fallback;
    std::optional<double> parsed = parseNumber(value);
    if (!parsed)
        fail(attribute(name) + " is not a number: \"" + value + "\"");
    return static_cast<float>(*parsed);
}

int XmlElement::integer(const char* name) const {
    return wholeInteger(*this, name, text(name).c_str());
}

int XmlElement::integerOr(const char* name, int fallback) const {
    const char* value = raw(name);
    return value ? wholeInteger(*this, name, value) : fallback;
}

bool XmlElement::flagOr(const char* name, bool fallback, const char* yes, const char* no) const {
    const char* value = raw(name);
    if (!value)
        return fallback;
    // The comparison is exact and case-sensitive: "Yes" matches neither word and throws.
    if (std::strcmp(value, yes) == 0)
        return true;
    if (std::strcmp(value, no) == 0)
        return false;
    fail(attribute(name) + " must be \"" + yes + "\" or \"" + no + "\", not \"" + value + "\"");
}

bool XmlElement::yesNoOr(const char* name, bool fallback) const {
    return flagOr(name, fallback, "yes", "no");
}

bool XmlElement::trueFalseOr(const char* name, bool fallback) const {
    return flagOr(name, fallback, "true", "false");
}

std::optional<XmlElement> XmlElement::child(const char* name) const {
    const TiXmlElement* found = element_->FirstChildElement(name);
    if (!found)
        return std::nullopt;
    return XmlElement(*found, path_ + "/" + name, *file_);
}

std::vector<XmlElement> XmlElement::children(const char* name) const {
    std::vector<XmlElement> result;
    int index = 1;
    // The index counts from 1 among siblings of this name only, so the second "node" gets a path
    // ending in /node[2].
    for (const TiXmlElement* e = element_->FirstChildElement(name); e; e = e->NextSiblingElement(name))
        result.emplace_back(*e, path_ + "/" + name + "[" + std::to_string(index++) + "]", *file_);
    return result;
}

} // namespace sceneloader
