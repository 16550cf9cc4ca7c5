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

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* owner);
 protected:
  void ApplyCaption() override;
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
  std::string textAtEnter_;
  int cursor_ = 0;
  bool readOnly_ = false;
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

class TMemo : public TWinControl {
 public:
  explicit TMemo(TComponent* owner);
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

 protected:
  void DefaultHandler(TMessage& msg) override;

 private:
  void ReadLines();
  std::vector<std::string> lines_;
  bool settingText_ = false;
};

class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TComponent* owner);
  bool Checked() const;
  void SetChecked(bool v);
 protected:
  void ApplyCaption() override;
};
