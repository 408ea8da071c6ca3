// The adventure's screens and modals as values, each with the name that tests, the tutorial and
// anything shown or stored read.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace vellomar {

enum class Screen { Home, Map, Play, Settings, Collection, Report, Lives, Friends, Ending };

// The modal open over the play or settings screen; None when there is none.
enum class Modal { None, Pause, Win, Dead, Hint, Shapes, PreviewDone, Guide, DeleteProfile };

constexpr std::string_view screen_name(Screen screen) {
    switch (screen) {
        case Screen::Home:
            return "home";
        case Screen::Map:
            return "map";
        case Screen::Play:
            return "play";
        case Screen::Settings:
            return "settings";
        case Screen::Collection:
            return "collection";
        case Screen::Report:
            return "report";
        case Screen::Lives:
            return "lives";
        case Screen::Friends:
            return "friends";
        case Screen::Ending:
            return "ending";
    }
    return "";
}

// The empty name for None.
constexpr std::string_view modal_name(Modal modal) {
    switch (modal) {
        case Modal::None:
            return "";
        case Modal::Pause:
            return "pause";
        case Modal::Win:
            return "win";
        case Modal::Dead:
            return "dead";
        case Modal::Hint:
            return "hint";
        case Modal::Shapes:
            return "shapes";
        case Modal::PreviewDone:
            return "preview_done";
        case Modal::Guide:
            return "guide";
        case Modal::DeleteProfile:
            return "delete_profile";
    }
    return "";
}

// What a control's action does, one kind per handler; the names that map to each live with the
// dispatcher.
enum class ActionKind {
    World,
    Skin,
    Unfollow,
    Room,
    Setting,
    Shift,
    TutorialSkip,
    TutorialReplay,
    ResultGlomby,
    Continue,
    AdventureMap,
    Collection,
    Friends,
    FriendsEnable,
    FriendsRefresh,
    FriendsCopy,
    FriendsFollow,
    FriendsDelete,
    FriendsDeleteConfirm,
    FriendsCancel,
    Lives,
    RewardLife,
    Trail,
    Celebration,
    FindGlomby,
    Privacy,
    PrivacyPolicy,
    Report,
    Back,
    CopyReport,
    ClassicMap,
    Map,
    Home,
    Mode,
    Previous,
    NextPage,
    Settings,
    Guide,
    GuideClose,
    Pause,
    Hint,
    Shapes,
    Resume,
    Undo,
    Retry,
    PlaySelected,
    Colors,
    Effects,
    EquipSkin,
    Next,
    NextHint,
    Preview,
    StopPreview,
};

// An action as parsed once from a control's action string: its kind, for a prefixed action
// ("room:3") what follows the prefix ("" for plain actions), and for a numbered kind (room, world,
// shift) that argument as a number.
struct Action {
    ActionKind kind;
    std::string argument;
    int number = 0;

    bool operator==(const Action&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, Screen screen) {
    return out << screen_name(screen);
}

inline std::ostream& operator<<(std::ostream& out, Modal modal) {
    return out << "modal(" << modal_name(modal) << ")";
}

}  // namespace vellomar
