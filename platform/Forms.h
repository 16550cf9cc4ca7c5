// Forms (top-level windows) and the application object.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Controls.h"
#include "Graphics.h"

enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = unsigned;
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TPosition { poDesigned, poScreenCenter };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
// fsMDIForm: a main form whose MDI client hosts child forms; fsMDIChild: a form inside it.
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm };
enum TTileMode { tbHorizontal, tbVertical };

// Window style bits of a form. WS_CAPTION (border and dialog frame) asks for the system's own
// frame; a form without it is a frameless window whose frame is drawn and hit-tested through
// the non-client messages.
enum : unsigned {
  WS_OVERLAPPED = 0x00000000, WS_MAXIMIZEBOX = 0x00010000, WS_MINIMIZEBOX = 0x00020000,
  WS_THICKFRAME = 0x00040000, WS_SYSMENU = 0x00080000, WS_DLGFRAME = 0x00400000,
  WS_BORDER = 0x00800000, WS_CAPTION = 0x00C00000, WS_VISIBLE = 0x10000000, WS_POPUP = 0x80000000,
};

// WParam of WM_SIZING: the edge or corner being dragged.
enum : unsigned {
  WMSZ_LEFT = 1, WMSZ_RIGHT = 2, WMSZ_TOP = 3, WMSZ_TOPLEFT = 4, WMSZ_TOPRIGHT = 5, WMSZ_BOTTOM = 6,
  WMSZ_BOTTOMLEFT = 7, WMSZ_BOTTOMRIGHT = 8,
};

// LParam of WM_NCCALCSIZE: rgrc[0] comes in as the window rectangle (screen coordinates) and
// goes out as the client rectangle (screen coordinates).
struct TNCCalcSizeParams {
  TRect rgrc[3];
};

// LParam of WM_GETMINMAXINFO.
struct TMinMaxInfo {
  TPoint ptReserved;
  TPoint ptMaxSize;
  TPoint ptMaxPosition;
  TPoint ptMinTrackSize;
  TPoint ptMaxTrackSize;
};

class TForm;
class TApplicationWindow;
class TMDIClient;
class TMenuItem;

// LParam of WM_SHOWWINDOW when a window is hidden or shown because the program as a whole is
// minimized or restored.
enum : unsigned { SW_PARENTCLOSING = 1, SW_PARENTOPENING = 3 };

// The whole window (frame included) as a canvas, as WM_NCPAINT handlers draw on it. The clip
// starts as the whole window; what is drawn shows at the next paint of the window.
class TWindowCanvas {
 public:
  explicit TWindowCanvas(TForm* form);
  ~TWindowCanvas();
  TWindowCanvas(const TWindowCanvas&) = delete;
  TWindowCanvas& operator=(const TWindowCanvas&) = delete;
  TCanvas* Canvas() const { return canvas_; }
  TCanvas* operator->() const { return canvas_; }

 private:
  TForm* form_;
  TCanvas* canvas_;
};

// Where top-level windows are placed. On X11 the program moves and sizes its windows itself; on
// Wayland a client cannot place its own window: moving, sizing, maximizing and minimizing are
// asked of the compositor. The platform decides by its name; tests install a placer of their own
// to see the decision's calls.
class TWindowPlacer {
 public:
  virtual ~TWindowPlacer() = default;
  // The compositor places windows (the platform is Wayland).
  virtual bool CompositorPlaces() const;
  // QWindow::startSystemMove / startSystemResize for the hit code's edges; false when refused.
  virtual bool StartSystemMove(TForm* form);
  virtual bool StartSystemResize(TForm* form, int hitCode);
  // Asks the compositor for a window state.
  virtual void ShowState(TForm* form, TWindowState state);
};
// True for the platform names of Wayland ("wayland", "wayland-egl", ...).
bool CompositorPlacesWindows(const std::string& platformName);
TWindowPlacer& WindowPlacer();
// Installs a placer; null puts the platform's own back.
void SetWindowPlacer(TWindowPlacer* placer);

class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  void SetBounds(int left, int top, int width, int height) override;
  void SetClientSize(int width, int height) override;
  void SetCaption(const std::string& text) override;
  TBorderIcons BorderIcons = biSystemMenu | biMinimize | biMaximize;
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle s);
  // Sizeable or sizeable tool window.
  bool Sizeable() const { return borderStyle_ == bsSizeable || borderStyle_ == bsSizeToolWin; }

  // ---- Non-client windowing ----------------------------------------------------------------
  // The window style; a form starts with the system frame (WS_CAPTION). Clearing WS_CAPTION
  // takes effect at once: the window turns frameless and asks WM_NCCALCSIZE for its client area.
  unsigned WindowStyle() const { return style_; }
  void SetWindowStyle(unsigned style);
  // Frameless: the frame is the form's own (non-client messages in force). An MDI child is
  // always: a window inside another has no system frame to borrow (without WS_CAPTION it has no
  // frame at all, with it the default window procedure draws a plain one).
  bool Frameless() const { return (style_ & WS_CAPTION) == 0 || formStyle_ == fsMDIChild; }
  // Builds the window again from its style: WM_DESTROY for the old window, the toolkit's window
  // flags, a new client area (WM_NCCALCSIZE) and a full repaint. Bounds and children stay.
  void RecreateWnd();
  // Client area in window coordinates (the whole window while it has the system frame).
  TRect WindowClientRect() const { return clientInWindow_; }
  TRect ClientRect() const override { return Rect(0, 0, clientInWindow_.Width(), clientInWindow_.Height()); }
  TPoint ClientOrigin() const;  // screen position of the client's top-left corner
  // Asks WM_NCCALCSIZE again and places the client where it says (after a frame change).
  void FrameChanged();

  // The window's shape: pixels outside the region are not part of the window (neither drawn nor
  // hit). The window keeps its own copy. An empty region removes the shape.
  void SetWindowRgn(const TRegion& region, bool redraw);
  bool HasWindowRgn() const { return hasRegion_; }
  const TRegion& WindowRgn() const { return region_; }

  // Sends WM_NCPAINT (both parameters 0) and shows the result.
  void RedrawFrame();
  // The composed window picture: the frame as the last WM_NCPAINT drew it, in its top-left
  // Width() x Height() pixels (the picture may be larger than the window).
  const TBitmap& FrameImage() const { return frameImage_; }
  // Counts the window canvases made on the frame picture (each one may draw on it) and the times
  // the picture was made anew (which keeps nothing drawn before): a frame
  // handler that finds the count one more than it was after its own last paint knows that
  // nothing else drew since, and that the picture still holds what it left there.
  unsigned FramePictureSerial() const { return frameSerial_; }
  // Renders the whole window, frame and children, as it shows on screen (offscreen too).
  QImage GrabWindow();
  // The form's small icon at the system's small-icon size on a background colour: its own window
  // icon, else the application's, else the system's default window icon.
  TBitmap SmallIcon(TColor background) const;

  // The move and size loop of the default window procedure, entered for a hit code (HTCAPTION
  // moves, HTLEFT .. HTBOTTOMRIGHT size) at a screen point. Mouse moves and the button release
  // that follow drive it; EndSizeMove ends it early.
  void BeginSizeMove(int hitCode, TPoint screenPoint);
  void SizeMoveTo(TPoint screenPoint);
  void EndSizeMove();
  bool InSizeMoveLoop() const { return sizeMoveHit_ != 0; }
  // A top-level window whose moving, sizing and window states are the compositor's (see
  // TWindowPlacer): the loop above then hands the move or the size to the compositor at the
  // first movement after the press, still between WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE.
  bool CompositorPlaces() const;
  // Device pixels per pixel of the window's screen (QT_SCALE_FACTOR or the monitor's own);
  // SetDevicePixelRatio fixes it (0: the screen's again), as a test does.
  double DevicePixelRatio() const;
  void SetDevicePixelRatio(double ratio);
  // The frame composed in device pixels at a ratio (round(width x ratio) x round(height x ratio)):
  // the window shows it instead of the frame picture while the ratio is the window's and the size
  // fits. An empty picture withdraws it.
  void SetDeviceFrame(const TBitmap& picture, double ratio);
  const TBitmap& DeviceFrame() const { return deviceFrame_; }
  // Draws a piece into the frame in device pixels with its top-left at (x, y) (device pixels) and
  // shows it, so that a part repainted alone does not compose the whole frame again. Nothing
  // while there is no frame in device pixels.
  void UpdateDeviceFrame(const TBitmap& piece, int x, int y);
  double DeviceFrameRatio() const { return deviceFrameRatio_; }
  // Asks the compositor to maximize, minimize or restore the window (the size it gives comes
  // back as WM_SIZE).
  void AskWindowState(TWindowState state);
  // Whether windows are dragged with their contents (always, here).
  static bool DragFullWindows() { return true; }
  QWidget* ClientWidget() const override { return clientWidget_; }
  TPosition Position = poDesigned;
  bool AutoScroll = false;

  // The control that gets the keyboard focus when the form is first activated.
  TWinControl* ActiveControl = nullptr;

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnActivate;
  TNotifyEvent OnShow;
  std::function<void(TComponent* sender, TCloseAction& action)> OnClose;
  // Every key press (WM_KEYDOWN or WM_SYSKEYDOWN) of the form's window, after the message hooks
  // and before the focused control; handled := true takes it.
  std::function<void(TMessage& keyMessage, bool& handled)> OnShortCut;

  // Ends the construction of a form whose components are all created: tells every owned
  // component that loading is done, then runs OnCreate.
  void AfterConstruction();

  void Close();
  // The form's window is the active window (an MDI child: the active child of its MDI form).
  bool Active() const;
  // A mouse press on the window while the form is inactive (the platform's input routing calls
  // it before the press goes on): WM_MOUSEACTIVATE (WParam the form, LParam the hit code and
  // the mouse message); unless the answer is MA_NOACTIVATE(ANDEAT), the form that was active
  // gets WM_NCACTIVATE (0), WM_ACTIVATE (WA_INACTIVE) and, when frameless, WM_NCMOUSELEAVE, and
  // this form WM_NCACTIVATE (1) and WM_ACTIVATE (WA_CLICKACTIVE), all before the press is routed;
  // the window system's own activation events that follow are not told twice. True when the
  // answer asks to eat the press.
  bool ActivateForPress(int hitCode, unsigned mouseMessage);
  // The hit code of a press at a screen point on one of the form's widgets.
  int PressHitCode(QWidget* receiver, TPoint screenPoint);

  // ---- Window state and MDI (the MDI part lives in Mdi.cpp) ---------------------------------
  // A top-level form uses the window system's states; an MDI child is minimized to a small
  // caption at the bottom of the MDI client, maximized to the MDI client's whole area.
  TWindowState WindowState() const;
  void SetWindowState(TWindowState state);
  // An MDI child shows and hides inside its MDI client; showing it makes it the active child,
  // hiding the active one activates the next (one that is not minimized first).
  void SetVisible(bool v) override;
  TFormStyle FormStyle() const { return formStyle_; }
  // fsMDIForm gives the form an MDI client that fills its client area around the aligned bars;
  // fsMDIChild moves the form into the MDI client of the application's main form, keeping its
  // bounds (now relative to that client). EInvalidOperation when the main form is no MDI form,
  // or when an MDI form that still has children changes its style.
  void SetFormStyle(TFormStyle style);
  // MDI form: its MDI client (WM_MDI* messages go there); otherwise null.
  TMDIClient* ClientHandle() const { return mdiClient_; }
  // MDI form: the active child, the number of children and the children in z-order (the
  // active one first), hidden ones included.
  TForm* ActiveMDIChild() const;
  int MDIChildCount() const;
  TForm* MDIChildren(int i) const;
  // MDI form: WM_MDITILE (tbHorizontal: one above the other, tbVertical: side by side),
  // WM_MDICASCADE, WM_MDIICONARRANGE and WM_MDINEXT (next, previous) to its client.
  TTileMode TileMode = tbHorizontal;
  void Tile();
  void Cascade();
  void ArrangeIcons();
  void Next();
  void Previous();
  // MDI form: the menu item under which the program lists its children (null: none). The
  // program keeps the item alive while it is set here.
  TMenuItem* WindowMenu = nullptr;
  // Closing an MDI child (WM_CLOSE) minimizes it by default (caMinimize; caNone without the
  // minimize border icon); caHide hides it, caFree hides it and deletes the form once the
  // closing message is over (the form must then have been made with new).

 protected:
  void WndProc(TMessage& msg) override;
  void DefaultHandler(TMessage& msg) override;
  void ApplyCaption() override;
  bool FilterEvent(QObject* watched, QEvent* event, bool& handled) override;

 private:
  friend class TWindowCanvas;
  void PlaceClient();
  void ApplyWindowFlags();
  void NonClientMouse(QEvent* event);
  void ClientPaint(QEvent* event);
  void FramePaint(QEvent* event);
  int HitTest(TPoint screenPoint);
  void DefaultNCPaint();
  void SetSizeCursor(int hitCode);
  // Tells the form of its activation (WM_NCACTIVATE, WM_ACTIVATE; a form that loses it also
  // hears that the mouse left its frame) ahead of the window system.
  void ChangeActivation(bool active, unsigned how);
  int activeOverride_ = -1;  // 0/1 while the window system has not yet caught up; -1 otherwise

  TFormBorderStyle borderStyle_ = bsSizeable;
  bool shownOnce_ = false;
  bool loading_ = true;
  unsigned style_ = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  TRect clientInWindow_;
  TSize designedClient_;
  QWidget* clientWidget_ = nullptr;
  TBitmap frameImage_;
  bool framePainted_ = false;
  unsigned frameSerial_ = 0;
  TRegion region_;
  bool hasRegion_ = false;
  // Move/size loop: the hit code (0 outside the loop), where it started, the limits.
  int sizeMoveHit_ = 0;
  TPoint sizeMoveStart_;
  TRect sizeMoveBounds_;
  TMinMaxInfo sizeMoveLimits_;
  // The compositor's loop: handed over (at the first movement), or still to hand over.
  bool systemSizeMove_ = false;
  bool systemSizeMoveStarted_ = false;
  double devicePixelRatio_ = 0;
  TBitmap deviceFrame_;
  double deviceFrameRatio_ = 0;
  bool sizingPaint_ = false;
  TSize paintedSize_;  // window size the frame picture was last drawn for
  TSize sizingSize_;
  // MDI: the style, the MDI client of an MDI form, the client hosting an MDI child.
  friend class TMDIClient;
  TFormStyle formStyle_ = fsNormal;
  TMDIClient* mdiClient_ = nullptr;
  TMDIClient* mdiHost_ = nullptr;
  // An MDI child is showing itself (SetVisible), as opposed to showing with its MDI form.
  bool mdiShowing_ = false;
  // Screen position of the window's top-left corner and of its parent's client (0, 0 for a
  // top-level window, whose bounds are screen coordinates already).
  TPoint WindowOrigin() const;
  TPoint ParentOrigin() const;
  // The default window procedure's part for MDI children; true when it took the message.
  bool MDIChildDefault(TMessage& msg);
  void CloseMDIChild(TCloseAction action);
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
  // Minimizes every shown form of the program (the program as a whole goes to the task bar):
  // each gets WM_SHOWWINDOW (0, SW_PARENTCLOSING) and is minimized, then the application window
  // gets WM_SIZE (SIZE_MINIMIZED) and OnMinimize runs. Restore undoes it: the application window
  // is shown again and gets WM_SIZE (SIZE_RESTORED), the forms minimized with the program that are
  // still meant to be visible come back in their normal state with WM_SHOWWINDOW
  // (1, SW_PARENTOPENING), any other minimized form is put back too, then OnRestore runs. Each
  // does nothing when the program is already in that state.
  void Minimize();
  void Restore();
  bool Minimized() const { return minimized_; }
  std::function<void()> OnMinimize;
  std::function<void()> OnRestore;
  // The application's own hidden window (messages for the program as a whole; the taskbar entry).
  TApplicationWindow* Handle();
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
  bool minimized_ = false;
  friend class TApplicationWindow;
  std::unique_ptr<TApplicationWindow> window_;
  std::vector<TForm*> parked_;  // the forms minimized with the program
};

TApplication* Application();

// Text of the standard error box for an error message.
std::string ErrorBoxText(const std::string& message);
// The fatal error box "Application Error" for an error that ends the program; the caller exits with 1.
// An address in the program's own code is shown as the program file links it (addr2line reads
// it); any other address is left out of the text.
void ShowFatalException(const std::exception& e, const void* address);
// The title a program file name gives: the name up to its first full stop, every character
// after the first in lower case.
std::string ApplicationTitleOf(const std::string& programFile);
// Program file path, from /proc/self/exe.
std::string ProgramFileName();
