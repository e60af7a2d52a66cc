#include "console/line_editor.h"

namespace cnid {

bool LineEditor::Feed(uint8_t code, bool special) {
  if (special) {
    switch (code) {
      case kExtKeypadEnter:
        return true;
      case kExtKeypadSlash:
        Type('/');
        break;
      case kExtHome:
        position_ = 0;
        break;
      case kExtLeft:
        if (position_ > 0) --position_;
        break;
      case kExtRight:
        if (position_ < text_.size()) ++position_;
        break;
      case kExtEnd:
        position_ = text_.size();
        break;
      default:  // every other special key is ignored
        break;
    }
    return false;
  }
  switch (code) {
    case kEnter:
      return true;
    case kBackspace:
    case kCtrlS:
      EraseLast();
      break;
    case kEsc:
    case kCtrlY:
      EraseAll();
      break;
    case kCtrlZ:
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
