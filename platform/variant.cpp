// The dynamic value type: dictionary operations, strict and loose reads, text and equality.
#include "platform/variant.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace vellomar::platform {

namespace {

// Implements a value that holds one of several types, and a dictionary keyed by such values that
// keeps insertion order. Entries live in a vector; once there are enough of them, a hash index of
// their positions is kept beside it, and a change of positions must reach that index too. Lookups
// rely on equal values having equal hashes, so variant_hash and Variant equality must change
// together. The as_ reads give a fallback when the stored type does not fit, while the to_ reads
// convert. Overload joins lambdas into one callable, from which std::visit picks the branch for
// the stored type.
template <class... Fs>
struct Overload : Fs... {
    using Fs::operator()...;
};
// Lets the compiler work out the lambda types from the braces, since closure types have no name a
// caller could write.
template <class... Fs>
Overload(Fs...) -> Overload<Fs...>;

// Only quotes and backslashes are escaped, which is enough to see where the text ends; a line
// break passes through as it is.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

// "(a, b)", built by appending: GCC 12 warns falsely (-Wrestrict) about a literal + a temporary.
std::string pair_text(const std::string& a, const std::string& b) {
    std::string out;
    // The 4 covers the two brackets, the comma and the space.
    out.reserve(a.size() + b.size() + 4);
    out += '(';
    out += a;
    out += ", ";
    out += b;
    out += ')';
    return out;
}

// Text inside a container is quoted, so ["1"] and [1] read differently.
std::string nested_text(const Variant& v) {
    if (const std::string* s = v.string_if()) return quoted(*s);
    return v.to_string();
}

// Succeeds only if the number uses up the whole text: "12" passes, while "12a", " 12", "+12" and a
// value beyond 64 bits fail. Use out only after true, because "12a" has already stored 12 in it.
bool parse_whole_int(std::string_view text, int64_t& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool parse_whole_float(std::string_view text, double& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Converting a double outside the int64_t range is undefined in C++, so NaN becomes 0 and values
// out of range stop at the nearest limit. Others lose their fraction towards zero: -2.7 gives -2.
int64_t saturating_int(double value) {
    if (std::isnan(value)) return 0;
    constexpr double LIMIT = 9223372036854775808.0;  // 2^63
    // The limits differ on purpose: 2^63 is one above the largest int64_t and must be caught,
    // while -2^63 is itself a valid value and may reach the cast.
    if (value >= LIMIT) return std::numeric_limits<int64_t>::max();
    if (value < -LIMIT) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

}  // namespace

// ---- Dictionary -------------------------------------------------------------------------------

Dictionary::Dictionary(std::initializer_list<std::pair<Variant, Variant>> entries) {
    // Goes through set(), so a key listed twice keeps its first place and takes the last value.
    for (const auto& [key, value] : entries) set(key, value);
}

// Walks from the key's home slot to the key itself or to the first empty slot. The mask wraps
// around because the slot count is a power of two, and the walk ends because at least half the
// slots are kept empty. Must not be called while _slots is empty.
size_t Dictionary::_slot_of(const Variant& key, size_t hash) const {
    const size_t mask = _slots.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const uint32_t at = _slots[slot];
        // A slot holds the entry's position plus one, which leaves 0 free to mean empty.
        if (at == 0 || _entries[at - 1].key == key) return slot;
    }
}

void Dictionary::_rebuild_index() {
    _slots.clear();
    // Small dictionaries keep no index; an empty _slots is the sign by which find() and erase()
    // know it.
    if (_entries.size() < INDEX_FROM) return;
    // The capacity doubles until it is at least twice the entry count: 9 entries need 18, so 16
    // becomes 32.
    size_t capacity = 16;
    while (capacity < _entries.size() * 2) capacity *= 2;
    _slots.assign(capacity, 0);
    const size_t mask = capacity - 1;
    for (size_t i = 0; i < _entries.size(); ++i) {
        size_t slot = variant_hash(_entries[i].key) & mask;
        while (_slots[slot] != 0) slot = (slot + 1) & mask;
        _slots[slot] = static_cast<uint32_t>(i + 1);
    }
}

// Call it right after appending an entry, exactly once. Without an index it goes to
// _rebuild_index, which does nothing until there are INDEX_FROM entries. With 32 slots, the 15th
// entry is just placed (16 * 2 is not above 32), while the 16th causes a rebuild.
void Dictionary::_index_last() {
    if (_slots.empty() || (_entries.size() + 1) * 2 > _slots.size()) {
        _rebuild_index();
        return;
    }
    const size_t mask = _slots.size() - 1;
    size_t slot = variant_hash(_entries.back().key) & mask;
    while (_slots[slot] != 0) slot = (slot + 1) & mask;
    _slots[slot] = static_cast<uint32_t>(_entries.size());
}

const Variant* Dictionary::find(const Variant& key) const {
    if (_slots.empty()) {
        for (const DictionaryEntry& e : _entries) {
            if (e.key == key) return &e.value;
        }
        return nullptr;
    }
    // Slot 0 values mean the walk ended at a gap, so the key is not present.
    const uint32_t at = _slots[_slot_of(key, variant_hash(key))];
    return at == 0 ? nullptr : &_entries[at - 1].value;
}

Variant* Dictionary::find(const Variant& key) {
    // Shares the const search; dropping const is allowed because this object is itself not const
    // here.
    return const_cast<Variant*>(std::as_const(*this).find(key));
}

bool Dictionary::has(const Variant& key) const {
    return find(key) != nullptr;
}

Variant Dictionary::get(const Variant& key, const Variant& fallback) const {
    const Variant* v = find(key);
    return v ? *v : fallback;
}

void Dictionary::set(const Variant& key, Variant value) {
    // An existing key keeps its place in the order; only the value changes.
    if (Variant* v = find(key)) {
        *v = std::move(value);
        return;
    }
    _entries.push_back({key, std::move(value)});
    _index_last();
}

// A missing key is added with a default value, so even a plain read through it can grow the
// dictionary. The reference points into the entry vector and may dangle after a later insertion or
// erase.
Variant& Dictionary::operator[](const Variant& key) {
    if (Variant* v = find(key)) return *v;
    _entries.push_back({key, Variant()});
    _index_last();
    return _entries.back().value;
}

bool Dictionary::erase(const Variant& key) {
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
        if (it->key == key) {
            _entries.erase(it);
            // The positions after it moved.
            if (!_slots.empty()) _rebuild_index();
            return true;
        }
    }
    return false;
}

Array Dictionary::keys() const {
    Array out;
    out.reserve(_entries.size());
    for (const DictionaryEntry& e : _entries) out.push_back(e.key);
    return out;
}

Array Dictionary::values() const {
    Array out;
    out.reserve(_entries.size());
    for (const DictionaryEntry& e : _entries) out.push_back(e.value);
    return out;
}

std::vector<DictionaryEntry>::const_iterator Dictionary::begin() const {
    return _entries.begin();
}
std::vector<DictionaryEntry>::const_iterator Dictionary::end() const {
    return _entries.end();
}

// Order does not matter. Equal sizes plus every entry found in the other are enough, because set()
// and operator[] do not add a key that is already found.
bool Dictionary::operator==(const Dictionary& other) const {
    if (_entries.size() != other._entries.size()) return false;
    for (const DictionaryEntry& e : _entries) {
        const Variant* v = other.find(e.key);
        if (!v || !(*v == e.value)) return false;
    }
    return true;
}

// ---- Hashing ----------------------------------------------------------------------------------

namespace {

size_t mix(size_t h) {
    // The 64-bit finaliser of MurmurHash3: every input bit reaches every output bit.
    uint64_t x = h;
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return static_cast<size_t>(x);
}

// Not symmetric: the seed is shifted and the other hash is not, so [1, 2] and [2, 1] are told
// apart.
size_t combine(size_t seed, size_t h) {
    return mix(seed ^ (h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)));
}

size_t real_hash(double d) {
    if (d == 0.0) d = 0.0;             // -0.0 equals 0.0
    if (std::isnan(d)) return 0x7ff8;  // equal to nothing, so any value serves
    return std::hash<double>{}(d);
}

}  // namespace

size_t variant_hash(const Variant& value) {
    // The type goes into the hash because values of different types are never equal: int 1 and
    // float 1.0 are two separate keys.
    const size_t type = static_cast<size_t>(value.type());
    return std::visit(
        Overload{
            [&](std::monostate) -> size_t { return mix(type); },
            [&](bool b) -> size_t { return combine(type, b ? 1 : 0); },
            [&](int64_t i) -> size_t { return combine(type, static_cast<size_t>(i)); },
            [&](double d) -> size_t { return combine(type, real_hash(d)); },
            [&](const std::string& s) -> size_t {
                return combine(type, std::hash<std::string_view>{}(s));
            },
            [&](const Vector2i& v) -> size_t {
                return combine(combine(type, static_cast<size_t>(v.x)), static_cast<size_t>(v.y));
            },
            [&](const Vector2& v) -> size_t {
                return combine(combine(type, real_hash(v.x)), real_hash(v.y));
            },
            [&](const Array& a) -> size_t {
                // Starts from the length and then folds in the items in order, nested containers
                // included.
                size_t h = combine(type, a.size());
                for (const Variant& item : a) h = combine(h, variant_hash(item));
                return h;
            },
            [&](const Dictionary& d) -> size_t {
                // Equal dictionaries may list their entries in other orders: a sum does not care.
                size_t sum = 0;
                for (const DictionaryEntry& e : d)
                    sum += combine(variant_hash(e.key), variant_hash(e.value));
                // The sum may wrap around, which is well defined for size_t and the same in
                // whatever order the entries are added.
                return combine(combine(type, d.size()), sum);
            },
            [&](const ByteArray& b) -> size_t {
                return combine(type, std::hash<std::string_view>{}(std::string_view(
                                         reinterpret_cast<const char*>(b.data()), b.size())));
            },
        },
        value._value);
}

// ---- Variant ----------------------------------------------------------------------------------

const char* Variant::type_name(Type type) {
    switch (type) {
        case Type::NIL:
            return "null";
        case Type::BOOL:
            return "bool";
        case Type::INT:
            return "int";
        case Type::FLOAT:
            return "float";
        case Type::STRING:
            return "string";
        case Type::VECTOR2I:
            return "Vector2i";
        case Type::VECTOR2:
            return "Vector2";
        case Type::ARRAY:
            return "array";
        case Type::DICTIONARY:
            return "dictionary";
        case Type::BYTE_ARRAY:
            return "bytes";
    }
    // Reached only for a value outside the enum.
    return "?";
}

// A bool is not a number here, and neither is text that looks like one.
bool Variant::is_finite_number() const {
    if (is_int()) return true;
    if (const double* d = std::get_if<double>(&_value)) return std::isfinite(*d);
    return false;
}

bool Variant::as_bool(bool fallback) const {
    const bool* v = std::get_if<bool>(&_value);
    return v ? *v : fallback;
}

// Strict: a stored float 3.0 or text "3" gives the fallback. to_int() is the converting read.
int64_t Variant::as_int(int64_t fallback) const {
    const int64_t* v = std::get_if<int64_t>(&_value);
    return v ? *v : fallback;
}

double Variant::as_float(double fallback) const {
    const double* v = std::get_if<double>(&_value);
    return v ? *v : fallback;
}

// The one as_ read that accepts two types. Integers beyond 2^53 may be rounded, since a double
// cannot hold them all.
double Variant::as_number(double fallback) const {
    if (const int64_t* i = std::get_if<int64_t>(&_value)) return static_cast<double>(*i);
    if (const double* d = std::get_if<double>(&_value)) return *d;
    return fallback;
}

std::string Variant::as_string(std::string fallback) const {
    const std::string* v = std::get_if<std::string>(&_value);
    return v ? *v : fallback;
}

Vector2i Variant::as_vector2i(Vector2i fallback) const {
    const Vector2i* v = std::get_if<Vector2i>(&_value);
    return v ? *v : fallback;
}

Vector2 Variant::as_vector2(Vector2 fallback) const {
    const Vector2* v = std::get_if<Vector2>(&_value);
    return v ? *v : fallback;
}

// Text is true only as "true" or as a non-zero number: "2" and "0.5" are true, "0", "0.0", "yes"
// and "" are false. Null, vectors and containers are false, even when they hold something.
bool Variant::to_bool() const {
    return std::visit(Overload{
                          [](bool b) { return b; },
                          [](int64_t i) { return i != 0; },
                          [](double d) { return d != 0.0 && !std::isnan(d); },
                          [](const std::string& s) {
                              if (s == "true") return true;
                              int64_t i = 0;
                              double d = 0.0;
                              if (parse_whole_int(s, i)) return i != 0;
                              if (parse_whole_float(s, d)) return d != 0.0 && !std::isnan(d);
                              return false;
                          },
                          [](const auto&) { return false; },
                      },
                      _value);
}

int64_t Variant::to_int() const {
    return std::visit(Overload{
                          [](bool b) -> int64_t { return b ? 1 : 0; },
                          [](int64_t i) { return i; },
                          [](double d) { return saturating_int(d); },
                          [](const std::string& s) -> int64_t {
                              int64_t i = 0;
                              double d = 0.0;
                              // Whole integers are tried first because a detour through double
                              // would round large ones. Text too big for an integer still parses
                              // as a float: "9223372036854775808" ends at the largest int64_t, and
                              // "3.9" gives 3.
                              if (parse_whole_int(s, i)) return i;
                              if (parse_whole_float(s, d)) return saturating_int(d);
                              return 0;
                          },
                          [](const auto&) -> int64_t { return 0; },
                      },
                      _value);
}

double Variant::to_float() const {
    return std::visit(Overload{
                          [](bool b) { return b ? 1.0 : 0.0; },
                          [](int64_t i) { return static_cast<double>(i); },
                          [](double d) { return d; },
                          [](const std::string& s) {
                              double d = 0.0;
                              // Text that is not wholly a number gives 0, and so does one too
                              // large for a double, such as "1e999".
                              return parse_whole_float(s, d) ? d : 0.0;
                          },
                          [](const auto&) { return 0.0; },
                      },
                      _value);
}

// Text at the top level comes out bare, but inside arrays and dictionaries it goes through
// nested_text, which calls back here for other types. So the string a gives a, while an array
// holding it gives ["a"].
std::string Variant::to_string() const {
    return std::visit(
        Overload{
            [](std::monostate) -> std::string { return "null"; },
            [](bool b) -> std::string { return b ? "true" : "false"; },
            [](int64_t i) { return std::to_string(i); },
            [](double d) { return format_float(d); },
            [](const std::string& s) { return s; },
            [](const Vector2i& v) { return pair_text(std::to_string(v.x), std::to_string(v.y)); },
            [](const Vector2& v) { return pair_text(format_float(v.x), format_float(v.y)); },
            [](const Array& a) {
                std::string out = "[";
                for (size_t i = 0; i < a.size(); ++i) {
                    if (i) out += ", ";
                    out += nested_text(a[i]);
                }
                out += ']';
                return out;
            },
            [](const Dictionary& d) {
                std::string out = "{";
                bool first = true;
                // Entries appear in insertion order, so two equal dictionaries can give different
                // text.
                for (const DictionaryEntry& e : d) {
                    if (!first) out += ", ";
                    first = false;
                    out += nested_text(e.key);
                    out += ": ";
                    out += nested_text(e.value);
                }
                out += '}';
                return out;
            },
            [](const ByteArray& b) {
                std::string out = "[";
                for (size_t i = 0; i < b.size(); ++i) {
                    if (i) out += ", ";
                    out += std::to_string(b[i]);
                }
                out += ']';
                return out;
            },
        },
        _value);
}

bool Variant::operator==(const Variant& other) const {
    // Types must match as well as values, and floats follow the usual rule that NaN differs from
    // itself.
    return _value == other._value;
}

// Writes the shortest text that reads back as the same double, and makes sure it looks like a
// float, so 5.0 does not read as the integer 5.
std::string format_float(double value) {
    // Handled first, since the steps below would turn "inf" into "inf.0".
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    if (text.find('.') != std::string::npos) return text;
    size_t e = text.find('e');
    // Without a point or an exponent the text is a bare whole number: "5" becomes "5.0".
    if (e == std::string::npos) return text + ".0";
    // With an exponent, the fraction must go before it: "1e+20" becomes "1.0e+20".
    return text.substr(0, e) + ".0" + text.substr(e);
}

}  // namespace vellomar::platform
