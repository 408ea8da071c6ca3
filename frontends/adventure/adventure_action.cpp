// Action strings as typed values: the tables of names, and the one parser every control's string
// goes through.
#include "frontends/adventure/adventure_action.h"

#include <charconv>

namespace vellomar {

namespace {

// Lists the kinds whose argument parse_action turns into an int. For the others it leaves number
// alone, so a new kind whose handler reads number has to be added here.
bool takes_number(ActionKind kind) {
    return kind == ActionKind::World || kind == ActionKind::Room || kind == ActionKind::Shift;
}

}  // namespace

// Builds what parse_action would give for the same text without going through a string: Shift and
// -2 give the argument "-2" and the number -2, as "shift:-2" does.
Action numbered_action(ActionKind kind, int number) {
    return Action{kind, std::to_string(number), number};
}

std::optional<int> parse_whole(std::string_view text) {
    if (text.empty() || text.front() == '+') return std::nullopt;
    int value = 0;
    // from_chars takes a leading minus, skips no spaces and ignores the locale; a value too large
    // for int comes back as an error.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check catches trailing text: for "5x" the read succeeds with 5, but end stops at the
    // x.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The keys keep their colon because parse_action looks them up with it. The table is built on the
// first call and lives until the program ends, so the reference stays valid.
const std::map<std::string, ActionKind>& prefixed_actions() {
    static const std::map<std::string, ActionKind> table{
        {"world:", ActionKind::World},       {"skin:", ActionKind::Skin},
        {"unfollow:", ActionKind::Unfollow}, {"room:", ActionKind::Room},
        {"setting:", ActionKind::Setting},   {"shift:", ActionKind::Shift},
    };
    return table;
}

// Several names may share a kind, as "retry" and "restart_room" do, so a kind does not lead back
// to one name. A name with a colon would not be found here, since parse_action sends such strings
// to the other table.
const std::map<std::string, ActionKind>& plain_actions() {
    static const std::map<std::string, ActionKind> table{
        {"tutorial_skip", ActionKind::TutorialSkip},
        {"tutorial_replay", ActionKind::TutorialReplay},
        {"result_glomby", ActionKind::ResultGlomby},
        {"continue", ActionKind::Continue},
        {"adventure_map", ActionKind::AdventureMap},
        {"worlds", ActionKind::AdventureMap},
        {"collection", ActionKind::Collection},
        {"friends", ActionKind::Friends},
        {"friends_enable", ActionKind::FriendsEnable},
        {"friends_refresh", ActionKind::FriendsRefresh},
        {"friends_copy", ActionKind::FriendsCopy},
        {"friends_follow", ActionKind::FriendsFollow},
        {"friends_delete", ActionKind::FriendsDelete},
        {"friends_delete_confirm", ActionKind::FriendsDeleteConfirm},
        {"friends_cancel", ActionKind::FriendsCancel},
        {"lives", ActionKind::Lives},
        {"reward_life", ActionKind::RewardLife},
        {"trail", ActionKind::Trail},
        {"celebration", ActionKind::Celebration},
        {"find_glomby", ActionKind::FindGlomby},
        {"privacy", ActionKind::Privacy},
        {"privacy_policy", ActionKind::PrivacyPolicy},
        {"report", ActionKind::Report},
        {"back", ActionKind::Back},
        {"settings_back", ActionKind::Back},
        {"report_back", ActionKind::Back},
        {"copy_report", ActionKind::CopyReport},
        {"classic_map", ActionKind::ClassicMap},
        {"map", ActionKind::Map},
        {"home", ActionKind::Home},
        {"mode", ActionKind::Mode},
        {"previous", ActionKind::Previous},
        {"next_page", ActionKind::NextPage},
        {"settings", ActionKind::Settings},
        {"guide", ActionKind::Guide},
        {"guide_close", ActionKind::GuideClose},
        {"pause", ActionKind::Pause},
        {"hint", ActionKind::Hint},
        {"shapes", ActionKind::Shapes},
        {"resume", ActionKind::Resume},
        {"undo", ActionKind::Undo},
        {"retry", ActionKind::Retry},
        {"restart_room", ActionKind::Retry},
        {"play_selected", ActionKind::PlaySelected},
        {"colors", ActionKind::Colors},
        {"effects", ActionKind::Effects},
        {"equip_skin", ActionKind::EquipSkin},
        {"next", ActionKind::Next},
        {"next_hint", ActionKind::NextHint},
        {"preview", ActionKind::Preview},
        {"stop_preview", ActionKind::StopPreview},
    };
    return table;
}

std::optional<Action> parse_action(std::string_view action) {
    size_t colon = action.find(':');
    // The colon alone picks the table and there is no falling back: "back:" and "room" both give
    // nothing.
    if (colon != std::string_view::npos) {
        const auto& table = prefixed_actions();
        // Splits at the first colon, so "skin:a:b" has the argument "a:b". The key is copied into
        // a string because this map cannot be searched with a string_view.
        auto it = table.find(std::string(action.substr(0, colon + 1)));
        if (it == table.end()) return std::nullopt;
        Action parsed{it->second, std::string(action.substr(colon + 1))};
        // A numbered action's argument is read here, once: one that is not a whole number is
        // no action at all.
        if (takes_number(parsed.kind)) {
            std::optional<int> number = parse_whole(parsed.argument);
            if (!number) return std::nullopt;
            // The range is left to the handlers: "shift:9" parses here and act_shift drops it.
            parsed.number = *number;
        }
        return parsed;
    }
    const auto& table = plain_actions();
    auto it = table.find(std::string(action));
    if (it == table.end()) return std::nullopt;
    return Action{it->second, {}};
}

}  // namespace vellomar
