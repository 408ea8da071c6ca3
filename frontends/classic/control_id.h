// The ids of the classic's controls: a kind, and for the numbered families (a chapter node, a
// level tile, a Shape Shift option) the number. Each id keeps its string, which spoken names,
// focus and tests read; the string is read into an id once, where a control is made or looked up.
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace vellomar::classic {

// The fixed names, in one list so each kind and its string stay together.
#define VELLOMAR_CLASSIC_CONTROLS(X)              \
    X(Back, "back")                               \
    X(ChapterHome, "chapter_home")                \
    X(ChapterLevels, "chapter_levels")            \
    X(ChapterNext, "chapter_next")                \
    X(ChapterNextChapter, "chapter_next_chapter") \
    X(ChapterPrev, "chapter_prev")                \
    X(DeadLevels, "dead_levels")                  \
    X(EnterChapter, "enter_chapter")              \
    X(GuidanceToggle, "guidance_toggle")          \
    X(GuideDone, "guide_done")                    \
    X(GuideNext, "guide_next")                    \
    X(GuidePrev, "guide_prev")                    \
    X(Hard, "hard")                               \
    X(Hint, "hint")                               \
    X(HintAd, "hint_ad")                          \
    X(HintBack, "hint_back")                      \
    X(HintRestart, "hint_restart")                \
    X(HintStars, "hint_stars")                    \
    X(HowToPlay, "how_to_play")                   \
    X(Levels, "levels")                           \
    X(Next, "next")                               \
    X(Normal, "normal")                           \
    X(Pause, "pause")                             \
    X(PauseLeave, "pause_leave")                  \
    X(PauseRestart, "pause_restart")              \
    X(PauseSettings, "pause_settings")            \
    X(Play, "play")                               \
    X(PrivacyChoices, "privacy_choices")          \
    X(PrivacyPolicy, "privacy_policy")            \
    X(Replay, "replay")                           \
    X(Restart, "restart")                         \
    X(Resume, "resume")                           \
    X(Retry, "retry")                             \
    X(Settings, "settings")                       \
    X(ShapeCancel, "shape_cancel")                \
    X(ShapeConfirm, "shape_confirm")              \
    X(ShapeShift, "shape_shift")                  \
    X(Start, "start")                             \
    X(Store, "store")                             \
    X(StoreWatch, "store_watch")                  \
    X(TryNormal, "try_normal")                    \
    X(WinLevels, "win_levels")                    \
    X(Sound, "sound")                             \
    X(Haptics, "haptics")                         \
    X(Motion, "motion")                           \
    X(Contrast, "contrast")                       \
    X(Text, "text")

enum class ControlKind {
#define VELLOMAR_CLASSIC_CONTROL_KIND(kind, name) kind,
    VELLOMAR_CLASSIC_CONTROLS(VELLOMAR_CLASSIC_CONTROL_KIND)
#undef VELLOMAR_CLASSIC_CONTROL_KIND
    // The numbered families: "chapter_N", "level_N", "shape_form_N".
    Chapter,
    Level,
    ShapeForm,
};

struct ControlId {
    ControlKind kind = ControlKind::Back;
    int number = -1;

    // The id a string names, or nothing for a string no control goes by.
    static std::optional<ControlId> parse(std::string_view text);
    // The string the control goes by.
    std::string name() const;

    auto operator<=>(const ControlId&) const = default;
};

}  // namespace vellomar::classic
