// The ad manager's environment over the platform: deployment file, receipts, tracking plug-in.
#include "ads/platform_ads_environment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_manager.h"
#include "ads/simulated_ads_backend.h"
#include "platform/node.h"
#include "platform/scene_tree.h"
#include "platform/system.h"

namespace vellomar {
namespace {

namespace fs = std::filesystem;

// Checks PlatformAdsEnvironment against real files, the system overrides and the plug-in registry,
// then runs a whole VellomarAdManager on top of it with a simulated backend. The fixture gives
// each test its own directory and a scripted tracking plug-in. The registry and the manager's
// default factories are shared by the whole process, so a test sets them before it makes a manager
// or asks for tracking, and TearDown clears them. The simulated backend records requests, and the
// tests complete these by hand to step through consent, tracking, initialization and loading.
class PlatformAdsEnvironmentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _dir = fs::path(VELLOMAR_BINARY_DIR) / "test_output" / "ads_environment" / info->name();
        // Removing the directory first clears what an aborted run left behind; without this an old
        // receipt could make a file check pass.
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override {
        fs::remove_all(_dir);
        // TearDown also runs after a failed assertion, so neither a class nor a factory holding
        // references to a test's locals reaches the next test.
        platform::system_services().plugins().unregister_class("VellomarTracking");
        VellomarAdManager::set_default_backend_factory(nullptr);
        VellomarAdManager::set_default_environment_factory(nullptr);
    }
    void write(const std::string& name, const std::string& text) {
        // Names such as StoreKit/receipt contain a folder, and an output stream does not create
        // folders.
        fs::create_directories((_dir / name).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the caller goes on.
        std::ofstream(_dir / name) << text;
    }

    // A tracking plug-in that answers each request with the next status of its script.
    void register_tracking(std::vector<platform::Variant> answers) {
        platform::system_services().plugins().register_class("VellomarTracking", [answers] {
            auto plugin = std::make_shared<platform::FunctionPlugin>();
            // The position is made anew for each plug-in, so every instance starts at the
            // beginning of the script.
            auto next = std::make_shared<size_t>(0);
            // The plug-in stores the function below. A shared pointer captured there would make it
            // own itself and it would never be freed.
            std::weak_ptr<platform::FunctionPlugin> weak = plugin;
            plugin->define("request_authorization", [weak, next, answers](const platform::Array&) {
                if (auto self = weak.lock(); self && *next < answers.size()) {
                    // The position moves on before the signal goes out, so a handler that asks
                    // again at once gets the next answer. Once the script is used up, requests
                    // stay unanswered.
                    self->emit("authorization_finished", {answers[(*next)++]});
                }
                return platform::Variant();
            });
            return plugin;
        });
    }

    fs::path _dir;
};

TEST_F(PlatformAdsEnvironmentTest, FilesBesideTheExecutable) {
    write("StoreKit/receipt", "x");
    // The environment reads no deployment file of its own: the units are the ones handed in.
    write("vellomar_deployment.cfg", "[ads]\nproduction_interstitial_id=\"ca-app-pub-9/9\"\n");
    AdUnitSettings units;
    units.production_interstitial_id = "ca-app-pub-9/1";
    PlatformAdsEnvironment env(_dir, units);
    EXPECT_TRUE(env.file_exists_beside_executable("StoreKit/receipt"));
    EXPECT_FALSE(env.file_exists_beside_executable("StoreKit/sandboxReceipt"));
    // The folder exists because the receipt lies in it, but a folder does not count as a file.
    EXPECT_FALSE(env.file_exists_beside_executable("StoreKit"));
    EXPECT_EQ(env.ad_unit_settings().production_interstitial_id, "ca-app-pub-9/1");
    // Only the interstitial id was replaced, so the other units keep their sample defaults.
    EXPECT_EQ(env.ad_unit_settings().production_store_rewarded_id,
              VellomarAdConfig::TEST_REWARDED_IOS_ID);
    EXPECT_EQ(PlatformAdsEnvironment(_dir).ad_unit_settings().production_interstitial_id,
              VellomarAdConfig::TEST_INTERSTITIAL_ID);

    // Where the executable lies is unknown: no receipt, sample units.
    PlatformAdsEnvironment unknown;
    EXPECT_FALSE(unknown.file_exists_beside_executable("StoreKit/receipt"));
    EXPECT_EQ(unknown.ad_unit_settings().production_interstitial_id,
              VellomarAdConfig::TEST_INTERSTITIAL_ID);
}

TEST_F(PlatformAdsEnvironmentTest, OsNameCanBeOverridden) {
    PlatformAdsEnvironment env;
    EXPECT_EQ(env.os_name(), platform::System::os_name());
    env.os_override = "iOS";
    EXPECT_EQ(env.os_name(), "iOS");
}

TEST_F(PlatformAdsEnvironmentTest, ReadsTheSystemOverrides) {
    PlatformAdsEnvironment env;
    platform::System::set_os_name_override("iOS");
    platform::System::set_debug_build_override(false);
    EXPECT_EQ(env.os_name(), "iOS");
    EXPECT_FALSE(env.is_debug_build());
    platform::System::set_debug_build_override(true);
    EXPECT_TRUE(env.is_debug_build());
    // The environment's own override, where a caller sets it, still wins.
    env.os_override = "Android";
    EXPECT_EQ(env.os_name(), "Android");
    // These overrides belong to the process and TearDown does not reset them, so the test puts
    // them back itself.
    platform::System::set_os_name_override(std::nullopt);
    platform::System::set_debug_build_override(std::nullopt);
    EXPECT_EQ(env.is_debug_build(), platform::System::is_debug_build());
}

TEST_F(PlatformAdsEnvironmentTest, DefaultFactoriesCanBeReadAndPutBack) {
    // This holds only while every earlier test leaves the factories cleared, as TearDown does.
    EXPECT_FALSE(VellomarAdManager::default_environment_factory());
    EXPECT_FALSE(VellomarAdManager::default_backend_factory());
    int made = 0;
    VellomarAdManager::set_default_environment_factory([&made] {
        ++made;
        return std::make_shared<PlatformAdsEnvironment>();
    });
    // A test wraps the factory in force and restores it afterwards.
    auto saved = VellomarAdManager::default_environment_factory();
    ASSERT_TRUE(saved);
    saved();
    EXPECT_EQ(made, 1);
    VellomarAdManager::set_default_environment_factory(nullptr);
    EXPECT_FALSE(VellomarAdManager::default_environment_factory());
    VellomarAdManager::set_default_environment_factory(saved);
    { VellomarAdManager manager; }
    EXPECT_EQ(made, 2);
}

TEST_F(PlatformAdsEnvironmentTest, TrackingPluginThroughTheRegistry) {
    PlatformAdsEnvironment env;
    EXPECT_EQ(env.create_tracking(), nullptr);

    // A class without the request method cannot answer, so it counts as missing.
    platform::system_services().plugins().register_class(
        "VellomarTracking", [] { return std::make_shared<platform::FunctionPlugin>(); });
    EXPECT_EQ(env.create_tracking(), nullptr);

    // Registering under the same name replaces the class above. The integer 2 passes through, the
    // text "3" is reported as -1, and the third answer is not requested.
    register_tracking({platform::Variant(2), platform::Variant("3"), platform::Variant(1)});
    std::shared_ptr<VellomarTracking> tracking = env.create_tracking();
    ASSERT_NE(tracking, nullptr);
    std::vector<int64_t> answers;
    tracking->request_authorization([&](int64_t s) { answers.push_back(s); });
    // A status that is not an integer cannot be checked.
    tracking->request_authorization([&](int64_t s) { answers.push_back(s); });
    EXPECT_EQ(answers, (std::vector<int64_t>{2, -1}));
}

// Each request accepts one answer. The first 3 comes before any request and the last one after the
// request was served by 0, so only 0 arrives.
TEST_F(PlatformAdsEnvironmentTest, TrackingAnswerWithoutARequestIsDropped) {
    auto plugin = std::make_shared<platform::FunctionPlugin>();
    plugin->define("request_authorization",
                   [](const platform::Array&) { return platform::Variant(); });
    NativeTrackingBridge bridge(plugin);
    std::vector<int64_t> answers;
    plugin->emit("authorization_finished", {3});
    bridge.request_authorization([&](int64_t s) { answers.push_back(s); });
    plugin->emit("authorization_finished", {0});
    plugin->emit("authorization_finished", {3});
    EXPECT_EQ(answers, (std::vector<int64_t>{0}));
}

TEST_F(PlatformAdsEnvironmentTest, ManagerMadeWithoutArgumentsStartsOverThePlatform) {
    auto backend = std::make_shared<SimulatedAdsBackend>();
    backend->consent = ConsentStatus::NOT_REQUIRED;
    // The factory hands out the same backend each time, so the test sees the requests that the
    // manager makes.
    VellomarAdManager::set_default_backend_factory([backend] { return backend; });
    VellomarAdManager::set_default_environment_factory([] {
        auto env = std::make_shared<PlatformAdsEnvironment>();
        env->os_override = "iOS";
        return env;
    });
    // The first answer, 0, leaves the choice open and the second, 3, settles it, so initialization
    // has to wait for the second request.
    register_tracking({platform::Variant(0), platform::Variant(3)});

    platform::SceneTree tree;
    platform::Node* root = tree.set_root(std::make_unique<platform::Node>("Root"));
    auto* manager = root->add_child(std::make_unique<VellomarAdManager>());
    EXPECT_EQ(manager->name(), "AdManager");
    manager->initialize();
    backend->consent_updates.back().succeed();
    // Undetermined at first; asked again half a second later.
    EXPECT_TRUE(backend->initializations.empty());
    // Forty frames of 1/60 second are about 0.67 seconds, which passes the half second with some
    // margin for rounding.
    for (int i = 0; i < 40; ++i) {
        tree.process_frame(1.0 / 60.0);
    }
    // This must stop the test on failure, since back() on an empty list is undefined.
    ASSERT_EQ(backend->initializations.size(), 1u);
    backend->initializations.back().complete();
    EXPECT_EQ(backend->interstitial_loads.size(), 1u);
    EXPECT_EQ(backend->rewarded_loads.size(), 3u);

    // Leaving the tree shuts it down: a loaded advert is destroyed, a late one handed back.
    backend->interstitial_loads[0].succeed();
    // The returned owner is kept because manager is still used below, after it has left the tree.
    auto removed = root->remove_child(manager);
    EXPECT_TRUE(backend->interstitial_ads[0]->destroyed);
    EXPECT_TRUE(backend->rewarded_loads[0].succeed()->destroyed);
    bool ran = false;
    // Even after shutdown the continuation has to run, or the room would not start.
    manager->start_with_interstitial([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST_F(PlatformAdsEnvironmentTest, WithoutABackendTheDefaultManagerIsInert) {
    platform::SceneTree tree;
    platform::Node* root = tree.set_root(std::make_unique<platform::Node>("Root"));
    auto* manager = root->add_child(std::make_unique<VellomarAdManager>());
    manager->initialize();
    EXPECT_FALSE(manager->privacy_options_required());
    EXPECT_FALSE(manager->show_privacy_options());
    EXPECT_FALSE(manager->show_rewarded("store_stars", [](const RewardPurpose&) {}));
    int runs = 0;
    for (int i = 0; i < 3; ++i) {
        // The third start is the first at which an interstitial could be due; without a backend it
        // still runs its continuation once, like the others.
        manager->start_with_interstitial([&] { ++runs; });
    }
    EXPECT_EQ(runs, 3);
}

}  // namespace
}  // namespace vellomar
