// libFuzzer target for the config parser: any text must read or be refused without a crash, and
// whatever reads must write back to text that reads to the same text again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/config_file.h"

using vellomar::platform::ConfigFile;
using vellomar::platform::Variant;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ConfigFile config;
    if (config.parse(text).ok()) {
        // Text, not values, is compared: NaN never equals itself.
        std::string written = config.to_text();
        ConfigFile again;
        if (!again.parse(written).ok() || again.to_text() != written) __builtin_trap();
    }
    Variant value;
    if (vellomar::platform::decode_config_value(text, value)) {
        std::string written = vellomar::platform::encode_config_value(value);
        Variant again;
        if (!vellomar::platform::decode_config_value(written, again) ||
            vellomar::platform::encode_config_value(again) != written) {
            __builtin_trap();
        }
    }
    return 0;
}
