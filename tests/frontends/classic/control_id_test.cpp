// Control ids: every string a screen builds reads into one id and back to the same string, and
// strings no control goes by read into nothing.
#include "frontends/classic/control_id.h"

#include <gtest/gtest.h>

#include <set>

namespace vc = vellomar::classic;

TEST(ClassicControlId, NamesReadIntoIdsAndBack) {
    // "chapter_next" and "chapter_next_chapter" start like the numbered "chapter_1", so matching
    // the prefix alone cannot tell them apart.
    const char* names[] = {"play",         "back",        "settings",     "chapter_next_chapter",
                           "chapter_next", "shape_shift", "shape_cancel", "text",
                           "level_0",      "level_179",   "chapter_1",    "chapter_18",
                           "shape_form_4"};
    std::set<vc::ControlId> seen;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::optional<vc::ControlId> id = vc::ControlId::parse(name);
        // Fatal, because the lines below dereference the id.
        ASSERT_TRUE(id.has_value());
        EXPECT_EQ(id->name(), name);
        EXPECT_TRUE(seen.insert(*id).second) << "two names share an id";
    }
    // The round trip would also pass with a wrong kind or number, so the parts are checked
    // directly.
    EXPECT_EQ(vc::ControlId::parse("level_12")->kind, vc::ControlKind::Level);
    EXPECT_EQ(vc::ControlId::parse("level_12")->number, 12);
    EXPECT_EQ(vc::ControlId::parse("shape_form_2")->kind, vc::ControlKind::ShapeForm);
}

TEST(ClassicControlId, StringsNoControlGoesByReadIntoNothing) {
    // After a prefix only plain digits may follow: no sign, no trailing letter as in "level_3x",
    // and no value too big for a 32-bit int. Case and trailing spaces count too.
    for (const char* text :
         {"", "nope", "Play", "play ", "level_", "level_x", "level_-1", "level_3x", "chapter_",
          "shape_form_", "shape_form_+1", "level_99999999999999"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(vc::ControlId::parse(text).has_value());
    }
}
