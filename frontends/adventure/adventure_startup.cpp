// The adventure front-end's construction, start-up, node tree and layout.
#include <algorithm>

#include "ads/ad_manager.h"
#include "frontends/adventure/adventure.h"
#include "frontends/adventure/adventure_crystal_art.h"
#include "platform/scene_tree.h"
#include "platform/system.h"

namespace vellomar {

using platform::Vector2;

AdventureGame::AdventureGame(platform::UserFiles files, FriendsMaker friends)
    : platform::Control("AdventureGame"),
      saving_(std::move(files)),
      friends_(ADVENTURE_FRIENDS_LIVE, std::move(friends)) {}

AdventureGame::~AdventureGame() = default;

platform::FontRef AdventureGame::_font(const std::string& path, double weight) {
    platform::FontRef font = platform::Font::load(path, weight);
    // A missing font file must not leave every text blank: draw with the built-in face.
    return font ? font : platform::Font::fallback();
}

platform::TextureRef AdventureGame::_texture(const std::string& path) {
    return AdventureArt::texture(path);
}

bool AdventureGame::_load_world_textures(bool load_one) {
    const auto& worlds = AdventureCampaign::WORLDS;
    for (; _world_textures_pending < worlds.size(); ++_world_textures_pending) {
        const std::string& path = worlds[_world_textures_pending].background;
        if (AdventureArt::texture_loaded(path)) {
            world_textures[_world_textures_pending] = _texture(path);
            continue;
        }
        if (!load_one) return false;
        world_textures[_world_textures_pending] = _texture(path);
        load_one = false;
    }
    return true;
}

bool AdventureGame::_load_board_textures(bool load_one) {
    static constexpr std::string_view PATHS[] = {
        AdventureArt::WALL_TEXTURE_PATH,       AdventureArt::FLOOR_TEXTURE_PATH,
        AdventureArt::GATE_STONE_PATH,         AdventureArt::PANEL_PAINT_PATH,
        AdventureCrystalArt::BUD_PATH,         AdventureCrystalArt::SEAL_PATH,
        AdventureCrystalArt::SOCKET_STONE_PATH};
    for (std::string_view path : PATHS) {
        if (AdventureArt::texture_loaded(path)) continue;
        if (!load_one) return false;
        AdventureArt::texture(path);
        load_one = false;
    }
    if (!_board_textures_ready) {
        _board_textures_ready = true;
        wall_texture = _texture(AdventureArt::WALL_TEXTURE_PATH);
        floor_texture = _texture(AdventureArt::FLOOR_TEXTURE_PATH);
        if (board) board->queue_redraw();
    }
    return true;
}

int64_t AdventureGame::_now() const {
    return platform::system_services().unix_seconds();
}

void AdventureGame::ready() {
    // 1. Fill the parent and let pointer input pass through to the unhandled-input callback.
    set_fill_parent(true);
    set_mouse_filter(platform::MouseFilter::PASS);

    // 2. Fonts and textures; a missing texture stays null and the painters go without it.
    // The first frame, the home screen, draws only the plain backdrop and Glomby. The board's
    // textures and the other world backdrops (full-screen pictures) are read in the frames
    // after it, one a frame, so that the first frame comes quickly: a room that starts before
    // then takes the board's at once, and until its backdrop is in a world draws without one,
    // as it would with a missing picture. Whatever an earlier game of the process loaded is
    // taken at once.
    title_font = _font(TITLE_FONT_PATH, 600);
    body_font = _font(BODY_FONT_PATH, 650);
    background_texture = _texture(AdventureArt::BACKGROUND_TEXTURE_PATH);
    body_texture = _texture(AdventureArt::BODY_TEXTURE_PATH);
    _board_textures_ready = false;
    _load_board_textures(false);
    world_textures.assign(AdventureCampaign::WORLDS.size(), nullptr);
    _world_textures_pending = 0;
    _load_world_textures(false);

    // 3. A blank progression: five hearts, no stars, the clock floor at now.
    progression_.load_data(SavedProgression{}, BestMoves{}, SAVE_VERSION, _now());

    // 4. The save file.
    _load_progress();

    // 5. The tutorial.
    if (session_.active_attempt()) tutorial_.mark_seen("begin");
    tutorial_.set_enabled(settings_.guidance_enabled && !test_mode);

    // 6. The journal's start.
    if (!test_mode) {
        _note("sessions");
        saving_.add_date(platform::system_services().utc_date());
    }

    // 7. The sound node.
    auto owned_sound = std::make_unique<Sound>(audio_mixer, sound_silent_override);
    owned_sound->set_sound_enabled(settings_.sound_enabled && !test_mode);
    owned_sound->set_music_enabled(settings_.music_enabled && !test_mode);
    owned_sound->set_record_requests(sound_record_requests);
    sound_ = add_child(std::move(owned_sound));
    _apply_audio_settings();

    // 8. The draw layers and the controls' container.
    _build_tree();

    // 9. Lay out now and on every resize.
    resized.connect(life(), [this] { _layout(); });
    _layout();

    // 10. The home screen.
    _show_screen(Screen::Home);

    // 11. The friends service, only when the feature is live (it is not in this build).
    _start_friends();

    // 12. Store a migrated or imported save at once, and prepare adverts once start-up is over.
    if (!test_mode) {
        _save_progress();
        call_deferred([this] { _prepare_ads(); });
    }
}

void AdventureGame::_build_tree() {
    auto layer = [this](const std::string& name,
                        void (AdventureGame::*painter)(PaintLayer&, platform::Canvas&)) {
        return std::make_unique<PaintLayer>(
            name, [this, painter](PaintLayer& l, platform::Canvas& c) { (this->*painter)(l, c); });
    };
    background = add_child(layer("background", &AdventureGame::_paint_background));
    stage = create_child<platform::Node2D>("stage");
    world = stage->create_child<platform::Node2D>("world");
    board = world->add_child(layer("board", &AdventureGame::_paint_board));
    actors = world->add_child(layer("actors", &AdventureGame::_paint_actors));
    actors->set_material(platform::Material::palette());
    overlay = stage->add_child(layer("overlay", &AdventureGame::_paint_overlay));
    overlay->set_material(platform::Material::palette());
    ui = stage->create_child<platform::Control>("ui");
    ui->set_mouse_filter(platform::MouseFilter::IGNORE);
    tutorial_layer = stage->add_child(layer("tutorial_layer", &AdventureGame::_paint_tutorial));
    tutorial_layer->set_z_index(20);
}

platform::Rect2 AdventureGame::_safe_area() const {
    Vector2 viewport = size();
    Vector2 window = viewport;
    platform::Rect2 display{{0, 0}, viewport};
    if (tree()) {
        viewport = tree()->viewport_size();
        window = tree()->window_size();
        display = tree()->safe_area();
    }
    return adventure_safe_area(viewport, safe_area_override, platform::System::os_name(), window,
                               display);
}

void AdventureGame::_layout() {
    if (!stage) return;
    // A minimised window has no area: keep the last layout until it comes back.
    auto laid = adventure_layout(_safe_area(), session_.puzzle().section_size(body_.section()));
    if (!laid) return;
    layout_scale = laid->layout_scale;
    design_size = laid->design_size;
    design_origin = laid->design_origin;
    cell_size = laid->cell_size;
    board_rect = laid->board_rect;
    stage->set_position(design_origin);
    stage->set_scale({layout_scale, layout_scale});
    ui->set_size(design_size);
    if (tree()) background->set_size(tree()->viewport_size());
    _rebuild_ui();
    _redraw_all();
}

}  // namespace vellomar
