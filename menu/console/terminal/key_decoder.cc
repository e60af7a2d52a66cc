#include "menu/console/terminal/key_decoder.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "menu/console/terminal/escape_sequences.h"

namespace cnid {

namespace {

constexpr size_t kLongestKeptSequence = 32;

// A key with the extended codes that the keyboard BIOS gives it alone and with
// Shift, Ctrl or Alt (Shift does not change the cursor keys' codes).
struct ModifiedKey {
  uint8_t plain, shift, ctrl, alt;

  /// The code for an xterm modifier parameter m: 1 + (Shift 1, Alt 2, Ctrl 4).
  /// Alt counts before Ctrl and Ctrl before Shift, as the BIOS has one code only.
  uint8_t ForModifier(int m) const {
    const int bits = m - 1;
    if (bits & 2) return alt;
    if (bits & 4) return ctrl;
    if (bits & 1) return shift;
    return plain;
  }
};

namespace ec = extended_code;

// Keys sent as CSI or SS3 with a final letter.
constexpr std::pair<char, ModifiedKey> kLetterKeys[] = {
    {'A', {ec::kUp, ec::kUp, 141, 152}},
    {'B', {ec::kDown, ec::kDown, 145, 160}},
    {'C', {ec::kRight, ec::kRight, 116, 157}},
    {'D', {ec::kLeft, ec::kLeft, 115, 155}},
    {'H', {ec::kHome, ec::kHome, 119, 151}},
    {'F', {ec::kEnd, ec::kEnd, 117, 159}},
    {'E', {ec::kKeypadCentre, ec::kKeypadCentre, 143, ec::kKeypadCentre}},
    {'P', {ec::kF1, ec::kShiftF1, ec::kCtrlF1, ec::kAltF1}},
    {'Q', {ec::kF1 + 1, ec::kShiftF1 + 1, ec::kCtrlF1 + 1, ec::kAltF1 + 1}},
    {'R', {ec::kF1 + 2, ec::kShiftF1 + 2, ec::kCtrlF1 + 2, ec::kAltF1 + 2}},
    {'S', {ec::kF1 + 3, ec::kShiftF1 + 3, ec::kCtrlF1 + 3, ec::kAltF1 + 3}},
};

// Keys sent as CSI number "~" (VT220 style); 1/4 and 7/8 are Home/End of
// different terminals, 11..15 the function keys of older xterms and rxvt.
constexpr ModifiedKey FunctionKey(int n) {
  return {static_cast<uint8_t>(ec::kF1 + n), static_cast<uint8_t>(ec::kShiftF1 + n),
          static_cast<uint8_t>(ec::kCtrlF1 + n), static_cast<uint8_t>(ec::kAltF1 + n)};
}
constexpr std::pair<int, ModifiedKey> kTildeKeys[] = {
    {1, {ec::kHome, ec::kHome, 119, 151}},
    {2, {ec::kInsert, ec::kInsert, 146, 162}},
    {3, {ec::kDelete, ec::kDelete, 147, 163}},
    {4, {ec::kEnd, ec::kEnd, 117, 159}},
    {5, {ec::kPageUp, ec::kPageUp, 132, 153}},
    {6, {ec::kPageDown, ec::kPageDown, 118, 161}},
    {7, {ec::kHome, ec::kHome, 119, 151}},
    {8, {ec::kEnd, ec::kEnd, 117, 159}},
    {11, FunctionKey(0)},
    {12, FunctionKey(1)},
    {13, FunctionKey(2)},
    {14, FunctionKey(3)},
    {15, FunctionKey(4)},
    {17, FunctionKey(5)},
    {18, FunctionKey(6)},
    {19, FunctionKey(7)},
    {20, FunctionKey(8)},
    {21, FunctionKey(9)},
    {23, {ec::kF11, 135, 137, 139}},
    {24, {ec::kF12, 136, 138, 140}},
};

// The numeric keypad in application mode (keypad transmit on) sends SS3 and a
// letter; with Num Lock these are the characters the keypad shows.
constexpr std::pair<char, KeyPress> kKeypadKeys[] = {
    {'M', SpecialKey(ec::kKeypadEnter)},
    {'o', SpecialKey(ec::kKeypadSlash)},
    {'j', OrdinaryKey('*')},
    {'k', OrdinaryKey('+')},
    {'l', OrdinaryKey(',')},
    {'m', OrdinaryKey('-')},
    {'n', OrdinaryKey('.')},
    {'X', OrdinaryKey('=')},
    {'p', OrdinaryKey('0')},
    {'q', OrdinaryKey('1')},
    {'r', OrdinaryKey('2')},
    {'s', OrdinaryKey('3')},
    {'t', OrdinaryKey('4')},
    {'u', OrdinaryKey('5')},
    {'v', OrdinaryKey('6')},
    {'w', OrdinaryKey('7')},
    {'x', OrdinaryKey('8')},
    {'y', OrdinaryKey('9')},
};

void AddModified(std::vector<KeySequence>* table, const std::string& prefix,
                 const std::string& suffix, const ModifiedKey& key) {
  table->push_back({prefix + suffix, SpecialKey(key.plain)});
  for (int m = 2; m <= 8; ++m) {
    std::string bytes = prefix;
    bytes += ';';
    bytes += std::to_string(m);
    bytes += suffix;
    table->push_back({std::move(bytes), SpecialKey(key.ForModifier(m))});
  }
}

}  // namespace

std::vector<KeySequence> CommonKeySequences() {
  const std::string csi(escape::kCsi), ss3(escape::kSs3);
  std::vector<KeySequence> table;
  for (const auto& [final_byte, key] : kLetterKeys) {
    const std::string suffix(1, final_byte);
    table.push_back({ss3 + suffix, SpecialKey(key.plain)});
    table.push_back({csi + suffix, SpecialKey(key.plain)});
    AddModified(&table, csi + "1", suffix, key);  // xterm: CSI 1 ; m letter
  }
  for (const auto& [number, key] : kTildeKeys) {
    AddModified(&table, csi + std::to_string(number), "~", key);
  }
  for (const auto& [final_byte, key] : kKeypadKeys) table.push_back({ss3 + final_byte, key});
  table.push_back({csi + "Z", SpecialKey(ec::kShiftTab)});
  // The Linux console's F1..F5.
  for (int i = 0; i < 5; ++i) {
    table.push_back({csi + "[" + static_cast<char>('A' + i), SpecialKey(ec::kF1 + i)});
  }
  // rxvt: Shift+arrows as CSI a..d, Ctrl+arrows as SS3 a..d.
  constexpr std::pair<char, uint8_t> kRxvtShift[] = {
      {'a', ec::kUp}, {'b', ec::kDown}, {'c', ec::kRight}, {'d', ec::kLeft}};
  constexpr std::pair<char, uint8_t> kRxvtCtrl[] = {{'a', 141}, {'b', 145}, {'c', 116}, {'d', 115}};
  for (const auto& [final_byte, code] : kRxvtShift) {
    table.push_back({csi + final_byte, SpecialKey(code)});
  }
  for (const auto& [final_byte, code] : kRxvtCtrl) {
    table.push_back({ss3 + final_byte, SpecialKey(code)});
  }
  return table;
}

uint8_t AltKeyCode(uint8_t byte) {
  // The scan codes of the letter rows of the PC keyboard.
  constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  constexpr uint8_t kRowStart[] = {16, 30, 44};
  if (byte >= 'A' && byte <= 'Z') byte = static_cast<uint8_t>(byte - 'A' + 'a');
  for (size_t row = 0; row < 3; ++row) {
    const size_t at = kRows[row].find(static_cast<char>(byte));
    if (at != std::string_view::npos) return static_cast<uint8_t>(kRowStart[row] + at);
  }
  // Alt with the digit row gives 120..131, whether Shift is down or not.
  constexpr std::string_view kDigitRow = "1234567890-=", kShiftedDigitRow = "!@#$%^&*()_+";
  for (const std::string_view row : {kDigitRow, kShiftedDigitRow}) {
    const size_t at = row.find(static_cast<char>(byte));
    if (at != std::string_view::npos) return static_cast<uint8_t>(120 + at);
  }
  // The other keys of the main block, each with its two characters (unshifted, shifted).
  constexpr std::pair<std::string_view, uint8_t> kOtherKeys[] = {
      {"[{", 26},
      {"]}", 27},
      {";:", 39},
      {"'\"", 40},
      {"`~", 41},
      {"\\|", 43},
      {",<", 51},
      {".>", 52},
      {"/?", 53},
      {" ", ec::kAltSpace},
      {"\r", 28},
      {"\t", ec::kAltTab},
      {"\x7f\b", ec::kAltBackspace},
  };
  for (const auto& [characters, code] : kOtherKeys) {
    if (characters.find(static_cast<char>(byte)) != std::string_view::npos) return code;
  }
  return 0;
}

KeyTable::KeyTable(std::vector<KeySequence> sequences) : sequences_(std::move(sequences)) {
  std::erase_if(sequences_, [](const KeySequence& s) {
    return s.bytes.size() < 2 || static_cast<uint8_t>(s.bytes[0]) != key_byte::kEsc;
  });
  const auto by_bytes = [](const KeySequence& a, const KeySequence& b) {
    return a.bytes < b.bytes;
  };
  std::stable_sort(sequences_.begin(), sequences_.end(), by_bytes);
  const auto same_bytes = [](const KeySequence& a, const KeySequence& b) {
    return a.bytes == b.bytes;
  };
  sequences_.erase(std::unique(sequences_.begin(), sequences_.end(), same_bytes), sequences_.end());
}

const KeyPress* KeyTable::Find(std::string_view bytes) const {
  const auto it = std::lower_bound(
      sequences_.begin(), sequences_.end(), bytes,
      [](const KeySequence& entry, std::string_view b) { return entry.bytes < b; });
  return it != sequences_.end() && it->bytes == bytes ? &it->key : nullptr;
}

bool KeyTable::IsPrefix(std::string_view bytes) const {
  const auto it = std::upper_bound(
      sequences_.begin(), sequences_.end(), bytes,
      [](std::string_view b, const KeySequence& entry) { return b < entry.bytes; });
  return it != sequences_.end() && it->bytes.size() > bytes.size() &&
         std::string_view(it->bytes).substr(0, bytes.size()) == bytes;
}

KeyDecoder::KeyDecoder(std::shared_ptr<const KeyTable> table) : table_(std::move(table)) {}

DecodedKeys KeyDecoder::Feed(uint8_t byte) {
  switch (state_) {
    case State::kGround:
      return FeedGround(byte);
    case State::kEsc:
      return FeedEsc(byte);
    case State::kCsi:
    case State::kSs3:
    case State::kTable:
      break;
  }
  if (!overlong_) {
    bytes_ += static_cast<char>(byte);
    if (const KeyPress* key = table_->Find(bytes_)) {
      const KeyPress found = *key;
      Reset();
      DecodedKeys keys;
      keys.Add(found);
      return keys;
    }
    if (table_->IsPrefix(bytes_)) return {};
  }
  return FeedUnknown(byte);
}

DecodedKeys KeyDecoder::Timeout() {
  DecodedKeys keys;
  if (state_ == State::kEsc) {
    keys.Add(OrdinaryKey(key_byte::kEsc));
  } else if (state_ != State::kGround && bytes_.size() == 2) {
    // ESC "[" or ESC "O" and nothing after it: Alt pressed with that key.
    if (const uint8_t code = AltKeyCode(static_cast<uint8_t>(bytes_[1]))) {
      keys.Add(SpecialKey(code));
    }
  }
  Reset();
  return keys;
}

DecodedKeys KeyDecoder::FeedGround(uint8_t byte) {
  DecodedKeys keys;
  switch (byte) {
    case key_byte::kEsc:
      state_ = State::kEsc;
      bytes_.assign(1, static_cast<char>(key_byte::kEsc));
      break;
    case key_byte::kDel:
      keys.Add(OrdinaryKey(key_byte::kBackspace));
      break;
    case 0:
      keys.Add(SpecialKey(ec::kCtrlSpace));
      break;
    default:
      keys.Add(OrdinaryKey(byte));
      break;
  }
  return keys;
}

DecodedKeys KeyDecoder::FeedEsc(uint8_t byte) {
  DecodedKeys keys;
  if (byte == key_byte::kEsc) {
    // Two Esc presses in a row: the first one stands alone, the second may start a sequence.
    keys.Add(OrdinaryKey(key_byte::kEsc));
    return keys;
  }
  bytes_ += static_cast<char>(byte);
  if (const KeyPress* key = table_->Find(bytes_)) {
    keys.Add(*key);
    Reset();
    return keys;
  }
  if (byte == '[') {
    state_ = State::kCsi;
    return keys;
  }
  if (byte == 'O') {
    state_ = State::kSs3;
    return keys;
  }
  if (table_->IsPrefix(bytes_)) {
    state_ = State::kTable;
    return keys;
  }
  Reset();
  if (const uint8_t code = AltKeyCode(byte)) {
    keys.Add(SpecialKey(code));
    return keys;
  }
  // Alt cannot combine with this byte: Esc was pressed alone, then the byte's key.
  keys.Add(OrdinaryKey(key_byte::kEsc));
  for (const KeyPress& key : FeedGround(byte)) keys.Add(key);
  return keys;
}

DecodedKeys KeyDecoder::FeedUnknown(uint8_t byte) {
  const bool parameter = byte >= 0x20 && byte <= 0x3F;
  const bool final_byte = byte >= 0x40 && byte <= 0x7E;
  switch (state_) {
    case State::kCsi:
    case State::kSs3:
      if (final_byte) {
        Reset();  // an unknown sequence, dropped whole
        return {};
      }
      if (parameter) {
        if (bytes_.size() > kLongestKeptSequence) {
          overlong_ = true;
          bytes_.clear();
        }
        return {};
      }
      break;
    default:
      break;
  }
  // A byte that cannot belong to the sequence: the sequence so far is dropped.
  return Restart(byte);
}

DecodedKeys KeyDecoder::Restart(uint8_t byte) {
  Reset();
  return FeedGround(byte);
}

void KeyDecoder::Reset() {
  state_ = State::kGround;
  bytes_.clear();
  overlong_ = false;
}

}  // namespace cnid
