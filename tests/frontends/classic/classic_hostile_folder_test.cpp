// The classic game started on damaged or hostile save folders: a FIFO, a folder or a symlink
// (out of the folder, into it, to /dev/zero, in a loop, to nowhere) at each name it reads or
// writes (the live file, ".tmp", ".bak", the migration copy, the copy of an unreadable file),
// a save at the reader's size cap, and files the disk will not read or write. The start and a
// room start never hang, nothing outside the folder changes, and saving goes on or stays off as
// for an unreadable file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "classic_harness.h"
#include "frontends/classic/classic_save_file.h"
#include "tests/support/hostile_entries.h"

namespace classic_test {
namespace {

namespace fs = std::filesystem;
using vellomar::ClassicSaveFile;
using namespace vellomar::testing;

const std::string LIVE = ClassicSaveFile::SAVE_NAME;
const std::string TMP = ClassicSaveFile::TMP_NAME;
const std::string BAK = ClassicSaveFile::BAK_NAME;
const std::string V6 = std::string(ClassicSaveFile::SAVE_NAME) + ".v6";
const std::string KEPT = ClassicSaveFile::UNREADABLE_NAME;

std::string good_save(int version = ClassicSaveFile::SAVE_VERSION) {
    ClassicSaveFile f;
    f.normal_cleared[0] = true;
    f.normal_best_moves[0] = 9;
    vp::ConfigFile c = f.to_config();
    c.set_value("save", "version", version);
    return c.to_text();
}

// Starts the game, starts a room (which saves) and lets the game leave the tree (which saves
// again), all within two seconds; `check` sees the game before it goes.
void play_on(const std::string& what, std::shared_ptr<vp::FileSystem> files,
             const std::function<void(ClassicHarness&)>& prepare,
             const std::function<void(ClassicHarness&)>& check) {
    must_finish_within(2.0, what, [&] {
        ClassicHarness h(1280, 720, files);
        prepare(h);
        h.start();
        EXPECT_TRUE(h.press("play"));
        h.settle();
        check(h);
    });
}

TEST(ClassicHostileFolder, EveryKindAtEveryName) {
    struct Place {
        std::string name;
        std::string beside_name;  // a file put beside it ("" for none)
        std::string beside_text;
        bool saving;  // saving stays on
    };
    const std::vector<Place> places = {
        {LIVE, "", "", false},
        {LIVE, BAK, good_save(), true},
        {TMP, "", "", true},
        {TMP, LIVE, good_save(), true},
        {BAK, "", "", true},
        {BAK, LIVE, good_save(), true},
        {V6, LIVE, good_save(6), true},
        {KEPT, LIVE, "[save\nversion=", true},
    };
    for (const Place& place : places) {
        for (Hostile kind : every_hostile()) {
            SCOPED_TRACE(place.name +
                         (place.beside_name.empty() ? "" : " beside " + place.beside_name) + ", " +
                         hostile_name(kind));
            fs::path folder;
            // A folder of this run's own: another run beside this one must not change it.
            const fs::path outside =
                fs::temp_directory_path() /
                ("vellomar_classic_hostile_outside_" + std::to_string(::getpid()));
            fs::remove_all(outside);
            std::map<std::string, std::string> outside_before;
            play_on(
                place.name, nullptr,
                [&](ClassicHarness& h) {
                    folder = h.user_dir.path();
                    if (!place.beside_name.empty())
                        write_file(folder / place.beside_name, place.beside_text);
                    make_hostile(folder, place.name, kind, outside, good_save());
                    outside_before = listing(outside);
                },
                [&](ClassicHarness& h) {
                    const vc::VellomarGame& game = *h.game;
                    EXPECT_EQ(game.save().writes_allowed(), place.saving);
                    // The room start's save lands unless a folder stands where it must write.
                    const bool blocked =
                        kind == Hostile::FOLDER && (place.name == TMP || place.name == V6);
                    if (place.saving) {
                        EXPECT_EQ(game.save().last_written(), !blocked);
                    }
                    if (place.saving && !blocked) {
                        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / LIVE)));
                    }
                    if (place.name == KEPT) {
                        EXPECT_EQ(std::ifstream(folder / (KEPT + ".2")).good(), true)
                            << "the copy goes to the next free name";
                    }
                    if (kind == Hostile::FOLDER) {
                        // Never removed; a folder at the live name is moved aside to ".bak" by
                        // the save's fallback, so the save lands.
                        const std::string now_at =
                            place.name == LIVE && place.saving ? BAK : place.name;
                        EXPECT_TRUE(fs::is_directory(folder / now_at / "inside"));
                    }
                    if (kind == Hostile::LINK_IN) {
                        std::ifstream in(folder / (place.name + ".target"), std::ios::binary);
                        std::stringstream s;
                        s << in.rdbuf();
                        EXPECT_EQ(s.str(), good_save()) << "not written through";
                    }
                });
            EXPECT_EQ(listing(outside), outside_before) << "nothing outside the folder changes";
            fs::remove_all(outside);
        }
    }
}

// A folder at the live name beside the only good save in ".bak": that save is loaded, and the
// next save lands with the folder moved aside whole, whether or not rename replaces.
TEST(ClassicHostileFolder, FolderAtTheLiveNameLosesNoSave) {
    for (bool replaces : {true, false}) {
        SCOPED_TRACE(replaces ? "rename replaces" : "rename will not replace");
        TempUserDir dir;
        write_file(dir.path() / BAK, good_save());
        fs::create_directories(dir.path() / LIVE / "inside");
        {
            auto faulty = std::make_shared<vp::FaultyFileSystem>();
            faulty->set_rename_replaces(replaces);
            ClassicHarness h(1280, 720, faulty, dir.path());
            h.start();
            EXPECT_TRUE(h.progress().cleared(0, false));
            static_cast<vp::Node*>(h.game)->notification(vp::Notification::APP_PAUSED);
            EXPECT_TRUE(h.game->save().last_written());
        }
        EXPECT_TRUE(fs::is_directory(dir.path() / BAK / "inside"));
        vellomar::VellomarPuzzle puzzle;
        ClassicSaveFile next;
        vp::UserFiles files(dir.path());
        next.load(files, puzzle);
        EXPECT_TRUE(next.normal_cleared[0]) << "the save is still there";
    }
}

TEST(ClassicHostileFolder, SaveAtTheSizeCap) {
    for (size_t extra : {size_t(0), size_t(1)}) {
        SCOPED_TRACE(extra);
        std::string text = good_save() + "[padding]\n";
        for (int i = 0; text.size() < vp::ConfigFile::MAX_TEXT_BYTES - 16; ++i)
            text += "k" + std::to_string(i) + "=0\n";
        text += std::string(vp::ConfigFile::MAX_TEXT_BYTES - text.size() - 1, ';') + "\n";
        text += std::string(extra, '\n');
        ASSERT_EQ(text.size(), vp::ConfigFile::MAX_TEXT_BYTES + extra);
        play_on(
            "a save at the size cap", nullptr,
            [&](ClassicHarness& h) { write_file(h.user_dir.path() / LIVE, text); },
            [&](ClassicHarness& h) {
                const vc::VellomarGame& game = *h.game;
                EXPECT_EQ(game.progress().cleared(0, false), extra == 0);
                EXPECT_TRUE(game.save().writes_allowed());
            });
    }
}

// Through the file layer: a live file that will not read is kept aside and the game starts
// afresh; a file that cannot be written leaves the room unsaved, and the pause says so.
TEST(ClassicHostileFolder, UnreadableAndUnwritableFiles) {
    {
        auto faulty = std::make_shared<vp::FaultyFileSystem>();
        faulty->fail_step(vp::FileStep::READ, 1);
        play_on(
            "an unreadable live file", faulty,
            [&](ClassicHarness& h) { write_file(h.user_dir.path() / LIVE, good_save()); },
            [&](ClassicHarness& h) {
                const vc::VellomarGame& game = *h.game;
                EXPECT_FALSE(game.progress().cleared(0, false));
                EXPECT_TRUE(game.save().writes_allowed());
                std::ifstream kept(game.save().files().path_for(KEPT), std::ios::binary);
                std::stringstream s;
                s << kept.rdbuf();
                EXPECT_EQ(s.str(), good_save());
            });
    }
    for (vp::FileStep step : {vp::FileStep::OPEN, vp::FileStep::WRITE, vp::FileStep::FLUSH}) {
        SCOPED_TRACE(vp::file_step_name(step));
        auto faulty = std::make_shared<vp::FaultyFileSystem>();
        play_on(
            "an unwritable file", faulty, [](ClassicHarness&) {},
            [&](ClassicHarness& h) {
                const vc::VellomarGame& game = *h.game;
                EXPECT_TRUE(game.save().last_written()) << "the room start's save";
                // The app goes to the background, and its save fails.
                faulty->fail_step(step, 1);
                h.app->notify_app_paused();
                EXPECT_EQ(faulty->failures(), 1);
                EXPECT_FALSE(game.save().last_written());
                EXPECT_TRUE(game.save().writes_allowed()) << "the next save tries again";
                h.act("pause");
                EXPECT_TRUE(h.shows("This room could not be saved."));
            });
    }
}

}  // namespace
}  // namespace classic_test
