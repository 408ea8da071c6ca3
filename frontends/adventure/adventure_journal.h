// The playtest journal: counts of play events, the UTC dates the app started on, and frame
// timing during play; saved whole with the progress and shown in the game report.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/variant.h"

namespace vellomar {

struct PlaytestJournal {
    static constexpr size_t MAX_DATES = 30;
    static constexpr double MAX_FRAME_SECONDS = 0.25;
    static constexpr double SLOW_FRAME_SECONDS = 1.0 / 30.0;

    // A journal holds only the keys written so far, so each part is optional until first used.
    std::optional<std::map<std::string, int64_t>> counts;
    std::optional<std::vector<std::string>> dates;
    std::optional<int64_t> frames;
    std::optional<int64_t> slow_frames;
    std::optional<double> play_seconds;

    // One more of the event.
    void note(const std::string& event);
    int64_t count(const std::string& event) const;
    // Appends the date (YYYY-MM-DD) when it is not listed yet; only the last 30 stay.
    void add_date(const std::string& date);
    // One frame of active play: at most a quarter second counts as play time, and a frame
    // longer than 1/30 s is slow.
    void count_frame(double delta);

    // The stored form: a dictionary of the keys written so far ("counts", "dates", "frames",
    // "slow_frames", "play_seconds").
    platform::Variant to_variant() const;
    bool operator==(const PlaytestJournal&) const = default;
};

}  // namespace vellomar
