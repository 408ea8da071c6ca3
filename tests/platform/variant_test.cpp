// Variant: kinds of values, strict and loose reads, value semantics, dictionary order, text.
#include "platform/variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vellomar::platform {
namespace {

using Type = Variant::Type;

TEST(Variant, LiteralsBecomeTheKindTheyLookLike) {
    struct Case {
        Variant value;
        Type type;
    };
    const Case cases[] = {
        {Variant(), Type::NIL},
        {Variant(nullptr), Type::NIL},
        {true, Type::BOOL},
        {2, Type::INT},
        {int64_t(1) << 40, Type::INT},
        {uint8_t(7), Type::INT},
        {2.0, Type::FLOAT},
        {2.0f, Type::FLOAT},
        {"text", Type::STRING},
        {std::string("text"), Type::STRING},
        {Vector2i(1, 2), Type::VECTOR2I},
        {Vector2(1, 2), Type::VECTOR2},
        {Array{1, 2}, Type::ARRAY},
        {Dictionary{{"a", 1}}, Type::DICTIONARY},
        {ByteArray{1, 2}, Type::BYTE_ARRAY},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.type(), c.type) << Variant::type_name(c.type);
    }
}

TEST(Variant, EqualityKeepsIntFloatAndVectorKindsApart) {
    EXPECT_NE(Variant(2), Variant(2.0));
    EXPECT_NE(Variant(Vector2i(1, 2)), Variant(Vector2(1, 2)));
    EXPECT_NE(Variant(true), Variant(1));
    EXPECT_NE(Variant("1"), Variant(1));
    EXPECT_NE(Variant(Array{1, 2}), Variant(ByteArray{1, 2}));
    EXPECT_EQ(Variant(Array{1, Array{"x"}}), Variant(Array{1, Array{"x"}}));
}

TEST(Variant, StrictReadsRefuseOtherKinds) {
    EXPECT_EQ(Variant(7).as_int(-1), 7);
    EXPECT_EQ(Variant(7.0).as_int(-1), -1);
    EXPECT_EQ(Variant("7").as_int(-1), -1);
    EXPECT_EQ(Variant(1).as_bool(false), false);
    EXPECT_EQ(Variant(2.5).as_float(0), 2.5);
    EXPECT_EQ(Variant(2).as_float(-1), -1);
    EXPECT_EQ(Variant(2).as_number(-1), 2.0);
    EXPECT_EQ(Variant(Vector2(1, 2)).as_vector2i(Vector2i(9, 9)), Vector2i(9, 9));
    EXPECT_EQ(Variant(5).as_string("none"), "none");
    EXPECT_EQ(Variant(5).array_if(), nullptr);
    EXPECT_THROW(Variant(5).array(), std::bad_variant_access);
}

TEST(Variant, CopiesAreDeep) {
    Variant original = Dictionary{{"list", Array{1, 2}}, {"inner", Dictionary{{"k", "v"}}}};
    Variant copy = original;
    copy.dictionary()["list"].array().push_back(3);
    copy.dictionary()["inner"].dictionary().set("k", "changed");
    EXPECT_EQ(original.dictionary().get("list", {}), Variant(Array{1, 2}));
    EXPECT_EQ(original.dictionary().get("inner", {}), Variant(Dictionary{{"k", "v"}}));
    EXPECT_NE(original, copy);
}

TEST(Variant, FiniteNumberTest) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(Variant(3).is_finite_number());
    EXPECT_TRUE(Variant(-0.5).is_finite_number());
    EXPECT_FALSE(Variant(inf).is_finite_number());
    EXPECT_FALSE(Variant(-inf).is_finite_number());
    EXPECT_FALSE(Variant(std::nan("")).is_finite_number());
    EXPECT_FALSE(Variant("3").is_finite_number());
    EXPECT_FALSE(Variant(true).is_finite_number());
}

TEST(Dictionary, KeepsInsertionOrderAndPlaceOnOverwrite) {
    Dictionary d;
    d.set("b", 1);
    d.set("a", 2);
    d.set(3, "int key");
    d.set("b", 10);
    EXPECT_EQ(d.keys(), (Array{"b", "a", 3}));
    EXPECT_EQ(d.get("b", {}), Variant(10));
    EXPECT_TRUE(d.has(3));
    EXPECT_FALSE(d.has(3.0)) << "an int key is not a float key";
    EXPECT_TRUE(d.erase("a"));
    EXPECT_FALSE(d.erase("a"));
    d["c"] = 4;
    EXPECT_EQ(d.keys(), (Array{"b", 3, "c"}));
    EXPECT_EQ(d.get("missing", "fallback"), Variant("fallback"));
}

TEST(Dictionary, EqualityIgnoresOrderButNotValues) {
    Dictionary a{{"x", 1}, {"y", 2}};
    Dictionary b{{"y", 2}, {"x", 1}};
    Dictionary c{{"x", 1}, {"y", 2.0}};
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a == c);
}

TEST(Variant, LooseConversions) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        Variant value;
        bool as_bool;
        int64_t as_int;
        double as_float;
    };
    const Case cases[] = {
        {Variant(), false, 0, 0.0},
        {true, true, 1, 1.0},
        {0, false, 0, 0.0},
        {-3, true, -3, -3.0},
        {2.9, true, 2, 2.9},
        {-2.9, true, -2, -2.9},
        {inf, true, std::numeric_limits<int64_t>::max(), inf},
        {"42", true, 42, 42.0},
        {"1.5", true, 1, 1.5},
        {"zero", false, 0, 0.0},
        {Array{1}, false, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.to_string());
        EXPECT_EQ(c.value.to_bool(), c.as_bool);
        EXPECT_EQ(c.value.to_int(), c.as_int);
        EXPECT_EQ(c.value.to_float(), c.as_float);
    }
    EXPECT_EQ(Variant(std::nan("")).to_int(), 0);
}

TEST(Variant, TextForm) {
    struct Case {
        Variant value;
        const char* text;
    };
    const Case cases[] = {
        {Variant(), "null"},
        {false, "false"},
        {-12, "-12"},
        {2.0, "2.0"},
        {0.1, "0.1"},
        {1e20, "1.0e+20"},
        {-0.0, "-0.0"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {"plain", "plain"},
        {Vector2i(3, -4), "(3, -4)"},
        {Vector2(0.5, 1), "(0.5, 1.0)"},
        {Array{1, "a", 2.5}, "[1, \"a\", 2.5]"},
        {Dictionary{{"k", Array{}}, {2, true}}, "{\"k\": [], 2: true}"},
        {ByteArray{0, 255}, "[0, 255]"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value.to_string(), c.text);
}

}  // namespace
}  // namespace vellomar::platform
