// Configuration files: ordered sections and keys, the typed-literal writer and a bounded parser.
#include "platform/config_file.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace vellomar::platform {

namespace {

// The ranges are spelled out in ASCII, so the locale plays no part and the bytes of a non-ASCII
// letter do not count. A name holding such a letter therefore needs quotes, both when written and
// when read.
bool is_word_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Decides whether a name can stand without quotes. _parse_name reads bare names with the same
// is_word_char, so the two must change together or written names would no longer read back. An
// empty name is not plain: with no characters to read, the parser would fail on it.
bool is_plain_word(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (!is_word_char(c)) return false;
    }
    return true;
}

// Returns -1 for anything but a hex digit. Callers test for a negative result before using it, so
// bad digits are refused rather than mixed into the number.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Picks one to four bytes by the size of the code point: the lead byte carries the top bits and
// each following byte six more. For example 0xE9 gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
// Surrogates are not checked here; _parse_string joins or refuses them before calling.
void append_utf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Escapes whatever would end the string or break the line, so a quoted string stays on one line.
// Each escape used here must be one that _parse_string knows, since it refuses unknown ones.
void encode_string(std::string& out, std::string_view text) {
    static const char* HEX = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        // Unsigned, so that bytes from 0x80 up compare as large numbers. As a negative char they
        // would pass the byte < 0x20 test and index HEX out of its range.
        auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    out += "\\u00";
                    out += HEX[byte >> 4];
                    out += HEX[byte & 0xF];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void encode_name(std::string& out, std::string_view name) {
    if (is_plain_word(name)) {
        out += name;
    } else {
        encode_string(out, name);
    }
}

// Writes the literal that Parser::parse_value reads back, calling itself for the items of arrays
// and dictionaries. It adds no line breaks between items, so a container stays on its key's line.
void encode_value(std::string& out, const Variant& value) {
    static const char* HEX = "0123456789abcdef";
    switch (value.type()) {
        case Variant::Type::NIL:
            out += "null";
            break;
        case Variant::Type::BOOL:
            out += value.as_bool() ? "true" : "false";
            break;
        case Variant::Type::INT:
            out += std::to_string(value.as_int());
            break;
        case Variant::Type::FLOAT:
            out += format_float(value.as_float());
            break;
        case Variant::Type::STRING:
            encode_string(out, value.string());
            break;
        case Variant::Type::VECTOR2I: {
            Vector2i v = value.as_vector2i();
            out += "Vector2i(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")";
            break;
        }
        case Variant::Type::VECTOR2: {
            Vector2 v = value.as_vector2();
            out += "Vector2(" + format_float(v.x) + ", " + format_float(v.y) + ")";
            break;
        }
        case Variant::Type::ARRAY: {
            out += '[';
            bool first = true;
            for (const Variant& item : value.array()) {
                if (!first) out += ", ";
                first = false;
                encode_value(out, item);
            }
            out += ']';
            break;
        }
        case Variant::Type::DICTIONARY: {
            out += '{';
            bool first = true;
            for (const DictionaryEntry& e : value.dictionary()) {
                if (!first) out += ", ";
                first = false;
                // Keys go through the same writer as values, so a string key is quoted and an
                // integer key is not, and the reader can tell 1 from "1".
                encode_value(out, e.key);
                out += ": ";
                encode_value(out, e.value);
            }
            out += '}';
            break;
        }
        case Variant::Type::BYTE_ARRAY: {
            out += "Bytes(";
            // Two digits per byte with no separators, high half first: 0x0A becomes 0a.
            // _parse_bytes relies on this fixed width and accepts no spaces between pairs.
            for (uint8_t b : value.byte_array()) {
                out += HEX[b >> 4];
                out += HEX[b & 0xF];
            }
            out += ')';
            break;
        }
    }
}

// A recursive-descent reader over the whole text. Nesting is capped at MAX_DEPTH and the number
// of values at MAX_VALUES, so the stack and the memory it builds stay bounded by the input.
class Parser {
  public:
    explicit Parser(std::string_view text) : _text(text) {}

    // The line of the first failure, counted from 1, or 0 while nothing has failed.
    int line() const { return _error_line; }
    const std::string& error() const { return _error; }

    // Hands each section name and each key with its value on as it is read.
    template <class OnSection, class OnKey>
    bool parse_document(OnSection&& on_section, OnKey&& on_key) {
        if (_text.size() > ConfigFile::MAX_TEXT_BYTES) return _fail("file too large");
        // Steps over a UTF-8 byte order mark. Its bytes are not word characters, so the first line
        // would otherwise fail with "expected a name".
        if (_text.substr(0, 3) == "\xEF\xBB\xBF") _pos = 3;
        bool in_section = false;
        while (true) {
            _skip_blank_lines();
            if (_at_end()) return true;
            if (_peek() == '[') {
                ++_pos;
                _skip_inline_space();
                std::string name;
                if (!_parse_name(name)) return false;
                _skip_inline_space();
                if (!_consume(']')) return _fail("expected ']' after a section name");
                if (!_end_of_line()) return false;
                // Called only once the whole header line has been accepted. Sections and keys
                // handed on before a later error are not taken back, so the receiver must be ready
                // to drop them.
                on_section(std::move(name));
                in_section = true;
                continue;
            }
            std::string key;
            if (!_parse_name(key)) return false;
            // Guarantees that on_section has run before the first on_key. ConfigFile::parse
            // depends on this, as it has no section to store into until then.
            if (!in_section) return _fail("key outside a section");
            _skip_inline_space();
            if (!_consume('=')) return _fail("expected '=' after a key");
            _skip_inline_space();
            Variant value;
            if (!parse_value(value, 0)) return false;
            if (!_end_of_line()) return false;
            on_key(std::move(key), std::move(value));
        }
    }

    // Chooses the reader from the first character alone, without skipping space first; callers do
    // that. The outermost value has depth 0, so one at depth MAX_DEPTH is still accepted and the
    // next level down is refused.
    bool parse_value(Variant& out, int depth) {
        if (depth > ConfigFile::MAX_DEPTH) return _fail("values nested too deeply");
        // Counts nested items and dictionary keys as well as the containers themselves, over the
        // parser's whole life: [1, 2] uses up three.
        if (++_values > ConfigFile::MAX_VALUES) return _fail("too many values");
        if (_at_end()) return _fail("expected a value");
        char c = _peek();
        if (c == '"') {
            std::string text;
            if (!_parse_string(text)) return false;
            out = std::move(text);
            return true;
        }
        if (c == '[') return _parse_array(out, depth);
        if (c == '{') return _parse_dictionary(out, depth);
        if (c == '-' || (c >= '0' && c <= '9')) return _parse_number(out);
        // Must come after the number test, because digits are word characters too.
        if (is_word_char(c)) return _parse_word_value(out, depth);
        return _fail("expected a value");
    }

    // Lets a caller that reads a single value make sure nothing follows it. Spaces and newlines
    // may trail, but a comment counts as text.
    bool at_end_after_space() {
        _skip_space();
        return _at_end();
    }

  private:
    // Returns false so that callers can fail in one statement. Only the first message and its line
    // are kept, so an outer reader that fails afterwards cannot hide the actual cause.
    bool _fail(const char* message) {
        if (_error.empty()) {
            _error = message;
            _error_line = _line;
        }
        return false;
    }

    bool _at_end() const { return _pos >= _text.size(); }
    // Does no bounds check: test _at_end() first.
    char _peek() const { return _text[_pos]; }
    // Moves on only when the character matches and leaves the position alone otherwise, so it also
    // serves to test for optional characters.
    bool _consume(char c) {
        if (_at_end() || _text[_pos] != c) return false;
        ++_pos;
        return true;
    }

    // Carriage returns count as space, so lines ending in \r\n read like those ending in \n.
    // Newlines are left for _end_of_line, which needs to see them.
    void _skip_inline_space() {
        while (!_at_end() && (_peek() == ' ' || _peek() == '\t' || _peek() == '\r')) ++_pos;
    }

    // Used between the parts of arrays, dictionaries and vectors, which may thus spread over
    // several lines. It counts the newlines it passes to keep error lines right. Comments are not
    // skipped here, so one inside an array is an error.
    void _skip_space() {
        while (!_at_end()) {
            char c = _peek();
            if (c == '\n') {
                ++_line;
            } else if (c != ' ' && c != '\t' && c != '\r') {
                return;
            }
            ++_pos;
        }
    }

    // Stops in front of the newline, leaving it to the caller to consume and count.
    void _skip_comment() {
        while (!_at_end() && _peek() != '\n') ++_pos;
    }

    void _skip_blank_lines() {
        while (true) {
            _skip_space();
            if (!_at_end() && (_peek() == ';' || _peek() == '#')) {
                _skip_comment();
                continue;
            }
            return;
        }
    }

    // Allows only space and a comment after a header or value, which keeps to one entry per line:
    // "a=1 b=2" fails at the b. The end of the text serves as a line end, so the last line needs
    // no newline.
    bool _end_of_line() {
        _skip_inline_space();
        if (!_at_end() && (_peek() == ';' || _peek() == '#')) _skip_comment();
        if (_at_end()) return true;
        if (_peek() != '\n') return _fail("unexpected text after a value");
        ++_pos;
        ++_line;
        return true;
    }

    // Reads a quoted string or a run of word characters. Bare names are taken literally, so true
    // or 12 works as a key even though it would be a boolean or a number as a value.
    bool _parse_name(std::string& out) {
        if (_at_end()) return _fail("expected a name");
        if (_peek() == '"') return _parse_string(out);
        size_t start = _pos;
        while (!_at_end() && is_word_char(_peek())) ++_pos;
        if (_pos == start) return _fail("expected a name");
        out.assign(_text.substr(start, _pos - start));
        return true;
    }

    bool _parse_hex4(uint32_t& out) {
        if (_text.size() - _pos < 4) return _fail("short \\u escape");
        out = 0;
        for (int i = 0; i < 4; ++i) {
            int h = hex_value(_text[_pos + i]);
            if (h < 0) return _fail("bad \\u escape");
            out = out * 16 + static_cast<uint32_t>(h);
        }
        _pos += 4;
        return true;
    }

    // Expects the position to be on the opening quote; the caller has already seen it. Characters
    // are appended to out as they are read, so out holds a partial string after a failure.
    bool _parse_string(std::string& out) {
        ++_pos;  // the opening quote
        while (true) {
            if (_at_end()) return _fail("unterminated string");
            char c = _text[_pos++];
            if (c == '"') return true;
            // A raw newline is accepted inside quotes, though the writer escapes its own, so it
            // has to be counted here.
            if (c == '\n') ++_line;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (_at_end()) return _fail("unterminated string");
            char e = _text[_pos++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    uint32_t code = 0;
                    if (!_parse_hex4(code)) return false;
                    if (code >= 0xDC00 && code <= 0xDFFF) return _fail("lone low surrogate");
                    if (code >= 0xD800 && code <= 0xDBFF) {
                        uint32_t low = 0;
                        if (_text.substr(_pos, 2) != "\\u") return _fail("lone high surrogate");
                        _pos += 2;
                        if (!_parse_hex4(low)) return false;
                        if (low < 0xDC00 || low > 0xDFFF) return _fail("lone high surrogate");
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    }
                    append_utf8(out, code);
                    break;
                }
                default:
                    return _fail("unknown escape in a string");
            }
        }
    }

    bool _parse_array(Variant& out, int depth) {
        ++_pos;
        Array items;
        _skip_space();
        // The empty array is handled before the loop, since the loop demands a value on each
        // round. For the same reason a trailing comma, as in [1, 2,], is an error.
        if (_consume(']')) {
            out = std::move(items);
            return true;
        }
        while (true) {
            _skip_space();
            Variant item;
            // The depth grows by one per container, which is what makes the cap in parse_value
            // limit this recursion.
            if (!parse_value(item, depth + 1)) return false;
            items.push_back(std::move(item));
            _skip_space();
            if (_consume(',')) continue;
            if (_consume(']')) break;
            return _fail("expected ',' or ']' in an array");
        }
        out = std::move(items);
        return true;
    }

    bool _parse_dictionary(Variant& out, int depth) {
        ++_pos;
        Dictionary entries;
        _skip_space();
        if (_consume('}')) {
            out = std::move(entries);
            return true;
        }
        while (true) {
            _skip_space();
            Variant key;
            // A key may be any value, not just a string, and both key and value sit one level
            // deeper than the dictionary.
            if (!parse_value(key, depth + 1)) return false;
            _skip_space();
            if (!_consume(':')) return _fail("expected ':' after a dictionary key");
            _skip_space();
            Variant value;
            if (!parse_value(value, depth + 1)) return false;
            entries.set(key, std::move(value));
            _skip_space();
            if (_consume(',')) continue;
            if (_consume('}')) break;
            return _fail("expected ',' or '}' in a dictionary");
        }
        out = std::move(entries);
        return true;
    }

    // Scans the text by the rules of the format first and converts afterwards. A dot or an
    // exponent makes a float: 3 is an integer, while 3.0 and 3e0 are floats. Digits are required
    // on both sides of a dot, so "1." and ".5" are refused.
    bool _parse_number(Variant& out) {
        size_t start = _pos;
        bool negative = _consume('-');
        // The sign leads here rather than to _parse_word_value, so negative infinity needs its own
        // case. The check on the next character keeps a longer word such as -info from passing as
        // -inf.
        if (negative && _text.substr(_pos, 3) == "inf" &&
            (_pos + 3 >= _text.size() || !is_word_char(_text[_pos + 3]))) {
            _pos += 3;
            out = -std::numeric_limits<double>::infinity();
            return true;
        }
        auto digits = [&] {
            size_t from = _pos;
            while (!_at_end() && _peek() >= '0' && _peek() <= '9') ++_pos;
            return _pos > from;
        };
        if (!digits()) return _fail("bad number");
        bool is_float = false;
        if (_consume('.')) {
            is_float = true;
            if (!digits()) return _fail("bad number");
        }
        if (!_at_end() && (_peek() == 'e' || _peek() == 'E')) {
            is_float = true;
            ++_pos;
            // Takes at most one sign; a second one is then caught by the missing digits.
            if (!_consume('+')) _consume('-');
            if (!digits()) return _fail("bad number");
        }
        const char* first = _text.data() + start;
        const char* last = _text.data() + _pos;
        if (is_float) {
            double d = 0.0;
            auto [end, ec] = std::from_chars(first, last, d);
            // The conversion must use up exactly the scanned text. A number too large for a
            // double, such as 1e999, is an error rather than infinity.
            if (ec != std::errc() || end != last) return _fail("float out of range");
            out = d;
        } else {
            int64_t i = 0;
            auto [end, ec] = std::from_chars(first, last, i);
            // Integers past the 64-bit range fail instead of turning into floats and losing
            // digits: 9223372036854775807 is read, one more is not.
            if (ec != std::errc() || end != last) return _fail("integer out of range");
            out = i;
        }
        return true;
    }

    // Reads one component with the space around it. Components bypass parse_value, so they do not
    // count towards MAX_VALUES.
    bool _parse_number_in_vector(double& real, int64_t& integer, bool& is_int) {
        Variant v;
        _skip_space();
        if (_at_end()) return _fail("expected a number");
        // Lets inf and nan through as components. The word null gets in the same way and is turned
        // away by the is_number() test below.
        if (_peek() == 'i' || _peek() == 'n') {
            if (!_parse_word_value(v, 0)) return false;
        } else if (!_parse_number(v)) {
            return false;
        }
        if (!v.is_number()) return _fail("expected a number");
        is_int = v.is_int();
        integer = v.as_int();
        real = v.as_number();
        _skip_space();
        return true;
    }

    // Expects the bracket directly after the name, with no space. Both forms of each component are
    // kept until it is clear which kind of vector is wanted.
    bool _parse_vector(Variant& out, bool integer_vector) {
        if (!_consume('(')) return _fail("expected '(' after a vector name");
        double rx = 0, ry = 0;
        int64_t ix = 0, iy = 0;
        bool x_int = false, y_int = false;
        if (!_parse_number_in_vector(rx, ix, x_int)) return false;
        if (!_consume(',')) return _fail("expected ',' between vector components");
        if (!_parse_number_in_vector(ry, iy, y_int)) return false;
        if (!_consume(')')) return _fail("expected ')' after a vector");
        if (integer_vector) {
            // Vector2i(1.0, 2) is refused rather than rounded, while Vector2(1, 2) is fine because
            // integers convert to reals.
            if (!x_int || !y_int) return _fail("Vector2i needs integer components");
            out = Vector2i(ix, iy);
        } else {
            out = Vector2(rx, ry);
        }
        return true;
    }

    bool _parse_bytes(Variant& out) {
        if (!_consume('(')) return _fail("expected '(' after Bytes");
        ByteArray bytes;
        while (!_at_end() && _peek() != ')') {
            // Digits are taken in pairs, so an odd count fails: in Bytes(abc) the second pair
            // would be "c)", and the bracket is no hex digit. Bytes() gives an empty array.
            if (_text.size() - _pos < 2) return _fail("bad byte array");
            int hi = hex_value(_text[_pos]);
            int lo = hex_value(_text[_pos + 1]);
            if (hi < 0 || lo < 0) return _fail("bad byte array");
            bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
            _pos += 2;
        }
        if (!_consume(')')) return _fail("unterminated byte array");
        out = std::move(bytes);
        return true;
    }

    // Takes the whole run of word characters before comparing, so "trueish" is an unknown word
    // rather than true with something after it, and Vector2i is not mistaken for Vector2. Case
    // matters.
    bool _parse_word_value(Variant& out, int depth) {
        size_t start = _pos;
        while (!_at_end() && is_word_char(_peek())) ++_pos;
        std::string_view word = _text.substr(start, _pos - start);
        if (word == "true") {
            out = true;
        } else if (word == "false") {
            out = false;
        } else if (word == "null") {
            out = Variant();
        } else if (word == "inf") {
            out = std::numeric_limits<double>::infinity();
        } else if (word == "nan") {
            out = std::numeric_limits<double>::quiet_NaN();
        } else if (word == "Vector2i") {
            return _parse_vector(out, true);
        } else if (word == "Vector2") {
            return _parse_vector(out, false);
        } else if (word == "Bytes") {
            return _parse_bytes(out);
        } else {
            return _fail("unknown word where a value belongs");
        }
        return true;
    }

    // A view, not a copy: the text must outlive the parser.
    std::string_view _text;
    size_t _pos = 0;
    int _line = 1;
    size_t _values = 0;
    std::string _error;
    int _error_line = 0;
};

}  // namespace

std::string encode_config_value(const Variant& value) {
    std::string out;
    encode_value(out, value);
    return out;
}

// Reads exactly one value, starting at the first character, as leading space is not skipped. The
// result is built aside, so out keeps its old value when this returns false.
bool decode_config_value(std::string_view text, Variant& out) {
    if (text.size() > ConfigFile::MAX_TEXT_BYTES) return false;
    Parser parser(text);
    Variant value;
    if (!parser.parse_value(value, 0) || !parser.at_end_after_space()) return false;
    out = std::move(value);
    return true;
}

ConfigFile::Section* ConfigFile::_section(const std::string& name) {
    auto it = _section_index.find(name);
    return it == _section_index.end() ? nullptr : &_sections[it->second];
}

const ConfigFile::Section* ConfigFile::_section(const std::string& name) const {
    auto it = _section_index.find(name);
    return it == _section_index.end() ? nullptr : &_sections[it->second];
}

// Returns the existing section when there is one, which is how a section met twice merges into its
// first place. The position is noted before the push, when the size still equals the index of the
// new element.
ConfigFile::Section& ConfigFile::_add_section(const std::string& name) {
    if (Section* s = _section(name)) return *s;
    _section_index.emplace(name, _sections.size());
    _sections.push_back({name, {}, {}});
    return _sections.back();
}

namespace {

// Sections with fewer keys are searched one by one and have no slots. The table is built when the
// eighth key arrives.
constexpr size_t INDEX_FROM = 8;

uint32_t key_hash(std::string_view key) {
    // 32 bits of FNV-1a: enough to tell keys apart in a probe, cheap on short names.
    uint32_t h = 2166136261u;
    // The cast keeps bytes from 0x80 up from being sign-extended, which would make the hash depend
    // on whether char is signed.
    for (char c : key) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

}  // namespace

// Finds the slot that holds the key, or the free slot where it would go, by stepping on from the
// hashed start and wrapping round. It needs a table whose size is a power of two, for the mask,
// and at least one free slot, or a search for an absent key would never end.
size_t ConfigFile::Section::_slot(std::string_view key, uint32_t hash) const {
    const size_t mask = slots.size() - 1;
    for (size_t at = (hash * 2654435769u) & mask;; at = (at + 1) & mask) {
        const auto& [position, stored] = slots[at];
        // Slots hold the key's position plus one, so 0 can mean free. Comparing the stored hashes
        // first avoids most string compares; the key itself still decides, since different keys
        // can share a hash.
        if (position == 0 || (stored == hash && keys[position - 1].first == key)) return at;
    }
}

// Builds the table afresh from keys, at most half full: 8 keys ask for at least 18 slots and get
// 32. The start slot must be worked out exactly as in _slot, or stored keys would not be found
// again.
void ConfigFile::Section::_rebuild() {
    size_t capacity = 16;
    while (capacity < keys.size() * 2 + 2) capacity *= 2;
    slots.assign(capacity, {0, 0});
    const size_t mask = capacity - 1;
    for (size_t i = 0; i < keys.size(); ++i) {
        const uint32_t hash = key_hash(keys[i].first);
        size_t at = (hash * 2654435769u) & mask;
        while (slots[at].first != 0) at = (at + 1) & mask;
        slots[at] = {static_cast<uint32_t>(i + 1), hash};
    }
}

// Returns a pointer into the section's own storage, so do not keep it across a later set().
const Variant* ConfigFile::Section::find(std::string_view key) const {
    if (slots.empty()) {
        for (const auto& [k, v] : keys) {
            if (k == key) return &v;
        }
        return nullptr;
    }
    const uint32_t position = slots[_slot(key, key_hash(key))].first;
    return position == 0 ? nullptr : &keys[position - 1].second;
}

// Replaces the value of a known key in place, so the key keeps its position in the written file; a
// new key goes to the end.
void ConfigFile::Section::set(std::string&& key, Variant&& value) {
    if (slots.empty()) {
        for (auto& [k, v] : keys) {
            if (k == key) {
                v = std::move(value);
                return;
            }
        }
        keys.emplace_back(std::move(key), std::move(value));
        if (keys.size() >= INDEX_FROM) _rebuild();
        return;
    }
    // The hash and the slot must be found before the key is moved into keys, as its text is gone
    // afterwards.
    const uint32_t hash = key_hash(key);
    const size_t at = _slot(key, hash);
    if (slots[at].first != 0) {
        keys[slots[at].first - 1].second = std::move(value);
        return;
    }
    keys.emplace_back(std::move(key), std::move(value));
    // Grows the table before it gets more than half full, which also keeps the free slot _slot
    // needs. With 32 slots the fifteenth key still fits (16 * 2 = 32), and the sixteenth triggers
    // a rebuild to 64.
    if ((keys.size() + 1) * 2 > slots.size()) {
        _rebuild();
    } else {
        // The slot found before the append is still right, since the table itself has not changed.
        // After the append, keys.size() is the new key's position plus one.
        slots[at] = {static_cast<uint32_t>(keys.size()), hash};
    }
}

void ConfigFile::set_value(const std::string& section, const std::string& key, Variant value) {
    _add_section(section).set(std::string(key), std::move(value));
}

const Variant* ConfigFile::find_value(const std::string& section, const std::string& key) const {
    const Section* s = _section(section);
    return s ? s->find(key) : nullptr;
}

// Hands back a copy. The fallback stands in only for a missing section or key: a key stored as
// null gives null.
Variant ConfigFile::get_value(const std::string& section, const std::string& key,
                              const Variant& fallback) const {
    const Variant* v = find_value(section, key);
    return v ? *v : fallback;
}

bool ConfigFile::has_section(const std::string& section) const {
    return _section(section) != nullptr;
}

bool ConfigFile::has_section_key(const std::string& section, const std::string& key) const {
    return find_value(section, key) != nullptr;
}

std::vector<std::string> ConfigFile::sections() const {
    std::vector<std::string> out;
    for (const Section& s : _sections) out.push_back(s.name);
    return out;
}

std::vector<std::string> ConfigFile::section_keys(const std::string& section) const {
    std::vector<std::string> out;
    if (const Section* s = _section(section)) {
        for (const auto& [k, v] : s->keys) out.push_back(k);
    }
    return out;
}

// Writes sections and keys in stored order with a blank line between sections, so the same
// contents give the same text. A section without keys still gets its header and survives a round
// trip.
std::string ConfigFile::to_text() const {
    std::string out;
    for (size_t i = 0; i < _sections.size(); ++i) {
        if (i) out += '\n';
        out += '[';
        encode_name(out, _sections[i].name);
        out += "]\n";
        for (const auto& [key, value] : _sections[i].keys) {
            encode_name(out, key);
            out += '=';
            encode_value(out, value);
            out += '\n';
        }
    }
    return out;
}

ConfigResult ConfigFile::parse(std::string_view text) {
    // Read straight into a new file; a section or key met twice merges into its first place,
    // the later value winning.
    ConfigFile parsed;
    // Set afresh at each header, because adding a section may move the ones already stored. No
    // section is added between one header and the next, so the pointer holds for the keys in
    // between.
    Section* current = nullptr;
    Parser parser(text);
    const bool read =
        parser.parse_document([&](std::string&& name) { current = &parsed._add_section(name); },
                              [&](std::string&& key, Variant&& value) {
                                  current->set(std::move(key), std::move(value));
                              });
    // Returns before the move, so a malformed text leaves the present contents as they were.
    if (!read) return ConfigResult{ConfigStatus::MALFORMED, parser.line(), parser.error()};
    *this = std::move(parsed);
    return ConfigResult{};
}

// Absent, unreadable and malformed files are reported apart, so a caller can treat a first start
// differently from a damaged file. In each of these cases the present contents stay untouched.
ConfigResult ConfigFile::load(UserFiles& files, const std::string& name) {
    ReadResult read = files.read_text(name, MAX_TEXT_BYTES);
    switch (read.status) {
        case ReadStatus::OK:
            return parse(read.data);
        case ReadStatus::ABSENT:
            return ConfigResult{ConfigStatus::ABSENT, 0, "file absent"};
        case ReadStatus::UNREADABLE:
            return ConfigResult{ConfigStatus::UNREADABLE, 0, "file unreadable"};
        // Reported as malformed, the same status parse() gives for a text over this limit.
        case ReadStatus::TOO_LARGE:
            return ConfigResult{ConfigStatus::MALFORMED, 0, "file too large"};
    }
    return ConfigResult{ConfigStatus::UNREADABLE, 0, "file unreadable"};
}

// The whole text is built first and handed over in a single write; the result is whatever
// write_text reports.
bool ConfigFile::save(UserFiles& files, const std::string& name) const {
    return files.write_text(name, to_text());
}

}  // namespace vellomar::platform
