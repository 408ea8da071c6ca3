// The play picture's short-lived marks: burst particles, impact splashes, wall slime, the Firefly
// trail and the win panel's star burst. They live here, aged by the frame loop and read by the
// painters; what makes them (a move, an impact, a win) is decided by the game.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/puzzle_logic.h"
#include "frontends/adventure/adventure_art.h"
#include "platform/canvas.h"

namespace vellomar {

// A burst particle, in the coordinates of the world layer (design units).
struct Particle {
    platform::Vector2 position;
    platform::Vector2 velocity;
    double age = 0.0;
    double life = 0.0;
    double radius = 1.0;
    platform::Color color;
    bool star = false;
};

// An impact splash at a point of a section (engine units).
struct SplashMark {
    platform::Vector2 point;
    IntVec direction;
    double energy = 0.0;
    int section = 0;
    double age = 0.0;
};

// One sample of the Firefly trail (engine units, section coordinates).
struct TrailPoint {
    platform::Vector2 point;
    int section = 0;
    double age = 0.0;
};

class Effects {
  public:
    static constexpr size_t MAX_SPLASHES = 6;
    static constexpr size_t MAX_SMEARS = 24;

    // A room start leaves nothing of the room before.
    void clear_room();

    // A ring of count particles from at (world layer, design units).
    void burst(platform::Vector2 at, int count, platform::Color color, bool stars);
    // The win panel's star burst around at (overlay, design units).
    void modal_burst(platform::Vector2 at);
    // A splash on the face of body (engine units) that meets direction; the oldest go past
    // MAX_SPLASHES.
    void splash(const platform::Rect2& body, IntVec direction, double energy, int section);
    // Slime on the walls and closed doors of section that body's face along direction touches;
    // none against the section's outer edge. Doors of latched groups (switch_mask) are open.
    void stamp_wall_slime(const VellomarPuzzle& engine, int section, int switch_mask,
                          const platform::Rect2& body, IntVec direction, platform::Color tint);
    // A trail sample, taken at most every 35 ms of the clock now.
    void sample_trail(double now, platform::Vector2 point, int section);
    // Ages the trail and forgets samples older than its tail.
    void age_trail(double delta);
    // Ages particles, splashes and slime; the panel's burst is kept only while keep_modal_burst.
    void age(double delta, bool keep_modal_burst);

    // Places a particle, a splash, a trail sample or a smear as it stands (a picture set up
    // part-way).
    void add_particle(const Particle& particle) { particles_.push_back(particle); }
    void add_splash(const SplashMark& splash) { splashes_.push_back(splash); }
    void add_trail_point(const TrailPoint& point) { trail_.push_back(point); }
    void add_wall_smear(WallSmear smear) { wall_smears_.push_back(std::move(smear)); }
    // Sets the age of the newest smear (a picture of slime drying).
    void set_newest_smear_age(double age);

    const std::vector<Particle>& particles() const { return particles_; }
    const std::vector<Particle>& modal_particles() const { return modal_particles_; }
    const std::vector<SplashMark>& splashes() const { return splashes_; }
    const std::vector<WallSmear>& wall_smears() const { return wall_smears_; }
    const std::vector<TrailPoint>& trail() const { return trail_; }
    // How many smears the room has stamped; each one's shape is seeded by it.
    int smear_serial() const { return smear_serial_; }

  private:
    std::vector<Particle> particles_;
    std::vector<Particle> modal_particles_;
    std::vector<SplashMark> splashes_;
    std::vector<WallSmear> wall_smears_;
    int smear_serial_ = 0;
    std::vector<TrailPoint> trail_;
    double trail_sample_at_ = 0.0;
};

}  // namespace vellomar
