// What a program's entry needs of the window system: starting it, calls that the message loop
// makes later (also asked for from other threads), ending modal boxes, and a form's picture.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "Timers.h"  // CallAfter

class TForm;

// True when a display is there to show windows on (or the offscreen platform is asked for).
bool DisplayAvailable();

// Starts the window system for the program, unless it already runs (a test program starts its
// own); ends it again when the object goes away.
class TToolkit {
 public:
  TToolkit(int& argc, char** argv);
  ~TToolkit();
  TToolkit(const TToolkit&) = delete;
  TToolkit& operator=(const TToolkit&) = delete;
  static bool Running();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};

// Runs the call on the message loop's thread when the loop next gets to it. Safe from any thread.
void PostToMessageLoop(std::function<void()> call);
// Ends the message loop that runs now (Application()->Run returns); the program may run it again.
void QuitMessageLoop();
// Ends every open modal box as Esc would: each box returns its escape answer.
void CloseModalBoxes();
// Makes the form the active window, as a click on it would (no window manager may be there to
// do it).
void ActivateForm(TForm* form);
// Saves the whole window as it shows on screen (frame and children) as a PNG file.
bool SaveFormPicture(TForm* form, const std::string& file);
