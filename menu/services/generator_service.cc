#include "menu/services/generator_service.h"

#include <cstdint>
#include <string_view>

#include "engine/generator/random_number.h"
#include "engine/generator/sids_records.h"
#include "menu/console/interruption_deferral.h"
#include "menu/console/system/text_file.h"
#include "menu/services/generator_progress.h"

namespace cnid {

namespace {

const std::string_view kCountPrompt = "请输入需要的身份证个数：";
const std::string_view kExtraInfoQuestion = "是否需要输出额外信息？";
const std::string_view kBlankLinesQuestion = "是否需要多余空行及编码？";
const std::string_view kChoices = "[1]:需要           [0]:不需要";
const std::string_view kFinished = "已完成！请按任意键继续";
const std::string_view kFileName = "SIDS.Txt";
// Where the generator can stop the program (console/console.h, FailSite).
constexpr FailSite kSidsCreate{0x00330100};

/// The count, asked again on a cleared screen until a whole number is typed.
int32_t AskCount(Console& console) {
  for (;;) {
    console.ClearScreen();
    console.Write(kCountPrompt);
    if (const auto count = console.ReadWholeNumber()) return *count;
  }
}

/// True for the answer "1", false for "0"; any other key asks again.
bool AskYesNo(Console& console, std::string_view question) {
  for (;;) {
    console.ClearScreen();
    console.Write(question);
    console.EndLine();
    console.Write(kChoices);
    console.EndLine();
    const uint8_t key = console.ReadKey();
    if (key == '1') return true;
    if (key == '0') return false;
  }
}

class FileBlocks : public BlockSink {
 public:
  explicit FileBlocks(TextFile& file) : file_(file) {}
  void WriteBlock(std::string_view bytes) override { file_.Write(bytes); }

 private:
  TextFile& file_;
};

}  // namespace

void RunGeneratorService(Console& console, const RegionTable& regions, RandomSource& random) {
  const int32_t count = AskCount(console);
  const int count_width = CountWidth(count);
  const bool holder_reports = AskYesNo(console, kExtraInfoQuestion);
  const bool numbered = AskYesNo(console, kBlankLinesQuestion);

  // An interruption while the file is written is held until the records made so
  // far are in it and it is closed; then it ends the process. Declared before the
  // file, so that on a way out by an exception the file is closed first.
  InterruptionDeferral deferral(console);
  // Created after both answers, and for a count of 0 or less as well.
  TextFile file(console, kFileName, kSidsCreate);
  FileBlocks blocks(file);
  SidsRecords records(blocks, regions, count_width, holder_reports, numbered);
  GeneratorProgress progress(console, count, count_width);
  for (int32_t done = 0; done < count; ++done) {
    if (deferral.pending()) {
      // An interrupted file holds as many records as the screen last shows finished.
      progress.Show(done);
      break;
    }
    progress.Update(done);
    // The date is read for every number, so that numbers made after midnight
    // of New Year's Eve take their birth years from the new year.
    records.Add(DrawNumber(random, regions, console.Today().year));
  }
  records.Flush();
  // A write or close that fails ends the program here, before any word of success.
  file.Close();
  // An interrupted generation ends here, by its signal, and shows no word of success.
  deferral.End();

  console.ClearScreen();
  console.Write(kFinished);
  console.EndLine();
  console.ReadKey();
}

}  // namespace cnid
