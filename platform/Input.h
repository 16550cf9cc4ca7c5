// Input services: mouse capture, the keyboard as window messages (virtual keys, key data, key
// state), the application's message hooks, the form's keyboard navigation, the wheel and the
// context menu, and synthetic input that goes the same way as a user's.
//
// Every key and mouse event of the program passes one application-wide filter before it reaches
// a control:
// - a press on an inactive form activates the form first (WM_MOUSEACTIVATE, then WM_NCACTIVATE
//   and WM_ACTIVATE with WA_CLICKACTIVE), and is then routed as usual;
// - while a control holds the capture, every mouse message goes to it, in its client coordinates,
//   wherever the mouse is (over other windows of the program, or outside them);
// - a key becomes WM_KEYDOWN/WM_KEYUP (WM_SYSKEYDOWN/WM_SYSKEYUP with Alt or F10) and, for a key
//   that types, WM_CHAR (WM_SYSCHAR) in the program's code page, double-byte characters as two
//   messages, lead byte first. The hooks see each message first; then the form's OnShortCut sees
//   a key press; then Tab and Shift+Tab walk the form's tab order unless the focused control asks for tabs (WM_GETDLGCODE); then the focused
//   control gets it. What the control passes on to its default handler gets the toolkit's own
//   handling, and the default handling of the classic platform: Alt+F4 sends WM_SYSCOMMAND
//   SC_CLOSE to the form, Alt+Space SC_KEYMENU (' '), Alt alone and F10 SC_KEYMENU (0), the
//   menu key and Shift+F10 WM_CONTEXTMENU.
// - CM_MOUSEENTER and CM_MOUSELEAVE tell a control that the mouse came over it or left it (for
//   another control, or out of the program's window); not while a control holds the capture.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Controls.h"

class TForm;

// ---- Mouse capture ---------------------------------------------------------------------------
// The control gets every mouse message until the capture is released or taken by another; the
// control that loses it gets WM_CAPTURECHANGED (LParam: the new holder, or null). Returns the
// previous holder.
TControl* SetCapture(TControl* control);
void ReleaseCapture();
TControl* GetCapture();
// What the classic system does when activation leaves a form, or a modal box opens over it
// (form null: over whatever is active): WM_CANCELMODE to the control holding the capture there,
// else to the focused control there, else to the form, so a drag, a tracking button or a menu
// ends; a capture still held there afterwards is released (WM_CAPTURECHANGED). The default of
// WM_CANCELMODE releases the receiver's capture.
void CancelMode(TForm* leaving);

// ---- Key state -------------------------------------------------------------------------------
// The state of a virtual key as the program's messages have seen it: bit 15 set while the key is
// down (the value is negative), bit 0 toggled at every press (Caps Lock's light). The mouse
// buttons VK_LBUTTON, VK_RBUTTON and VK_MBUTTON too.
short GetKeyState(unsigned vk);
// The same, asked of the window system now (the modifiers and mouse buttons); other keys as
// their last message left them.
short GetAsyncKeyState(unsigned vk);
// Shift, Alt, Ctrl and the mouse buttons as a shift state.
TShiftState GetShiftState();
// The shift state a key message's LParam and the key state give: Alt from the key data.
TShiftState KeyDataToShiftState(LPARAM keyData);
// LParam of a key message: repeat count, scan code, extended key, Alt down, previous state,
// transition.
LPARAM MakeKeyData(unsigned vk, bool altDown, bool wasDown, bool up, int repeat = 1);
// The classic scan code of a virtual key (set 1), and whether it is an extended key.
unsigned ScanCodeOf(unsigned vk);
bool IsExtendedKey(unsigned vk);

// ---- Message hooks ---------------------------------------------------------------------------
// A hook sees every key message (and WM_CHAR) and every mouse message (moves, buttons, wheel)
// of the program before its target (the focused control; the control under the mouse or the
// capture, in its client coordinates; the wheel with screen coordinates) does; returning true
// takes the message, which then goes nowhere else. A menu in progress takes every key and the
// wheel this way. The newest hook is asked first. Returns an id for
// UnhookMessages.
using TMessageHook = std::function<bool(TControl* target, TMessage& msg)>;
int HookMessages(TMessageHook hook);
void UnhookMessages(int id);

// ---- Keyboard navigation ---------------------------------------------------------------------
// The accelerator test of "&" captions: true when the caption marks the key's character with
// "&" ("&&" is a plain ampersand), letters in either case.
bool IsAccel(unsigned charCode, const std::string& caption);
// The windowed controls of a form that take part in its tab order, in that order: visible,
// enabled tab stops that can take the focus, children after their parent.
std::vector<TWinControl*> TabOrderList(TWinControl* form);
// The next (or previous) control of the tab order after current (from the start when current
// is not in it), wrapping around; null when there is none.
TWinControl* FindNextControl(TWinControl* form, TWinControl* current, bool forward);
// Moves the focus to that control.
void SelectNext(TWinControl* form, TWinControl* current, bool forward);

// ---- Synthetic input -------------------------------------------------------------------------
// Keys go to the window system's focus (the focused control of the active window, or the window
// itself) the way the window system delivers them, so they pass the hooks, the navigation and
// the focused control's window procedure. The shift state names the modifiers held.
void SimulateKeyDown(unsigned vk, TShiftState shift = 0);
void SimulateKeyUp(unsigned vk, TShiftState shift = 0);
void SimulateKey(unsigned vk, TShiftState shift = 0);  // down and up
// Types the text's characters (ASCII) as key presses.
void SimulateTyping(const std::string& text);
// A mouse message (WM_MOUSEMOVE, WM_LBUTTONDOWN .. WM_MBUTTONUP, WM_LBUTTONDBLCLK) aimed at
// a client point of the control, as the window system delivers it to the control's window.
void SimulateMouse(TControl* control, unsigned msg, TPoint clientPoint, TShiftState shift = 0);
// A wheel turn over a client point of the control: delta in 120ths of a notch, positive away
// from the user.
void SimulateWheel(TControl* control, TPoint clientPoint, int delta, TShiftState shift = 0);

// The window the keyboard goes to: the control that has the focus, else the active form; null
// when the program has no active window.
TControl* GetFocusControl();

// Platform-internal: the filter starts with the first control; a control going away drops the
// capture it holds.
void StartInputServices();
void InputControlGone(TControl* control);
// What the window system does first with a press: the focus goes to the widget (or the nearest
// parent) that takes it by click. Synthetic presses do it themselves.
void GiveClickFocus(QWidget* widget);
