// Reading a save's text: one section of N keys ("kN=0" lines), with the time per key shown as
// items per second, so that a load that grows faster than its keys shows at once; and a file of
// such keys as large as the reader admits.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/config_file.h"

namespace {

using vellomar::platform::ConfigFile;

std::string keys_text(size_t keys, size_t max_bytes = SIZE_MAX) {
    std::string text = "[save]\n";
    for (size_t i = 0; i < keys; ++i) {
        std::string line = "k" + std::to_string(i) + "=0\n";
        if (text.size() + line.size() > max_bytes) break;
        text += line;
    }
    return text;
}

void BM_LoadKeys(benchmark::State& state) {
    const size_t keys = static_cast<size_t>(state.range(0));
    const std::string text = keys_text(keys);
    for (auto _ : state) {
        ConfigFile config;
        if (!config.parse(text).ok()) state.SkipWithError("did not parse");
        benchmark::DoNotOptimize(config);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keys));
}
BENCHMARK(BM_LoadKeys)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LoadAtSizeCap(benchmark::State& state) {
    const std::string text = keys_text(SIZE_MAX, ConfigFile::MAX_TEXT_BYTES);
    size_t keys = 0;
    for (char c : text) keys += c == '=';
    for (auto _ : state) {
        ConfigFile config;
        if (!config.parse(text).ok()) state.SkipWithError("did not parse");
        benchmark::DoNotOptimize(config);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keys));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["keys"] = static_cast<double>(keys);
}
BENCHMARK(BM_LoadAtSizeCap)->Unit(benchmark::kMillisecond);

}  // namespace
