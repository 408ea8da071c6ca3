// The shared program shell's command line: what it accepts, what it refuses, and its help text.
#include "frontends/common/program_shell.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

namespace vf = vellomar::frontend;

TEST(ProgramShell, ReadsEveryFlag) {
    std::string error;
    auto o = vf::parse_program_options(
        {"--headless", "--frames=12", "--size=800x600", "--screenshot=x.png", "--user-dir=/tmp/u"},
        error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_FALSE(o->help);
    EXPECT_EQ(o->frames, 12);
    EXPECT_EQ(o->width, 800);
    EXPECT_EQ(o->height, 600);
    EXPECT_EQ(o->screenshot, "x.png");
    EXPECT_EQ(o->user_dir, "/tmp/u");

    auto defaults = vf::parse_program_options({}, error);
    ASSERT_TRUE(defaults.has_value());
    EXPECT_FALSE(defaults->headless);
    EXPECT_EQ(defaults->frames, 0);
    EXPECT_EQ(defaults->width, 1280);
    EXPECT_EQ(defaults->height, 720);

    // An explicit 0 is accepted and equals the default, while -1 is refused in the next test, so
    // the accepted range starts at 0.
    auto zero = vf::parse_program_options({"--frames=0"}, error);
    ASSERT_TRUE(zero.has_value()) << "0 frames means until the window closes";
    EXPECT_EQ(zero->frames, 0);
    EXPECT_TRUE(vf::parse_program_options({"--help"}, error)->help);
}

TEST(ProgramShell, RefusesWhatItCannotRead) {
    // Besides malformed numbers, the list has 99999999999, which is more than a 32-bit int can
    // hold, and a bare word without dashes.
    for (const char* bad :
         {"--frames=-1", "--frames=x", "--frames=", "--frames=99999999999", "--size=800",
          "--size=0x600", "--size=800x600x2", "--size=x600", "--size=20000x600",
          "--screenshot=", "--user-dir=", "--window", "headless", ""}) {
        // A fresh string for each argument, so a message left by an earlier refusal cannot satisfy
        // the check that this one was explained.
        std::string error;
        EXPECT_FALSE(vf::parse_program_options({bad}, error).has_value()) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(ProgramShell, BadArgumentsAndHelpNeverOpenAWindow) {
    vf::ProgramSpec spec;
    spec.name = "game";
    bool built = false;
    // The factory records that it was called and returns no node. It captures built by reference,
    // so the flag must outlive spec.
    spec.make_root = [&built](const vf::ProgramOptions&) {
        built = true;
        return std::unique_ptr<vellomar::platform::Node>();
    };
    std::ostringstream out, err;
    EXPECT_EQ(vf::run_program(spec, {"--nope"}, out, err), vf::EXIT_USAGE);
    EXPECT_NE(err.str().find("game: unknown argument: --nope"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("usage: game"), std::string::npos);
    EXPECT_TRUE(out.str().empty());

    std::ostringstream help_out, help_err;
    // Help wins over the valid --frames=3 beside it. Its text goes to the output stream, whereas
    // the usage after a bad argument goes to the error stream.
    EXPECT_EQ(vf::run_program(spec, {"--help", "--frames=3"}, help_out, help_err), vf::EXIT_OK);
    EXPECT_EQ(help_out.str(), vf::program_usage("game"));
    EXPECT_TRUE(help_err.str().empty());
    // One flag covers both calls: neither the refused argument nor the help request may reach the
    // factory.
    EXPECT_FALSE(built);
    for (const char* flag : {"--headless", "--frames=N", "--size=WxH", "--screenshot=FILE",
                             "--user-dir=DIR", "--help", "800x600"}) {
        EXPECT_NE(help_out.str().find(flag), std::string::npos) << flag;
    }
}

}  // namespace
