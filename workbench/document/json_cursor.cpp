/*
 * Steps through a parsed JSON value, each step giving a new Cursor whose path is longer by one
 * token, so that a check failing at any depth can throw with the exact place. A Cursor points at
 * the value and the file name without owning them, and both must outlive it. The scalar readers
 * test the type first and the range second; the point, rotation and colour readers are built from
 * array steps and real().
 */
#include "workbench/document/json_cursor.h"

#include <cmath>

#include "workbench/document/document_error.h"

namespace workbench {

namespace {
const char* typeName(const nlohmann::json& v) {
    return v.type_name();
}
} // namespace

// Escapes in one pass over the input, so the "~" written for a "/" is not escaped again: "a/b~"
// becomes "a~1b~0".
std::string pointerToken(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

void Cursor::fail(const std::string& reason) const {
    throw DocumentError(*file_, path_, reason);
}

void Cursor::expectObject() const {
    if (!v_->is_object())
        fail(std::string("expected an object, found ") + typeName(*v_));
}

bool Cursor::has(const char* key) const {
    expectObject();
    return v_->contains(key);
}

Cursor Cursor::operator[](const char* key) const {
    expectObject();
    auto it = v_->find(key);
    if (it == v_->end())
        fail(std::string("missing member \"") + key + "\"");
    return Cursor(*it, *file_, path_ + "/" + pointerToken(key));
}

// Fails at the unknown member itself, not at the object, so the pointer leads to the misspelt key.
void Cursor::allowOnly(std::initializer_list<const char*> keys) const {
    expectObject();
    for (auto it = v_->begin(); it != v_->end(); ++it) {
        bool known = false;
        for (const char* k : keys)
            known = known || it.key() == k;
        if (!known)
            Cursor(it.value(), *file_, path_ + "/" + pointerToken(it.key()))
                .fail("unknown member \"" + it.key() + "\"");
    }
}

size_t Cursor::size() const {
    if (!v_->is_array())
        fail(std::string("expected an array, found ") + typeName(*v_));
    return v_->size();
}

Cursor Cursor::operator[](size_t i) const {
    if (i >= size())
        fail("index " + std::to_string(i) + " past the end");
    return Cursor((*v_)[i], *file_, path_ + "/" + std::to_string(i));
}

void Cursor::expectSize(size_t n) const {
    if (size() != n)
        fail("expected " + std::to_string(n) + " elements, found " + std::to_string(size()));
}

std::string Cursor::string() const {
    if (!v_->is_string())
        fail(std::string("expected a string, found ") + typeName(*v_));
    return v_->get<std::string>();
}

bool Cursor::boolean() const {
    if (!v_->is_boolean())
        fail(std::string("expected true or false, found ") + typeName(*v_));
    return v_->get<bool>();
}

double Cursor::number() const {
    if (!v_->is_number())
        fail(std::string("expected a number, found ") + typeName(*v_));
    const double d = v_->get<double>();
    if (!std::isfinite(d))
        fail("number is not finite");
    return d;
}

float Cursor::real() const {
    const double d = number();
    // The limit lies just below the largest float, so the narrowing below cannot overflow to
    // infinity.
    if (std::fabs(d) > 3.4e38)
        fail("number out of the float range");
    return static_cast<float>(d);
}

float Cursor::real(double lo, double hi) const {
    const double d = number();
    if (d < lo || d > hi)
        fail("number " + v_->dump() + " outside [" + nlohmann::json(lo).dump() + ", " +
             nlohmann::json(hi).dump() + "]");
    return static_cast<float>(d);
}

std::int64_t Cursor::integer(std::int64_t lo, std::int64_t hi) const {
    std::int64_t value = 0;
    if (v_->is_number_integer()) {
        // Read as signed, 2^63 would turn negative; held at INT64_MAX, it still counts as too
        // large for a smaller `hi`.
        value = v_->is_number_unsigned() && v_->get<std::uint64_t>() > std::uint64_t(INT64_MAX)
                    ? INT64_MAX
                    : v_->get<std::int64_t>();
    } else {
        const double d = number();
        // 3.0 passes as 3 and 2.5 fails. Up to 9e15, just under 2^53, a double holds whole numbers
        // exactly, and the cast stays in range.
        if (d != std::floor(d) || std::fabs(d) > 9e15)
            fail("expected a whole number, found " + v_->dump());
        value = static_cast<std::int64_t>(d);
    }
    if (value < lo || value > hi)
        fail(v_->dump() + " outside [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
    return value;
}

// Does its own bounds check so that the message can tell how many items there are. Values that are
// not plain integers go through integer() at full range: 2.0 is accepted, and a string fails there
// with its type. With a count of 0 no index passes.
int Cursor::index(size_t count) const {
    std::int64_t value = 0;
    if (v_->is_number_integer() &&
        !(v_->is_number_unsigned() && v_->get<std::uint64_t>() > std::uint64_t(INT64_MAX)))
        value = v_->get<std::int64_t>();
    else
        value = integer(INT64_MIN, INT64_MAX);
    if (value < 0 || static_cast<std::uint64_t>(value) >= count)
        fail("index " + std::to_string(value) + " out of range (" + std::to_string(count) + " available)");
    return static_cast<int>(value);
}

Point3 Cursor::point3() const {
    expectSize(3);
    // A bare 0 is also a null pointer constant, so the cast is needed to choose the index overload
    // over the key one.
    return {(*this)[size_t(0)].real(), (*this)[size_t(1)].real(), (*this)[size_t(2)].real()};
}

Quat Cursor::quat() const {
    expectSize(4);
    Quat q((*this)[size_t(0)].real(), (*this)[size_t(1)].real(), (*this)[size_t(2)].real(),
           (*this)[size_t(3)].real());
    const double len =
        std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w);
    // Written as a negated comparison so that a NaN length fails too.
    if (!(len > 1e-6) || !std::isfinite(len))
        fail("rotation quaternion has no length");
    // Keep nearly unit rotations as written, so that a saved rotation reads back bit for bit.
    if (std::fabs(len - 1.0) < 1e-5)
        return q;
    // Divides by the length: [0, 0, 0, 2] becomes [0, 0, 0, 1].
    return Quat(float(q.x / len), float(q.y / len), float(q.z / len), float(q.w / len));
}

Color Cursor::color() const {
    const Point3 p = point3();
    return {p.x, p.y, p.z};
}

} // namespace workbench
