// Config files: typed round trips, the literal text, order, load outcomes, hostile text.
#include "platform/config_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

namespace vellomar::platform {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class ConfigFileTest : public ::testing::Test {
  protected:
    // The folder carries the test's name, so tests of this fixture do not share files. Removing it
    // first clears what a run that never reached TearDown left behind.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _root = fs::path(VELLOMAR_BINARY_DIR) / "test_output" / "config_file" / info->name();
        fs::remove_all(_root);
        fs::create_directories(_root);
    }
    void TearDown() override { fs::remove_all(_root); }
    fs::path _root;
};

// Deep equality that also lets NaN equal NaN, for the round-trip table.
bool same(const Variant& a, const Variant& b) {
    // NaN compares unequal to itself, so == alone would fail the NaN entry. Only a NaN at the top
    // level is let through here, which is why the table does not put one inside an array.
    if (a.is_float() && b.is_float() && std::isnan(a.as_float()) && std::isnan(b.as_float())) {
        return true;
    }
    return a == b;
}

TEST(ConfigFile, ValuesRoundTripWithTheirKinds) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        Variant value;
    };
    // The entries sit at the edges of each kind: the largest finite double and the smallest
    // positive one, both int64 limits, and text that looks like syntax. The control-byte string is
    // given its length of 5, since a plain literal would end at its embedded NUL.
    const Case cases[] = {
        {"null", Variant()},
        {"true", true},
        {"false", false},
        {"int", 2},
        {"float_with_int_value", 2.0},
        {"negative_int", -7},
        {"int64_extremes",
         Array{std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()}},
        {"float_fraction", 0.1},
        {"float_huge", 1.7976931348623157e308},
        {"float_tiny", 5e-324},
        {"float_negative_zero", -0.0},
        {"float_infinities", Array{inf, -inf}},
        {"float_nan", std::nan("")},
        {"string_empty", ""},
        {"string_quotes_newlines", "she said \"hi\"\nthen left\\ \t\r end"},
        {"string_control_bytes", std::string("a\0b\x01\x7f", 5)},
        {"string_utf8", "Glomby \xc3\xa9t\xc3\xa9 \xf0\x9f\x92\xa7"},
        {"string_looks_like_syntax", "[1, 2] = {x} ; # Vector2i(1, 2)"},
        {"vector2i", Vector2i(4, -12)},
        {"vector2i_extreme", Vector2i(std::numeric_limits<int64_t>::min(), 0)},
        {"vector2", Vector2(4, -12.5)},
        {"bytes", ByteArray{0, 1, 127, 128, 255}},
        {"bytes_empty", ByteArray{}},
        {"array_empty", Array{}},
        {"array_mixed", Array{1, 1.0, "1", true, Variant(), Vector2i(1, 1), Vector2(1, 1)}},
        {"dictionary_order", Dictionary{{"zeta", 1}, {"alpha", 2}, {"mid", 3}}},
        {"dictionary_non_string_keys", Dictionary{{1, "one"}, {Vector2i(0, 1), "down"}}},
        {"dictionary_empty", Dictionary{}},
        {"nested_record",
         Dictionary{{"v", 5},
                    {"anchor", Vector2i(12, 4)},
                    {"undo", Array{Dictionary{{"moves", 1}, {"mask", ByteArray{1}}},
                                   Dictionary{{"moves", 2}, {"mask", ByteArray{}}}}},
                    {"counts", Dictionary{{"room_start:classic:001", 3}}}}},
    };

    ConfigFile written;
    // All values share one section and are keyed by name, so a repeated name in the table would
    // overwrite the earlier entry.
    for (const Case& c : cases) written.set_value("values", c.name, c.value);
    ConfigFile read;
    ASSERT_TRUE(read.parse(written.to_text()).ok()) << written.to_text();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Variant* got = read.find_value("values", c.name);
        ASSERT_NE(got, nullptr);
        // The kind is checked by itself, so an int 2 that came back as 2.0 fails whether or not ==
        // tells them apart.
        EXPECT_EQ(got->type(), c.value.type());
        EXPECT_TRUE(same(*got, c.value)) << got->to_string() << " vs " << c.value.to_string();
    }
    // Dictionary order survives, not just the set of keys.
    EXPECT_EQ(read.get_value("values", "dictionary_order").dictionary().keys(),
              (Array{"zeta", "alpha", "mid"}));
    // -0.0 == 0.0 holds for doubles, so the equality check above cannot notice a lost sign.
    EXPECT_TRUE(std::signbit(read.get_value("values", "float_negative_zero").as_float()));
    // Writing what was read gives the same text, so repeated loads and saves do not change a file.
    EXPECT_EQ(read.to_text(), written.to_text());
}

TEST(ConfigFile, LiteralsShowTheirKind) {
    struct Case {
        Variant value;
        const char* text;
    };
    // The decimal point is what keeps 2.0 a float beside the int 2, and it is written before an
    // exponent too, as in 1.0e+100. Bytes become two lowercase hex digits each, so 1 is 01.
    const Case cases[] = {
        {2, "2"},
        {2.0, "2.0"},
        {-1.5e-7, "-1.5e-07"},
        {1e100, "1.0e+100"},
        {Vector2i(1, 2), "Vector2i(1, 2)"},
        {Vector2(1, 2), "Vector2(1.0, 2.0)"},
        {ByteArray{1, 0xab}, "Bytes(01ab)"},
        {"a\"b\nc", "\"a\\\"b\\nc\""},
        {std::string("\x01", 1), "\"\\u0001\""},
        {Dictionary{{"k", Array{1, 2.0}}}, "{\"k\": [1, 2.0]}"},
    };
    for (const Case& c : cases) EXPECT_EQ(encode_config_value(c.value), c.text);
}

TEST(ConfigFile, SectionsAndKeysKeepOrderAndOddNamesAreQuoted) {
    ConfigFile config;
    config.set_value("save", "version", 7);
    config.set_value("progress", "normal_cleared", Array{true, false});
    // Unquoted, the ] would end the section header early and the = would split the key in the
    // wrong place.
    config.set_value("odd section]", "key with = sign", 1);
    // Set after other sections exist, yet it is written inside the first [save] block: order is
    // kept per section, not by time of setting.
    config.set_value("save", "extra", "x");
    config.set_value("progress", "normal_cleared", Array{false});  // keeps its place
    EXPECT_EQ(config.to_text(),
              "[save]\n"
              "version=7\n"
              "extra=\"x\"\n"
              "\n"
              "[progress]\n"
              "normal_cleared=[false]\n"
              "\n"
              "[\"odd section]\"]\n"
              "\"key with = sign\"=1\n");
    ConfigFile read;
    ASSERT_TRUE(read.parse(config.to_text()).ok());
    EXPECT_EQ(read, config);
    EXPECT_EQ(read.sections(), (std::vector<std::string>{"save", "progress", "odd section]"}));
    EXPECT_EQ(read.section_keys("save"), (std::vector<std::string>{"version", "extra"}));
}

// Many sections and keys, some met twice: each merges into its first place, the later value
// winning, and every key is found.
TEST(ConfigFile, LargeFilesKeepOrderAndMergeRepeats) {
    std::string text;
    for (int s = 0; s < 50; ++s) {
        text += "[s" + std::to_string(s) + "]\n";
        for (int k = 0; k < 400; ++k)
            text += "k" + std::to_string(k) + "=" + std::to_string(k) + "\n";
    }
    // Both sections were already met. s7 has one key replaced and one added, while s0 has its
    // first key replaced, so the merge is tried on a section in the middle and on the very first.
    text += "[s7]\nk3=\"again\"\nnew=1\n[s0]\nk0=-1\n";
    ConfigFile config;
    ASSERT_TRUE(config.parse(text).ok());
    ASSERT_EQ(config.sections().size(), 50u);
    EXPECT_EQ(config.sections()[7], "s7");
    for (int s = 0; s < 50; ++s) {
        for (int k = 0; k < 400; ++k) {
            const Variant* v = config.find_value("s" + std::to_string(s), "k" + std::to_string(k));
            ASSERT_NE(v, nullptr);
            // These two keys were overwritten by the repeated sections and are checked below.
            if ((s == 7 && k == 3) || (s == 0 && k == 0)) continue;
            ASSERT_EQ(*v, Variant(k));
        }
    }
    EXPECT_EQ(config.get_value("s7", "k3"), Variant("again"));
    EXPECT_EQ(config.get_value("s0", "k0"), Variant(-1));
    const std::vector<std::string> keys = config.section_keys("s7");
    // The 400 original keys plus new make 401. k3 keeps index 3 although its value changed, and
    // only the new key goes to the end.
    ASSERT_EQ(keys.size(), 401u);
    EXPECT_EQ(keys[3], "k3");
    EXPECT_EQ(keys.back(), "new");
    // The loop wrote k0 to k399, so k400 is the first name that must not be found.
    EXPECT_FALSE(config.has_section_key("s7", "k400"));
    ConfigFile copy = config;
    copy.set_value("s49", "last", true);
    EXPECT_EQ(copy.section_keys("s49").back(), "last");
    EXPECT_FALSE(config.has_section_key("s49", "last")) << "copies are apart";
    ConfigFile again;
    ASSERT_TRUE(again.parse(config.to_text()).ok());
    EXPECT_EQ(again, config);
    // Clearing must forget the lookups as well as the contents: s0 existed before, and setting a
    // key in it has to create the section anew, as the only one.
    again.clear();
    EXPECT_FALSE(again.has_section("s0"));
    again.set_value("s0", "x", 1);
    EXPECT_EQ(again.sections(), std::vector<std::string>{"s0"});
}

TEST(ConfigFile, GetValueFallsBackAndHasSectionKeyTells) {
    ConfigFile config;
    config.set_value("settings", "sound", true);
    EXPECT_TRUE(config.has_section_key("settings", "sound"));
    EXPECT_FALSE(config.has_section_key("settings", "music"));
    EXPECT_FALSE(config.has_section_key("other", "sound"));
    EXPECT_EQ(config.get_value("settings", "music", false), Variant(false));
    // The fallback is the opposite of the stored value, so getting true proves that the stored one
    // was used.
    EXPECT_EQ(config.get_value("settings", "sound", false), Variant(true));
    EXPECT_TRUE(config.get_value("nowhere", "nothing").is_nil());
}

TEST(ConfigFile, ReadsHandWrittenText) {
    ConfigFile config;
    // The text mixes what an editor may leave behind: a byte order mark, both line endings, spaces
    // around names and values, and an array spread over two lines.
    const char* text =
        "\xEF\xBB\xBF; a comment\r\n"
        "# another\n"
        "[save]\r\n"
        "  version = 7   ; trailing comment\n"
        "\n"
        "[progress]\n"
        "list=[1,\n"
        "      2 ,3]\n"
        "anchor=Vector2i( -1 , 2 )\n"
        "real=Vector2(1, -inf)\n"
        "exp=1E3\n"
        "surrogates=\"\\ud83d\\udca7\\u00e9\\/\"\n"
        "[save]\n"
        "version=8\n";
    ConfigResult result = config.parse(text);
    ASSERT_TRUE(result.ok()) << result.line << ": " << result.message;
    EXPECT_EQ(config.get_value("save", "version"), Variant(8)) << "a repeated key: the last wins";
    // The second [save] reopens the first section, so it adds no entry and does not move save
    // behind progress.
    EXPECT_EQ(config.sections(), (std::vector<std::string>{"save", "progress"}));
    EXPECT_EQ(config.get_value("progress", "list"), Variant(Array{1, 2, 3}));
    EXPECT_EQ(config.get_value("progress", "anchor"), Variant(Vector2i(-1, 2)));
    // The whole number 1 is accepted as a component of a real vector; the reverse, 1.5 in a
    // Vector2i, is refused in the malformed cases.
    EXPECT_EQ(config.get_value("progress", "real").as_vector2().x, 1.0);
    // The exponent alone makes the number a float, even without a decimal point.
    EXPECT_EQ(config.get_value("progress", "exp"), Variant(1000.0));
    EXPECT_EQ(config.get_value("progress", "surrogates"), Variant("\xf0\x9f\x92\xa7\xc3\xa9/"));
}

TEST(ConfigFile, MalformedTextIsRefusedAndLeavesTheFileAsItWas) {
    // The entries are std::string because the last one contains a NUL. Its length of 11 is spelled
    // out, as a C string would end right after the = and test a missing value instead.
    const std::string cases[] = {
        "key=1\n",                           // a key before any section
        "[save\nversion=1\n",                // unclosed section
        "[]\n",                              // empty section name
        "[save]\nversion\n",                 // no '='
        "[save]\nversion=\n",                // no value
        "[save]\nversion=1 2\n",             // two values
        "[save]\nv=12abc\n",                 // junk after a number
        "[save]\nv=1.\n",                    // no digits after the point
        "[save]\nv=.5\n",                    // no digits before it
        "[save]\nv=+1\n",                    // no plus sign
        "[save]\nv=1e\n",                    // empty exponent
        "[save]\nv=99999999999999999999\n",  // int beyond 64 bits
        "[save]\nv=1e999\n",                 // float beyond double
        "[save]\nv=\"open\n",                // unterminated string
        "[save]\nv=\"bad \\q escape\"\n",    // unknown escape
        "[save]\nv=\"\\u12\"\n",             // short \u
        "[save]\nv=\"\\udc00\"\n",           // lone low surrogate
        "[save]\nv=\"\\ud800x\"\n",          // lone high surrogate
        "[save]\nv=[1, 2\n",                 // unclosed array
        "[save]\nv=[1,]\n",                  // trailing comma
        "[save]\nv=[,]\n",                   // no element
        "[save]\nv={\"a\" 1}\n",             // no ':'
        "[save]\nv={\"a\": 1\n",             // unclosed dictionary
        "[save]\nv=Vector2i(1.5, 2)\n",      // a real in an integer vector
        "[save]\nv=Vector2i(1)\n",           // one component
        "[save]\nv=Vector2i(1, 2, 3)\n",     // three
        "[save]\nv=Vector2(\"1\", 2)\n",     // text component
        "[save]\nv=Vector2i\n",              // no parentheses
        "[save]\nv=Bytes(0g)\n",             // not hex
        "[save]\nv=Bytes(123)\n",            // odd digit count
        "[save]\nv=Bytes(12\n",              // unclosed
        "[save]\nv=True\n",                  // unknown word
        "[save]\nv=@\n",                     // not a value
        std::string("[save]\nv=\0\n", 11),   // a NUL byte
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(::testing::PrintToString(text));
        ConfigFile config;
        // This value must survive the refused parse, which shows that parsing replaces the content
        // only on success. Lines read before the error, such as a valid [save] header, must not
        // leak in.
        config.set_value("kept", "value", 1);
        ConfigResult result = config.parse(text);
        EXPECT_EQ(result.status, ConfigStatus::MALFORMED);
        EXPECT_GE(result.line, 1);
        EXPECT_FALSE(result.message.empty());
        EXPECT_EQ(config.get_value("kept", "value"), Variant(1)) << "content replaced on failure";
    }
}

TEST(ConfigFile, MalformedLineIsReported) {
    ConfigFile config;
    ConfigResult result = config.parse("[a]\nx=1\ny=[1,\n2,\n@]\n");
    EXPECT_EQ(result.status, ConfigStatus::MALFORMED);
    EXPECT_EQ(result.line, 5);
}

TEST(ConfigFile, HostileTextIsBounded) {
    ConfigFile config;
    // Nesting far past the limit, in every bracket kind.
    for (const char* open : {"[", "{\"k\": ", "{"}) {
        std::string deep = "[s]\nv=";
        for (int i = 0; i < 200000; ++i) deep += open;
        EXPECT_EQ(config.parse(deep).status, ConfigStatus::MALFORMED);
    }
    // Nesting right at the limit still reads.
    std::string at_limit = "[s]\nv=" + std::string(ConfigFile::MAX_DEPTH, '[') + "1" +
                           std::string(ConfigFile::MAX_DEPTH, ']') + "\n";
    // Together with the next case this pins the limit from both sides: MAX_DEPTH brackets read,
    // one more is refused. Both texts are balanced, so depth is the only difference.
    EXPECT_TRUE(config.parse(at_limit).ok());
    std::string past_limit = "[s]\nv=" + std::string(ConfigFile::MAX_DEPTH + 1, '[') + "1" +
                             std::string(ConfigFile::MAX_DEPTH + 1, ']') + "\n";
    EXPECT_EQ(config.parse(past_limit).status, ConfigStatus::MALFORMED);
    // Text over the size cap is refused before it is read.
    std::string huge = "[s]\nv=\"" + std::string(ConfigFile::MAX_TEXT_BYTES, 'x') + "\"\n";
    // The string's content alone fills the cap, so the header, key and quotes push the text over
    // it.
    EXPECT_EQ(config.parse(huge).status, ConfigStatus::MALFORMED);
    // More values than the cap, inside the size cap.
    std::string many = "[s]\nv=[";
    // The loop adds MAX_VALUES + 1 zeros and the line after it one more, at two bytes each, which
    // keeps the text small.
    for (size_t i = 0; i <= ConfigFile::MAX_VALUES; ++i) many += "0,";
    many += "0]\n";
    // Without this check, a refusal for size could pass for a refusal for the number of values.
    ASSERT_LE(many.size(), ConfigFile::MAX_TEXT_BYTES);
    EXPECT_EQ(config.parse(many).status, ConfigStatus::MALFORMED);
}

TEST_F(ConfigFileTest, LoadTellsAbsentUnreadableAndMalformedApart) {
    auto faulty = std::make_shared<FaultyFileSystem>();
    // The file system is shared with UserFiles, so the test can inject faults through its own
    // pointer between calls.
    UserFiles files(_root, faulty);
    ConfigFile config;

    EXPECT_EQ(config.load(files, "missing.cfg").status, ConfigStatus::ABSENT);

    ASSERT_TRUE(files.write_text("broken.cfg", "[save]\nversion=\n"));
    EXPECT_EQ(config.load(files, "broken.cfg").status, ConfigStatus::MALFORMED);

    // A folder under the requested name is something that exists but cannot be read as a file, so
    // it must not be reported as absent.
    fs::create_directories(_root / "folder.cfg");
    EXPECT_EQ(config.load(files, "folder.cfg").status, ConfigStatus::UNREADABLE);

    ConfigFile good;
    good.set_value("save", "version", 3);
    ASSERT_TRUE(good.save(files, "good.cfg"));
    // The fault hits one read only: the first load fails and the next one succeeds without
    // clearing anything.
    faulty->fail_step(FileStep::READ);
    EXPECT_EQ(config.load(files, "good.cfg").status, ConfigStatus::UNREADABLE);
    EXPECT_TRUE(config.load(files, "good.cfg").ok());
    // After the earlier failures, the successful load leaves exactly the saved content.
    EXPECT_EQ(config, good);
}

TEST_F(ConfigFileTest, SaveReportsAFailedWrite) {
    auto faulty = std::make_shared<FaultyFileSystem>();
    UserFiles files(_root, faulty);
    ConfigFile config;
    config.set_value("save", "version", 7);
    // Each step of writing has to be reported on its own. Flush and close matter as much as write,
    // because buffered data may fail to reach the file only then.
    for (FileStep step : {FileStep::OPEN, FileStep::WRITE, FileStep::FLUSH, FileStep::CLOSE}) {
        SCOPED_TRACE(file_step_name(step));
        faulty->fail_step(step);
        EXPECT_FALSE(config.save(files, "vellomar.cfg"));
    }
    // Drops whatever fault might still be pending, so the last save shows that the same config and
    // path work once nothing fails.
    faulty->clear_faults();
    EXPECT_TRUE(config.save(files, "vellomar.cfg"));
}

// The fuzzer's seeds are the shapes of real saves; each must read, or the fuzzer starts from junk.
TEST(ConfigFile, FuzzSeedsRead) {
    fs::path seeds = fs::path(VELLOMAR_SOURCE_DIR) / "tests/platform/fuzz_corpus/config_file";
    int count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(seeds)) {
        UserFiles files(seeds);
        ConfigFile config;
        ConfigResult result = config.load(files, entry.path().filename().string());
        EXPECT_TRUE(result.ok()) << entry.path() << ":" << result.line << " " << result.message;
        ++count;
    }
    // An empty seed folder would otherwise pass, since the loop would check nothing.
    EXPECT_GE(count, 3);
}

}  // namespace
}  // namespace vellomar::platform
