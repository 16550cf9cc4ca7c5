// Modal message and confirmation boxes. Every box goes through ShowMessageBox; tests install a
// responder that records the request and answers it, so whole procedures run unattended.
#pragma once
#include <functional>
#include <string>
#include <vector>

enum TMsgBoxIcon { miNone, miError, miWarning, miInformation, miQuestion };
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                          mrYes = 6, mrNo = 7 };

struct TMessageBoxRequest {
  std::string Caption;               // Big5 bytes
  std::string Text;                  // Big5 bytes
  TMsgBoxIcon Icon = miNone;
  std::vector<std::string> Buttons;  // captions, "&" marks the accelerator
  std::vector<int> Results;          // result of each button
  int DefaultButton = 0;             // index into Buttons
  int EscapeResult = mrCancel;       // what Esc or closing the box answers
};

using TMessageBoxResponder = std::function<int(const TMessageBoxRequest&)>;
// Installs a responder (an empty one restores the real boxes); returns the previous one.
TMessageBoxResponder SetMessageBoxResponder(TMessageBoxResponder responder);

// The one entry point: shows the box modally and returns the chosen button's result.
int ShowMessageBox(const TMessageBoxRequest& request);

// A box with the text, one OK button, no icon, captioned with the application's title.
void ShowMessage(const std::string& text);
// The confirmation box: question icon, caption "Confirm", "&Yes" (default) and "&No";
// Esc and closing the box answer No.
int ConfirmYesNo(const std::string& text);
