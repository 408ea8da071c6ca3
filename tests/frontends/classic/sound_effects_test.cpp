// Sound and haptic requests of the classic game through the headless App: the players in the
// tree, what each event asks for (signal, mixer, vibration), the settings acting alone, the
// headless run that only signals, and the shutdown.
#include "frontends/classic/sound_effects.h"

#include <gtest/gtest.h>

#include <sstream>

#include "classic_harness.h"
#include "frontends/classic/sound_synthesis.h"
#include "platform/audio.h"
#include "platform/system.h"

namespace classic_test {
namespace {

using vellomar::RIGHT;
using vellomar::UP;
using Kind = vp::AudioEvent::Kind;

// Gives text such as "18ms 0.62". A stream prints numbers without trailing zeros, so an amplitude
// of one half reads "0.5", and the expectations below are written that way.
std::string vibration_text(const vp::Vibration& v) {
    std::ostringstream s;
    s << v.duration_ms << "ms " << v.amplitude;
    return s.str();
}

// A started game whose mixer and vibrator are recorded; `playing` makes the headless run play
// into the null device as a device would.
struct SoundHarness : ClassicHarness {
    // The room, the feedback switch and the two saved settings are put in place before start().
    // The recorder can be attached only afterwards, because it hangs on the mixer of the started
    // game.
    SoundHarness(LevelDefinition room, bool playing = true, bool sound = true,
                 bool haptics = true) {
        hooks.room = std::move(room);
        hooks.feedback_when_headless = playing;
        save_to_find().sound = sound;
        save_to_find().haptics = haptics;
        start();
        game->sound().mixer->on_event = [this](const vp::AudioEvent& e) {
            // A voice reaching its end on its own is timing, not a request.
            if (e.kind == Kind::FINISHED) return;
            std::ostringstream s;
            // Builds lines such as "STARTED SwipePlayer -15" or "CUT ButtonPlayer". The volume is
            // added for a start alone, so expected stops and cuts carry no number.
            s << (e.kind == Kind::STARTED   ? "STARTED "
                  : e.kind == Kind::STOPPED ? "STOPPED "
                                            : "CUT ")
              << e.player;
            if (e.kind == Kind::STARTED) s << " " << e.volume_db;
            mixer.push_back(s.str());
        };
        // EXPECT is used because the fatal ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(press("play"));
        step();
        // Entering the room makes the play button click; clearing here means that a test's record
        // starts with its own first action.
        clear();
    }
    // The recorder goes before the game, which still stops its players when it leaves.
    ~SoundHarness() { game->sound().mixer->on_event = nullptr; }
    // The vibrations lie in the shared system services and not in this object, so they have to be
    // emptied along with the two lists or requests from earlier play would be counted.
    void clear() {
        feedback.clear();
        mixer.clear();
        vp::system_services().clear_vibrations();
    }
    std::vector<std::string> vibrations() const {
        std::vector<std::string> out;
        for (const vp::Vibration& v : vp::system_services().vibrations())
            out.push_back(vibration_text(v));
        return out;
    }
    // Holds the mixer's lines in the order they were reported. As a member of the derived struct
    // it is destroyed before the ClassicHarness base, which is why the destructor unhooks the
    // recorder first.
    std::vector<std::string> mixer;
};

// The spike stands where a single swipe right from the start runs into it, which gives the death
// case its one move.
LevelDefinition spiked_room() {
    LevelDefinition room = open_room({3, 5});
    room.sections[0].map[5][10] = '^';
    return room;
}

TEST(ClassicSound, SevenPlayersAreChildrenWithTheirStreamsAndVolumes) {
    SoundHarness h(open_room());
    for (const vc::SoundEffectRow& row : vc::SOUND_EFFECTS) {
        SCOPED_TRACE(row.kind);
        // The players are looked up in the tree by the node names of the table, so renaming a node
        // without its row fails here.
        auto* node = h.game->find_child_as<vc::EffectPlayer>(row.node_name);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->kind(), row.kind);
        EXPECT_EQ(node->player().volume_db(), row.volume_db);
        // With a single voice a second start on the same player has to cut the first; the replay
        // test below relies on it.
        EXPECT_EQ(node->player().polyphony(), 1);
        ASSERT_NE(node->player().stream(), nullptr);
        // The whole stream is compared, sample by sample, with one freshly synthesised for the
        // same kind.
        EXPECT_EQ(node->player().stream()->samples, vc::make_sound(row.kind).samples);
    }
    // Even with playback switched on, the output is the null device, so these tests need no sound
    // hardware. The casts to NullAudioOutput further down rest on this.
    EXPECT_TRUE(h.game->sound().output->is_null_device());
}

TEST(ClassicSound, EachEventRequestsItsFeedback) {
    struct Case {
        const char* name;
        LevelDefinition room;
        std::vector<IntVec> moves;  // the last one is recorded
        std::vector<std::string> signals, mixer, vibrations;
    };
    // One swipe can hold several slides. In the gate and clamp case the swipe sound starts twice:
    // it is stopped at the gate, the door sounds, and the second slide starts it again until the
    // clamp. The swipe has no vibration of its own, so that case lists two vibrations for four
    // sounds.
    const Case cases[] = {
        {"reshaping impact",
         side_wall_room(),
         {RIGHT},
         {"sound:swipe", "sound:impact", "haptic:impact"},
         {"STARTED SwipePlayer -15", "STOPPED SwipePlayer", "STARTED ImpactPlayer -8"},
         {"18ms 0.62"}},
        {"gate crossing and clamp",
         gate_and_clamp_room(),
         {RIGHT},
         {"sound:swipe", "sound:door", "haptic:door", "sound:swipe", "sound:clamp", "haptic:clamp"},
         {"STARTED SwipePlayer -15", "STOPPED SwipePlayer", "STARTED DoorPlayer -9",
          "STARTED SwipePlayer -15", "STOPPED SwipePlayer", "STARTED ClampPlayer -11"},
         {"22ms 0.5", "10ms 0.28"}},
        {"death",
         spiked_room(),
         {RIGHT},
         {"sound:swipe", "sound:death", "haptic:death"},
         {"STARTED SwipePlayer -15", "STOPPED SwipePlayer", "STARTED DeathPlayer -9"},
         {"42ms 0.9"}},
        {"completion",
         open_room(),
         {RIGHT},
         {"sound:swipe", "sound:complete", "haptic:complete"},
         {"STARTED SwipePlayer -15", "STOPPED SwipePlayer", "STARTED CompletePlayer -10"},
         {"24ms 0.52"}},
        {"two gates",
         squeeze_room(),
         {UP, RIGHT},
         {"sound:swipe", "sound:door", "haptic:door", "sound:swipe", "sound:door", "haptic:door",
          "sound:swipe", "sound:complete", "haptic:complete"},
         {"STARTED SwipePlayer -15", "STOPPED SwipePlayer", "STARTED DoorPlayer -9",
          "STARTED SwipePlayer -15", "STOPPED SwipePlayer", "STARTED DoorPlayer -9",
          "STARTED SwipePlayer -15", "STOPPED SwipePlayer", "STARTED CompletePlayer -10"},
         {"22ms 0.5", "22ms 0.5", "24ms 0.52"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for each case gives a fresh game, so no case hears the tail of the one
        // before.
        SoundHarness h(c.room);
        for (size_t i = 0; i < c.moves.size(); ++i) {
            // Just before the last move the record is emptied. For {UP, RIGHT} this drops
            // everything the swipe up asked for, and what remains belongs to the swipe right.
            if (i + 1 == c.moves.size()) h.clear();
            h.swipe_touch(c.moves[i]);
            ASSERT_TRUE(h.settle());
        }
        EXPECT_EQ(h.feedback, c.signals);
        EXPECT_EQ(h.mixer, c.mixer);
        EXPECT_EQ(h.vibrations(), c.vibrations);
    }
}

TEST(ClassicSound, AButtonPressClicksBeforeItsActionRuns) {
    // The plain harness is used here because SoundHarness presses "play" itself and clears the
    // record, and that press is the very thing under test.
    ClassicHarness h;
    h.use_room(open_room());
    h.play_feedback(true);
    h.start();
    std::vector<std::string> mixer;
    std::vector<vc::Screen> screens;
    h.game->sound().mixer->on_event = [&](const vp::AudioEvent& e) {
        if (e.kind == Kind::STARTED) mixer.push_back(e.player);
    };
    // Notes which screen was showing at the moment of each signal. A recorded Home, with Play
    // showing after the press, proves that the click came before the action.
    h.game->feedback_requested().connect(
        [&](const std::string&) { screens.push_back(h.screen()); });
    vp::system_services().clear_vibrations();
    ASSERT_TRUE(h.press("play"));
    EXPECT_EQ(h.feedback, (std::vector<std::string>{"sound:button"}));
    EXPECT_EQ(screens, (std::vector<vc::Screen>{vc::Screen::Home}));
    EXPECT_EQ(mixer, (std::vector<std::string>{"ButtonPlayer"}));
    EXPECT_TRUE(vp::system_services().vibrations().empty());
    EXPECT_EQ(h.screen(), vc::Screen::Play);
    // The recorder writes to a local vector that is destroyed before h, being declared after it.
    // Left in place, it could be called with that vector already gone while the game shuts down.
    h.game->sound().mixer->on_event = nullptr;
}

TEST(ClassicSound, SwitchingTheSettingsOnTheSettingsScreen) {
    ClassicHarness h;
    h.play_feedback(true);
    h.start();
    std::vector<std::string> mixer;
    h.game->sound().mixer->on_event = [&](const vp::AudioEvent& e) {
        if (e.kind == Kind::STARTED) mixer.push_back("STARTED " + e.player);
        if (e.kind == Kind::STOPPED) mixer.push_back("STOPPED " + e.player);
    };
    h.open("settings");
    struct Step {
        const char* button;
        std::vector<std::string> signals, mixer, vibrations;
    };
    // The steps share one game and must run in this order, each from the state the last one left:
    // sound off, sound on, haptics off, haptics on. Only the last step vibrates, because the
    // setting is off when its press is made and on once its action has run.
    const Step steps[] = {
        // Off: the press still clicks (over before the action runs 0.14 s later, so the stop
        // of every player finds nothing playing).
        {"sound", {"sound:button"}, {"STARTED ButtonPlayer"}, {}},
        // On: the press made no click; the switch confirms with one.
        {"sound", {"sound:button"}, {"STARTED ButtonPlayer"}, {}},
        {"haptics", {"sound:button"}, {"STARTED ButtonPlayer"}, {}},
        {"haptics", {"sound:button", "haptic:button"}, {"STARTED ButtonPlayer"}, {"10ms 0.24"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.button);
        h.feedback.clear();
        mixer.clear();
        vp::system_services().clear_vibrations();
        ASSERT_TRUE(h.press(step.button));
        EXPECT_EQ(h.feedback, step.signals);
        EXPECT_EQ(mixer, step.mixer);
        std::vector<std::string> vibrations;
        for (const vp::Vibration& v : vp::system_services().vibrations())
            vibrations.push_back(vibration_text(v));
        EXPECT_EQ(vibrations, step.vibrations);
    }
    // Each setting was switched off and on again, so the save must show both as on.
    EXPECT_TRUE(h.read_save().sound);
    EXPECT_TRUE(h.read_save().haptics);
    h.game->sound().mixer->on_event = nullptr;
}

// On level 1 of the table: a bought Shape Shift morphs in place with the soft impact, and a
// Route Hint preview of the section's solution requests nothing at all.
TEST(ClassicSound, AShapeShiftMorphsWithItsImpactAndARouteHintRequestsNothing) {
    ClassicHarness h;
    h.play_feedback(true);
    // Pays for both the Shape Shift and the hint, and is set before start() like the other saved
    // values.
    h.save_to_find().star_balance = 20;
    h.start();
    std::vector<std::string> mixer;
    h.game->sound().mixer->on_event = [&](const vp::AudioEvent& e) {
        if (e.kind == Kind::STARTED) mixer.push_back(e.player);
    };
    h.play_level(0);

    h.act("shape_shift");
    ASSERT_EQ(h.modal(), vc::Modal::Shape);
    // Looks for the first of five forms whose button exists, is enabled and shows a form other
    // than the present one. The loop ends as soon as option leaves -1, and the ASSERT after it
    // stops the test if none was found.
    int option = -1;
    for (int i = 0; i < 5 && option < 0; ++i) {
        const std::string key = "shape_form_" + std::to_string(i);
        if (h.button(key) && !h.looks_disabled(key) && h.marks(key).shape_form != h.rules().form)
            option = i;
    }
    ASSERT_GE(option, 0);
    h.game->perform("shape_select_" + std::to_string(option));
    // Cleared after the form is chosen, so that what follows comes from the confirmation alone.
    h.feedback.clear();
    mixer.clear();
    vp::system_services().clear_vibrations();
    h.act("shape_confirm");
    // No "sound:button" is expected: act runs the action without the click that a press makes.
    EXPECT_EQ(h.feedback, (std::vector<std::string>{"sound:impact", "haptic:impact"}));
    EXPECT_EQ(mixer, (std::vector<std::string>{"ImpactPlayer"}));
    ASSERT_EQ(vp::system_services().vibrations().size(), 1u);
    // Softer than the impact of a slide, which asks for 18 ms at 0.62, though both send the same
    // "haptic:impact" signal.
    EXPECT_EQ(vibration_text(vp::system_services().vibrations()[0]), "12ms 0.38");

    h.play_level(0);
    h.act("hint");
    ASSERT_EQ(h.modal(), vc::Modal::Hint);
    h.feedback.clear();
    mixer.clear();
    vp::system_services().clear_vibrations();
    h.game->perform("hint_stars");
    ASSERT_TRUE(h.pose().ghost);
    // The limit of 2400 frames is 40 seconds at 60 frames a second. A preview that does not end
    // fails the next check and does not hang the run.
    for (int i = 0; i < 2400 && h.pose().ghost; ++i) h.step();
    EXPECT_FALSE(h.pose().ghost);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(h.feedback.empty()) << h.feedback.front();
    EXPECT_TRUE(mixer.empty());
    EXPECT_TRUE(vp::system_services().vibrations().empty());
    h.game->sound().mixer->on_event = nullptr;
}

TEST(ClassicSound, EachSettingSilencesOnlyItsOwnKind) {
    struct Case {
        bool sound, haptics;
        std::vector<std::string> signals;
        size_t started, vibrations;
    };
    // A setting that is off suppresses the signal as well as the playback. Two starts are the
    // swipe and the impact; the single vibration is the impact's.
    const Case cases[] = {
        {false, true, {"haptic:impact"}, 0, 1},
        {true, false, {"sound:swipe", "sound:impact"}, 2, 0},
        {false, false, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sound " << c.sound << " haptics " << c.haptics);
        SoundHarness h(side_wall_room(), true, c.sound, c.haptics);
        h.swipe_touch(RIGHT);
        ASSERT_TRUE(h.settle());
        EXPECT_EQ(h.feedback, c.signals);
        // The stop of the swipe is also in the record, so starts are counted on their own.
        EXPECT_EQ(
            size_t(std::count_if(h.mixer.begin(), h.mixer.end(),
                                 [](const std::string& l) { return l.starts_with("STARTED"); })),
            c.started);
        EXPECT_EQ(h.vibrations().size(), c.vibrations);
    }
}

TEST(ClassicSound, APlainHeadlessRunSignalsButPlaysNothing) {
    // With playing false the signals still go out, but neither the mixer nor the vibrator receives
    // a request.
    SoundHarness h(side_wall_room(), false);
    h.swipe_touch(RIGHT);
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(h.feedback,
              (std::vector<std::string>{"sound:swipe", "sound:impact", "haptic:impact"}));
    EXPECT_TRUE(h.mixer.empty());
    EXPECT_TRUE(h.vibrations().empty());
    EXPECT_EQ(h.game->sound().mixer->frames_mixed() > 0, true);  // pumped, but silent
    auto* out = static_cast<vp::NullAudioOutput*>(h.game->sound().output);
    EXPECT_EQ(out->audible_frames(), 0);
}

TEST(ClassicSound, PlayedEffectsReachTheMixerThroughTheTreesPump) {
    SoundHarness h(side_wall_room());
    auto* out = static_cast<vp::NullAudioOutput*>(h.game->sound().output);
    // The device has been fed since the game started, so the test compares with this count and not
    // with zero.
    const int64_t before = out->frames_played();
    h.swipe_touch(RIGHT);
    while (h.game->motion().phase() != vc::MotionPhase::IMPACT) h.step();
    h.step(3);
    // Nobody pumps by hand here: the tree mixes 1/60 s a frame into the null device.
    EXPECT_GT(out->frames_played(), before);
    EXPECT_GT(out->audible_frames(), 0);
    EXPECT_GT(out->peak(), 1000);
    auto* impact = h.game->find_child_as<vc::EffectPlayer>("ImpactPlayer");
    EXPECT_TRUE(impact->player().is_playing());
    // Three frames at 1/60 s are 0.05 s. The tolerance of one and a half frames accepts 0.025 to
    // 0.075 s, which allows for where in a frame the effect started.
    EXPECT_NEAR(impact->player().playback_position(), 3 * FRAME, 1.5 * FRAME);
}

TEST(ClassicSound, AReplayStartsOverAndOtherPlayersSoundOn) {
    // One swipe right passes the inner gate: the door sounds as the sections shift.
    SoundHarness h(paired_room());
    auto* door = h.game->find_child_as<vc::EffectPlayer>("DoorPlayer");
    auto* button = h.game->find_child_as<vc::EffectPlayer>("ButtonPlayer");
    h.swipe_touch(RIGHT);
    ASSERT_TRUE(h.until([&] { return door->player().is_playing(); }));
    // Cleared once the door is sounding, so its own start is not in the list below, and a stop or
    // cut of the door would show up there.
    h.clear();
    // Two clicks on one button within its rebound: the second click sounds again, from the
    // start, while the door plays on.
    h.click("pause");
    h.step();
    h.click("pause");
    // The second click replaced the first voice and did not add one; a position under one and a
    // half frames shows that it began again from the start.
    EXPECT_EQ(button->player().voice_count(), 1);
    EXPECT_LT(button->player().playback_position(), 1.5 * FRAME);
    EXPECT_TRUE(door->player().is_playing());
    EXPECT_EQ(h.mixer, (std::vector<std::string>{"STARTED ButtonPlayer -13", "CUT ButtonPlayer",
                                                 "STARTED ButtonPlayer -13"}));
    // Switching the sound off ends every effect at once.
    h.act("sound");
    EXPECT_FALSE(door->player().is_playing());
    EXPECT_FALSE(button->player().is_playing());
}

TEST(ClassicSound, LeavingTheTreeStopsThePlayersAndDropsTheirStreams) {
    SoundHarness h(open_room());
    h.swipe_touch(RIGHT);
    auto* complete = h.game->find_child_as<vc::EffectPlayer>("CompletePlayer");
    // Waits until an effect is really sounding, so that leaving the tree has something to stop.
    ASSERT_TRUE(h.until([&] { return complete->player().is_playing(); }));
    // The notification is sent by hand and the game object stays alive, so its players and output
    // can still be examined afterwards.
    static_cast<vp::Node*>(h.game)->notification(vp::Notification::EXIT_TREE);
    auto* out = static_cast<vp::NullAudioOutput*>(h.game->sound().output);
    // Read after the exit, so the three steps below must add nothing to it.
    const int64_t frames = out->frames_played();
    for (const vc::SoundEffectRow& row : vc::SOUND_EFFECTS) {
        auto* node = h.game->find_child_as<vc::EffectPlayer>(row.node_name);
        EXPECT_FALSE(node->player().is_playing());
        EXPECT_EQ(node->player().stream(), nullptr);
    }
    h.step(3);
    EXPECT_EQ(out->frames_played(), frames);  // no longer pumped
    // A win after it is silent and harmless.
    h.act("restart");
    // The rules run on without the sound: the win still registers although the player has no
    // stream left.
    h.move(RIGHT);
    EXPECT_TRUE(h.rules().complete);
    EXPECT_FALSE(complete->player().is_playing());
}

}  // namespace
}  // namespace classic_test
