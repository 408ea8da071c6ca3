// The ids of the adventure's buttons. Each keeps its string, the control's name, from which its
// spoken name is made and by which tests and tools find it; a few stand for a family of buttons
// told apart by a suffix (the map's rooms, the collection's colours and rewards, the shapes).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace vellomar {

enum class ButtonId : uint8_t {
    AdventureMap,
    Back,
    Classic,
    Collection,
    Colors,
    Continue,
    CopyReport,
    DeleteCancel,
    DeleteConfirm,
    Effects,
    EndingHome,
    EndingMap,
    EquipSkin,
    FindGlomby,
    FriendsCopy,
    FriendsDelete,
    FriendsEnable,
    FriendsFollow,
    FriendsMap,
    FriendsRefresh,
    GuidanceEnabled,
    Guide,
    GuideClose,
    HapticsEnabled,
    HighContrast,
    Hint,
    HintClose,
    Home,
    LargerText,
    Leave,
    Lives,
    Mode,
    MusicEnabled,
    Next,
    NextMove,
    NextPage,
    Pause,
    PauseSettings,
    PlayLevel,
    PreviewAgain,
    PreviewBack,
    PreviewClose,
    Previous,
    Privacy,
    PrivacyPolicy,
    ReducedMotion,
    Report,
    RestartRoom,
    ResultGlomby,
    Resume,
    Retry,
    RewardLife,
    Rooms,
    Settings,
    SettingsBack,
    ShapeCancel,
    Shift,
    SoundEnabled,
    TutorialReplay,
    TutorialSkip,
    Undo,
    UndoDeath,
    WatchRoute,
    // Families: the name is the prefix with the suffix after it ("room_12").
    Room,
    Reward,
    Skin,
    Shape,
    Count,
};

// The name of a single button's id, or the prefix of a family's ("room_").
std::string_view button_id_text(ButtonId id);

// A button's id with, for a family, the suffix that tells it apart.
struct ButtonName {
    ButtonName(ButtonId id) : id(id) {}
    ButtonName(ButtonId id, std::string suffix) : id(id), suffix(std::move(suffix)) {}
    ButtonId id;
    std::string suffix;
    // The control's name: the id's text, then the suffix.
    std::string text() const;
};

}  // namespace vellomar
