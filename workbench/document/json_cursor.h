#pragma once
// Reading a JSON value with its place in the document: every accessor checks the type (and
// range) it is asked for and throws DocumentError naming the file, the JSON pointer of the value
// and the reason.

#include <cstdint>
#include <initializer_list>
#include <string>

#include <nlohmann/json.hpp>

#include "host/math/color.h"
#include "host/math/point.h"
#include "host/math/quat.h"

namespace workbench {

class Cursor {
public:
    Cursor(const nlohmann::json& value, const std::string& file, std::string path = {})
        : v_(&value), file_(&file), path_(std::move(path)) {}

    const nlohmann::json& json() const { return *v_; }
    const std::string& path() const { return path_; }
    [[noreturn]] void fail(const std::string& reason) const;

    bool isNull() const { return v_->is_null(); }
    bool isString() const { return v_->is_string(); }
    bool isNumber() const { return v_->is_number(); }

    // Objects: members by key. `has` is true for a present key (even when null).
    void expectObject() const;
    bool has(const char* key) const;
    Cursor operator[](const char* key) const; // a required member
    // Fails on keys not in the list, so that misspelt keys are not silently ignored.
    void allowOnly(std::initializer_list<const char*> keys) const;

    // Arrays.
    size_t size() const; // fails unless an array
    Cursor operator[](size_t i) const;
    // An array of exactly n elements.
    void expectSize(size_t n) const;

    std::string string() const;
    bool boolean() const;
    // A finite number.
    double number() const;
    float real() const;
    // A finite number in [lo, hi].
    float real(double lo, double hi) const;
    // A whole number in [lo, hi].
    std::int64_t integer(std::int64_t lo, std::int64_t hi) const;
    int index(size_t count) const; // a whole number in [0, count)

    Point3 point3() const; // [x, y, z]
    Quat quat() const;     // [x, y, z, w], not zero; normalised
    Color color() const;   // [r, g, b]

    // Optional members with a default.
    bool boolean(const char* key, bool dflt) const { return has(key) ? (*this)[key].boolean() : dflt; }
    float real(const char* key, float dflt) const { return has(key) ? (*this)[key].real() : dflt; }
    std::string string(const char* key, const std::string& dflt) const {
        return has(key) ? (*this)[key].string() : dflt;
    }

    const std::string& file() const { return *file_; }

private:
    const nlohmann::json* v_;
    const std::string* file_;
    std::string path_;
};

// A JSON pointer token: "~" and "/" escaped.
std::string pointerToken(const std::string& key);

} // namespace workbench
