// Benchmark: the adventure map screen at 1920x1080, mid-progress: building it whole (its 200
// room buttons, the route's 199 curves recorded, the scene tessellated) and one frame of a drag
// across a world boundary (the backdrop recorded again, the scene tessellated).
#include "frontends/adventure/adventure_map.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bench/adventure_bench_setup.h"
#include "campaign/adventure_progress.h"
#include "frontends/adventure/adventure.h"
#include "platform/app.h"
#include "platform/renderer.h"
#include "platform/system.h"

namespace vp = vellomar::platform;

namespace {

struct MapScreen {
    vp::App app;
    vellomar::AdventureGame* game = nullptr;
    vp::Renderer renderer;
    vp::DrawList list;

    MapScreen() : app(config()) {
        std::filesystem::path folder =
            std::filesystem::temp_directory_path() / "vellomar_adventure_map_bench";
        // An earlier session cleared 30 rooms with stars.
        vellomar::bench::leave_save(folder, thirty_rooms_cleared());
        auto owned = std::make_unique<vellomar::AdventureGame>(vp::UserFiles(folder));
        vellomar::AdventureSetup quiet;
        quiet.quiet = true;
        owned->set_up(quiet);
        game = app.set_root(std::move(owned));
        // Every world's backdrop loaded.
        app.step(20);
        game->perform("adventure_map");
        app.step(20);
        renderer.build(app.tree().root(), app.viewport_size(), list);
    }
    static vp::AppConfig config() {
        vp::AppConfig c;
        c.headless = true;
        c.width = 1920;
        c.height = 1080;
        return c;
    }
    vellomar::SagaMap* map() const { return vellomar::bench::find_node<vellomar::SagaMap>(game); }
    static vellomar::AdventureSave thirty_rooms_cleared() {
        const int64_t now = vp::system_services().unix_seconds();
        vellomar::AdventureSave save = vellomar::new_player_save(now);
        vellomar::AdventureProgress progress;
        progress.load_data(vellomar::SavedProgression::of(save.journey), save.best,
                           vellomar::AdventureSave::SAVE_VERSION, now);
        for (int i = 0; i < 30; ++i) {
            int64_t spent = vellomar::AdventureProgress::star_limits(i).x;
            progress.record_clear(i, spent);
            save.best[vellomar::attempt_room_key(false, i)] = spent;
        }
        save.journey = progress.snapshot();
        return save;
    }
};

void BM_AdventureMapBuild(benchmark::State& state) {
    MapScreen s;
    for (auto _ : state) {
        // Resume with no modal open builds the screen as it stands again: the map whole.
        s.game->perform("resume");
        s.renderer.build(s.app.tree().root(), s.app.viewport_size(), s.list);
        benchmark::DoNotOptimize(s.list);
        state.PauseTiming();
        // The old map is deleted after the frame, as in play.
        s.app.step(1);
        state.ResumeTiming();
    }
    state.counters["buttons"] = double(s.game->router().buttons().size());
    state.counters["triangles"] = double(s.list.triangle_count());
}
BENCHMARK(BM_AdventureMapBuild)->Unit(benchmark::kMillisecond);

void BM_AdventureMapScrollFrame(benchmark::State& state) {
    MapScreen s;
    vellomar::SagaMap* map = s.map();
    // Back and forth across the first world boundary, 6 units a frame.
    const double middle = (map->node_position(11).x + map->node_position(12).x) / 2.0;
    const double from = middle - map->size().x / 2.0 - 240.0;
    double offset = from;
    double step = 6.0;
    int route_records = map->canvas()->record_count();
    for (auto _ : state) {
        offset += step;
        if (offset > from + 480.0 || offset < from) step = -step;
        map->restore_scroll(offset);
        s.app.step(1);
        s.renderer.build(s.app.tree().root(), s.app.viewport_size(), s.list);
        benchmark::DoNotOptimize(s.list);
    }
    // The route is never recorded again while scrolling.
    state.counters["route_records"] = double(map->canvas()->record_count() - route_records);
    state.counters["triangles"] = double(s.list.triangle_count());
}
BENCHMARK(BM_AdventureMapScrollFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
