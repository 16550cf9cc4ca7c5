// Standard controls: push button, speed button, masked edit, progress bar, label, memo, check box.
#pragma once
#include <string>
#include <vector>

#include "Controls.h"

class QPushButton;
class QToolButton;
class QLineEdit;
class QProgressBar;
class QLabel;
class QPlainTextEdit;
class QCheckBox;

// A push button: a click, Space (the toolkit's own) or Enter while it has the focus runs
// OnClick; the focused button shows the dotted focus rectangle inside its edge.
class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* owner);
  // Distance of the focus rectangle from the button's edge.
  static constexpr int kFocusInset = 4;
 protected:
  void ApplyCaption() override;
  void WndProc(TMessage& msg) override;
};

// A flat button; the caption in the program's code page.
class TSpeedButton : public TControl {
 public:
  explicit TSpeedButton(TComponent* owner);
 protected:
  void ApplyCaption() override;
};

class TMaskEditWidget;

// An edit field that follows an edit mask "mask;save-literals;blank":
// "0" required digit, "9" optional digit, "L" required letter, "l" optional letter,
// "A"/"a" letter or digit, "C"/"c" any character, "/" the date separator, ":" the time
// separator, "!" optional positions become leading blanks of Text, "\" takes the next
// character literally; other characters are literals.
class TMaskEdit : public TWinControl {
 public:
  explicit TMaskEdit(TComponent* owner);

  const std::string& EditMask() const { return mask_; }
  void SetEditMask(const std::string& mask);
  int MaxLength = 0;

  // Text with empty positions as blanks (and literals kept when the mask says so).
  std::string Text() const;
  void SetText(const std::string& text);
  // Text as shown while editing: empty positions show the blank character.
  std::string EditText() const;
  bool Modified() const { return modified_; }

  // Raises EDBEditError when an edit left a required position empty.
  void ValidateEdit();

  // Keyboard input, as the widget receives it.
  void KeyPress(char c);
  void KeyDown(unsigned vk);
  int SelStart() const { return cursor_; }
  void SetSelStart(int p);

  // Selection and editing requests (positions in characters of EditText). The requests go
  // through the window procedure as WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR and WM_UNDO, so a
  // wrapper can refuse them. With ReadOnly only copying works, and typing changes nothing.
  // Cleared input positions become blank; pasted text is typed in from the selection's start,
  // under the mask's rules. Undo takes back the last change (one level).
  int SelLength() const;
  void SetSelLength(int n);
  std::string SelText() const;
  void SelectAll();
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);
  void CutToClipboard() { Perform(WM_CUT); }
  void CopyToClipboard() { Perform(WM_COPY); }
  void PasteFromClipboard() { Perform(WM_PASTE); }
  void ClearSelection() { Perform(WM_CLEAR); }
  void Undo() { Perform(WM_UNDO); }
  bool CanUndo() { return Perform(EM_CANUNDO) != 0; }

 protected:
  void WndProc(TMessage& msg) override;
  void DefaultHandler(TMessage& msg) override;

 private:
  friend class TMaskEditWidget;
  struct Pos {
    char kind;     // mask character, or 0 for a literal
    char literal;  // the literal shown at this position
  };
  bool IsInput(int i) const { return positions_[std::size_t(i)].kind != 0; }
  bool Accepts(int i, char c) const;
  // Keeps the state before a change for Undo.
  void SaveUndo();
  // Blanks (or, without a mask, removes) the selected characters; false when nothing is selected.
  bool DeleteSelection();
  int NextInput(int from) const;
  int PrevInput(int from) const;
  void Refresh();

  std::string mask_;
  std::vector<Pos> positions_;
  std::string chars_;  // the entered characters, ' ' where empty (literals at their places)
  bool leadingBlanks_ = false;
  bool saveLiterals_ = true;
  char blank_ = '_';
  bool modified_ = false;
  // The characters as they were shown when the field was entered (what Esc brings back), and
  // whether the focus is coming back after a failed check (the entry goes on: neither they nor
  // the modified flag start afresh).
  std::string charsAtEnter_;
  bool reentering_ = false;
  int cursor_ = 0;
  bool readOnly_ = false;
  bool trailByte_ = false;  // the next WM_CHAR is the trail byte of a refused double-byte character
  bool hasUndo_ = false;
  std::string undoChars_;
  int undoCursor_ = 0;
};

class TProgressBar : public TWinControl {
 public:
  explicit TProgressBar(TComponent* owner);
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  void SetRange(int min, int max);
  void SetPosition(int p);

 private:
  int min_ = 0, max_ = 100, position_ = 0;
};

class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* owner);
  bool AutoSize = true;
  bool Transparent = false;
 protected:
  void ApplyCaption() override;
};

// A multi-line edit. Tab moves on to the next control unless WantTabs (then it types a tab).
class TMemo : public TWinControl {
 public:
  explicit TMemo(TComponent* owner);
  bool WantTabs = false;
  // Lines as the program gave them (Big5 bytes).
  int LineCount() const { return int(lines_.size()); }
  const std::string& Line(int i) const { return lines_.at(std::size_t(i)); }
  const std::vector<std::string>& Lines() const { return lines_; }
  void AddLine(const std::string& line);
  void Clear();

  // The whole text, lines joined by CR LF. Lines follow the user's editing too.
  std::string Text() const;
  void SetText(const std::string& text);
  bool ReadOnly() const;
  void SetReadOnly(bool v);

  // Selection (positions in characters) and editing requests. The requests go through the
  // window procedure as WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR and WM_UNDO, so a wrapper can refuse
  // them; a read-only memo only copies. Text reaches the clipboard as Big5 (Clipboard).
  int SelStart() const;
  int SelLength() const;
  void SetSelection(int start, int length);
  std::string SelText() const;
  void SelectAll();
  void CutToClipboard() { Perform(WM_CUT); }
  void CopyToClipboard() { Perform(WM_COPY); }
  void PasteFromClipboard() { Perform(WM_PASTE); }
  void ClearSelection() { Perform(WM_CLEAR); }
  void Undo() { Perform(WM_UNDO); }
  bool CanUndo() { return Perform(EM_CANUNDO) != 0; }

  // The view: its first visible line and its number of lines as laid out (a wrapped line counts
  // as each of its rows), as EM_GETFIRSTVISIBLELINE and EM_GETLINECOUNT answer. WM_VSCROLL
  // (SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN, SB_THUMBPOSITION, SB_TOP, SB_BOTTOM) scrolls
  // it; every move of the view and every change of its range sends CM_TEXTSCROLLED.
  int FirstVisibleLine() { return int(Perform(EM_GETFIRSTVISIBLELINE)); }
  int ViewLineCount() { return int(Perform(EM_GETLINECOUNT)); }
  // The number of whole lines the text area shows (at least 1), as the view counts them when it
  // sets its scroll range.
  int VisibleLineCount() const;
  // The toolkit's own scroll bars; on at creation.
  void SetNativeScrollBars(bool vertical, bool horizontal);

  // A frame of the memo's own instead of the toolkit's: from the first call on the memo asks
  // WM_NCCALCSIZE for its client area (LParam a TNCCalcSizeParams*, rgrc[0] comes in as the
  // whole control in its own coordinates and goes out as the text area) and paints the rest
  // with WM_NCPAINT (WParam the TCanvas* of the whole control, clipped to the frame). Call it
  // again when the frame's sizes change; Invalidate repaints the frame too.
  void FrameChanged();
  bool OwnFrame() const { return ownFrame_; }
  // A background of the memo's own behind the text: each paint of the text area first sends
  // WM_ERASEBKGND (WParam the TCanvas* of the text area, origin at its top-left), then the text
  // is drawn over it without a background of its own.
  void SetOwnBackground(bool v);
  bool OwnBackground() const { return ownBackground_; }
  // The text area in the control's coordinates (the whole control without an own frame).
  TRect TextArea() const;

 protected:
  void WndProc(TMessage& msg) override;
  void DefaultHandler(TMessage& msg) override;
  bool FilterEvent(QObject* watched, QEvent* event, bool& handled) override;
  void Resized() override;

 private:
  void ReadLines();
  std::vector<std::string> lines_;
  bool settingText_ = false;
  bool ownFrame_ = false;
  bool ownBackground_ = false;
  bool viewportWatched_ = false;
  TRect frame_;  // widths of the own frame's sides
};

class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TComponent* owner);
  bool Checked() const;
  void SetChecked(bool v);
 protected:
  void ApplyCaption() override;
};
