// System services: UTC date text, injected clocks, clipboard and links, vibration records,
// build facts and command-line arguments.
#include "platform/system.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vellomar::platform {
namespace {

TEST(UtcText, DatesAndTimes) {
    struct Case {
        int64_t unix_seconds;
        const char* date;
        const char* datetime;
    };
    // Both sides of a day boundary are covered: -1 has to round down to the day before 1970, where
    // division toward zero would land on day 0. In the row with 3723 added to a midnight, 3723 =
    // 3600 + 2 * 60 + 3, hence 01:02:03.
    const Case cases[] = {
        {0, "1970-01-01", "1970-01-01T00:00:00"},
        {-1, "1969-12-31", "1969-12-31T23:59:59"},
        {951782400, "2000-02-29", "2000-02-29T00:00:00"},  // a leap day of a 400-year leap year
        {951868799, "2000-02-29", "2000-02-29T23:59:59"},
        {4107542399, "2100-02-28", "2100-02-28T23:59:59"},  // 2100 is no leap year
        {4107542400, "2100-03-01", "2100-03-01T00:00:00"},
        {1714521600 + 3723, "2024-05-01", "2024-05-01T01:02:03"},
        {253402300799, "9999-12-31", "9999-12-31T23:59:59"},
        {-62135596800, "0001-01-01", "0001-01-01T00:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utc_date_text(c.unix_seconds), c.date) << c.unix_seconds;
        EXPECT_EQ(utc_datetime_text(c.unix_seconds), c.datetime) << c.unix_seconds;
    }
}

TEST(System, ClocksAreInjectable) {
    System system;
    // The start is a quarter second before midnight UTC, so rounding up would already give May.
    // Advancing by 0.5 reaches 1714521600.25, the next day, and moves the ticks from 500 to 1000.
    // The test keeps its own pointer so it can move the clock after handing it over.
    auto clock = std::make_shared<ManualClock>(1714521599.75, 500);
    system.set_clock(clock);
    EXPECT_EQ(system.unix_seconds(), 1714521599) << "whole seconds round down";
    EXPECT_EQ(system.utc_date(), "2024-04-30");
    EXPECT_EQ(system.ticks_msec(), 500);
    clock->advance(0.5);
    EXPECT_EQ(system.utc_datetime(), "2024-05-01T00:00:00");
    EXPECT_EQ(system.ticks_msec(), 1000);

    // The real clocks: a plausible wall clock and a millisecond clock that never goes back.
    system.set_clock(nullptr);
    EXPECT_GT(system.unix_seconds(), 1700000000);
    int64_t a = system.ticks_msec();
    // Equality is allowed because both readings may fall in the same millisecond.
    EXPECT_GE(system.ticks_msec(), a);
    EXPECT_GE(a, 0);
}

TEST(System, ClipboardReportsFailure) {
    System system;
    // Without SDL's video running there is no clipboard to reach.
    EXPECT_FALSE(system.set_clipboard("report"));

    auto device = std::make_shared<RecordingDevice>();
    system.set_device(device);
    EXPECT_TRUE(system.set_clipboard("report"));
    EXPECT_EQ(device->clipboard, "report");
    device->clipboard_works = false;
    EXPECT_FALSE(system.set_clipboard("other"));
    // The refused copy leaves the earlier text in place.
    EXPECT_EQ(device->clipboard, "report");

    EXPECT_TRUE(system.open_link("https://example.org/privacy"));
    EXPECT_EQ(device->links, (std::vector<std::string>{"https://example.org/privacy"}));
}

TEST(System, VibrationsAreRecordedAndBounded) {
    System system;
    system.vibrate(18, 0.4);
    system.vibrate(12, 0.35);
    ASSERT_EQ(system.vibrations().size(), 2u);
    EXPECT_EQ(system.vibrations()[0].duration_ms, 18);
    EXPECT_EQ(system.vibrations()[1].amplitude, 0.35);
    // With the two above, 1002 calls are made. The size check needs the list to stop exactly at
    // the limit, and the last entry, 999, shows that the newest record is kept when it is full.
    for (int i = 0; i < 1000; ++i) system.vibrate(i, 1.0);
    EXPECT_EQ(system.vibrations().size(), System::MAX_VIBRATIONS);
    EXPECT_EQ(system.vibrations().back().duration_ms, 999);
}

TEST(System, BuildAndRunFacts) {
    System system;
    // This expectation ties the test to a Linux host.
    EXPECT_EQ(System::os_name(), "Linux");
#ifdef NDEBUG
    EXPECT_FALSE(System::is_debug_build());
#else
    EXPECT_TRUE(System::is_debug_build());
#endif
    EXPECT_FALSE(system.headless());
    system.set_headless(true);
    EXPECT_TRUE(system.headless());
    EXPECT_EQ(system.app_version(), "");
    system.set_app_version("1.4.0");
    EXPECT_EQ(system.app_version(), "1.4.0");
    EXPECT_FALSE(system.plugins().has_class("VellomarTracking")) << "empty on desktop";
}

TEST(System, OsNameAndDebugBuildOverrides) {
    // The overrides are static and outlive any one System, so they must be cleared before the test
    // ends or later tests would see them. The real values are read first, for comparison after the
    // reset.
    const std::string real_os = System::os_name();
    const bool real_debug = System::is_debug_build();
    System::set_os_name_override("iOS");
    // Negating the real value makes the override visible in debug and release builds alike.
    System::set_debug_build_override(!real_debug);
    EXPECT_EQ(System::os_name(), "iOS");
    EXPECT_EQ(System::is_debug_build(), !real_debug);
    System::set_os_name_override(std::nullopt);
    System::set_debug_build_override(std::nullopt);
    EXPECT_EQ(System::os_name(), real_os);
    EXPECT_EQ(System::is_debug_build(), real_debug);
}

TEST(System, ExecutableDirHoldsTheTestProgram) {
    const std::string dir = System::executable_dir();
    // An assertion that stops the test, since back() on an empty string is undefined.
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(dir) / "platform_tests"));
}

TEST(System, UserArguments) {
    struct Case {
        std::vector<const char*> argv;
        std::vector<std::string> user;
    };
    // Without a "--", everything after the program name is a user argument; with one, only what
    // follows it is.
    const Case cases[] = {
        {{"generate_levels"}, {}},
        {{"generate_levels", "--slots=1-5", "--seed=3"}, {"--slots=1-5", "--seed=3"}},
        {{"vellomar", "--headless", "--", "--out=x"}, {"--out=x"}},
        {{"vellomar", "--"}, {}},
    };
    for (const Case& c : cases) {
        System system;
        system.set_command_line(static_cast<int>(c.argv.size()), c.argv.data());
        EXPECT_EQ(system.user_args(), c.user);
        // The full command line drops just the program name and keeps the "--": the third case has
        // four entries, so three remain, of which one is a user argument.
        EXPECT_EQ(system.command_line().size(), c.argv.size() - 1);
    }
}

TEST(System, ProcessServicesAreOneObject) {
    EXPECT_EQ(&system_services(), &system_services());
}

}  // namespace
}  // namespace vellomar::platform
