// Burst particles, splashes, wall slime and the trail: how each is made and how it ages.
#include "frontends/adventure/adventure_effects.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "frontends/adventure/board_spans.h"

namespace vellomar {

using platform::Rect2;
using platform::Vector2;

namespace {

// Keeps each kind of mark in its own list, appended at the back when the game reports a move,
// impact or win, and aged in place until it expires or a cap pushes it out. Particles, splashes
// and slime age together in age(), while the trail has its own call because the frame loop ages it
// under other conditions. Slime differs from the rest: it stops ageing at a dry age and stays
// until newer smears or a room start remove it.
constexpr double TRAIL_LIFE = 0.48;
constexpr double TRAIL_PERIOD = 0.035;
constexpr double SPLASH_LIFE = 0.58;
constexpr double SMEAR_DRY_AGE = 30.0;

using board_spans::near;
using board_spans::real;
using board_spans::spans_overlap;

// Ages each particle and drops the spent ones, newest first so entries can go while the list is
// walked; gravity pulls each down by `fall` a second.
void age_particles(std::vector<Particle>& particles, double delta, double fall) {
    for (size_t i = particles.size(); i-- > 0;) {
        Particle& p = particles[i];
        p.age += delta;
        // Spent particles go before they are moved, so none is left in the list with age at or
        // past its life.
        if (p.age >= p.life) {
            particles.erase(particles.begin() + std::ptrdiff_t(i));
            continue;
        }
        // Position uses the velocity from before this step's fall. With fall 40 and delta 0.5, the
        // extra 20 of downward speed first shows in the next step.
        p.position += p.velocity * delta;
        p.velocity += Vector2{0, fall} * delta;
    }
}

}  // namespace

// The win panel's particles are left alone here; age() clears them once the panel is gone.
// Resetting the serial makes the first smear of each room use seed 1 again.
void Effects::clear_room() {
    trail_.clear();
    particles_.clear();
    splashes_.clear();
    wall_smears_.clear();
    smear_serial_ = 0;
}

namespace {

// How a burst spreads: particles on a golden-angle spiral, their speed, life and size stepping
// through short cycles so neighbours differ.
struct BurstShape {
    double speed, speed_step;
    double life, life_step;
    double radius;
};

void add_burst(std::vector<Particle>& out, Vector2 at, int count, const BurstShape& shape,
               platform::Color color, bool stars) {
    for (int i = 0; i < count; ++i) {
        double angle = i * 2.399;
        // The cycles of 5, 4 and 3 share no factor, so a mix of speed, life and size repeats only
        // after 60 particles. In burst(), i = 7 gives speed 25 + 2 * 12 = 49, life 0.35 + 3 * 0.07
        // = 0.56 and radius 1.5 + 1 = 2.5.
        double speed = shape.speed + (i % 5) * shape.speed_step;
        Particle p;
        p.position = at;
        p.velocity = Vector2{std::cos(angle), std::sin(angle)} * speed;
        p.life = shape.life + (i % 4) * shape.life_step;
        p.radius = shape.radius + (i % 3);
        p.color = color;
        p.star = stars;
        out.push_back(p);
    }
}

}  // namespace

void Effects::burst(Vector2 at, int count, platform::Color color, bool stars) {
    add_burst(particles_, at, count, {25.0, 12.0, 0.35, 0.07, 1.5}, color, stars);
}

void Effects::modal_burst(Vector2 at) {
    // Kept in a separate list because these positions belong to the overlay, not the world layer,
    // and fall faster.
    add_burst(modal_particles_, at, 20, {60.0, 22.0, 0.55, 0.08, 3.0}, AdventureArt::GOLD, true);
}

void Effects::splash(const Rect2& body, IntVec direction, double energy, int section) {
    Vector2 d{double(direction.x), double(direction.y)};
    // Half the size along the direction leads from the centre to the face: a unit body at (2, 3)
    // moving right splashes at (3, 3.5).
    splashes_.push_back({body.center() + d * body.size * 0.5, direction, energy, section, 0});
    if (splashes_.size() > MAX_SPLASHES) {
        // Erases the whole excess from the front in one go, since add_splash() can fill the list
        // past the cap.
        splashes_.erase(splashes_.begin(), splashes_.end() - std::ptrdiff_t(MAX_SPLASHES));
    }
}

void Effects::stamp_wall_slime(const VellomarPuzzle& engine, int section, int switch_mask,
                               const Rect2& body, IntVec direction, platform::Color tint) {
    // Without a direction there is no face to stamp.
    if (direction.x == 0 && direction.y == 0) return;
    if (section < 0 || section >= engine.section_count()) return;
    const Vector2 d{double(direction.x), double(direction.y)};
    const Vector2 point = body.center() + Vector2{d.x * body.size.x, d.y * body.size.y} * 0.5;
    std::vector<SlimeSupport> candidates;
    for (const IntRect& w : engine.section_walls(section)) candidates.push_back({real(w), 0});
    for (const DoorRecord& door : engine.section_doors(section)) {
        // A clear bit means the door is closed and holds slime as a wall does; its bit travels
        // with the support, where walls carry 0.
        if ((switch_mask & door.bit) == 0) candidates.push_back({real(door.rect), door.bit});
    }
    std::vector<SlimeSupport> touching;
    for (const SlimeSupport& s : candidates) {
        const Rect2& r = s.rect;
        bool hit = false;
        if (direction.x != 0) {
            // The support's facing side is the one opposite the movement: a body moving right
            // meets left sides. The overlap test then drops supports that are level with the face
            // but lie beside the body.
            double face = direction.x > 0 ? r.position.x : r.end().x;
            hit = near(face, point.x) &&
                  spans_overlap(r.position.y, r.end().y, body.position.y, body.end().y);
        } else {
            double face = direction.y > 0 ? r.position.y : r.end().y;
            hit = near(face, point.y) &&
                  spans_overlap(r.position.x, r.end().x, body.position.x, body.end().x);
        }
        if (hit) touching.push_back(s);
    }
    // An impact against the section's outer edge leaves no slime.
    if (touching.empty()) return;
    // Counted only once a support is found, so impacts that leave no slime do not shift the shapes
    // of later smears.
    ++smear_serial_;
    // The smear spreads across the movement, so a sideways impact takes the body's height.
    const double span = direction.x != 0 ? body.size.y : body.size.x;
    WallSmear smear;
    smear.section = section;
    smear.age = 0.0;
    smear.tint = tint;
    smear.geometry = AdventureArt::slime_geometry(point, {direction.x, direction.y}, span, touching,
                                                  smear_serial_);
    wall_smears_.push_back(std::move(smear));
    while (wall_smears_.size() > MAX_SMEARS) wall_smears_.erase(wall_smears_.begin());
}

void Effects::sample_trail(double now, Vector2 point, int section) {
    if (now < trail_sample_at_) return;
    trail_.push_back({point, section, 0.0});
    // The next time is set from now, so a long frame yields one sample, not several at the same
    // point.
    trail_sample_at_ = now + TRAIL_PERIOD;
}

void Effects::age_trail(double delta) {
    for (auto& p : trail_) p.age += delta;
    std::erase_if(trail_, [](const TrailPoint& p) { return p.age > TRAIL_LIFE; });
}

void Effects::age(double delta, bool keep_modal_burst) {
    age_particles(particles_, delta, 40.0);
    age_particles(modal_particles_, delta, 90.0);
    if (!keep_modal_burst) modal_particles_.clear();
    // The cap holds a dry smear at one fixed age instead of letting it grow without end.
    for (auto& smear : wall_smears_) smear.age = std::min(SMEAR_DRY_AGE, smear.age + delta);
    for (size_t i = splashes_.size(); i-- > 0;) {
        splashes_[i].age += delta;
        if (splashes_[i].age >= SPLASH_LIFE) splashes_.erase(splashes_.begin() + std::ptrdiff_t(i));
    }
}

void Effects::set_newest_smear_age(double age) {
    if (!wall_smears_.empty()) wall_smears_.back().age = age;
}

}  // namespace vellomar
