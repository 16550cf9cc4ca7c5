/*
 * Routes every modal box through ShowMessageBox. The request is answered by an installed responder
 * if there is one, printed to stderr when there is no QApplication, or otherwise shown as a
 * QMessageBox. The responder lives in a function-local static, so it exists before anyone installs
 * one. SetMessageBoxResponder swaps it and returns the previous one so the caller can restore it.
 * ShowMessage and ConfirmYesNo simply fill in a fixed request and take this same path.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

#include "Forms.h"
#include "Input.h"
#include "Text.h"

namespace {
TMessageBoxResponder& Responder() {
  static TMessageBoxResponder r;
  return r;
}
}  // namespace

TMessageBoxResponder SetMessageBoxResponder(TMessageBoxResponder responder) {
  TMessageBoxResponder old = std::move(Responder());
  Responder() = std::move(responder);
  return old;
}

int ShowMessageBox(const TMessageBoxRequest& r) {
  // The box is modal: a mode in progress under it (a capture, a drag, a menu) ends first.
  if (qApp) CancelMode(nullptr);
  // A responder takes priority over both the terminal and the real box, so tests need no toolkit
  // at all.
  if (Responder()) return Responder()(r);
  if (!qApp) {
    // No toolkit (the program failed before it started one): the terminal gets the text.
    std::fprintf(stderr, "%s\n%s\n", Big5ToQString(r.Caption).toLocal8Bit().constData(),
                 Big5ToQString(r.Text).toLocal8Bit().constData());
    // Without a toolkit, the answer is the default button's result, or mrOk when the request lists
    // no results.
    return r.Results.empty() ? mrOk : r.Results[std::size_t(r.DefaultButton)];
  }
  QMessageBox box;
  box.setWindowTitle(Big5ToQString(r.Caption));
  box.setText(Big5ToQString(r.Text));
  switch (r.Icon) {
    case miError: box.setIcon(QMessageBox::Critical); break;
    case miWarning: box.setIcon(QMessageBox::Warning); break;
    case miInformation: box.setIcon(QMessageBox::Information); break;
    case miQuestion: box.setIcon(QMessageBox::Question); break;
    case miNone: box.setIcon(QMessageBox::NoIcon); break;
  }
  std::vector<QPushButton*> buttons;
  for (std::size_t i = 0; i < r.Buttons.size(); ++i) {
    // A button beyond the end of Results answers mrOk. Buttons answering No or Cancel get the
    // reject role; all others get the accept role.
    int result = i < r.Results.size() ? r.Results[i] : mrOk;
    auto role = result == mrNo || result == mrCancel ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
    buttons.push_back(box.addButton(Big5ToQString(r.Buttons[i]), role));
  }
  if (!buttons.empty()) box.setDefaultButton(buttons[std::size_t(r.DefaultButton)]);
  box.exec();
  // After Esc or closing the box, clickedButton matches none of the buttons, so EscapeResult is
  // returned.
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (box.clickedButton() == buttons[i]) return i < r.Results.size() ? r.Results[i] : mrOk;
  return r.EscapeResult;
}

void ShowMessage(const std::string& text) {
  TMessageBoxRequest r;
  r.Caption = Application()->Title;
  r.Text = text;
  r.Buttons = {"OK"};
  r.Results = {mrOk};
  // Closing the plain message box counts as OK.
  r.EscapeResult = mrOk;
  ShowMessageBox(r);
}

int ConfirmYesNo(const std::string& text) {
  TMessageBoxRequest r;
  r.Caption = "Confirm";
  r.Text = text;
  r.Icon = miQuestion;
  r.Buttons = {"&Yes", "&No"};
  r.Results = {mrYes, mrNo};
  r.DefaultButton = 0;
  r.EscapeResult = mrNo;
  return ShowMessageBox(r);
}
