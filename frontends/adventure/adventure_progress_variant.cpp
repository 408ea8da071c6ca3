// Conversion of the progression snapshot between its typed record and the save file's value.
#include "frontends/adventure/adventure_progress_variant.h"

namespace vellomar {

namespace {

using platform::Dictionary;
using platform::Variant;

// Turns the progression record into a dictionary with six text keys and back. Reading goes field
// by field through two helpers, one for integers and one for keyed maps, so a bad field leaves its
// neighbours intact. Writing fills the two inner dictionaries first and then the outer one. The
// key strings must match in both directions, or a written field reads back as absent.
std::optional<int64_t> integer(const Dictionary& saved, const char* key) {
    const Variant* value = saved.find(key);
    if (value == nullptr || !value->is_int()) return std::nullopt;
    return value->as_int();
}

// Reads each text-keyed entry of a stored dictionary through `read`, which gives nullopt for a
// value of the wrong type.
template <typename T, typename Read>
std::optional<std::map<std::string, std::optional<T>>> entries(const Dictionary& saved,
                                                               const char* key, Read read) {
    const Variant* value = saved.find(key);
    const Dictionary* stored = value == nullptr ? nullptr : value->dictionary_if();
    // A missing key and a value that is not a dictionary both arrive here as null, so one test
    // covers them.
    if (stored == nullptr) return std::nullopt;
    std::map<std::string, std::optional<T>> result;
    for (const platform::DictionaryEntry& entry : *stored) {
        // A text key whose value has the wrong type stays in the map with nullopt: read as
        // integers, a = 2 and b = 2.5 give a holding 2 and b present but empty.
        if (const std::string* id = entry.key.string_if()) result[*id] = read(entry.value);
    }
    return result;
}

}  // namespace

SavedProgression progression_from_variant(const Variant& value) {
    SavedProgression saved;
    const Dictionary* stored = value.dictionary_if();
    if (stored == nullptr) return saved;
    saved.lives = integer(*stored, "lives");
    saved.life_at = integer(*stored, "life_at");
    saved.clock_floor = integer(*stored, "clock_floor");
    saved.reward_ready_at = integer(*stored, "reward_ready_at");
    saved.best_stars = entries<int64_t>(*stored, "best_stars", [](const Variant& stars) {
        // The value is wrapped explicitly because a plain integer and nullopt have no common type
        // for the conditional.
        return stars.is_int() ? std::optional<int64_t>(stars.as_int()) : std::nullopt;
    });
    saved.opened = entries<bool>(*stored, "opened", [](const Variant& open) {
        return open.is_bool() ? std::optional<bool>(open.as_bool()) : std::nullopt;
    });
    return saved;
}

Variant progression_to_variant(const ProgressionSnapshot& snapshot) {
    Dictionary best_stars;
    for (const auto& [id, stars] : snapshot.best_stars) best_stars.set(id, stars);
    Dictionary opened;
    for (const auto& [id, open] : snapshot.opened) opened.set(id, open);
    Dictionary result;
    result.set("lives", snapshot.lives);
    result.set("life_at", snapshot.life_at);
    result.set("clock_floor", snapshot.clock_floor);
    result.set("reward_ready_at", snapshot.reward_ready_at);
    result.set("best_stars", std::move(best_stars));
    result.set("opened", std::move(opened));
    return result;
}

}  // namespace vellomar
