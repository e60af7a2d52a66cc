#include "menu/console/line_editor.h"

#include "menu/console/keys.h"

namespace cnid {

bool LineEditor::Feed(uint8_t code, bool special) {
  if (special) {
    switch (code) {
      case extended_code::kKeypadEnter:
        return true;
      case extended_code::kKeypadSlash:
        Type('/');
        break;
      case extended_code::kHome:
        position_ = 0;
        break;
      case extended_code::kLeft:
        if (position_ > 0) --position_;
        break;
      case extended_code::kRight:
        if (position_ < text_.size()) ++position_;
        break;
      case extended_code::kEnd:
        position_ = text_.size();
        break;
      default:  // every other special key is ignored
        break;
    }
    return false;
  }
  switch (code) {
    case key_byte::kEnter:
      return true;
    case key_byte::kBackspace:
    case key_byte::kCtrlS:
      EraseLast();
      break;
    case key_byte::kEsc:
    case key_byte::kCtrlY:
      EraseAll();
      break;
    case key_byte::kCtrlZ:
      break;
    default:
      Type(code);
      break;
  }
  return false;
}

void LineEditor::Type(uint8_t byte) {
  // Past the limit keys are neither shown nor kept.
  if (position_ >= kMaxBytes) return;
  if (position_ < text_.size()) {
    text_[position_] = static_cast<char>(byte);  // typing after moving back overwrites
  } else {
    text_.push_back(static_cast<char>(byte));
  }
  ++position_;
}

void LineEditor::EraseLast() {
  // Erasing works only from the end of the line, never in its middle.
  if (position_ == 0 || position_ != text_.size()) return;
  text_.pop_back();
  --position_;
}

void LineEditor::EraseAll() {
  text_.clear();
  position_ = 0;
}

}  // namespace cnid
