#pragma once
// A small tree of loosely typed values, as property lists hold them. Reading a value as the
// wrong type converts where that is natural (number <-> text, number <-> bool) and gives 0,
// false or empty otherwise; a missing dictionary key reads as a null value.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {

class Value;
class ValueMap;
using ValueVector = std::vector<Value>;
using ValueData = std::vector<std::uint8_t>;

class Value {
  public:
    // Date values keep the text the file gave (ISO 8601 in property lists).
    enum class Type { Null, Bool, Int, Real, String, Data, Date, Array, Dict };

    Value() = default;
    Value(bool b);
    Value(int i);
    Value(std::int64_t i);
    Value(double d);
    Value(float f) : Value(static_cast<double>(f)) {}
    Value(std::string s);
    Value(const char* s) : Value(std::string(s ? s : "")) {}
    Value(ValueData data);
    Value(ValueVector array);
    Value(ValueMap dict);
    static Value date(std::string iso8601);

    Value(const Value& o);
    Value(Value&& o) noexcept;
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept;
    ~Value();

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isNumber() const { return type_ == Type::Int || type_ == Type::Real; }

    // Bool: true/false; numbers: non-zero; text: "true"/"yes"/"1" in any case.
    bool asBool() const;
    // Numbers convert (reals truncate toward zero, clamped to the target range); text is
    // parsed as a number, 0 when it is not one; bools give 0 or 1.
    std::int64_t asInt64() const;
    int asInt() const;
    double asDouble() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    // Text and dates as stored; numbers and bools spelled out; otherwise "".
    std::string asString() const;
    // Empty unless the value is of that type.
    const ValueData& asData() const;
    const ValueVector& asArray() const;
    const ValueMap& asDict() const;
    ValueVector& asArray();  // turns a non-array value into an empty array first
    ValueMap& asDict();      // turns a non-dictionary value into an empty dictionary first

    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

    static const Value& null();

  private:
    Type type_ = Type::Null;
    bool bool_ = false;
    std::int64_t int_ = 0;
    double real_ = 0.0;
    std::string text_;                 // String and Date
    std::unique_ptr<ValueData> data_;  // Data
    std::unique_ptr<ValueVector> array_;
    std::unique_ptr<ValueMap> dict_;
};

// A dictionary that keeps its keys in the order they were first inserted (document order
// for parsed files). Setting an existing key replaces its value in place.
class ValueMap {
  public:
    using Entry = std::pair<std::string, Value>;

    ValueMap() = default;
    ValueMap(std::initializer_list<Entry> entries);

    // The value of the key, inserting a null value at the end when it is missing.
    Value& operator[](std::string_view key);
    void set(std::string_view key, Value value) { (*this)[key] = std::move(value); }
    // nullptr when missing.
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // Value::null() when missing.
    const Value& at(std::string_view key) const;
    bool erase(std::string_view key);
    void clear();

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }
    std::vector<Entry>::iterator begin() { return entries_.begin(); }
    std::vector<Entry>::iterator end() { return entries_.end(); }

    bool operator==(const ValueMap& o) const { return entries_ == o.entries_; }

  private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace eng
