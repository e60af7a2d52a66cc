// The decoding of typed key sequences: digits, cursor keys with and without
// modifiers, a function key and Enter.

#include <benchmark/benchmark.h>

#include <string>

#include "menu/console/terminal/key_decoder.h"
#include "menu/console/terminal/terminal_caps.h"

namespace {

void BM_KeyDecoding(benchmark::State& state) {
  cnid::KeyDecoder decoder(cnid::TerminalCaps::Ansi().keys);
  const std::string typed = "110101199001011234\x1b[D\x1b[D\x1bOH\x1b[1;5C\x1b[24~\r";
  for (auto _ : state) {
    size_t keys = 0;
    for (char byte : typed) keys += decoder.Feed(static_cast<uint8_t>(byte)).size();
    benchmark::DoNotOptimize(keys);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * typed.size()));
}
BENCHMARK(BM_KeyDecoding);

}  // namespace

BENCHMARK_MAIN();
