// Walks the scene: records pending drawings, then replays every visible item's commands with its
// current transform, opacity, material and clip into one draw list, in z order.
#pragma once

#include "platform/node.h"
#include "platform/tessellator.h"

namespace vellomar::platform {

class Renderer {
  public:
    // Records the drawing of every visible item that asked for a redraw; returns how many.
    int record(Node* root);
    // Tessellates the whole visible scene (recording what is pending first).
    void build(Node* root, Vector2 viewport, DrawList& out);

  private:
    void _walk(Node* n, const Transform2D& xf, const Color& mod, bool clipped, const Rect2& clip,
               DrawList& out);
    Tessellator _tess;
    Vector2 _viewport;
};

}  // namespace vellomar::platform
