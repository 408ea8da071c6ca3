// Walks the scene: records pending drawings, orders every visible item by z, and replays each
// item's commands with its current transform, opacity, material and clip into one draw list.
#pragma once

#include <memory>
#include <vector>

#include "platform/node.h"
#include "platform/tessellator.h"

namespace vellomar::platform {

// One visible item in draw order, with the state it is drawn with.
struct OrderedItem {
    CanvasItem* item = nullptr;
    ReplayState state;  // transform, modulate (own included), material, clip
    int z = 0;
};

// Every visible item in the order it is drawn, back to front (a group's subtree in its place).
// Hit tests walk this backwards so input meets what is drawn on top; they include items faded
// to opacity 0, which still take input.
std::vector<OrderedItem> draw_order(Node* root, Vector2 viewport, bool include_transparent = false);

class Renderer {
  public:
    // Records the drawing of every visible item that asked for a redraw; returns how many.
    int record(Node* root);
    // Tessellates the whole visible scene (recording what is pending first).
    void build(Node* root, Vector2 viewport, DrawList& out);

  private:
    Tessellator _tess;
};

}  // namespace vellomar::platform
