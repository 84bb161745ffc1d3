/*
 * Tags each value with a type and keeps its content in the field for that type, with bytes, arrays
 * and dictionaries on the heap. Reading methods switch on the tag and convert scalars, text going
 * through locale-independent parsers. Construction, copying and moving keep one invariant: a Data,
 * Array or Dict tag comes with its own non-null pointer while the other container pointers are
 * null. A dictionary pairs an ordered entry vector with a hash index of positions, so both must
 * change together.
 */
#include "engine/Value.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace eng {

namespace {

std::string_view trimmed(std::string_view s) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// std::from_chars accepts neither leading blanks nor a plus sign, so both are removed first. A
// number outside the range of double, such as "1e999", gives 0, not infinity.
double parseDouble(std::string_view s) {
    s = trimmed(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double d = 0.0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    (void)ptr;
    if (ec != std::errc()) return 0.0;
    return d;
}

std::int64_t clampToInt64(double d) {
    // NaN must be caught first: it fails both comparisons below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(d)) return 0;
    // The bound is 2^63, one above the largest int64, which a double cannot represent exactly.
    // Hence >=, since casting 2^63 itself would be undefined.
    if (d >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (d <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

// Tries an exact integer first, because a double would round values above 2^53: "9007199254740993"
// would become 9007199254740992. For "3.7" the integer parse stops at the point, so the fallback
// reads 3.7 and truncates it to 3.
std::int64_t parseInt(std::string_view s) {
    s = trimmed(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    std::int64_t i = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), i);
    if (ec == std::errc() && ptr == s.data() + s.size()) return i;
    // "3.7", "1e3" or out of range: go through the real reading.
    return clampToInt64(parseDouble(s));
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Allocated once and never deleted, so references handed out by the const accessors stay valid
// even while other statics are destroyed at exit. The same holds for the two below and for
// Value::null().
const ValueData& emptyData() {
    static const ValueData* d = new ValueData();
    return *d;
}
const ValueVector& emptyArray() {
    static const ValueVector* a = new ValueVector();
    return *a;
}
const ValueMap& emptyDict() {
    static const ValueMap* m = new ValueMap();
    return *m;
}

}  // namespace

Value::Value(bool b) : type_(Type::Bool), bool_(b) {}
Value::Value(int i) : type_(Type::Int), int_(i) {}
Value::Value(std::int64_t i) : type_(Type::Int), int_(i) {}
Value::Value(double d) : type_(Type::Real), real_(d) {}
Value::Value(std::string s) : type_(Type::String), text_(std::move(s)) {}
Value::Value(ValueData data)
    : type_(Type::Data), data_(std::make_unique<ValueData>(std::move(data))) {}
Value::Value(ValueVector array)
    : type_(Type::Array), array_(std::make_unique<ValueVector>(std::move(array))) {}
Value::Value(ValueMap dict)
    : type_(Type::Dict), dict_(std::make_unique<ValueMap>(std::move(dict))) {}

// Built as text and then retagged, so asString() returns it while the numeric and bool readings
// fall to their defaults.
Value Value::date(std::string iso8601) {
    Value v(std::move(iso8601));
    v.type_ = Type::Date;
    return v;
}

// Deep copy: each container is cloned, and copying its elements comes back here for nested values,
// so the cost grows with the whole tree.
Value::Value(const Value& o)
    : type_(o.type_), bool_(o.bool_), int_(o.int_), real_(o.real_), text_(o.text_) {
    if (o.data_) data_ = std::make_unique<ValueData>(*o.data_);
    if (o.array_) array_ = std::make_unique<ValueVector>(*o.array_);
    if (o.dict_) dict_ = std::make_unique<ValueMap>(*o.dict_);
}

Value::Value(Value&& o) noexcept
    : type_(o.type_),
      bool_(o.bool_),
      int_(o.int_),
      real_(o.real_),
      text_(std::move(o.text_)),
      data_(std::move(o.data_)),
      array_(std::move(o.array_)),
      dict_(std::move(o.dict_)) {
    o.type_ = Type::Null;  // its containers are gone; never let it claim to be one
}

Value& Value::operator=(const Value& o) {
    if (this != &o) {
        // Copying before touching the target keeps it unchanged if an allocation throws, and lets
        // the source be an element inside the target's own array.
        Value copy(o);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& o) noexcept {
    if (this != &o) {
        type_ = o.type_;
        bool_ = o.bool_;
        int_ = o.int_;
        real_ = o.real_;
        text_ = std::move(o.text_);
        data_ = std::move(o.data_);
        array_ = std::move(o.array_);
        dict_ = std::move(o.dict_);
        o.type_ = Type::Null;
    }
    return *this;
}
// Defined here because the header declares unique_ptr members to ValueMap before that type is
// complete.
Value::~Value() = default;

bool Value::asBool() const {
    switch (type_) {
        case Type::Bool:
            return bool_;
        case Type::Int:
            return int_ != 0;
        case Type::Real:
            return real_ != 0.0;
        case Type::String: {
            // Text is stricter than numbers: " YES " is true, but "2" is false although the
            // integer 2 is true.
            std::string_view s = trimmed(text_);
            return equalsNoCase(s, "true") || equalsNoCase(s, "yes") || s == "1";
        }
        default:
            return false;
    }
}

std::int64_t Value::asInt64() const {
    switch (type_) {
        case Type::Bool:
            return bool_ ? 1 : 0;
        case Type::Int:
            return int_;
        case Type::Real:
            return clampToInt64(real_);
        case Type::String:
            return parseInt(text_);
        default:
            return 0;
    }
}

// Narrows in a second clamping step, so 3000000000 gives 2147483647 instead of wrapping.
int Value::asInt() const {
    std::int64_t i = asInt64();
    if (i > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (i < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(i);
}

double Value::asDouble() const {
    switch (type_) {
        case Type::Bool:
            return bool_ ? 1.0 : 0.0;
        case Type::Int:
            return static_cast<double>(int_);
        case Type::Real:
            return real_;
        case Type::String:
            return parseDouble(text_);
        default:
            return 0.0;
    }
}

std::string Value::asString() const {
    switch (type_) {
        case Type::Bool:
            return bool_ ? "true" : "false";
        case Type::Int:
            return std::to_string(int_);
        case Type::Real: {
            char buf[32];
            // Without a precision, to_chars writes the shortest text that reads back to the same
            // double, such as "0.1" or "2"; that is at most 24 characters, so the buffer suffices.
            auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, real_);
            return ec == std::errc() ? std::string(buf, ptr) : std::string();
        }
        case Type::String:
        case Type::Date:
            return text_;
        default:
            return {};
    }
}

const ValueData& Value::asData() const {
    return data_ ? *data_ : emptyData();
}
const ValueVector& Value::asArray() const {
    return array_ ? *array_ : emptyArray();
}
const ValueMap& Value::asDict() const {
    return dict_ ? *dict_ : emptyDict();
}

// Overload choice follows constness, not intent: calling this on a non-const integer, even just to
// read, discards the number and leaves an empty array. asDict() below behaves alike.
ValueVector& Value::asArray() {
    if (type_ != Type::Array) *this = Value(ValueVector{});
    return *array_;
}

ValueMap& Value::asDict() {
    if (type_ != Type::Dict) *this = Value(ValueMap{});
    return *dict_;
}

// Types must match before contents are compared, so integer 1 differs from real 1.0 and a date
// differs from a string with the same text. A real NaN is unequal even to itself.
bool Value::operator==(const Value& o) const {
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::Null:
            return true;
        case Type::Bool:
            return bool_ == o.bool_;
        case Type::Int:
            return int_ == o.int_;
        case Type::Real:
            return real_ == o.real_;
        case Type::String:
        case Type::Date:
            return text_ == o.text_;
        case Type::Data:
            return asData() == o.asData();
        case Type::Array:
            return asArray() == o.asArray();
        case Type::Dict:
            return asDict() == o.asDict();
    }
    return false;
}

const Value& Value::null() {
    static const Value* v = new Value();
    return *v;
}

ValueMap::ValueMap(std::initializer_list<Entry> entries) {
    // A repeated key keeps its first position but takes the last value: {a:1, b:2, a:3} becomes
    // a:3, b:2.
    for (const auto& e : entries) set(e.first, e.second);
}

Value& ValueMap::operator[](std::string_view key) {
    if (Value* v = find(key)) return *v;
    // The size before the append is the new entry's position. The returned reference lasts only
    // until a later insertion reallocates the vector or an erase shifts it.
    index_.emplace(std::string(key), entries_.size());
    entries_.emplace_back(std::string(key), Value());
    return entries_.back().second;
}

const Value* ValueMap::find(std::string_view key) const {
    auto it = index_.find(std::string(key));
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

Value* ValueMap::find(std::string_view key) {
    auto it = index_.find(std::string(key));
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

const Value& ValueMap::at(std::string_view key) const {
    const Value* v = find(key);
    return v ? *v : Value::null();
}

bool ValueMap::erase(std::string_view key) {
    auto it = index_.find(std::string(key));
    if (it == index_.end()) return false;
    std::size_t pos = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(pos));
    // Entries after the removed one moved down, so their positions must follow: erasing b from
    // a:0, b:1, c:2 leaves a:0, c:1. This visits the whole index, making erase linear.
    for (auto& [k, i] : index_) {
        if (i > pos) --i;
    }
    return true;
}

void ValueMap::clear() {
    entries_.clear();
    index_.clear();
}

}  // namespace eng
