// The conversion of Chinese text from GBK to a UTF-8 terminal, which every write
// of the console goes through.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/text/charset_converter.h"

namespace {

void BM_GbkToUtf8(benchmark::State& state) {
  cnid::CharsetConverter converter = cnid::CharsetConverter::ToTerminal("UTF-8");
  const std::string text = "户籍所在地：北京市市辖区东城区  出生日期：1990年01月01日  性别：男";
  std::string out;
  for (auto _ : state) {
    out.clear();
    converter.Convert(text, &out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_GbkToUtf8);

}  // namespace

BENCHMARK_MAIN();
