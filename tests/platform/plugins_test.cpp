// The native plug-in registry: lookup by class name, calls and signals.
#include "platform/plugins.h"

#include <gtest/gtest.h>

namespace vellomar::platform {
namespace {

// "a" then the value's text. (Appended: GCC 12 warns falsely about a literal + a temporary.)
std::string tagged(const char* tag, const Variant& value) {
    std::string out = tag;
    out += value.to_string();
    return out;
}

TEST(Plugins, RegisteredClassesInstantiateByName) {
    PluginRegistry registry;
    EXPECT_FALSE(registry.has_class("AdventureKeychain"));
    // An unknown class gives a null pointer, so callers can probe for a plug-in that the platform
    // lacks.
    EXPECT_EQ(registry.instantiate("AdventureKeychain"), nullptr);

    std::string stored;
    // The factory runs once per instantiate(). The stored text lives outside it and is captured by
    // reference, so separate instances share it and it must outlive them.
    registry.register_class("AdventureKeychain", [&] {
        auto plugin = std::make_shared<FunctionPlugin>();
        plugin->define("read_credentials", [&](const Array&) {
            return Variant(Dictionary{{"error", 0}, {"value", stored}});
        });
        plugin->define("write_credentials", [&](const Array& args) {
            // A call without arguments clears the text instead of reading past the end of the
            // array.
            stored = args.empty() ? "" : args[0].as_string();
            return Variant(0);
        });
        return plugin;
    });
    ASSERT_TRUE(registry.has_class("AdventureKeychain"));
    std::shared_ptr<NativePlugin> keychain = registry.instantiate("AdventureKeychain");
    ASSERT_NE(keychain, nullptr);
    EXPECT_NE(keychain, registry.instantiate("AdventureKeychain")) << "a new instance each time";
    EXPECT_TRUE(keychain->has_method("write_credentials"));
    EXPECT_FALSE(keychain->has_method("clear_credentials"));
    EXPECT_EQ(keychain->call("write_credentials", {"{\"uid\":\"u\"}"}), Variant(0));
    EXPECT_EQ(keychain->call("read_credentials", {}).dictionary().get("value", {}),
              Variant("{\"uid\":\"u\"}"));
    // Calling a method that was never defined returns nil, not an error. has_method() is the way
    // to tell that apart from a method whose result is nil.
    EXPECT_TRUE(keychain->call("clear_credentials", {}).is_nil());

    registry.unregister_class("AdventureKeychain");
    EXPECT_FALSE(registry.has_class("AdventureKeychain"));
}

TEST(Plugins, SignalsReachEveryHandlerInOrder) {
    FunctionPlugin tracking;
    std::vector<std::string> heard;
    tracking.connect("status", [&](const Array& args) { heard.push_back(tagged("a", args[0])); });
    // This handler connects another while the signal is being emitted. The new one must not join
    // the current round, which therefore yields just "a3" and "b3".
    tracking.connect("status", [&](const Array& args) {
        heard.push_back(tagged("b", args[0]));
        tracking.connect("status", [&](const Array&) { heard.push_back("late"); });
    });
    tracking.emit("status", {3});
    // A signal that nobody is connected to is simply ignored.
    tracking.emit("other");
    EXPECT_EQ(heard, (std::vector<std::string>{"a3", "b3"}));
    // Now the handler added in the first round runs too, after the older ones: "a1", "b1", then
    // "late".
    tracking.emit("status", {1});
    EXPECT_EQ(heard.back(), "late");
}

}  // namespace
}  // namespace vellomar::platform
