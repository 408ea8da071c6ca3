// The friends credential store: the keychain plug-in only on iOS, and every way its answers fail.
#include <gtest/gtest.h>

#include "frontends/adventure/adventure_friends.h"
#include "platform/system.h"

namespace vellomar {
namespace {

using platform::Variant;

// The three methods give fixed answers whatever they are passed, so a case chooses success or
// failure by value. The write method records its first argument before it answers, even when the
// answer is a failure. The vector is held by a plain pointer and must outlive the plug-in.
std::shared_ptr<platform::FunctionPlugin> keychain(Variant read, Variant write, Variant clear,
                                                   std::vector<std::string>* written = nullptr) {
    auto plugin = std::make_shared<platform::FunctionPlugin>();
    plugin->define("read_credentials", [read](const platform::Array&) { return read; });
    plugin->define("write_credentials", [write, written](const platform::Array& args) {
        if (written && !args.empty()) written->push_back(args[0].as_string());
        return write;
    });
    plugin->define("clear_credentials", [clear](const platform::Array&) { return clear; });
    return plugin;
}

TEST(FriendsStore, OnlyOnIosWithTheWholePlugin) {
    platform::PluginRegistry plugins;
    EXPECT_FALSE(make_keychain_store("iOS", plugins)) << "no plug-in";
    plugins.register_class("AdventureKeychain", [] { return keychain(0, 0, 0); });
    EXPECT_TRUE(make_keychain_store("iOS", plugins));
    for (const char* os : {"Linux", "macOS", "Windows", "Android", "Unknown", "ios"}) {
        EXPECT_FALSE(make_keychain_store(os, plugins)) << os;
    }
    // The system's name is injectable, since it is static.
    platform::System::set_os_name_override("iOS");
    EXPECT_TRUE(make_keychain_store(platform::System::os_name(), plugins));
    // The override is static, so it would carry over into later tests if it were left set.
    platform::System::set_os_name_override(std::nullopt);

    // Registering the name a second time puts this factory in place of the complete one above, so
    // the iOS check that passed before now has to fail for the missing write and clear methods.
    plugins.register_class("AdventureKeychain", [] {
        auto partial = std::make_shared<platform::FunctionPlugin>();
        partial->define("read_credentials", [](const platform::Array&) { return Variant(); });
        return partial;
    });
    EXPECT_FALSE(make_keychain_store("iOS", plugins)) << "a plug-in without all three methods";
}

TEST(FriendsStore, ReadWriteAndClearAnswers) {
    struct ReadCase {
        Variant answer;
        bool ok;
        std::string value;
    };
    // A read succeeds on an integer error of 0 with a value that is text or absent; an absent
    // value reads as empty. The text "0" as the error or the number 5 as the value is a failure,
    // and a failed read hands back no part of the answer, such as the "x" beside -25308.
    const ReadCase reads[] = {
        {platform::Dictionary{{"error", 0}, {"value", "{\"uid\":\"u\"}"}}, true, "{\"uid\":\"u\"}"},
        {platform::Dictionary{{"error", 0}, {"value", ""}}, true, ""},
        {platform::Dictionary{{"error", 0}}, true, ""},
        {platform::Dictionary{{"error", -25308}, {"value", "x"}}, false, ""},  // locked
        {platform::Dictionary{{"value", "x"}}, false, ""},  // a missing error is a failure
        {platform::Dictionary{{"error", "0"}, {"value", "x"}}, false, ""},
        {platform::Dictionary{{"error", 0}, {"value", 5}}, false, ""},
        {Variant(), false, ""},
        {Variant(0), false, ""},
    };
    for (const ReadCase& c : reads) {
        SCOPED_TRACE(c.answer.to_string());
        KeychainCredentialStore store(keychain(c.answer, 0, 0));
        CredentialsRead r = store.read_credentials();
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.value, c.value);
    }
    const std::pair<Variant, bool> answers[] = {
        {0, true}, {1, false}, {-1, false}, {Variant(), false}, {"0", false}, {false, false},
    };
    // One answer serves both write and clear, so false and the text "0" are shown not to count as
    // the integer 0 in either.
    for (const auto& [answer, ok] : answers) {
        SCOPED_TRACE(answer.to_string());
        std::vector<std::string> written;
        KeychainCredentialStore store(keychain(Variant(), answer, answer, &written));
        EXPECT_EQ(store.write_credentials("record"), ok);
        EXPECT_EQ(written, std::vector<std::string>{"record"});
        EXPECT_EQ(store.clear_credentials(), ok);
    }
}

}  // namespace
}  // namespace vellomar
