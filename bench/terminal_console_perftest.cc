// What the terminal console costs on its busy paths: one progress update of the
// generator (cursor placing and digits twice, gathered into one write) and the
// look for a held interruption. The device discards what it is given, so only
// the console's own work counts.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <string_view>

#include "menu/console/terminal/terminal_caps.h"
#include "menu/console/terminal/terminal_console.h"
#include "menu/console/terminal/terminal_device.h"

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
