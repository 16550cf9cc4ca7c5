// Menu objects: the items of a menu (caption, shortcut, check and radio marks, image index,
// enabled and visible flags, children, click handler, a linked action) and the menu components
// that hold them. They are data only: a menu is shown by whoever owns the drawing (the skin
// engine's menus).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Classes.h"
#include "Controls.h"
#include "Types.h"

class TAction;
class TCanvas;
class TImageList;
class TMenu;

// A shortcut: a virtual key with modifier bits.
using TShortCut = unsigned;
enum : TShortCut { scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000, scNone = 0 };
TShortCut ShortCut(unsigned vk, TShiftState shift);
// "Ctrl+Shift+Alt+Key" with the classic key names ("F4", "Del", "Enter", "A", ...); "" for none.
std::string ShortCutToText(TShortCut shortCut);

// Draws an item instead of its menu (sender: the object that draws the row; selected:
// highlighted).
using TMenuDrawItemEvent = std::function<void(void* sender, TCanvas* canvas, const TRect& r, bool selected)>;

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;

  std::string Caption;  // "-" is a divider; "&" marks the accelerator
  TShortCut ShortCut = scNone;
  bool Checked = false;
  bool RadioItem = false;
  bool Enabled = true;
  bool Visible = true;
  int ImageIndex = -1;
  // The item a menu's default action runs (drawn as the default by menus that mark it).
  bool Default = false;
  // Top-level items of a child form's main menu replace the main form's items of the same group
  // when the menus merge; the merged row is ordered by group.
  int GroupIndex = 0;
  std::string Hint;
  TNotifyEvent OnClick;
  TMenuDrawItemEvent OnDrawItem;

  // Children: an added item belongs to this one (freed with it) and leaves it when freed.
  int Count() const { return int(items_.size()); }
  TMenuItem* Items(int i) const { return items_.at(std::size_t(i)); }
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  void Remove(TMenuItem* item);  // the item leaves without being freed
  void Delete(int index);        // frees the child
  void Clear();                  // frees every child
  int IndexOf(const TMenuItem* item) const;
  TMenuItem* Parent() const { return parent_; }
  // The menu whose tree holds the item (null for a loose tree).
  TMenu* GetParentMenu() const;
  bool IsLine() const { return Caption == "-"; }
  // Runs OnClick, or the linked action when the item has no OnClick of its own.
  virtual void Click();

  // The linked action (null: none). Linking makes the item take the action's caption (when it
  // has one) and its enabled, checked and visible states at once and at every InitiateAction;
  // an action that is freed leaves its items unlinked.
  TAction* Action() const { return action_; }
  void SetAction(TAction* action);
  // Lets the linked action update the item, as a menu does before it shows the item: the
  // action's OnUpdate runs, then the item takes its caption and states. Nothing without one.
  void InitiateAction();
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void TakeFromAction();
  friend class TMenu;
  TAction* action_ = nullptr;
  std::vector<TMenuItem*> items_;
  TMenuItem* parent_ = nullptr;
  TMenu* menu_ = nullptr;  // set on the root item of a menu
};

class TMenu : public TComponent {
 public:
  explicit TMenu(TComponent* owner);
  ~TMenu() override;
  TMenuItem* Items() const { return items_; }
  TImageList* Images = nullptr;

 private:
  TMenuItem* items_;
};

// A form's main menu: its top-level items are shown by a menu bar (the platform draws none).
class TMainMenu : public TMenu {
 public:
  explicit TMainMenu(TComponent* owner) : TMenu(owner) {}
};

class TPopupMenu : public TMenu {
 public:
  explicit TPopupMenu(TComponent* owner);
  TNotifyEvent OnPopup;
  // Whether the menu opens by itself where its control offers it (a right click, say).
  bool AutoPopup = true;
  // Shows the menu at a screen point. The platform draws no menus of its own: a component
  // that shows menus overrides this; the base only fires OnPopup.
  virtual void Popup(int x, int y);
};
