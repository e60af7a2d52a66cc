// What the terminal console costs on its busy paths: one progress update of the
// generator (cursor placing and digits twice, gathered into one write), the
// conversion of Chinese text to UTF-8, the decoding of typed key sequences, and
// the look for a held interruption. The device discards what it is given, so only
// the console's own work counts.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <string_view>

#include "console/terminal/charset.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/terminal_caps.h"
#include "console/terminal/terminal_console.h"
#include "console/terminal/terminal_device.h"

namespace {

class NullDevice : public cnid::TerminalDevice {
 public:
  explicit NullDevice(size_t* bytes) : bytes_(bytes) {}
  bool input_is_terminal() const override { return true; }
  bool output_is_terminal() const override { return true; }
  ReadResult Read(uint8_t*, int) override { return ReadResult::kEnd; }
  void Write(std::string_view bytes) override { *bytes_ += bytes.size(); }
  cnid::ScreenSize Size() override { return {}; }
  void SetRestoreSequence(std::string_view) override {}
  void HandBack() override {}
  void TakeOver() override {}

 private:
  size_t* bytes_;
};

void BM_ProgressUpdate(benchmark::State& state) {
  size_t written = 0;
  cnid::TerminalConsole console(std::make_unique<NullDevice>(&written), cnid::TerminalCaps::Ansi(),
                                "UTF-8");
  int32_t count = 0;
  for (auto _ : state) {
    console.BeginUpdate();
    console.PlaceCursor(20, 3);
    console.WriteInt(++count);
    console.PlaceCursor(20, 4);
    console.WriteInt(count);
    console.EndUpdate();
  }
  state.SetItemsProcessed(state.iterations());
  benchmark::DoNotOptimize(written);
}
BENCHMARK(BM_ProgressUpdate);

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

// The generator asks once per number whether an interruption is held: through the
// console and the device to the signal record, as in a generation over standard
// input and output.
void BM_InterruptionCheck(benchmark::State& state) {
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  {
    cnid::TerminalConsole terminal(std::make_unique<cnid::PosixTerminalDevice>(null, null),
                                   cnid::TerminalCaps::Ansi(), "UTF-8");
    cnid::Console* console = &terminal;
    benchmark::DoNotOptimize(console);  // called as the service calls it: virtually
    console->DeferInterruptions();
    for (auto _ : state) benchmark::DoNotOptimize(console->InterruptionPending());
    console->AllowInterruptions();
  }
  close(null);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InterruptionCheck);

}  // namespace

BENCHMARK_MAIN();
