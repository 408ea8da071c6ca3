/*
 * Turns control strings into ids and back by walking the same two tables: whole names first, then
 * prefixes followed by a number. A name added to the header's list reaches both directions, while
 * a new numbered family needs its own row here.
 */
#include "frontends/classic/control_id.h"

#include <charconv>

namespace vellomar::classic {

namespace {

struct Named {
    ControlKind kind;
    std::string_view name;
};

constexpr Named FIXED[] = {
#define VELLOMAR_CLASSIC_CONTROL_NAME(kind, name) {ControlKind::kind, name},
    VELLOMAR_CLASSIC_CONTROLS(VELLOMAR_CLASSIC_CONTROL_NAME)
#undef VELLOMAR_CLASSIC_CONTROL_NAME
};

constexpr Named FAMILIES[] = {
    {ControlKind::Chapter, "chapter_"},
    {ControlKind::Level, "level_"},
    {ControlKind::ShapeForm, "shape_form_"},
};

}  // namespace

std::optional<ControlId> ControlId::parse(std::string_view text) {
    // Whole names go first because "chapter_home" also starts with "chapter_" and would be refused
    // there for having no number.
    for (const Named& n : FIXED)
        if (n.name == text) return ControlId{n.kind};
    for (const Named& f : FAMILIES) {
        if (!text.starts_with(f.name)) continue;
        const std::string_view digits = text.substr(f.name.size());
        int number = -1;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), number);
        // "level_12" gives 12; "level_", "level_2x", "level_-1" and a number too big for int give
        // nothing.
        if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() ||
            number < 0)
            return std::nullopt;
        return ControlId{f.kind, number};
    }
    return std::nullopt;
}

std::string ControlId::name() const {
    for (const Named& n : FIXED)
        if (n.kind == kind) return std::string(n.name);
    for (const Named& f : FAMILIES)
        if (f.kind == kind) return std::string(f.name) + std::to_string(number);
    return {};
}

}  // namespace vellomar::classic
