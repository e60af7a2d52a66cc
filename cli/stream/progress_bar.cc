#include "cli/stream/progress_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cli/i18n/help_text.h"
#include "cli/stream/command_error.h"
#include "cli/stream/output_stream.h"

namespace cnid::cli {

namespace {

constexpr auto kFirstDraw = std::chrono::seconds(1);
constexpr auto kRedraw = std::chrono::milliseconds(200);
constexpr int kBarWidth = 20;

/// 1234567 as "1.23 M": a rate or a count that stays short.
std::string Short(double value) {
  char text[32];
  if (value >= 1e9) {
    std::snprintf(text, sizeof text, "%.2f G", value / 1e9);
  } else if (value >= 1e6) {
    std::snprintf(text, sizeof text, "%.2f M", value / 1e6);
  } else if (value >= 1e3) {
    std::snprintf(text, sizeof text, "%.1f k", value / 1e3);
  } else {
    std::snprintf(text, sizeof text, "%.0f", value);
  }
  return text;
}

std::string Duration(double seconds) {
  const long long whole = std::llround(seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
  return text;
}

void WriteAll(int fd, std::string_view bytes) {
  try {
    OutputStream(fd).WriteNow(bytes);
  } catch (const CommandError&) {
    // A progress display that cannot be shown is left out; the work goes on.
  }
}

}  // namespace

ProgressBar::ProgressBar(int fd, bool enabled, std::string_view unit, uint64_t total)
    : fd_(fd),
      enabled_(enabled),
      unit_(unit),
      total_(total),
      start_(Clock::now()),
      next_draw_(start_ + kFirstDraw) {}

ProgressBar::~ProgressBar() { Finish(); }

std::string ProgressBar::Render(std::string_view unit, uint64_t items, uint64_t done,
                                uint64_t total, double seconds) {
  const double rate = seconds > 0 ? static_cast<double>(items) / seconds : 0;
  std::string line = Short(static_cast<double>(items)) + " " + std::string(unit) + "  " +
                     Short(rate) + " " + FillIn(Tr(help::kPerSecond), {std::string(unit)});
  if (total > 0) {
    const double fraction = std::min(1.0, static_cast<double>(done) / static_cast<double>(total));
    const int filled = static_cast<int>(fraction * kBarWidth);
    line += "  [" + std::string(static_cast<size_t>(filled), '#') +
            std::string(static_cast<size_t>(kBarWidth - filled), '.') + "]";
    char percent[16];
    std::snprintf(percent, sizeof percent, " %3d%%", static_cast<int>(fraction * 100));
    line += percent;
    if (fraction > 0) {
      line += "  " + FillIn(Tr(help::kTimeLeft), {Duration(seconds / fraction - seconds)});
    }
  }
  return line;
}

void ProgressBar::Update(uint64_t items, uint64_t done) {
  if (!enabled_) return;
  const Clock::time_point now = Clock::now();
  if (now < next_draw_) return;
  next_draw_ = now + kRedraw;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  Draw(Render(unit_, items, done, total_, seconds));
}

void ProgressBar::Draw(const std::string& line) {
  // Blanks over the rest of a longer line shown before. Widths are counted in
  // bytes: a character never takes more columns than its bytes, in UTF-8 or GBK,
  // so the blanks cover at least what was shown.
  std::string frame = "\r" + line;
  if (line.size() < shown_width_) frame.append(shown_width_ - line.size(), ' ');
  shown_width_ = std::max(shown_width_, line.size());
  WriteAll(fd_, frame);
}

void ProgressBar::Finish() {
  if (shown_width_ == 0) return;
  WriteAll(fd_, "\r" + std::string(shown_width_, ' ') + "\r");
  shown_width_ = 0;
}

}  // namespace cnid::cli
