// Forms (top-level windows) and the application object.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Controls.h"

enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = unsigned;
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TPosition { poDesigned, poScreenCenter };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  void SetBounds(int left, int top, int width, int height) override;
  TBorderIcons BorderIcons = biSystemMenu | biMinimize | biMaximize;
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle s) { borderStyle_ = s; }
  TPosition Position = poDesigned;
  bool AutoScroll = false;

  // The control that gets the keyboard focus when the form is first activated.
  TWinControl* ActiveControl = nullptr;

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnActivate;
  TNotifyEvent OnShow;
  std::function<void(TComponent* sender, TCloseAction& action)> OnClose;

  // Ends the construction of a form whose components are all created: tells every owned
  // component that loading is done, then runs OnCreate.
  void AfterConstruction();

  void Close();
  bool Active() const;

 protected:
  void WndProc(TMessage& msg) override;
  void ApplyCaption() override;

 private:
  TFormBorderStyle borderStyle_ = bsSizeable;
  bool shownOnce_ = false;
};

class TApplication {
 public:
  TApplication();
  ~TApplication();

  // The program file's name up to its first full stop, every character after the first in lower case.
  std::string Title;
  std::string ExeName;  // full path of the program file

  void Initialize();
  // Registers a form created by the program; the first one becomes the main form.
  void AddForm(TForm* form);
  void RemoveForm(TForm* form);
  int FormCount() const { return int(forms_.size()); }
  TForm* Forms(int i) const { return forms_.at(std::size_t(i)); }
  TForm* MainForm() const { return mainForm_; }
  void SetMainForm(TForm* f) { mainForm_ = f; }

  // Shows the main form and runs the message loop until it is closed.
  void Run();
  void ProcessMessages();
  void Terminate();
  bool Terminated() const { return terminated_; }

  // The standard error box: captioned with the title, an error icon, the error's text
  // (with a full stop appended when its last character sorts after ".").
  void ShowException(const std::exception& e);
  // What the message loop does with an error that leaves an event handler.
  void HandleException(const std::exception& e);
  std::function<void(const std::exception&)> OnException;

 private:
  std::vector<TForm*> forms_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
};

TApplication* Application();

// Text of the standard error box for an error message.
std::string ErrorBoxText(const std::string& message);
// The fatal error box "Application Error" for an error that ends the program; the caller exits with 1.
void ShowFatalException(const std::exception& e, const void* address);
// The title a program file name gives: the name up to its first full stop, every character
// after the first in lower case.
std::string ApplicationTitleOf(const std::string& programFile);
// Program file path, from /proc/self/exe.
std::string ProgramFileName();
