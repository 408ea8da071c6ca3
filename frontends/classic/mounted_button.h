// The classic game's one kind of control: a stone plate in its seat with a caption, its press,
// rebound and reveal records, and the scene orders by which screen parts slide.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/classic/control_id.h"
#include "frontends/classic/world_palette.h"
#include "platform/control.h"
#include "platform/node.h"

namespace vellomar::classic {

using platform::Color;
using platform::Vector2;

inline constexpr double BUTTON_PRESS_SCALE = 0.94;
inline constexpr double BUTTON_PRESS_SECONDS = 0.065;
inline constexpr double MOUNT_PRESS_DEPTH = 6.0;
inline constexpr double LEVEL_STAGGER_SECONDS = 0.05;
inline constexpr double LEVEL_REVEAL_SECONDS = 0.24;
inline constexpr double LEVEL_REVEAL_TRAVEL = 52.0;
inline constexpr double SCREEN_PART_TRAVEL = 120.0;
inline constexpr double CAPTION_FONT_SIZE = 28.0;
inline constexpr Color ROLE_PRIMARY_FILL = Color::hex(0x3f6b2e);
inline constexpr Color ROLE_PRIMARY_EDGE = Color::hex(0x9ad159);
inline constexpr Color ROLE_LEAVE_FILL = Color::hex(0x55303a);
inline constexpr Color ROLE_LEAVE_EDGE = Color::hex(0xa46b74);
inline constexpr Color ROLE_NEUTRAL_FILL = Color::hex(0x344858);
inline constexpr Color ROLE_NEUTRAL_EDGE = Color::hex(0x748591);

// The palette colours the buttons paint with, by the world palette's names.
namespace mount_colors {
inline constexpr Color BG = WorldPalette::BG;
inline constexpr Color INK = WorldPalette::INK;
inline constexpr Color MUTED = WorldPalette::MUTED;
inline constexpr Color LIME = WorldPalette::LIME;
inline constexpr Color GOLD = WorldPalette::GOLD;
inline constexpr Color DANGER = WorldPalette::DANGER;
inline constexpr Color DOOR_MARK = WorldPalette::DOOR_MARK;
}  // namespace mount_colors

class MountedButton;

// One running animation of a button: a press going in or coming back, or a level tile's reveal.
struct ButtonAnimation {
    enum class Kind { PRESS, REVEAL };
    Kind kind = Kind::PRESS;
    MountedButton* button = nullptr;  // valid only while `alive` has not expired
    platform::WeakLife alive;
    double elapsed = 0.0;
    double duration = 0.0;
    double delay = 0.0;
    Vector2 from{1, 1}, to{1, 1};
    bool rebound = false;
    double from_depth = 0.0, to_depth = 0.0;
};

// A platform button whose own frame and text are invisible: a surface layer behind it paints the
// plate and a caption label on top carries the text, so both can sink while it is held.
class MountedButton : public platform::Button {
  public:
    // A control under `key` (one of the listed ids), whose node name, id and role follow from
    // the key; it sends `action` when pressed and rests at `rest_position`.
    MountedButton(std::string_view key, std::string caption_text, std::string action, bool selected,
                  Vector2 rest_position, int scene_order, uint64_t serial);

    // Given at creation and never reused, unlike an address.
    uint64_t serial() const { return _serial; }
    bool being_freed() const { return is_queued_for_deletion() || !is_inside_tree(); }

    // ---- What it was built as.
    const ControlId& id() const { return _id; }
    // The id's string, as spoken names and focus read it.
    const std::string& ui_key() const { return _ui_key; }
    // "primary", "leave" or "neutral": what its plate is coloured by.
    const std::string& button_role() const { return _button_role; }
    const std::string& action() const { return _action; }
    bool selected() const { return _selected; }
    // Where its screen put it; scene poses and reveals offset it from here.
    Vector2 rest_position() const { return _rest_position; }
    // The rank in which it slides during a screen transition.
    int scene_order() const { return _scene_order; }

    // ---- The children that paint it: the plate behind, the caption on top and, on a level
    // tile, the status badge. Each is added once, as the button is built.
    void mount_face(std::unique_ptr<platform::DrawLayer> surface,
                    std::unique_ptr<platform::Label> caption);
    void mount_status_badge(std::unique_ptr<platform::Control> badge);
    platform::DrawLayer* surface() const { return _surface; }
    platform::Label* caption() const { return _caption; }
    // Where the caption sits while the button is up.
    Vector2 caption_origin() const { return _caption_origin; }

    // ---- Press state.
    // Held down by a pointer or key right now.
    bool physically_pressed() const { return _physically_pressed; }
    void set_physically_pressed(bool pressed) { _physically_pressed = pressed; }
    // How far the plate has sunk into its seat, 0..1.
    double depression() const { return _depression; }
    // Sinks the plate (clamped to 0..1): the caption goes down by caption_travel at full depth
    // and the badge with it; the plate repaints when the depth changed.
    void set_depression(double value, double caption_travel);
    // Repaints the plate when the pointer has come or gone since the last call.
    void follow_hover();

  private:
    ControlId _id;
    std::string _ui_key;
    std::string _button_role;
    std::string _action;
    bool _selected = false;
    Vector2 _rest_position;
    int _scene_order = 2;
    platform::DrawLayer* _surface = nullptr;
    platform::Label* _caption = nullptr;
    platform::Control* _status_badge = nullptr;
    Vector2 _caption_origin;
    double _depression = 0.0;
    bool _physically_pressed = false;
    bool _was_hovered = false;
    uint64_t _serial;
};

// What particular screens mark on their controls, kept beside the controls of the screen that
// built them rather than on every button.
struct ControlMarks {
    // Painted dimmed while still pressable (a spent aid, a shape that does not fit).
    bool dimmed = false;
    // A level tile's place on its chapter page, by which it staggers and floats; -1 otherwise.
    int level_local_index = -1;
    // A level tile or chapter chip cleared at par.
    bool at_target = false;
    // A chapter chip: its state 0..3.
    std::optional<int> chapter_state;
    // A compact control of the play screen.
    bool compact = false;
    // A form of the Shape Shift modal.
    std::optional<int> shape_form;
    // A settings toggle: its label.
    std::optional<std::string> toggle_label;
    // A play modal's control: its rank in the modal's reveal.
    std::optional<int> modal_order;
    // A control of the chapter-complete screen, which fades in with the reveal.
    bool chapter_control = false;
};

// The controls a screen shows, by id, with the marks the screen gave them. A string key is read
// into its id on the way in; a key no control goes by finds nothing.
class ControlTable {
  public:
    MountedButton* find(ControlId id) const {
        const auto it = _by_id.find(id);
        return it == _by_id.end() ? nullptr : it->second.button;
    }
    MountedButton* find(ControlKind kind, int number = -1) const { return find({kind, number}); }
    MountedButton* find(std::string_view key) const {
        const std::optional<ControlId> id = ControlId::parse(key);
        return id ? find(*id) : nullptr;
    }
    MountedButton* operator[](std::string_view key) const { return find(key); }
    size_t count(std::string_view key) const { return find(key) ? 1 : 0; }
    // The control under the key; throws std::out_of_range when there is none.
    MountedButton* at(std::string_view key) const;
    // Puts the control under its id with no marks yet, and returns its marks to fill in.
    ControlMarks& put(ControlId id, MountedButton* button) {
        Entry& e = _by_id[id];
        e = {button, {}};
        return e.marks;
    }
    // The marks of a control of this table, or none for any other (a freed one included).
    const ControlMarks& marks(const MountedButton* button) const;
    ControlMarks& marks(const MountedButton* button);
    // Painted dimmed: disabled, or dimmed on purpose while still pressable.
    bool looks_disabled(const MountedButton* button) const;
    void clear() { _by_id.clear(); }
    size_t size() const { return _by_id.size(); }

  private:
    struct Entry {
        MountedButton* button = nullptr;
        ControlMarks marks;
    };
    std::map<ControlId, Entry> _by_id;
    // What marks() hands out for a control the table does not hold.
    ControlMarks _none;
};

// "play_again" -> "PlayAgain": the node name of a button key.
std::string pascal_case(std::string_view key);
// The rank in which a key's button starts to slide during a screen transition.
int button_scene_order(std::string_view key, int level_local_index);
// The role a key's plate is coloured by: "primary", "leave" or "neutral".
std::string_view button_role_for(std::string_view key);
// The slide of screen parts of a scene order at a transition stage (1 leaving, 2 entering) and
// its seconds into that half; zero when idle.
Vector2 scene_part_offset_at(int order, int stage, double stage_elapsed);
// The face of a compact play control at a depression of 0..1.
platform::Rect2 compact_play_face_rect(double depression);

}  // namespace vellomar::classic
