#include "sceneloader/xml_element.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <tinyxml.h>

#include "sceneloader/scene_file_error.h"

namespace sceneloader {

XmlElement::XmlElement(const TiXmlElement& element, std::string path, const std::string& file)
    : element_(&element), path_(std::move(path)), file_(&file) {}

int XmlElement::line() const { return element_->Row(); }

void XmlElement::fail(const std::string& reason) const { throw SceneFileError(*file_, line(), path_, reason); }

const char* XmlElement::raw(const char* name) const { return element_->Attribute(name); }

bool XmlElement::has(const char* name) const { return raw(name) != nullptr; }

std::string XmlElement::text(const char* name) const {
    const char* value = raw(name);
    if (!value)
        fail(std::string("attribute \"") + name + "\" is missing");
    return value;
}

std::optional<std::string> XmlElement::optionalText(const char* name) const {
    const char* value = raw(name);
    if (!value)
        return std::nullopt;
    return std::string(value);
}

namespace {

// The whole text as a number, or nothing.
std::optional<double> parseNumber(const std::string& value) {
    const char* begin = value.c_str();
    char* end = nullptr;
    errno = 0;
    double parsed = std::strtod(begin, &end);
    if (end == begin || *end != '\0' || std::isspace(static_cast<unsigned char>(*begin)) || errno == ERANGE)
        return std::nullopt;
    return parsed;
}

} // namespace

float XmlElement::real(const char* name) const {
    std::string value = text(name);
    std::optional<double> parsed = parseNumber(value);
    if (!parsed || !std::isfinite(*parsed) || std::fabs(*parsed) > 3.0e38)
        fail(std::string("attribute \"") + name + "\" is not a finite number: \"" + value + "\"");
    return static_cast<float>(*parsed);
}

float XmlElement::anyRealOr(const char* name, float fallback) const {
    if (!has(name))
        return fallback;
    std::string value = text(name);
    std::optional<double> parsed = parseNumber(value);
    if (!parsed)
        fail(std::string("attribute \"") + name + "\" is not a number: \"" + value + "\"");
    return static_cast<float>(*parsed);
}

float XmlElement::realOr(const char* name, float fallback) const { return has(name) ? real(name) : fallback; }

int XmlElement::integer(const char* name) const {
    std::string value = text(name);
    const char* begin = value.c_str();
    char* end = nullptr;
    errno = 0;
    long parsed = std::strtol(begin, &end, 10);
    bool whole = end != begin && *end == '\0' && !std::isspace(static_cast<unsigned char>(*begin));
    if (!whole || errno == ERANGE || parsed < -2147483647L || parsed > 2147483647L)
        fail(std::string("attribute \"") + name + "\" is not an integer: \"" + value + "\"");
    return static_cast<int>(parsed);
}

int XmlElement::integerOr(const char* name, int fallback) const { return has(name) ? integer(name) : fallback; }

bool XmlElement::yesNoOr(const char* name, bool fallback) const {
    const char* value = raw(name);
    if (!value)
        return fallback;
    if (std::strcmp(value, "yes") == 0)
        return true;
    if (std::strcmp(value, "no") == 0)
        return false;
    fail(std::string("attribute \"") + name + "\" must be \"yes\" or \"no\", not \"" + value + "\"");
}

bool XmlElement::trueFalseOr(const char* name, bool fallback) const {
    const char* value = raw(name);
    if (!value)
        return fallback;
    if (std::strcmp(value, "true") == 0)
        return true;
    if (std::strcmp(value, "false") == 0)
        return false;
    fail(std::string("attribute \"") + name + "\" must be \"true\" or \"false\", not \"" + value + "\"");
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
    for (const TiXmlElement* e = element_->FirstChildElement(name); e; e = e->NextSiblingElement(name))
        result.emplace_back(*e, path_ + "/" + name + "[" + std::to_string(index++) + "]", *file_);
    return result;
}

} // namespace sceneloader
