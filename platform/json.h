// JSON text to and from Variant over nlohmann-json: objects, arrays, integers and text kept apart.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/variant.h"

namespace vellomar::platform {

// Nesting deeper than this is refused rather than built.
constexpr int JSON_MAX_DEPTH = 256;

// Objects become dictionaries in the text's order (a repeated key keeps its first place and its
// last value), integers become ints (those beyond 64 bits become floats), numbers with a point or
// an exponent become floats, and null, booleans and text keep their kind. nullopt when the text
// is not one JSON value; no error text is given, so no reply body ever reaches a log through it.
std::optional<Variant> parse_json(std::string_view text);

// Compact text in the dictionaries' own order: {"a":1,"b":[true,null]}.
std::string to_json(const Variant& value);
// Two spaces per level and object keys in sorted order (byte order), for reports people read.
std::string to_json_indented(const Variant& value);

// What has no JSON form: floats that are not finite become null; vectors become their text
// "(x, y)"; byte arrays become arrays of numbers; dictionary keys that are not text use their
// text form. Invalid UTF-8 in text is replaced by U+FFFD.

}  // namespace vellomar::platform
