#pragma once
// Checked access to one element of a scene description: every getter either returns a valid
// value or throws SceneFileError naming the file, the line and the element path.

#include <optional>
#include <string>
#include <vector>

class TiXmlElement;

namespace sceneloader {

class XmlElement {
public:
    XmlElement(const TiXmlElement& element, std::string path, const std::string& file);

    const std::string& path() const { return path_; }
    int line() const;
    [[noreturn]] void fail(const std::string& reason) const;

    bool has(const char* name) const;
    std::string text(const char* name) const;
    std::string nonEmptyText(const char* name) const;
    std::optional<std::string> optionalText(const char* name) const;
    // A finite real.
    float real(const char* name) const;
    float realOr(const char* name, float fallback) const;
    // A real that may also be "nan" or "inf", for values that are only reported, never used.
    float anyRealOr(const char* name, float fallback) const;
    int integer(const char* name) const;
    int integerOr(const char* name, int fallback) const;
    // "yes"/"no" and "true"/"false" flags; nothing else is accepted.
    bool yesNoOr(const char* name, bool fallback) const;
    bool trueFalseOr(const char* name, bool fallback) const;

    // The first child of that name, if any.
    std::optional<XmlElement> child(const char* name) const;
    // Every child of that name, in document order.
    std::vector<XmlElement> children(const char* name) const;

private:
    const char* raw(const char* name) const;
    bool flagOr(const char* name, bool fallback, const char* yes, const char* no) const;

    const TiXmlElement* element_;
    std::string path_;
    const std::string* file_;
};

} // namespace sceneloader
