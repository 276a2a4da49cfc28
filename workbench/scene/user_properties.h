#pragma once
// A node's user-property buffer: free text the artist types, read as "key = value" lines.
//
// Keys are matched case-insensitively (as artists type them in any case) after trimming white
// space; the value is everything after the first "=" on the line, trimmed. Lines without "="
// are kept as text but hold no property. Setting a key rewrites its first line in place, or
// appends "key = value" on a new line; the buffer uses "\r\n" between lines and accepts "\n".
// Line breaks inside a value that is set become spaces.

#include <string>

namespace workbench {

class UserProperties {
public:
    const std::string& buffer() const { return buffer_; }
    void setBuffer(const std::string& text) { buffer_ = text; }

    bool exists(const std::string& key) const;
    // False when the key is missing; the value is left alone then.
    bool getString(const std::string& key, std::string& value) const;
    // False when the key is missing or its value is not a whole number (or, for floats, not a
    // finite number); the value is left alone then.
    bool getInt(const std::string& key, int& value) const;
    bool getFloat(const std::string& key, float& value) const;

    void setString(const std::string& key, const std::string& value);
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);

private:
    std::string buffer_;
};

} // namespace workbench
