/*
 * Reads and writes "key = value" lines inside one text buffer that stays the sole storage. Each
 * query scans the text afresh through findLine, which also reports where the line sits so that
 * setString can replace just that stretch. The number getters and setters are conversions on top
 * of the string form.
 */
#include "workbench/scene/user_properties.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace workbench {

namespace {

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

// The cast to unsigned char is needed because tolower is undefined for negative values, which
// plain char can give for non-ASCII text.
bool sameKey(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Where a key's line sits in the buffer: [begin, end) without the line break, and its value.
struct Line {
    size_t begin = 0, end = 0;
    std::string value;
};

// Returns the first matching line. In "a = 1\r\nB=2" the key "b" skips the line at 0 to 5 and
// gives begin 7, end 10 and value "2".
std::optional<Line> findLine(const std::string& buffer, const std::string& key) {
    const std::string wanted = trim(key);
    size_t pos = 0;
    while (pos <= buffer.size()) {
        size_t nl = buffer.find('\n', pos);
        size_t end = nl == std::string::npos ? buffer.size() : nl;
        // A "\r" before the break is left out of the range, so replacing the range keeps the
        // line's original ending.
        size_t textEnd = end > pos && buffer[end - 1] == '\r' ? end - 1 : end;
        std::string line = buffer.substr(pos, textEnd - pos);
        size_t eq = line.find('=');
        if (eq != std::string::npos && sameKey(trim(line.substr(0, eq)), wanted))
            return Line{pos, textEnd, trim(line.substr(eq + 1))};
        if (nl == std::string::npos)
            break;
        pos = nl + 1;
    }
    return std::nullopt;
}

} // namespace

bool UserProperties::exists(const std::string& key) const {
    return findLine(buffer_, key).has_value();
}

bool UserProperties::getString(const std::string& key, std::string& value) const {
    auto line = findLine(buffer_, key);
    if (!line)
        return false;
    value = line->value;
    return true;
}

bool UserProperties::getInt(const std::string& key, int& value) const {
    auto line = findLine(buffer_, key);
    // An empty value must be refused here: strtol would stop at once on the terminating zero and
    // it would pass as 0.
    if (!line || line->value.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(line->value.c_str(), &end, 10);
    // Text after the digits fails, as in "12abc". ERANGE catches overflow of long, and the INT
    // limits matter where long is wider than int.
    if (*end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

bool UserProperties::getFloat(const std::string& key, float& value) const {
    auto line = findLine(buffer_, key);
    if (!line || line->value.empty())
        return false;
    char* end = nullptr;
    float v = std::strtof(line->value.c_str(), &end);
    // strtof accepts "inf" and "nan" and gives infinity on overflow; the finite test turns these
    // away.
    if (*end != '\0' || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

void UserProperties::setString(const std::string& key, const std::string& value) {
    // A line break inside the value would end the property early and start a stray line.
    std::string oneLine = value;
    std::replace(oneLine.begin(), oneLine.end(), '\r', ' ');
    std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
    const std::string text = trim(key) + " = " + oneLine;
    if (auto line = findLine(buffer_, key)) {
        // The whole line is rewritten, so the key takes the caller's spelling.
        buffer_.replace(line->begin, line->end - line->begin, text);
        return;
    }
    // A break is added just when the last line lacks one. The appended line gets none itself, so
    // the next append supplies it.
    if (!buffer_.empty() && buffer_.back() != '\n')
        buffer_ += "\r\n";
    buffer_ += text;
}

void UserProperties::setInt(const std::string& key, int value) {
    setString(key, std::to_string(value));
}

void UserProperties::setFloat(const std::string& key, float value) {
    char text[32];
    // Nine significant digits are enough for a float to read back as the same value: 0.1f is
    // written as 0.100000001.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    setString(key, text);
}

} // namespace workbench
