// The dynamic value of save files and JSON: null, bool, int, float, text, vectors, arrays,
// insertion-ordered dictionaries and byte arrays, all with value semantics.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/types.h"

namespace vellomar::platform {

class Variant;
struct DictionaryEntry;

using Array = std::vector<Variant>;
using ByteArray = std::vector<uint8_t>;

// Keys keep the order in which they were first set; setting an existing key keeps its place
// (save files are diffed by people, and their writers rely on the order). Past a handful of
// entries a hash index finds keys, so building a dictionary from a file of any size stays linear.
class Dictionary {
  public:
    Dictionary() = default;
    Dictionary(std::initializer_list<std::pair<Variant, Variant>> entries);

    size_t size() const;
    bool empty() const;
    bool has(const Variant& key) const;
    // The stored value, or nullptr when the key is absent.
    const Variant* find(const Variant& key) const;
    Variant* find(const Variant& key);
    Variant get(const Variant& key, const Variant& fallback) const;
    void set(const Variant& key, Variant value);
    // The value under key, inserted as null at the end when absent.
    Variant& operator[](const Variant& key);
    bool erase(const Variant& key);
    void clear();
    Array keys() const;
    Array values() const;

    std::vector<DictionaryEntry>::const_iterator begin() const;
    std::vector<DictionaryEntry>::const_iterator end() const;

    // Same keys with equal values; the order of the entries does not matter here.
    bool operator==(const Dictionary& other) const;

  private:
    // Below this many entries a scan is quicker than hashing the key.
    static constexpr size_t INDEX_FROM = 8;
    // The slot of key in _slots: where it is, or the empty slot where it would go.
    size_t _slot_of(const Variant& key, size_t hash) const;
    // A new entry at the end has been pushed; index it (rebuilding the table when it fills).
    void _index_last();
    void _rebuild_index();

    std::vector<DictionaryEntry> _entries;
    // Open addressing over entry positions plus one (0 is an empty slot); a power of two in
    // size, at most half full; empty while the dictionary is small.
    std::vector<uint32_t> _slots;
};

// A hash that equal variants share (-0.0 and 0.0 alike; a dictionary's whatever its order).
size_t variant_hash(const Variant& value);

class Variant {
  public:
    enum class Type {
        NIL,
        BOOL,
        INT,
        FLOAT,
        STRING,
        VECTOR2I,
        VECTOR2,
        ARRAY,
        DICTIONARY,
        BYTE_ARRAY
    };

    // Bodies below, where a dictionary's entries are a complete type.
    Variant() = default;
    Variant(std::nullptr_t);
    Variant(bool value);
    template <std::integral T>
    requires(!std::same_as<T, bool>) Variant(T value);
    Variant(double value);
    Variant(float value);
    Variant(const char* value);
    Variant(std::string value);
    Variant(std::string_view value);
    Variant(Vector2i value);
    Variant(Vector2 value);
    Variant(Array value);
    Variant(Dictionary value);
    Variant(ByteArray value);

    Type type() const { return static_cast<Type>(_value.index()); }
    static const char* type_name(Type type);

    bool is_nil() const { return type() == Type::NIL; }
    bool is_bool() const { return type() == Type::BOOL; }
    bool is_int() const { return type() == Type::INT; }
    bool is_float() const { return type() == Type::FLOAT; }
    bool is_number() const { return is_int() || is_float(); }
    bool is_string() const { return type() == Type::STRING; }
    bool is_vector2i() const { return type() == Type::VECTOR2I; }
    bool is_vector2() const { return type() == Type::VECTOR2; }
    bool is_array() const { return type() == Type::ARRAY; }
    bool is_dictionary() const { return type() == Type::DICTIONARY; }
    bool is_byte_array() const { return type() == Type::BYTE_ARRAY; }
    // An int, or a float that is neither infinite nor NaN.
    bool is_finite_number() const;

    // Strict reads: the value when it has exactly that type, else the fallback. Save loaders use
    // these, so a float never passes for an int.
    bool as_bool(bool fallback = false) const;
    int64_t as_int(int64_t fallback = 0) const;
    double as_float(double fallback = 0.0) const;
    // An int or a float, as a double.
    double as_number(double fallback = 0.0) const;
    std::string as_string(std::string fallback = {}) const;
    Vector2i as_vector2i(Vector2i fallback = {}) const;
    Vector2 as_vector2(Vector2 fallback = {}) const;

    // Typed access without a copy: nullptr when the value has another type.
    const std::string* string_if() const { return std::get_if<std::string>(&_value); }
    const Array* array_if() const { return std::get_if<Array>(&_value); }
    Array* array_if() { return std::get_if<Array>(&_value); }
    const Dictionary* dictionary_if() const { return std::get_if<Dictionary>(&_value); }
    Dictionary* dictionary_if() { return std::get_if<Dictionary>(&_value); }
    const ByteArray* byte_array_if() const { return std::get_if<ByteArray>(&_value); }
    ByteArray* byte_array_if() { return std::get_if<ByteArray>(&_value); }

    // Checked access for code that has just built the value: throws std::bad_variant_access on a
    // mismatch.
    const std::string& string() const { return std::get<std::string>(_value); }
    const Array& array() const { return std::get<Array>(_value); }
    Array& array() { return std::get<Array>(_value); }
    const Dictionary& dictionary() const { return std::get<Dictionary>(_value); }
    Dictionary& dictionary() { return std::get<Dictionary>(_value); }
    const ByteArray& byte_array() const { return std::get<ByteArray>(_value); }

    // Loose conversions, for keys whose stored value is converted to the key's type: numbers and
    // booleans convert into each other (floats cut toward zero and saturate, NaN gives 0), text is
    // read as a number when it is one, anything else gives false / 0.
    bool to_bool() const;
    int64_t to_int() const;
    double to_float() const;
    // Text for people and reports: text itself, "true"/"false", numbers in shortest round-trip
    // form (floats always with a decimal point), "(x, y)" for vectors, "[...]" and "{k: v}" for
    // containers, "null".
    std::string to_string() const;

    // Deep equality: the types must match, so 2 and 2.0 differ.
    bool operator==(const Variant& other) const;

  private:
    friend size_t variant_hash(const Variant& value);
    std::variant<std::monostate, bool, int64_t, double, std::string, Vector2i, Vector2, Array,
                 Dictionary, ByteArray>
        _value;
};

struct DictionaryEntry {
    Variant key;
    Variant value;
};

// Bodies that need a dictionary's entries complete.
inline size_t Dictionary::size() const {
    return _entries.size();
}
inline bool Dictionary::empty() const {
    return _entries.empty();
}
inline void Dictionary::clear() {
    _entries.clear();
    _slots.clear();
}

inline Variant::Variant(std::nullptr_t) {}
inline Variant::Variant(bool value) : _value(value) {}
template <std::integral T>
requires(!std::same_as<T, bool>) inline Variant::Variant(T value)
    : _value(static_cast<int64_t>(value)) {}
inline Variant::Variant(double value) : _value(value) {}
inline Variant::Variant(float value) : _value(static_cast<double>(value)) {}
inline Variant::Variant(const char* value) : _value(std::string(value)) {}
inline Variant::Variant(std::string value) : _value(std::move(value)) {}
inline Variant::Variant(std::string_view value) : _value(std::string(value)) {}
inline Variant::Variant(Vector2i value) : _value(value) {}
inline Variant::Variant(Vector2 value) : _value(value) {}
inline Variant::Variant(Array value) : _value(std::move(value)) {}
inline Variant::Variant(Dictionary value) : _value(std::move(value)) {}
inline Variant::Variant(ByteArray value) : _value(std::move(value)) {}

// Float text that reads back to the same double and always shows it is a float: "2.0", "0.1",
// "1.0e+20", "inf", "-inf", "nan".
std::string format_float(double value);

}  // namespace vellomar::platform
