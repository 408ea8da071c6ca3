// Parsing a control's action string into a typed action: prefixed names ("room:", "world:",
// "shift:", "skin:", "setting:", "unfollow:") take one argument, read as a whole number where the
// kind is numbered; plain names take none.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/adventure/adventure_state.h"

namespace vellomar {

// Name to kind: prefixes end in ':' and take one argument, tried before the plain names.
const std::map<std::string, ActionKind>& prefixed_actions();
const std::map<std::string, ActionKind>& plain_actions();

// A control's action string as a kind and its argument; nothing for a name no table knows, or a
// numbered kind whose argument is not a whole number.
std::optional<Action> parse_action(std::string_view action);

// A whole number written plainly ("12", "-2"); nothing for "", "5x", "+3", " 4" or overflow.
std::optional<int> parse_whole(std::string_view text);

// The action of a numbered kind with its number ("room:3" as Room and 3).
Action numbered_action(ActionKind kind, int number);

}  // namespace vellomar
