// The deployment settings file: found or not, and which privacy links either game may open.
#include "frontends/common/deployment_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace vf = vellomar::frontend;

// Checks what loading the settings file yields when it is absent, broken, partial or complete, and
// which links pass the filter for opening. Cases that need a file write it into their own folder,
// load that folder and read the links, the advert units or another section from the result. The
// link filter is tested without the fixture, since it takes only a string.
class DeploymentSettingsTest : public ::testing::Test {
  protected:
    // A folder per test: ctest runs the cases of this program side by side.
    std::filesystem::path dir;
    void SetUp() override {
        dir = std::filesystem::path(VELLOMAR_BINARY_DIR) / "test_output" / "deployment_settings" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Files left by an earlier run are dropped first, because the first case expects an empty
        // folder. Removing a path that does not exist is no error here.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    // Opening the stream truncates, so a second write in one case replaces the first. The
    // temporary stream closes at the end of the statement, so a load that follows reads the full
    // text.
    void write(const std::string& text) { std::ofstream(dir / vf::DEPLOYMENT_FILE_NAME) << text; }
};

TEST_F(DeploymentSettingsTest, MissingEmptyOrBrokenFileGivesTheDefaults) {
    EXPECT_FALSE(vf::DeploymentSettings::load(dir).found());
    EXPECT_FALSE(vf::DeploymentSettings::load("").found());
    EXPECT_EQ(vf::DeploymentSettings().privacy_policy_url(), "");
    // The section bracket is never closed while the link itself is well formed, so the empty
    // answer comes from the failed parse.
    write("[links\nprivacy_policy_url=\"https://example.org/privacy\"\n");
    EXPECT_EQ(vf::DeploymentSettings::load(dir).privacy_policy_url(), "");
    // This text parses, so the file counts as found, and only the key holding a number falls back
    // to empty.
    write("[links]\nprivacy_policy_url=42\n");
    EXPECT_TRUE(vf::DeploymentSettings::load(dir).found());
    EXPECT_EQ(vf::DeploymentSettings::load(dir).privacy_policy_url(), "") << "not a text";
}

TEST_F(DeploymentSettingsTest, ReadsTheFileOnceForEverySection) {
    write(
        "[links]\nprivacy_policy_url=\"https://example.org/privacy?lang=en#top\"\n"
        "[friends]\nproject=\"p\"\n");
    // One load serves both reads below: the link through its own accessor, the friends section
    // through the parsed file.
    const vf::DeploymentSettings s = vf::DeploymentSettings::load(dir);
    ASSERT_TRUE(s.found());
    EXPECT_EQ(s.privacy_policy_url(), "https://example.org/privacy?lang=en#top");
    EXPECT_EQ(s.file().get_value("friends", "project").as_string(), "p");
}

// The advert units the ad manager is handed: a deployment names its production units here, and
// anything it leaves out, blank or mistyped falls back to the sample unit, never to no unit.
TEST_F(DeploymentSettingsTest, AdvertUnitsFromTheAdsSection) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file at all
        const char* interstitial;
        const char* store;
        const char* route;
    };
    const std::string sample_i(vellomar::VellomarAdConfig::TEST_INTERSTITIAL_ID);
    // Both rewarded units, store and route, fall back to this same sample id.
    const std::string sample_r(vellomar::VellomarAdConfig::TEST_REWARDED_IOS_ID);
    const Case cases[] = {
        {"every key",
         "[ads]\nproduction_interstitial_id=\"ca-app-pub-9/1\"\n"
         "production_store_rewarded_id=\"ca-app-pub-9/2\"\n"
         "production_route_rewarded_id=\"ca-app-pub-9/3\"\n",
         "ca-app-pub-9/1", "ca-app-pub-9/2", "ca-app-pub-9/3"},
        {"empty, missing and non-text keys keep their sample units",
         "[ads]\nproduction_interstitial_id=\"\"\nproduction_store_rewarded_id=42\n"
         "production_route_rewarded_id=\"ca-app-pub-9/3\"\n",
         nullptr, nullptr, "ca-app-pub-9/3"},
        {"another section", "[other]\nproduction_interstitial_id=\"ca-app-pub-9/1\"\n", nullptr,
         nullptr, nullptr},
        {"an empty file", "", nullptr, nullptr, nullptr},
        {"a file that does not read", "[ads\nproduction_interstitial_id=\"ca-app-pub-9/1\"\n",
         nullptr, nullptr, nullptr},
        {"no file", nullptr, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // The file of the row before must go, or the row without a file would read it. On the
        // first row there is nothing to remove, which is harmless.
        std::filesystem::remove(dir / vf::DEPLOYMENT_FILE_NAME);
        // A null text leaves the folder without a file, whereas an empty string still creates an
        // empty one.
        if (c.text) write(c.text);
        const vellomar::AdUnitSettings units = vf::DeploymentSettings::load(dir).ad_units();
        // A null expectation in a row stands for the sample unit. Keys fall back one by one: in
        // the second row the empty interstitial and the numeric store id give samples, while the
        // route keeps ca-app-pub-9/3.
        EXPECT_EQ(units.production_interstitial_id, c.interstitial ? c.interstitial : sample_i)
            << c.name;
        EXPECT_EQ(units.production_store_rewarded_id, c.store ? c.store : sample_r) << c.name;
        EXPECT_EQ(units.production_route_rewarded_id, c.route ? c.route : sample_r) << c.name;
    }
}

TEST(DeploymentLinks, OnlyPlainHttpsLinksAreOpened) {
    struct Case {
        const char* url;
        bool opens;
    };
    // Many refused rows differ from an accepted link by one detail, such as a space, a quote or a
    // control character, so each pins a single rule. The scheme must be lower case, stand at the
    // very start and have something after it.
    const Case cases[] = {
        {"https://example.org/privacy", true},
        {"https://example.org/a-b_c.d~e/%20?x=1&y=2#f", true},
        {"http://example.org/privacy", false},  // the classic once took plain http
        {"HTTPS://example.org/", false},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"", false},
        {" https://example.org/", false},
        {"https://example.org/a b", false},
        {"https://example.org/\"onclick", false},
        {"https://example.org/'x'", false},
        {"https://example.org/<script>", false},
        {"https://example.org\\evil", false},
        {"https://example.org/\n--flag", false},
        {"https://example.org/\t", false},
        {"https://example.org/\x1b[2J", false},
        {"https://example.org/\x7f", false},
    };
    for (const Case& c : cases) EXPECT_EQ(vf::is_openable_web_link(c.url), c.opens) << c.url;
}

}  // namespace
