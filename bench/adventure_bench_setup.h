// Setting up an adventure benchmark's scene the way a player gets there: a save left in the
// folder by an earlier session, arrow keys pressed, nodes found on the stage.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/puzzle_logic.h"
#include "frontends/adventure/adventure_save.h"
#include "platform/app.h"
#include "platform/input_event.h"
#include "platform/node.h"

namespace vellomar::bench {

// Empties the folder and leaves save in it as the live save file, as an earlier session would.
inline void leave_save(const std::filesystem::path& folder, const AdventureSave& save) {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / AdventureSaveFiles::SAVE_NAME, std::ios::binary | std::ios::trunc);
    out << adventure_save_text(save);
}

// An arrow key pressed, routed through the tree at once rather than with the next frame, so that
// the move it makes is done before the caller's next step.
inline void press_arrow(platform::App& app, IntVec d) {
    platform::InputEvent e;
    e.kind = platform::InputKind::KEY;
    e.key = d == RIGHT  ? platform::Key::RIGHT
            : d == LEFT ? platform::Key::LEFT
            : d == UP   ? platform::Key::UP
                        : platform::Key::DOWN;
    e.pressed = true;
    app.tree().push_input(e);
}

// The first node of type T at or under node.
template <class T>
T* find_node(platform::Node* node) {
    if (!node) return nullptr;
    if (auto* t = dynamic_cast<T*>(node)) return t;
    for (size_t i = 0; i < node->child_count(); ++i) {
        if (T* t = find_node<T>(node->child(i))) return t;
    }
    return nullptr;
}

// The first node of type T named name at or under node.
template <class T>
T* find_named(platform::Node* node, std::string_view name) {
    if (!node) return nullptr;
    if (auto* t = dynamic_cast<T*>(node); t && node->name() == name) return t;
    for (size_t i = 0; i < node->child_count(); ++i) {
        if (T* t = find_named<T>(node->child(i), name)) return t;
    }
    return nullptr;
}

}  // namespace vellomar::bench
