// Conversion of the adventure tables' literal entries into room records.
#include "campaign/room_literal.h"

namespace vellomar {

// Converts the level part first, then copies the room's own fields one by one. A field added to
// RoomLiteral needs its line here too, or the record keeps the default.
RoomDefinition to_definition(const RoomLiteral& room) {
    RoomDefinition out;
    // The cast makes this assign just the LevelDefinition base, and the argument type picks the
    // LevelLiteral overload.
    static_cast<LevelDefinition&>(out) = to_definition(room.level);
    out.id = room.id;
    out.title = room.title;
    out.lesson = room.lesson;
    out.cue = room.cue;
    out.target = room.target;
    out.introduced_forms.assign(room.introduced_forms.begin(), room.introduced_forms.end());
    out.allowed_forms.assign(room.allowed_forms.begin(), room.allowed_forms.end());
    out.required_forms.assign(room.required_forms.begin(), room.required_forms.end());
    out.teaches_refusal = room.teaches_refusal;
    return out;
}

}  // namespace vellomar
