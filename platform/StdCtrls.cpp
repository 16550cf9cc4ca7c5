/*
 * Wraps toolkit widgets as the program's controls: push and speed buttons, a masked edit, a
 * progress bar, a label, a memo and a check box. Each constructor creates a widget, hands it over
 * with SetWidget, and connects toolkit signals (clicked, textChanged, scroll bar changes) to the
 * control's own methods; exceptions thrown from a click go to Application()->HandleException
 * rather than through the toolkit. The masked edit keeps its own byte buffer chars_, one byte per
 * mask position, and rewrites the line edit from it on every Refresh; keys reach it through its
 * widget subclass, characters through WM_CHAR in DefaultHandler. The memo leaves editing to the
 * plain text edit, mirrors its lines into lines_, and converts between the program's CR LF Big5
 * text and the edit's newlines.
 */
#include "StdCtrls.h"

#include <QCheckBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPaintEvent>
#include <QProgressBar>
#include <QScrollBar>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cctype>

#include "Clipboard.h"
#include "Forms.h"
#include "Text.h"

namespace {
// A push button that draws the focus rectangle while it has the focus.
class TPushButtonWidget : public QPushButton {
 protected:
  // The button is drawn first and the dotted rectangle over it. The -1 is there because a
  // one-pixel pen draws a rectangle one pixel wider and taller than given: width 75 and inset 3
  // give x from 3 to 71, leaving 3 pixels free on each side.
  void paintEvent(QPaintEvent* e) override {
    QPushButton::paintEvent(e);
    if (!hasFocus()) return;
    QPainter p(this);
    QPen pen(palette().color(QPalette::ButtonText), 1, Qt::DotLine);
    p.setPen(pen);
    const int d = TButton::kFocusInset;
    p.drawRect(QRect(d, d, width() - 2 * d - 1, height() - 2 * d - 1));
  }
};
}  // namespace

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  auto* b = new TPushButtonWidget();
  SetWidget(b);
  // The catch keeps an exception from Click from leaving the signal handler; it goes to the
  // application's handler.
  QObject::connect(b, &QPushButton::clicked, [this] {
    try {
      Click();
    } catch (const std::exception& e) {
      Application()->HandleException(e);
    }
  });
  UpdateFocusPolicy();
}

// Enter clicks on its key-down. The WM_CHAR '\r' that follows is swallowed so it never reaches
// TWinControl::WndProc. Every other message goes to the base.
void TButton::WndProc(TMessage& msg) {
  switch (msg.Msg) {
    case WM_GETDLGCODE:
      msg.Result = DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      return;
    case WM_KEYDOWN:
      if (msg.WParam == VK_RETURN) {
        Click();
        return;
      }
      break;
    case WM_CHAR:
      if (msg.WParam == '\r') return;  // the key's press clicked already
      break;
    default: break;
  }
  TWinControl::WndProc(msg);
}

void TButton::ApplyCaption() {
  if (auto* b = static_cast<QPushButton*>(Widget())) b->setText(Big5ToQString(Caption()));
}

// Takes no focus and raises only under the mouse. Clicks go through the same exception handling as
// TButton.
TSpeedButton::TSpeedButton(TComponent* owner) : TControl(owner) {
  auto* b = new QToolButton();
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  SetWidget(b);
  QObject::connect(b, &QToolButton::clicked, [this] {
    try {
      Click();
    } catch (const std::exception& e) {
      Application()->HandleException(e);
    }
  });
}

void TSpeedButton::ApplyCaption() {
  if (auto* b = static_cast<QToolButton*>(Widget())) b->setText(Big5ToQString(Caption()));
}

// The line edit behind a masked edit: keys go to the mask's own editing.
class TMaskEditWidget : public QLineEdit {
 public:
  explicit TMaskEditWidget(TMaskEdit* owner) : owner_(owner) {}
 protected:
  // Clipboard and undo shortcuts are matched first and go to the owner's methods. Navigation and
  // deleting keys become VK codes for KeyDown. Tab, Backtab, Return and Enter get the line edit's
  // own handling. Any other key is ignored here, so the line edit never inserts text itself.
  void keyPressEvent(QKeyEvent* e) override {
    try {
      QString t = e->text();
      if (e->matches(QKeySequence::Copy)) return owner_->CopyToClipboard();
      if (e->matches(QKeySequence::Cut)) return owner_->CutToClipboard();
      if (e->matches(QKeySequence::Paste)) return owner_->PasteFromClipboard();
      if (e->matches(QKeySequence::Undo)) return owner_->Undo();
      if (e->matches(QKeySequence::SelectAll)) return owner_->SelectAll();
      switch (e->key()) {
        case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Home: case Qt::Key_End:
        case Qt::Key_Backspace: case Qt::Key_Delete: case Qt::Key_Escape:
          // Maps each listed key to its VK code; Escape is the only key left for the final branch.
          owner_->KeyDown(e->key() == Qt::Key_Left ? VK_LEFT : e->key() == Qt::Key_Right ? VK_RIGHT
                          : e->key() == Qt::Key_Home ? VK_HOME : e->key() == Qt::Key_End ? VK_END
                          : e->key() == Qt::Key_Backspace ? VK_BACK : e->key() == Qt::Key_Delete ? VK_DELETE
                          : VK_ESCAPE);
          return;
        case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Return: case Qt::Key_Enter:
          QLineEdit::keyPressEvent(e);
          return;
        default: break;
      }
      // Characters come as WM_CHAR, which the mask's own editing takes (DefaultHandler).
      e->ignore();
    } catch (const std::exception& ex) {
      Application()->HandleException(ex);
    }
  }
  // Text an input method commits arrives as WM_CHAR like typed text and the mask takes or
  // refuses each character; the line edit's own insertion would go around the mask.
  void inputMethodEvent(QInputMethodEvent* e) override { e->accept(); }
  // The line edit has already placed its cursor for the click. Copying it into cursor_ makes the
  // next typed character start from where the user clicked.
  void mouseReleaseEvent(QMouseEvent* e) override {
    QLineEdit::mouseReleaseEvent(e);
    owner_->cursor_ = cursorPosition();
  }

 private:
  TMaskEdit* owner_;
};

// Starts with no mask, so until SetEditMask is called it edits free text, limited by MaxLength.
TMaskEdit::TMaskEdit(TComponent* owner) : TWinControl(owner) {
  SetWidget(new TMaskEditWidget(this));
  SetTabStop(true);
  Widget()->setFocusPolicy(Qt::StrongFocus);
  SetColor(clWindow);
}

// Parses the mask into positions_. The trailing fields count only when exactly one character
// follows the last ';'. Example: "00/00;1;_" gives blank_ '_', saveLiterals_ true and body
// "00/00". When a field is absent, blank_ or saveLiterals_ keeps its earlier value.
void TMaskEdit::SetEditMask(const std::string& mask) {
  mask_ = mask;
  positions_.clear();
  std::string body = mask;
  // "mask;save;blank": the two trailing fields are optional.
  auto semi2 = body.rfind(';');
  if (semi2 != std::string::npos && semi2 + 2 == body.size()) {
    blank_ = body[semi2 + 1];
    body = body.substr(0, semi2);
    auto semi1 = body.rfind(';');
    if (semi1 != std::string::npos && semi1 + 2 == body.size()) {
      saveLiterals_ = body[semi1 + 1] != '0';
      body = body.substr(0, semi1);
    }
  }
  leadingBlanks_ = false;
  // '!' only sets leadingBlanks_, and '>' and '<' are dropped: none of them takes a position. '\\'
  // makes the next character a literal, and '/' becomes the date separator. Example: "!99:99"
  // gives five positions: input, input, literal ':', input, input.
  for (std::size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    switch (c) {
      case '!': leadingBlanks_ = true; break;
      case '>': case '<': break;
      case '\\':
        if (i + 1 < body.size()) positions_.push_back({0, body[++i]});
        break;
      case '0': case '9': case 'L': case 'l': case 'A': case 'a': case 'C': case 'c': case '#':
        positions_.push_back({c, ' '});
        break;
      case '/': positions_.push_back({0, FormatSettings().DateSeparator}); break;
      case ':': positions_.push_back({0, ':'}); break;
      default: positions_.push_back({0, c}); break;
    }
  }
  // chars_ always has exactly one byte per position: a space at each input position and the
  // literal elsewhere. SetText, KeyPress and DeleteSelection index it by position on that basis.
  // An empty mask leaves chars_ empty, and every positions_.empty() branch then edits free text.
  chars_.clear();
  for (const Pos& p : positions_) chars_ += p.kind ? ' ' : p.literal;
  modified_ = false;
  cursor_ = NextInput(0);
  Refresh();
}

// Kind 'C', 'c' and any other kind take any character. Upper and lower case kinds accept the same
// characters; only ValidateEdit and Text tell them apart.
bool TMaskEdit::Accepts(int i, char c) const {
  switch (positions_[std::size_t(i)].kind) {
    case '0': case '9': return std::isdigit((unsigned char)c);
    case '#': return std::isdigit((unsigned char)c) || c == '+' || c == '-' || c == ' ';
    case 'L': case 'l': return std::isalpha((unsigned char)c);
    case 'A': case 'a': return std::isalnum((unsigned char)c);
    default: return true;
  }
}

// Returns the first position at or after from for which IsInput holds, or positions_.size() when
// there is none. A negative from starts at 0.
int TMaskEdit::NextInput(int from) const {
  for (int i = std::max(0, from); i < int(positions_.size()); ++i)
    if (IsInput(i)) return i;
  return int(positions_.size());
}

// Returns the last input position at or before from, or -1 when there is none; from may be past
// the end.
int TMaskEdit::PrevInput(int from) const {
  for (int i = std::min(from, int(positions_.size()) - 1); i >= 0; --i)
    if (IsInput(i)) return i;
  return -1;
}

// The displayed form: blank input positions show as blank_. Example: mask "00/00;1;_" with chars_
// "1 /  " shows "1_/__".
std::string TMaskEdit::EditText() const {
  if (positions_.empty()) return chars_;
  std::string s = chars_;
  for (std::size_t i = 0; i < positions_.size(); ++i)
    if (positions_[i].kind && s[i] == ' ') s[i] = blank_;
  return s;
}

// The value form. Here blanks stay spaces, and literals are dropped unless saveLiterals_ is set.
std::string TMaskEdit::Text() const {
  if (positions_.empty()) return chars_;
  std::string s = chars_;
  if (leadingBlanks_) {
    // Within each run of input positions, blanks of optional positions move to the front.
    std::size_t i = 0;
    // Walks each maximal run of consecutive input positions. A run counts as optional only when
    // none of its kinds is uppercase or '0'. In an optional run the typed characters are
    // right-aligned: run "999" holding "5 7" becomes " 57".
    while (i < s.size()) {
      if (!positions_[i].kind) { ++i; continue; }
      std::size_t j = i;
      while (j < s.size() && positions_[j].kind) ++j;
      bool optionalRun = true;
      for (std::size_t k = i; k < j; ++k)
        if (std::isupper((unsigned char)positions_[k].kind) || positions_[k].kind == '0') optionalRun = false;
      if (optionalRun) {
        std::string filled;
        for (std::size_t k = i; k < j; ++k)
          if (s[k] != ' ') filled += s[k];
        std::string run = std::string(j - i - filled.size(), ' ') + filled;
        s.replace(i, j - i, run);
      }
      i = j;
    }
  }
  if (!saveLiterals_) {
    std::string r;
    for (std::size_t i = 0; i < s.size(); ++i)
      if (positions_[i].kind) r += s[i];
    return r;
  }
  return s;
}

// Without a mask the text is taken whole, cut to MaxLength when that is positive. With a mask,
// literal positions take the mask's literal, and when saveLiterals_ is set one text character is
// skipped for each, whatever it is. Each input position takes the next text character, or a space
// if that character is a space, blank_ or not accepted; a refused character is still used up.
// Example: "12/34" into "00/00;1;_" fills "12/34"; with ";0;_" the text "1234" fills it the same
// way.
void TMaskEdit::SetText(const std::string& text) {
  if (positions_.empty()) {
    chars_ = MaxLength > 0 ? text.substr(0, std::size_t(MaxLength)) : text;
  } else {
    // Characters fill the positions in order; literals of the text are skipped over.
    std::size_t t = 0;
    for (std::size_t i = 0; i < positions_.size(); ++i) {
      if (!positions_[i].kind) {
        chars_[i] = positions_[i].literal;
        if (saveLiterals_ && t < text.size()) ++t;
        continue;
      }
      char c = t < text.size() ? text[t++] : ' ';
      chars_[i] = (c != ' ' && c != blank_ && Accepts(int(i), c)) ? c : ' ';
    }
  }
  modified_ = false;
  Refresh();
}

// Clamped to 0..chars_.size(); the end of the text is a valid position.
void TMaskEdit::SetSelStart(int p) {
  cursor_ = std::clamp(p, 0, int(chars_.size()));
  Refresh();
}

// The undo snapshot is taken before the character is checked. Without a mask, the character is
// inserted at the cursor while the text is under MaxLength. With a mask, it replaces the next
// input position at or after the cursor, skipping literals. Example in "00/00": with the cursor on
// the '/' at 2, typing '3' fills position 3 and moves the cursor to 4.
void TMaskEdit::KeyPress(char c) {
  if (readOnly_) return;
  SaveUndo();
  if (positions_.empty()) {
    if (MaxLength <= 0 || int(chars_.size()) < MaxLength) chars_.insert(std::size_t(cursor_++), 1, c);
    modified_ = true;
    Refresh();
    return;
  }
  int i = NextInput(cursor_);
  if (i >= int(positions_.size()) || !Accepts(i, c)) {
    MessageBeep();
    return;
  }
  chars_[std::size_t(i)] = c;
  modified_ = true;
  cursor_ = NextInput(i + 1);
  if (cursor_ >= int(positions_.size())) cursor_ = int(positions_.size());
  Refresh();
}

// The arrows move over literals one position at a time. Backspace clears the nearest input
// position before the cursor and moves the cursor there. Delete clears the next input position at
// or after the cursor and leaves the cursor where it is. With a mask, the length of chars_ never
// changes.
void TMaskEdit::KeyDown(unsigned vk) {
  int n = int(chars_.size());
  switch (vk) {
    case VK_LEFT: cursor_ = std::max(0, cursor_ - 1); break;
    case VK_RIGHT: cursor_ = std::min(n, cursor_ + 1); break;
    case VK_HOME: cursor_ = 0; break;
    case VK_END: cursor_ = n; break;
    case VK_BACK: {
      if (readOnly_) break;
      SaveUndo();
      int i = positions_.empty() ? cursor_ - 1 : PrevInput(cursor_ - 1);
      if (i < 0) break;
      if (positions_.empty()) chars_.erase(std::size_t(i), 1);
      else chars_[std::size_t(i)] = ' ';
      cursor_ = i;
      modified_ = true;
      break;
    }
    case VK_DELETE: {
      if (readOnly_) break;
      SaveUndo();
      if (positions_.empty()) {
        if (cursor_ < n) chars_.erase(std::size_t(cursor_), 1);
      } else {
        int i = NextInput(cursor_);
        if (i < n) chars_[std::size_t(i)] = ' ';
      }
      modified_ = true;
      break;
    }
    // The length check skips the restore when chars_ no longer matches the snapshot, for instance
    // after SetEditMask.
    case VK_ESCAPE:
      // Abandons the changes made since the field was entered: the characters come back as
      // they were shown then.
      if (charsAtEnter_.size() == chars_.size()) chars_ = charsAtEnter_;
      modified_ = false;
      cursor_ = std::min(cursor_, int(chars_.size()));
      break;
    default: break;
  }
  Refresh();
}

// Runs only after a change. The first blank position of kind '0', 'L', 'A' or 'C' beeps, gets the
// cursor and raises EDBEditError. Kinds '9', '#' and lowercase may stay blank.
void TMaskEdit::ValidateEdit() {
  if (!modified_ || positions_.empty()) return;
  for (std::size_t i = 0; i < positions_.size(); ++i) {
    char k = positions_[i].kind;
    bool required = k == '0' || k == 'L' || k == 'A' || k == 'C';
    if (required && chars_[i] == ' ') {
      MessageBeep();
      SetSelStart(int(i));
      throw EDBEditError("Invalid input value.  Use escape key to abandon changes");
    }
  }
}

void TMaskEdit::WndProc(TMessage& msg) {
  switch (msg.Msg) {
    case WM_GETDLGCODE:
      msg.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      return;
    // A focus that comes back after a failed validation keeps the earlier snapshot, so Escape
    // still restores the text as it was when the field was first entered.
    case WM_SETFOCUS:
      if (!reentering_) {
        charsAtEnter_ = chars_;
        modified_ = false;
      }
      reentering_ = false;
      break;
    // The base handles the focus loss first, then the field is validated. On failure the focus is
    // taken back by a zero-delay timer once control returns to the event loop; the timer is tied
    // to the widget, so it is dropped if the widget goes away first. The exception is then
    // rethrown.
    case WM_KILLFOCUS:
      TWinControl::WndProc(msg);
      try {
        ValidateEdit();
      } catch (...) {
        // The field keeps the focus and the entry goes on; the error goes to the standard
        // error box.
        reentering_ = true;
        QTimer::singleShot(0, Widget(), [this] { SetFocus(); });
        throw;
      }
      return;
    default: break;
  }
  TWinControl::WndProc(msg);
}

// Read from the line edit's selection; 0 when there is no widget or no selection.
int TMaskEdit::SelLength() const {
  auto* e = static_cast<QLineEdit*>(Widget());
  return e && e->hasSelectedText() ? int(e->selectionLength()) : 0;
}

// The selection starts at cursor_ and is clamped to the characters left after it.
void TMaskEdit::SetSelLength(int n) {
  auto* e = static_cast<QLineEdit*>(Widget());
  n = std::clamp(n, 0, int(chars_.size()) - cursor_);
  if (e) e->setSelection(cursor_, n);
}

// Taken from EditText, so the copied text shows blanks as blank_ and includes the literals.
std::string TMaskEdit::SelText() const {
  auto* e = static_cast<QLineEdit*>(Widget());
  if (!e || !e->hasSelectedText()) return std::string();
  return EditText().substr(std::size_t(e->selectionStart()), std::size_t(e->selectionLength()));
}

void TMaskEdit::SelectAll() {
  cursor_ = 0;
  if (auto* e = static_cast<QLineEdit*>(Widget())) e->selectAll();
}

void TMaskEdit::SetReadOnly(bool v) {
  readOnly_ = v;
  if (auto* e = static_cast<QLineEdit*>(Widget())) e->setReadOnly(v);
}

// Holds a single level: each change replaces the earlier snapshot.
void TMaskEdit::SaveUndo() {
  undoChars_ = chars_;
  undoCursor_ = cursor_;
  hasUndo_ = true;
}

// Without a mask the selected bytes are erased. With a mask only the input positions in the
// selection are cleared, so literals and the length stay the same. Returns false, changing
// nothing, when there is no selection. Callers take the undo snapshot first.
bool TMaskEdit::DeleteSelection() {
  auto* e = static_cast<QLineEdit*>(Widget());
  if (!e || !e->hasSelectedText()) return false;
  const int start = int(e->selectionStart());
  const int end = std::min(int(chars_.size()), start + int(e->selectionLength()));
  if (positions_.empty()) {
    chars_.erase(std::size_t(start), std::size_t(end - start));
  } else {
    for (int i = start; i < end; ++i)
      if (IsInput(i)) chars_[std::size_t(i)] = ' ';
  }
  cursor_ = start;
  modified_ = true;
  return true;
}

void TMaskEdit::DefaultHandler(TMessage& msg) {
  switch (msg.Msg) {
    case WM_CHAR: {
      // Typed and input-method characters alike. The field holds single-byte text only: a
      // double-byte character is refused whole (its trail byte may look like an ASCII one).
      const unsigned c = unsigned(msg.WParam) & 0xFF;
      if (trailByte_) {
        trailByte_ = false;
        return;
      }
      if (c >= 0x81 && c <= 0xFE) {
        trailByte_ = true;
        if (!readOnly_) MessageBeep();
        return;
      }
      if (c >= 0x20 && c < 0x7F) {
        KeyPress(char(c));
        return;
      }
      if (c >= 0x7F) return;  // not a character of the field
      break;  // control characters: the line edit's keys (Enter, Tab)
    }
    case WM_COPY:
      if (SelLength() > 0) Clipboard()->SetAsText(SelText());
      return;
    // Does nothing when read-only or with no selection. Cut first copies the display form
    // (SelText) to the clipboard.
    case WM_CUT:
    case WM_CLEAR:
      if (readOnly_ || SelLength() == 0) return;
      if (msg.Msg == WM_CUT) Clipboard()->SetAsText(SelText());
      SaveUndo();
      DeleteSelection();
      Refresh();
      return;
    // Pasting stops at the first line break. A non-printable byte beeps and stops it too, keeping
    // what was pasted before. n is taken once because with a mask chars_ never changes length.
    case WM_PASTE: {
      if (readOnly_ || !Clipboard()->HasText()) return;
      const std::string text = Clipboard()->AsText();
      SaveUndo();
      DeleteSelection();
      const int n = int(chars_.size());
      for (char c : text) {
        if (c == '\r' || c == '\n') break;
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
          MessageBeep();
          break;
        }
        if (positions_.empty()) {
          if (MaxLength > 0 && int(chars_.size()) >= MaxLength) break;
          chars_.insert(std::size_t(cursor_++), 1, c);
          continue;
        }
        // The text's own literals match the mask's: "2024/01/31" pastes into "0000/00/00".
        if (cursor_ < n && !IsInput(cursor_) && positions_[std::size_t(cursor_)].literal == c) {
          ++cursor_;
          continue;
        }
        // Literals need not be in the text: "20240131" pastes into "0000/00/00" as well, because
        // NextInput skips the '/' positions. Setting the cursor to i + 1 may land it on a literal,
        // which the text's next literal can then match.
        const int i = NextInput(cursor_);
        if (i >= n) break;
        if (!Accepts(i, c)) {
          MessageBeep();
          break;
        }
        chars_[std::size_t(i)] = c;
        cursor_ = i + 1;
      }
      modified_ = true;
      Refresh();
      return;
    }
    // Swaps rather than copies, so a second Undo brings the undone text back.
    case WM_UNDO:
      if (readOnly_ || !hasUndo_) return;
      std::swap(chars_, undoChars_);
      std::swap(cursor_, undoCursor_);
      modified_ = true;
      Refresh();
      return;
    // 1 only when there is a snapshot and the field is editable.
    case EM_CANUNDO:
      msg.Result = hasUndo_ && !readOnly_ ? 1 : 0;
      return;
    default:
      break;
  }
  TWinControl::DefaultHandler(msg);
}

// Every byte of the display form becomes one character through Latin-1, so a position of chars_ is
// the same position in the line edit.
void TMaskEdit::Refresh() {
  auto* e = static_cast<QLineEdit*>(Widget());
  if (!e) return;
  e->setText(QString::fromLatin1(EditText().c_str()));
  e->setCursorPosition(cursor_);
}

// Shows no text and starts at 0 on a 0 to 100 scale.
TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner) {
  auto* p = new QProgressBar();
  p->setTextVisible(false);
  p->setRange(0, 100);
  p->setValue(0);
  p->setFocusPolicy(Qt::NoFocus);
  SetWidget(p);
}

// The bounds are kept for SetPosition's clamp; the stored position_ is not re-clamped here.
void TProgressBar::SetRange(int min, int max) {
  min_ = min;
  max_ = max;
  static_cast<QProgressBar*>(Widget())->setRange(min, max);
}

// Clamped into the stored range before it reaches the widget; std::clamp requires min_ <= max_.
void TProgressBar::SetPosition(int p) {
  position_ = std::clamp(p, min_, max_);
  static_cast<QProgressBar*>(Widget())->setValue(position_);
}

TLabel::TLabel(TComponent* owner) : TControl(owner) {
  auto* l = new QLabel();
  // The label receives mouse events instead of letting them pass through to what lies under it.
  l->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  SetWidget(l);
}

void TLabel::ApplyCaption() {
  if (auto* l = static_cast<QLabel*>(Widget())) l->setText(Big5ToQString(Caption()));
}

namespace {

// The memo's edit, with the margins of an own frame around its text area.
class TMemoEditWidget : public QPlainTextEdit {
 public:
  // Makes the edit's protected viewport margins settable from the memo.
  void SetFrameMargins(int l, int t, int r, int b) { setViewportMargins(l, t, r, b); }
};

}  // namespace

// Edits by the user update lines_ through textChanged. The program's own changes set settingText_
// so that this update is skipped. Every change of scroll position or range sends CM_TEXTSCROLLED.
TMemo::TMemo(TComponent* owner) : TWinControl(owner) {
  auto* m = new TMemoEditWidget();
  m->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  QObject::connect(m, &QPlainTextEdit::textChanged, [this] {
    if (!settingText_) ReadLines();
  });
  SetWidget(m);
  SetTabStop(true);
  Widget()->setFocusPolicy(Qt::StrongFocus);
  SetColor(clWindow);
  QScrollBar* bar = m->verticalScrollBar();
  const auto scrolled = [this] { Perform(CM_TEXTSCROLLED); };
  QObject::connect(bar, &QScrollBar::valueChanged, Widget(), scrolled);
  QObject::connect(bar, &QScrollBar::rangeChanged, Widget(), scrolled);
  // The mouse lands on the edit's viewport: its right button-up asks for the context menu.
  WatchWidget(m->viewport());
  // Set so SetOwnBackground does not watch the viewport a second time.
  viewportWatched_ = true;
}

namespace {

QPlainTextEdit* MemoEdit(const TControl* c) { return static_cast<QPlainTextEdit*>(c->Widget()); }

// Line breaks of the program's text (CR LF, or a lone CR or LF) as the edit keeps them.
QString EditorText(const std::string& big5) {
  std::string t;
  t.reserve(big5.size());
  for (std::size_t i = 0; i < big5.size(); ++i) {
    if (big5[i] == '\r') {
      t += '\n';
      if (i + 1 < big5.size() && big5[i + 1] == '\n') ++i;
    } else {
      t += big5[i];
    }
  }
  return Big5ToQString(t);
}

// Every LF becomes CR LF: "a\nb" becomes "a\r\nb".
std::string ProgramText(const QString& text) {
  QString t = text;
  t.replace(QChar(0x2029), QChar('\n'));  // paragraph separators of a selection
  t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return QStringToBig5(t);
}

}  // namespace

void TMemo::SetNativeScrollBars(bool vertical, bool horizontal) {
  QPlainTextEdit* e = MemoEdit(this);
  e->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  e->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// Asks WM_NCCALCSIZE how far the text area lies inside the whole control and keeps the four
// distances, each at least 0. Example: 100 by 50 with the answer (2,2,98,48) gives margins of 2 on
// every side. If nothing changes the rectangle, DefaultHandler leaves it whole and every margin is
// 0.
void TMemo::FrameChanged() {
  TNCCalcSizeParams p;
  p.rgrc[0] = Rect(0, 0, Width(), Height());
  Perform(WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&p));
  const TRect& c = p.rgrc[0];
  frame_ = Rect(std::max(0, c.Left), std::max(0, c.Top), std::max(0, Width() - c.Right), std::max(0, Height() - c.Bottom));
  ownFrame_ = true;
  QPlainTextEdit* e = MemoEdit(this);
  e->setFrameStyle(QFrame::NoFrame);
  // The frame keeps the text off the edge: the text area holds whole lines from its top.
  e->document()->setDocumentMargin(0);
  static_cast<TMemoEditWidget*>(e)->SetFrameMargins(frame_.Left, frame_.Top, frame_.Right, frame_.Bottom);
  e->update();
}

// The viewport's automatic fill is turned off so it does not paint over the background drawn for
// WM_ERASEBKGND.
void TMemo::SetOwnBackground(bool v) {
  ownBackground_ = v;
  QWidget* viewport = MemoEdit(this)->viewport();
  if (v && !viewportWatched_) {
    WatchWidget(viewport);
    viewportWatched_ = true;
  }
  viewport->setAutoFillBackground(!v);
  viewport->update();
}

// While the edit is shown, the scroll bar's page step gives the count. Otherwise it is the
// viewport height divided by the line spacing, at least 1: a height of 100 with a spacing of 16
// gives 6.
int TMemo::VisibleLineCount() const {
  QPlainTextEdit* e = MemoEdit(this);
  const int step = e->verticalScrollBar()->pageStep();
  if (e->isVisible() && step > 0) return step;
  const int spacing = e->fontMetrics().lineSpacing();
  return std::max(1, spacing > 0 ? e->viewport()->height() / spacing : 1);
}

// The whole control when there is no frame of its own; otherwise the rectangle inside the frame
// margins.
TRect TMemo::TextArea() const {
  if (!ownFrame_) return Rect(0, 0, Width(), Height());
  return Rect(frame_.Left, frame_.Top, Width() - frame_.Right, Height() - frame_.Bottom);
}

// The margins depend on the size, so they are computed again.
void TMemo::Resized() {
  TWinControl::Resized();
  if (ownFrame_) FrameChanged();
}

bool TMemo::FilterEvent(QObject* watched, QEvent* event, bool& handled) {
  // A paint of the edit itself covers the frame. WM_NCPAINT draws on a canvas that excludes the
  // text area, and handled keeps the toolkit from painting the frame too.
  if (ownFrame_ && watched == Widget() && event->type() == QEvent::Paint) {
    handled = true;
    QPainter painter(Widget());
    TCanvas canvas(&painter, Widget()->width(), Widget()->height());
    canvas.SetClipRegion(TRegion(static_cast<QPaintEvent*>(event)->region()));
    canvas.ExcludeClipRect(TextArea());
    try {
      Perform(WM_NCPAINT, reinterpret_cast<WPARAM>(&canvas), 0);
    } catch (const std::exception& ex) {
      Application()->HandleException(ex);
    }
    return true;
  }
  QWidget* viewport = MemoEdit(this)->viewport();
  if (ownBackground_ && watched == viewport && event->type() == QEvent::Paint) {
    // The background first; the toolkit then draws the text over it.
    {
      QPainter painter(viewport);
      TCanvas canvas(&painter, viewport->width(), viewport->height());
      canvas.SetClipRegion(TRegion(static_cast<QPaintEvent*>(event)->region()));
      try {
        Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&canvas), 0);
      } catch (const std::exception& ex) {
        Application()->HandleException(ex);
      }
    }
    handled = false;
    return false;
  }
  // The position is turned into the memo's coordinates for WM_RBUTTONUP. When that is not stopped,
  // WM_CONTEXTMENU follows with the memo in WParam and screen coordinates in LParam.
  if (watched == viewport && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    // As on the memo's own window: a right button-up nobody took is WM_CONTEXTMENU at the mouse.
    auto* me = static_cast<QMouseEvent*>(event);
    const QPoint p = viewport->mapTo(Widget(), me->position().toPoint());
    handled = true;
    const bool stop = DispatchEvent(event, WM_RBUTTONUP, 0, MakeLParam(p.x(), p.y()));
    if (!stop) {
      const QPointF g = me->globalPosition();
      Perform(WM_CONTEXTMENU, WPARAM(static_cast<TControl*>(this)), MakeLParam(int(g.x()), int(g.y())));
    }
    return stop;
  }
  return TWinControl::FilterEvent(watched, event, handled);
}

void TMemo::WndProc(TMessage& msg) {
  if (msg.Msg == WM_GETDLGCODE) {
    // Tab is asked for only when WantTabs is set.
    msg.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL | (WantTabs ? unsigned(DLGC_WANTTAB) : 0u);
    return;
  }
  TWinControl::WndProc(msg);
}

// lines_ takes the line as given, and settingText_ keeps textChanged from reading the lines back
// in.
void TMemo::AddLine(const std::string& line) {
  lines_.push_back(line);
  // The program's own lines are not the user's edits: they cannot be undone (nor can what came
  // before them).
  QTextDocument* doc = MemoEdit(this)->document();
  settingText_ = true;
  doc->setUndoRedoEnabled(false);
  MemoEdit(this)->appendPlainText(Big5ToQString(line));
  doc->setUndoRedoEnabled(true);
  settingText_ = false;
}

void TMemo::Clear() {
  lines_.clear();
  settingText_ = true;
  MemoEdit(this)->clear();
  settingText_ = false;
}

// Empty text gives no lines, not one empty line. Otherwise the text is split at each LF, so
// "a\nb\n" gives "a", "b" and "".
void TMemo::ReadLines() {
  lines_.clear();
  const QString text = MemoEdit(this)->toPlainText();
  if (text.isEmpty()) return;
  for (const QString& line : text.split(QChar('\n'))) lines_.push_back(QStringToBig5(line));
}

std::string TMemo::Text() const { return ProgramText(MemoEdit(this)->toPlainText()); }

// Line breaks are normalized first. ReadLines then rebuilds lines_ from what the edit holds.
void TMemo::SetText(const std::string& text) {
  MemoEdit(this)->setPlainText(EditorText(text));
  ReadLines();
}

bool TMemo::ReadOnly() const { return MemoEdit(this)->isReadOnly(); }
void TMemo::SetReadOnly(bool v) { MemoEdit(this)->setReadOnly(v); }

// Counts the edit's characters, not Big5 bytes; a line break counts as one.
int TMemo::SelStart() const { return MemoEdit(this)->textCursor().selectionStart(); }

int TMemo::SelLength() const {
  const QTextCursor c = MemoEdit(this)->textCursor();
  return c.selectionEnd() - c.selectionStart();
}

// characterCount includes the closing paragraph mark, hence the -1. Both ends are clamped and a
// negative length counts as 0. Example: in "abc", size is 3 and SetSelection(2, 5) selects from 2
// to 3.
void TMemo::SetSelection(int start, int length) {
  QPlainTextEdit* e = MemoEdit(this);
  QTextCursor c = e->textCursor();
  const int size = int(e->document()->characterCount()) - 1;  // without the closing paragraph mark
  start = std::clamp(start, 0, size);
  c.setPosition(start);
  c.setPosition(std::clamp(start + std::max(0, length), 0, size), QTextCursor::KeepAnchor);
  e->setTextCursor(c);
}

std::string TMemo::SelText() const { return ProgramText(MemoEdit(this)->textCursor().selectedText()); }

void TMemo::SelectAll() { MemoEdit(this)->selectAll(); }

void TMemo::DefaultHandler(TMessage& msg) {
  QPlainTextEdit* e = MemoEdit(this);
  switch (msg.Msg) {
    case WM_COPY:
      if (SelLength() > 0) Clipboard()->SetAsText(SelText());
      return;
    case WM_CUT:
    case WM_CLEAR:
      if (ReadOnly() || SelLength() == 0) return;
      if (msg.Msg == WM_CUT) Clipboard()->SetAsText(SelText());
      // The cursor is a copy, but removing its selection changes the shared document and so the
      // edit's text.
      e->textCursor().removeSelectedText();
      return;
    case WM_PASTE:
      if (ReadOnly() || !Clipboard()->HasText()) return;
      e->insertPlainText(EditorText(Clipboard()->AsText()));
      return;
    case WM_UNDO:
      if (!ReadOnly()) e->undo();
      return;
    case EM_CANUNDO:
      msg.Result = !ReadOnly() && e->document()->isUndoAvailable() ? 1 : 0;
      return;
    // The vertical scroll bar's value, which in a plain text edit counts lines.
    case EM_GETFIRSTVISIBLELINE:
      msg.Result = e->verticalScrollBar()->value();
      return;
    case EM_GETLINECOUNT:
      msg.Result = std::max(1, e->document()->lineCount());
      return;
    // The scroll code is the low word of WParam. The thumb position comes from LParam, not from
    // WParam's high word.
    case WM_VSCROLL: {
      QScrollBar* bar = e->verticalScrollBar();
      switch (unsigned(msg.WParam & 0xFFFF)) {
        case SB_LINEUP: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
        case SB_LINEDOWN: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
        case SB_PAGEUP: bar->triggerAction(QAbstractSlider::SliderPageStepSub); break;
        case SB_PAGEDOWN: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: bar->setValue(int(msg.LParam)); break;
        case SB_TOP: bar->setValue(bar->minimum()); break;
        case SB_BOTTOM: bar->setValue(bar->maximum()); break;
        default: break;
      }
      msg.Result = 0;
      return;
    }
    case WM_NCCALCSIZE:  // no frame of its own: the whole control is text
    case WM_NCPAINT:
      return;
    default:
      break;
  }
  TWinControl::DefaultHandler(msg);
}

// The checked state is kept only by the widget; Checked and SetChecked read and write it there.
TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) { SetWidget(new QCheckBox()); }

bool TCheckBox::Checked() const { return static_cast<QCheckBox*>(Widget())->isChecked(); }
void TCheckBox::SetChecked(bool v) { static_cast<QCheckBox*>(Widget())->setChecked(v); }

void TCheckBox::ApplyCaption() {
  if (auto* c = static_cast<QCheckBox*>(Widget())) c->setText(Big5ToQString(Caption()));
}
