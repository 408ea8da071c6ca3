// libFuzzer target for JSON replies: any text must parse or be refused without a crash, and what
// parses must write out and parse back to the same compact text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<vellomar::platform::Variant> value = vellomar::platform::parse_json(text);
    if (value) {
        std::string compact = vellomar::platform::to_json(*value);
        vellomar::platform::to_json_indented(*value);
        std::optional<vellomar::platform::Variant> again = vellomar::platform::parse_json(compact);
        if (!again || vellomar::platform::to_json(*again) != compact) __builtin_trap();
    }
    return 0;
}
