// Multiple-document interface: the MDI client of an MDI form (fsMDIForm) and the child forms
// (fsMDIChild) inside it. The client is a control of the main form aligned to fill its client
// area around the aligned bars; the children are embedded windows clipped to it that keep their
// own non-client messages (WM_NCCALCSIZE, WM_NCHITTEST, WM_NCPAINT, the move and size loop), so
// a child can draw and hit-test its own frame exactly as a top-level form does.
//
// The client's default procedure answers the MDI messages:
//   WM_MDIACTIVATE   (WParam child)              activates a child
//   WM_MDIGETACTIVE  (LParam int* or 0)          result: the active child; *LParam := maximized
//   WM_MDINEXT       (WParam child or 0, LParam 0 next / non-zero previous)
//   WM_MDIMAXIMIZE, WM_MDIRESTORE (WParam child) maximize inside the client area / restore
//   WM_MDITILE (MDITILE_*), WM_MDICASCADE, WM_MDIICONARRANGE
// A change of the client's size fits the maximized child to it and lines the minimized ones up
// along its bottom again, before the client hears WM_SIZE.
// A change of active child sends WM_NCACTIVATE (0) and WM_MDIACTIVATE to the child losing it,
// then WM_NCACTIVATE (1) and WM_MDIACTIVATE to the child gaining it; WM_MDIACTIVATE carries the
// child losing activation in WParam and the one gaining it in LParam (TForm pointers). A mouse
// press anywhere in an inactive child first sends it WM_MOUSEACTIVATE, then activates it, then
// goes on to wherever it was aimed.
#pragma once
#include <map>
#include <memory>
#include <vector>

#include "Forms.h"

enum : unsigned { MDITILE_VERTICAL = 0, MDITILE_HORIZONTAL = 1, MDITILE_SKIPDISABLED = 2 };
// Arranges the minimized children along the bottom of the client.
constexpr unsigned WM_MDIICONARRANGE = 0x0228;

// Metrics of the frame the default procedure gives an MDI child that keeps WS_CAPTION, and of a
// minimized child.
constexpr int kMDIFrameBorder = 4;    // sizing border on every side
constexpr int kMDICaptionHeight = 18;
constexpr int kMDICaptionButton = 14;  // square caption buttons, right-aligned
constexpr int kMDICaptionButtonGap = 2;
constexpr int kMDIMinimizedWidth = 160;
constexpr int kMDIMinimizedHeight = kMDICaptionHeight + 2 * kMDIFrameBorder;
// Cascading moves each child this far right and down from the one below it.
constexpr int kMDICascadeStep = kMDICaptionHeight + kMDIFrameBorder;

class TMDIClient : public TWinControl {
 public:
  explicit TMDIClient(TForm* form);
  ~TMDIClient() override;

  TForm* Form() const { return form_; }
  TForm* ActiveChild() const { return active_; }
  int ChildCount() const { return int(children_.size()); }
  TForm* Child(int i) const { return children_.at(std::size_t(i)); }  // z-order, top first
  TWindowState ChildState(const TForm* child) const;
  // The bounds a child had before it was minimized or maximized (its bounds otherwise).
  TRect ChildRestoreBounds(const TForm* child) const;
  // Where tiling and cascading place children: the client less a row for minimized children.
  TRect ArrangeRect() const;

 protected:
  void DefaultHandler(TMessage& msg) override;
  bool FilterEvent(QObject* watched, QEvent* event, bool& handled) override;
  void Resized() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TForm;
  class TInputWatch;
  struct TChildState {
    TWindowState state = wsNormal;
    TRect restore;
  };

  void AddChild(TForm* child);
  void RemoveChild(TForm* child);  // forgets it; the form itself is left as it is
  void ChildShown(TForm* child);
  void ChildHidden(TForm* child);
  void ClickActivate(TForm* child, int hitCode, unsigned mouseMessage);
  void FrameActivated(bool active);
  TForm* ChildOfWidget(QObject* widget) const;

  void Activate(TForm* child);
  void BringToTop(TForm* child);
  void Maximize(TForm* child);
  void Restore(TForm* child);
  void Minimize(TForm* child);
  void FitMaximized(TForm* child);
  void RestoreMaximized();
  void Next(TForm* from, bool previous);
  bool Tile(unsigned how);
  bool Cascade(unsigned how);
  void ArrangeMinimized();
  TPoint FreeMinimizedSlot(const TForm* child) const;
  std::vector<TForm*> Arrangeable(unsigned how) const;
  TForm* FirstVisibleExcept(const TForm* child, bool skipMinimized) const;

  TForm* form_;
  std::vector<TForm*> children_;  // z-order, top first
  std::map<const TForm*, TChildState> states_;
  TForm* active_ = nullptr;
  std::unique_ptr<TInputWatch> watch_;
  TSize arrangedSize_{-1, -1};  // the size the children were last fitted to
};

// The active child of an MDI client (null when there is none).
TForm* ActiveMDIChildOf(const TMDIClient* client);

// The MDI keys of a key press on an MDI form's window, taken before the form's shortcuts and
// the focused control: Ctrl+F4 closes the active child (SC_CLOSE), Ctrl+F6 and Ctrl+Tab go to
// the next child (SC_NEXTWINDOW), with Shift to the previous one (SC_PREVWINDOW); each as
// WM_SYSCOMMAND to the active child. False when the key is none of them or there is no active
// child.
bool TranslateMDISysAccel(TForm* form, unsigned vk, TShiftState shift);
