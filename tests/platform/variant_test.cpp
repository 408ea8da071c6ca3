// Variant: kinds of values, strict and loose reads, value semantics, dictionary order, text.
#include "platform/variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vellomar::platform {
namespace {

using Type = Variant::Type;

// A literal such as "text" decays to a pointer, which C++ would sooner turn into bool than into a
// class type, so the STRING row guards against text being stored as true.
TEST(Variant, LiteralsBecomeTheKindTheyLookLike) {
    struct Case {
        Variant value;
        Type type;
    };
    // The bare values in the rows, such as 2 or "text", copy-initialise the Variant field, so this
    // table compiles only while those conversions stay implicit.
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

// Equality compares kind as well as value, so 2 and 2.0 differ although C++ itself calls them
// equal. Arrays compare by content, nested arrays included.
TEST(Variant, EqualityKeepsIntFloatAndVectorKindsApart) {
    EXPECT_NE(Variant(2), Variant(2.0));
    EXPECT_NE(Variant(Vector2i(1, 2)), Variant(Vector2(1, 2)));
    EXPECT_NE(Variant(true), Variant(1));
    EXPECT_NE(Variant("1"), Variant(1));
    EXPECT_NE(Variant(Array{1, 2}), Variant(ByteArray{1, 2}));
    EXPECT_EQ(Variant(Array{1, Array{"x"}}), Variant(Array{1, Array{"x"}}));
}

// A strict read returns the caller's fallback when the kind differs. Each fallback is a value that
// a conversion would not give: as_int(-1) on 7.0 must yield -1, where converting would yield 7.
TEST(Variant, StrictReadsRefuseOtherKinds) {
    EXPECT_EQ(Variant(7).as_int(-1), 7);
    EXPECT_EQ(Variant(7.0).as_int(-1), -1);
    EXPECT_EQ(Variant("7").as_int(-1), -1);
    EXPECT_EQ(Variant(1).as_bool(false), false);
    EXPECT_EQ(Variant(2.5).as_float(0), 2.5);
    EXPECT_EQ(Variant(2).as_float(-1), -1);
    // as_number also takes an INT and widens it to 2.0, while as_float on the same value falls
    // back.
    EXPECT_EQ(Variant(2).as_number(-1), 2.0);
    EXPECT_EQ(Variant(Vector2(1, 2)).as_vector2i(Vector2i(9, 9)), Vector2i(9, 9));
    EXPECT_EQ(Variant(5).as_string("none"), "none");
    // Two ways to reach a container of the wrong kind: array_if reports it with a null pointer,
    // array by throwing.
    EXPECT_EQ(Variant(5).array_if(), nullptr);
    EXPECT_THROW(Variant(5).array(), std::bad_variant_access);
}

TEST(Variant, CopiesAreDeep) {
    Variant original = Dictionary{{"list", Array{1, 2}}, {"inner", Dictionary{{"k", "v"}}}};
    Variant copy = original;
    // The edits go through references into the nested containers. If a copy shared them, the
    // original's list would now read [1, 2, 3] and the checks below would fail.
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
    // Text and bools are refused here even though to_int and to_float convert them.
    EXPECT_FALSE(Variant("3").is_finite_number());
    EXPECT_FALSE(Variant(true).is_finite_number());
}

TEST(Dictionary, KeepsInsertionOrderAndPlaceOnOverwrite) {
    Dictionary d;
    d.set("b", 1);
    d.set("a", 2);
    d.set(3, "int key");
    // Overwriting "b" changes its value to 10 but leaves it first; erasing and adding it again
    // would move it to the end.
    d.set("b", 10);
    EXPECT_EQ(d.keys(), (Array{"b", "a", 3}));
    EXPECT_EQ(d.get("b", {}), Variant(10));
    EXPECT_TRUE(d.has(3));
    EXPECT_FALSE(d.has(3.0)) << "an int key is not a float key";
    EXPECT_TRUE(d.erase("a"));
    EXPECT_FALSE(d.erase("a"));
    // Indexing with a missing key adds an entry at the end, hence "c" after 3 in the next check.
    d["c"] = 4;
    EXPECT_EQ(d.keys(), (Array{"b", 3, "c"}));
    EXPECT_EQ(d.get("missing", "fallback"), Variant("fallback"));
}

// Large dictionaries find keys through an index; it must answer exactly as a scan would, for
// every kind of key, through overwrites, erasures and copies.
TEST(Dictionary, LargeDictionariesFindWhatAScanWould) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Dictionary d;
    // Odd numbers become int keys and even ones text keys, so 3 is stored under 3 and 4 under
    // "k4".
    for (int i = 0; i < 3000; ++i) d.set(i % 2 ? Variant(i) : Variant("k" + std::to_string(i)), i);
    d.set(0.0, "zero");
    d.set(Vector2(0.0, 1.5), "vector");
    d.set(Vector2i(2, 3), "int vector");
    d.set(Array{1, "a"}, "array");
    d.set(Dictionary{{"x", 1}, {"y", 2}}, "dictionary");
    d.set(ByteArray{1, 2}, "bytes");
    d.set(Variant(), "null");
    d.set(true, "bool");
    d.set(nan, 1);
    d.set(nan, 2);  // NaN equals nothing, itself included: a new entry each time
    // 3000 numbered entries, eight distinct special keys and two NaN entries make 3010.
    ASSERT_EQ(d.size(), 3010u);
    for (int i = 0; i < 3000; ++i) {
        const Variant key = i % 2 ? Variant(i) : Variant("k" + std::to_string(i));
        ASSERT_EQ(d.get(key, {}), Variant(i)) << i;
    }
    EXPECT_FALSE(d.has(Variant(2))) << "even numbers are text keys";
    EXPECT_FALSE(d.has(Variant(1.0))) << "an int key is not a float key";
    // The two zeros differ in their bits but compare equal, so a hash taken from the raw bits
    // would miss this entry.
    EXPECT_EQ(d.get(-0.0, {}), Variant("zero")) << "-0.0 equals 0.0";
    EXPECT_EQ(d.get(Vector2(-0.0, 1.5), {}), Variant("vector"));
    EXPECT_EQ(d.get(Vector2i(2, 3), {}), Variant("int vector"));
    EXPECT_FALSE(d.has(Vector2(2.0, 3.0)));
    EXPECT_EQ(d.get(Array{1, "a"}, {}), Variant("array"));
    EXPECT_FALSE(d.has(Array{"a", 1}));
    // Equal dictionaries must hash alike whatever their insertion order, whereas the array above
    // with its elements swapped is another key.
    EXPECT_EQ(d.get(Dictionary{{"y", 2}, {"x", 1}}, {}), Variant("dictionary"))
        << "an equal dictionary in another order";
    EXPECT_EQ(d.get(ByteArray{1, 2}, {}), Variant("bytes"));
    EXPECT_EQ(d.get(Variant(), {}), Variant("null"));
    EXPECT_EQ(d.get(true, {}), Variant("bool"));
    EXPECT_FALSE(d.has(nan));

    // Overwrites keep their place; erasures move the later entries up and stay findable.
    d.set("k10", "ten");
    EXPECT_EQ(d.keys()[10], Variant("k10"));
    // Removes the multiples of 3, for example int key 3 and text key "k6". "k10" survives and
    // moves from place 10 to 6, because 0, 3, 6 and 9 went before it.
    for (int i = 0; i < 3000; i += 3)
        ASSERT_TRUE(d.erase(i % 2 ? Variant(i) : Variant("k" + std::to_string(i))));
    d["new"] = 5;
    // Copied after the erasures, so lookups in the copy must also work with the shifted places.
    Dictionary copy = d;
    for (const Dictionary* each : {&d, &copy}) {
        for (int i = 0; i < 3000; ++i) {
            const Variant key = i % 2 ? Variant(i) : Variant("k" + std::to_string(i));
            ASSERT_EQ(each->has(key), i % 3 != 0) << i;
        }
        EXPECT_EQ(each->get("k10", {}), Variant("ten"));
        EXPECT_EQ(each->get("new", {}), Variant(5));
        EXPECT_EQ(each->keys().back(), Variant("new"));
    }
    EXPECT_EQ(copy.size(), d.size());
    // Compared as text because both lists hold NaN keys, which are unequal even to themselves;
    // comparing the arrays directly would fail.
    EXPECT_EQ(Variant(copy.keys()).to_string(), Variant(d.keys()).to_string()) << "same order";
    // Clearing must also forget the indexed keys, or "new" could still be found and "again" could
    // get a wrong place.
    d.clear();
    EXPECT_FALSE(d.has("new"));
    d.set("again", 1);
    EXPECT_EQ(d.keys(), Array{"again"});
}

TEST(Dictionary, EqualityIgnoresOrderButNotValues) {
    Dictionary a{{"x", 1}, {"y", 2}};
    Dictionary b{{"y", 2}, {"x", 1}};
    // The 2.0 differs in kind from the 2 in the other two, which is enough to make the
    // dictionaries unequal.
    Dictionary c{{"x", 1}, {"y", 2.0}};
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a == c);
}

TEST(Variant, LooseConversions) {
    const double inf = std::numeric_limits<double>::infinity();
    // The as_ fields hold the results expected from to_bool, to_int and to_float, not from the
    // strict reads of the same names.
    struct Case {
        Variant value;
        bool as_bool;
        int64_t as_int;
        double as_float;
    };
    // Floats are cut toward zero, so -2.9 gives -2 and not -3. Infinity is held at the largest
    // int64_t, since a plain cast of it is undefined in C++. A non-empty array still reads as
    // false and 0.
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
    // NaN stays out of the table because its to_float check would compare NaN with NaN and fail
    // even on a right result.
    EXPECT_EQ(Variant(std::nan("")).to_int(), 0);
}

TEST(Variant, TextForm) {
    struct Case {
        Variant value;
        const char* text;
    };
    // Whole floats keep a ".0", which tells 2.0 from 2. Text stands bare on its own but is quoted
    // inside an array or dictionary, so there "2" and 2 stay distinct.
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
