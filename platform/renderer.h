// Walks the scene: records pending drawings, orders every visible item by z, and replays each
// item's commands with its current transform, opacity, material and clip into one draw list.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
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
    // Tessellates the whole visible scene (recording what is pending first). An item that keeps
    // its picture becomes one LAYER batch, tessellated again only when its recording or its
    // drawing state changed since the last build.
    void build(Node* root, Vector2 viewport, DrawList& out);

    // What the last build did: triangles tessellated anew, and kept layers (with their
    // triangles) reused as they were.
    struct BuildStats {
        size_t triangles_tessellated = 0;
        size_t layers_reused = 0;
        size_t triangles_reused = 0;
    };
    const BuildStats& last_build_stats() const { return _stats; }

    // Appends one item's drawing to the list (a kept layer for an item that keeps its picture).
    void replay_item(CanvasItem& item, const ReplayState& state, DrawList& out);

  private:
    // An item recorded anew every frame whose drawing mostly holds (a panel of buttons and texts
    // where one counter moves): the runs of commands at its start and at its end that came out
    // as in the last build are kept as layers of their own, reused while they hold, and only
    // what lies between them is tessellated and drawn again.
    struct Runs {
        CommandList last;  // the recording of the last build
        ReplayState state;
        bool compared = false;  // last holds a recording to compare against
        KeptLayer head, tail;
        size_t head_n = 0, tail_n = 0;  // the commands each run holds
        Transform2D tail_local;         // the item's own transform in force where the tail starts
        uint64_t used = 0;
    };
    // Appends the item through its runs; false when it is not drawn that way.
    bool _replay_runs(CanvasItem& item, const ReplayState& state, DrawList& out);
    void _emit_layer(const KeptLayer& layer, DrawList& out);
    std::unordered_map<uint64_t, Runs> _runs;  // by item serial
    struct Kept {
        int record_count = -1;
        ReplayState state;
        KeptLayer layer;
        uint64_t used = 0;  // the last build that drew it
    };
    Tessellator _tess;
    std::unordered_map<uint64_t, Kept> _kept;  // by item serial
    uint64_t _builds = 0;
    uint64_t _next_layer_id = 0;
    BuildStats _stats;
};

}  // namespace vellomar::platform
