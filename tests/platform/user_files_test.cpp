// User files: the file operations on disk, short writes, and the crash-safe replacement under
// a fault at every step.
#include "platform/user_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "platform/config_file.h"
#include "tests/support/hostile_entries.h"

namespace vellomar::platform {
namespace {

namespace fs = std::filesystem;

class UserFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _root = fs::path(VELLOMAR_BINARY_DIR) / "test_output" / "user_files" / info->name();
        fs::remove_all(_root);
        fs::create_directories(_root);
    }
    void TearDown() override { fs::remove_all(_root); }

    std::string read(UserFiles& files, const std::string& name) {
        ReadResult r = files.read_text(name);
        EXPECT_TRUE(r.ok()) << name;
        return r.data;
    }

    fs::path _root;
};

TEST_F(UserFilesTest, WholeFileOperations) {
    UserFiles files(_root);
    EXPECT_FALSE(files.exists("a.cfg"));
    EXPECT_EQ(files.read_text("a.cfg").status, ReadStatus::ABSENT);
    ASSERT_TRUE(files.write_text("a.cfg", "first"));
    EXPECT_TRUE(files.exists("a.cfg"));
    EXPECT_EQ(read(files, "a.cfg"), "first");

    // A shorter write truncates.
    ASSERT_TRUE(files.write_text("a.cfg", "1"));
    EXPECT_EQ(read(files, "a.cfg"), "1");

    ASSERT_TRUE(files.write_text("b.cfg", "second, longer text"));
    EXPECT_TRUE(files.copy("b.cfg", "a.cfg")) << "copy overwrites";
    EXPECT_EQ(read(files, "a.cfg"), "second, longer text");
    EXPECT_FALSE(files.copy("missing", "c.cfg"));
    EXPECT_FALSE(files.exists("c.cfg"));

    ASSERT_TRUE(files.write_text("c.cfg", "third"));
    EXPECT_TRUE(files.rename("c.cfg", "a.cfg")) << "rename replaces an existing file";
    EXPECT_EQ(read(files, "a.cfg"), "third");
    EXPECT_FALSE(files.exists("c.cfg"));
    EXPECT_FALSE(files.rename("c.cfg", "a.cfg"));

    EXPECT_TRUE(files.remove("a.cfg"));
    EXPECT_FALSE(files.remove("a.cfg"));
    EXPECT_FALSE(files.exists("a.cfg"));

    EXPECT_EQ(files.read_text("b.cfg", 4).status, ReadStatus::TOO_LARGE);
}

// Whatever stands at a file's name that is not a regular file is no file to read, is never
// waited on or followed, and a write puts a regular file of its own in its place; a folder is
// left alone and the write fails. Nothing outside the folder changes.
TEST_F(UserFilesTest, HostileEntriesAtAName) {
    using testing::Hostile;
    const fs::path folder = _root / "user";
    const fs::path outside = _root / "outside";
    for (Hostile kind : testing::every_hostile()) {
        for (const char* how : {"write", "copy", "replace"}) {
            SCOPED_TRACE(std::string(testing::hostile_name(kind)) + ", " + how);
            fs::remove_all(folder);
            fs::remove_all(outside);
            fs::create_directories(folder);
            UserFiles files(folder);
            ASSERT_TRUE(files.write_text("good.cfg", "good"));
            testing::make_hostile(folder, "save.cfg", kind, outside);
            const auto outside_before = testing::listing(outside);
            testing::must_finish_within(2.0, testing::hostile_name(kind), [&] {
                EXPECT_TRUE(files.exists("save.cfg")) << "something stands there";
                EXPECT_EQ(files.read_text("save.cfg").status, ReadStatus::UNREADABLE);
                EXPECT_FALSE(files.copy("save.cfg", "copy.cfg"));
                EXPECT_FALSE(files.exists("copy.cfg"));
                bool written = false;
                if (std::string(how) == "write") written = files.write_text("save.cfg", "new");
                if (std::string(how) == "copy") written = files.copy("good.cfg", "save.cfg");
                if (std::string(how) == "replace") written = files.replace_text("save.cfg", "new");
                const std::string expected = std::string(how) == "copy" ? "good" : "new";
                if (kind == Hostile::FOLDER) {
                    EXPECT_FALSE(written);
                    EXPECT_TRUE(fs::is_directory(folder / "save.cfg" / "inside"));
                } else {
                    EXPECT_TRUE(written);
                    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "save.cfg")));
                    EXPECT_EQ(files.read_text("save.cfg").data, expected);
                }
            });
            EXPECT_EQ(testing::listing(outside), outside_before);
            if (kind == Hostile::LINK_IN) {
                EXPECT_EQ(read(files, "save.cfg.target"), testing::OUTSIDE_TEXT)
                    << "the link's target in the folder is not written through";
            }
        }
    }
}

// A folder where the replacement's ".tmp" belongs: the write fails and the live file stays.
TEST_F(UserFilesTest, FolderAtTheTemporaryNameFailsTheReplacement) {
    UserFiles files(_root);
    ASSERT_TRUE(files.write_text("save.cfg", "old"));
    fs::create_directories(_root / "save.cfg.tmp");
    EXPECT_FALSE(files.replace_text("save.cfg", "new"));
    EXPECT_EQ(read(files, "save.cfg"), "old");
    EXPECT_TRUE(fs::is_directory(_root / "save.cfg.tmp"));
}

TEST_F(UserFilesTest, CreatesItsFolderOnFirstWrite) {
    UserFiles files(_root / "nested" / "deeper");
    EXPECT_TRUE(files.write_text("x.cfg", "x"));
    EXPECT_TRUE(fs::exists(_root / "nested" / "deeper" / "x.cfg"));
}

// A disk that takes only part of the bytes, made real with a file-size limit (a write never
// goes through a device node at its name, such as /dev/full: that is unlinked first).
TEST_F(UserFilesTest, AShortWriteOnAFullDiskIsReported) {
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = before;
    limited.rlim_cur = 50000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    UserFiles files(_root);
    const bool written = files.write_text("full.cfg", std::string(100000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_EQ(fs::file_size(_root / "full.cfg"), 50000u);
}

TEST_F(UserFilesTest, WriteFlushesBeforeTheRename) {
    auto faulty = std::make_shared<FaultyFileSystem>();
    UserFiles files(_root, faulty);
    ASSERT_TRUE(files.replace_text("save.cfg", "text"));
    EXPECT_EQ(faulty->log(),
              (std::vector<FileStep>{FileStep::OPEN, FileStep::WRITE, FileStep::FLUSH,
                                     FileStep::CLOSE, FileStep::RENAME}));
    EXPECT_FALSE(files.exists("save.cfg.tmp"));
}

TEST_F(UserFilesTest, FailingWriteIsShortAndReported) {
    auto faulty = std::make_shared<FaultyFileSystem>();
    UserFiles files(_root, faulty);
    faulty->fail_step(FileStep::WRITE);
    EXPECT_FALSE(files.write_text("a.cfg", "0123456789"));
    // Nothing is flushed after a short write, but the file is still closed.
    EXPECT_EQ(faulty->log(),
              (std::vector<FileStep>{FileStep::OPEN, FileStep::WRITE, FileStep::CLOSE}));
    EXPECT_EQ(read(files, "a.cfg"), "01234") << "half the bytes, as a full disk leaves them";
}

// The previous good save must stay whole and readable whichever step of a replacement fails,
// whether the process carries on after the failure or dies right there.
TEST_F(UserFilesTest, ReplacementKeepsThePreviousFileUnderAFaultAtEveryStep) {
    ConfigFile previous;
    previous.set_value("save", "version", 3);
    previous.set_value("progress", "best", Dictionary{{"classic:001", 12}});
    ConfigFile next = previous;
    next.set_value("progress", "best", Dictionary{{"classic:001", 9}, {"classic:002", 4}});
    const std::string next_text = next.to_text() + std::string(50000, ';');  // a long comment

    auto faulty = std::make_shared<FaultyFileSystem>();
    UserFiles files(_root, faulty);
    faulty->clear_log();
    ASSERT_TRUE(files.replace_text("save.cfg", previous.to_text()));
    const size_t steps = faulty->log().size();
    ASSERT_EQ(steps, 5u);

    for (bool crash : {false, true}) {
        for (size_t step = 1; step <= steps; ++step) {
            SCOPED_TRACE(std::string(crash ? "crash at " : "fail at ") +
                         file_step_name(faulty->log()[step - 1]));
            faulty->clear_faults();
            ASSERT_TRUE(files.replace_text("save.cfg", previous.to_text()));
            faulty->clear_log();
            faulty->fail_operation(static_cast<int>(step), crash);

            EXPECT_FALSE(files.replace_text("save.cfg", next_text));
            faulty->clear_faults();

            ConfigFile loaded;
            ConfigResult result = loaded.load(files, "save.cfg");
            ASSERT_TRUE(result.ok()) << result.message;
            EXPECT_EQ(loaded, previous);
        }
    }

    // With no fault the new text lands, and no temporary file is left.
    faulty->clear_faults();
    ASSERT_TRUE(files.replace_text("save.cfg", next_text));
    ConfigFile loaded;
    ASSERT_TRUE(loaded.load(files, "save.cfg").ok());
    EXPECT_EQ(loaded, next);
    EXPECT_FALSE(files.exists("save.cfg.tmp"));
}

TEST_F(UserFilesTest, FaultsHitTheChosenCallOnly) {
    auto faulty = std::make_shared<FaultyFileSystem>();
    UserFiles files(_root, faulty);
    ASSERT_TRUE(files.write_text("a", "a"));
    ASSERT_TRUE(files.write_text("b", "b"));

    faulty->fail_step(FileStep::COPY, 2);
    EXPECT_TRUE(files.copy("a", "c"));
    EXPECT_FALSE(files.copy("a", "d"));
    EXPECT_TRUE(files.copy("a", "e"));
    EXPECT_FALSE(files.exists("d"));

    faulty->fail_step(FileStep::RENAME);
    EXPECT_FALSE(files.rename("b", "a"));
    EXPECT_EQ(read(files, "a"), "a");
    EXPECT_TRUE(files.exists("b"));

    faulty->fail_step(FileStep::REMOVE);
    EXPECT_FALSE(files.remove("b"));
    EXPECT_TRUE(files.exists("b"));
    EXPECT_TRUE(files.remove("b"));

    faulty->fail_step(FileStep::FLUSH);
    EXPECT_FALSE(files.write_text("f", "f"));
    EXPECT_EQ(faulty->failures(), 4);
}

// A step fault and a crash point armed together each hit their own call; a file system whose
// rename will not replace refuses only renames onto an existing file.
TEST_F(UserFilesTest, StepFaultBesideACrashPointAndARenameThatWillNotReplace) {
    auto faulty = std::make_shared<FaultyFileSystem>();
    UserFiles files(_root, faulty);
    ASSERT_TRUE(files.write_text("a", "a"));
    ASSERT_TRUE(files.write_text("b", "b"));

    faulty->fail_step(FileStep::RENAME);
    faulty->fail_operation(3, /*crash=*/true);
    EXPECT_FALSE(files.rename("a", "x")) << "the step fault";
    EXPECT_TRUE(files.remove("b")) << "second operation";
    EXPECT_FALSE(files.remove("a")) << "the crash point";
    EXPECT_FALSE(files.rename("a", "y")) << "after the crash every step fails";
    EXPECT_TRUE(files.exists("a"));
    EXPECT_FALSE(files.exists("b"));
    EXPECT_EQ(faulty->failures(), 3);

    faulty->clear_faults();
    ASSERT_TRUE(files.write_text("b", "b"));
    faulty->set_rename_replaces(false);
    EXPECT_FALSE(files.rename("b", "a"));
    EXPECT_EQ(read(files, "a"), "a");
    EXPECT_TRUE(files.rename("b", "c"));
    EXPECT_EQ(read(files, "c"), "b");
    faulty->clear_faults();
    EXPECT_FALSE(files.rename("c", "a")) << "clearing faults keeps the rename behaviour";
    faulty->set_rename_replaces(true);
    EXPECT_TRUE(files.rename("c", "a"));
    EXPECT_EQ(read(files, "a"), "b");
}

// The per-user data folder the desktop expects (the XDG data home, else ~/.local/share), made
// when missing, with a trailing separator as a folder name.
TEST(UserFilesDefaultRoot, FollowsTheDesktopsDataHome) {
#if defined(__linux__)
    const fs::path base = fs::path(VELLOMAR_BINARY_DIR) / "test_output" / "default_root";
    fs::remove_all(base);
    const char* old_xdg = std::getenv("XDG_DATA_HOME");
    const char* old_home = std::getenv("HOME");
    const std::string saved_xdg = old_xdg ? old_xdg : "", saved_home = old_home ? old_home : "";
    setenv("XDG_DATA_HOME", (base / "xdg").c_str(), 1);
    EXPECT_EQ(UserFiles::default_root(), base / "xdg" / "vellomar" / "");
    EXPECT_TRUE(fs::is_directory(base / "xdg" / "vellomar"));
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", (base / "home").c_str(), 1);
    EXPECT_EQ(UserFiles::default_root(), base / "home" / ".local" / "share" / "vellomar" / "");
    EXPECT_TRUE(fs::is_directory(base / "home" / ".local" / "share" / "vellomar"));
    if (old_xdg) setenv("XDG_DATA_HOME", saved_xdg.c_str(), 1);
    if (old_home)
        setenv("HOME", saved_home.c_str(), 1);
    else
        unsetenv("HOME");
#else
    GTEST_SKIP() << "the XDG folders are a Linux desktop's";
#endif
}

}  // namespace
}  // namespace vellomar::platform
