#include "lib/capi/number_text.h"

#include <ctime>

namespace cnid::lib {

NumberReader::NumberReader() : to_gbk_("UTF-8", "GBK") {}

NumberText NumberReader::Read(std::string_view text, size_t characters) {
  MakeReadable(text, TextEncoding::kUtf8, replaced_);
  const size_t count = CountCharacters(text, TextEncoding::kUtf8);
  gbk_.clear();
  to_gbk_.Convert(FirstCharacters(text, characters, TextEncoding::kUtf8), &gbk_);
  return {gbk_, count};
}

NumberText ReadThroughReader(std::string_view text, size_t characters) {
  thread_local NumberReader reader;
  return reader.Read(text, characters);
}

LocalDate TodayHere() {
  // time() is read from the kernel's shared page without a system call;
  // localtime_r is not, and takes a lock, so it runs once a second at most.
  thread_local time_t seen = -1;
  thread_local LocalDate today;
  const time_t now = time(nullptr);
  if (now != seen) {
    tm local{};
    localtime_r(&now, &local);
    today = {static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint16_t>(local.tm_mon + 1),
             static_cast<uint16_t>(local.tm_mday), static_cast<uint16_t>(local.tm_wday)};
    seen = now;
  }
  return today;
}

}  // namespace cnid::lib
