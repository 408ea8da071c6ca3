// Converts the adventure progression's snapshot to and from the save file's dynamic value.
#pragma once

#include "campaign/adventure_progress.h"
#include "platform/variant.h"

namespace vellomar {

// Reads a stored snapshot without trusting it: each field that is missing or of the wrong type
// (a float for an integer, a list for a dictionary) comes back absent on its own, and so does
// each dictionary entry; entries under a key that is not text are left out, since no room id
// could match them. A value that is not a dictionary gives a record with every field absent.
SavedProgression progression_from_variant(const platform::Variant& value);

// The snapshot as the save file stores it: a dictionary with exactly the snapshot's six keys.
platform::Variant progression_to_variant(const ProgressionSnapshot& snapshot);

}  // namespace vellomar
