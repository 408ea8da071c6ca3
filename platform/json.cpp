// JSON over nlohmann-json: a SAX builder straight into Variant, and writers for both layouts.
#include "platform/json.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

namespace vellomar::platform {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Builds the Variant as the parser reads, so no intermediate tree is made and nesting can be
// refused at the depth limit before anything deep exists.
class VariantBuilder : public nlohmann::json_sax<Json> {
  public:
    // Filled only when the outermost value is complete, so it stays empty while containers are
    // open.
    std::optional<Variant> root;

    bool null() override { return _put(Variant()); }
    bool boolean(bool value) override { return _put(value); }
    bool number_integer(number_integer_t value) override { return _put(int64_t(value)); }
    // The parser sends integers without a minus sign here. Those up to 9223372036854775807 stay
    // integers; 9223372036854775808 and above become doubles and may lose their low digits.
    bool number_unsigned(number_unsigned_t value) override {
        if (value <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            return _put(static_cast<int64_t>(value));
        }
        return _put(static_cast<double>(value));
    }
    bool number_float(number_float_t value, const string_t&) override {
        return _put(static_cast<double>(value));
    }
    bool string(string_t& value) override { return _put(std::move(value)); }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return _open(Dictionary()); }
    // Remembers the key for the value that follows; _put() uses it once that value is complete,
    // which for a container is at its end.
    bool key(string_t& value) override {
        _keys.back() = std::move(value);
        return true;
    }
    bool end_object() override { return _close(); }
    bool start_array(std::size_t) override { return _open(Array()); }
    bool end_array() override { return _close(); }
    // Returning false stops the parse. The position and message are dropped, so callers learn only
    // that it failed.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  private:
    // Places a finished value: as the root when nothing is open, otherwise at the end of the open
    // array or under the open dictionary's current key.
    bool _put(Variant value) {
        if (_stack.empty()) {
            root = std::move(value);
            return true;
        }
        Variant& top = _stack.back();
        if (Array* a = top.array_if()) {
            a->push_back(std::move(value));
        } else {
            top.dictionary().set(_keys.back(), std::move(value));
        }
        return true;
    }
    bool _open(Variant container) {
        // Counts the containers already open, so JSON_MAX_DEPTH nested levels are accepted and the
        // next one ends the parse.
        if (static_cast<int>(_stack.size()) >= JSON_MAX_DEPTH) return false;
        _stack.push_back(std::move(container));
        _keys.emplace_back();
        return true;
    }
    bool _close() {
        // A container joins its parent only when it closes. It must be off both stacks before
        // _put() runs, so that the top of each is the parent and the parent's own key.
        Variant done = std::move(_stack.back());
        _stack.pop_back();
        _keys.pop_back();
        return _put(std::move(done));
    }

    std::vector<Variant> _stack;
    // Runs parallel to _stack with one slot per open container; an array's slot stays unused.
    std::vector<std::string> _keys;
};

// J decides the key order: ordered_json keeps the dictionary's order, while json sorts keys.
template <class J>
J to_tree(const Variant& value) {
    switch (value.type()) {
        case Variant::Type::NIL:
            return J(nullptr);
        case Variant::Type::BOOL:
            return J(value.as_bool());
        case Variant::Type::INT:
            return J(value.as_int());
        case Variant::Type::FLOAT: {
            double d = value.as_float();
            // JSON has no NaN or infinity, so they are written as null.
            return std::isfinite(d) ? J(d) : J(nullptr);
        }
        case Variant::Type::STRING:
            return J(value.string());
        case Variant::Type::VECTOR2I:
        case Variant::Type::VECTOR2:
            return J(value.to_string());
        case Variant::Type::ARRAY: {
            J out = J::array();
            for (const Variant& item : value.array()) out.push_back(to_tree<J>(item));
            return out;
        }
        case Variant::Type::DICTIONARY: {
            J out = J::object();
            for (const DictionaryEntry& e : value.dictionary()) {
                // JSON keys must be strings, so other keys are written as their text. If two keys
                // have the same text, the later entry's value replaces the earlier one.
                std::string key = e.key.is_string() ? e.key.string() : e.key.to_string();
                out[key] = to_tree<J>(e.value);
            }
            return out;
        }
        case Variant::Type::BYTE_ARRAY: {
            J out = J::array();
            // Bytes become plain numbers, so 0xff is written as 255, and reading the text back
            // gives an ordinary array of integers.
            for (uint8_t b : value.byte_array()) out.push_back(int64_t(b));
            return out;
        }
    }
    return J(nullptr);
}

}  // namespace

std::optional<Variant> parse_json(std::string_view text) {
    VariantBuilder builder;
    try {
        if (!Json::sax_parse(text.begin(), text.end(), &builder)) return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // The text "null" gives an optional holding a nil Variant, which is different from the empty
    // optional of a failed parse.
    return std::move(builder.root);
}

std::string to_json(const Variant& value) {
    // An indent of -1 puts everything on one line. Non-ASCII text stays as UTF-8, and invalid
    // bytes are replaced with U+FFFD where dump() would otherwise throw.
    return to_tree<OrderedJson>(value).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string to_json_indented(const Variant& value) {
    // Sorted keys and an indent of two spaces make the output independent of the order in which
    // entries were added.
    return to_tree<Json>(value).dump(2, ' ', false, Json::error_handler_t::replace);
}

}  // namespace vellomar::platform
