/*
 * Builds shortcut values and their display text, and keeps trees of menu items. Each item holds
 * its children in a vector and knows its parent, and inserting, removing and freeing keep both
 * links in step. An item linked to an action copies that action's caption and states, and free
 * notification tells the item when the action is freed. A menu owns a root item with no owner
 * whose menu_ points back at the menu, so any item finds its menu by walking up its parents.
 */
#include "Menus.h"

#include <algorithm>
#include <stdexcept>

#include "Actions.h"
#include "Messages.h"

// The key keeps only its low byte, and the modifier bits sit above it; e.g. 'S' (0x53) with ssCtrl
// gives 0x4053.
TShortCut ShortCut(unsigned vk, TShiftState shift) {
  TShortCut s = vk & 0xFF;
  if (shift & ssShift) s |= scShift;
  if (shift & ssCtrl) s |= scCtrl;
  if (shift & ssAlt) s |= scAlt;
  return s;
}

namespace {
std::string KeyName(unsigned vk) {
  // Digit and letter virtual keys equal their characters, so the name is the character itself.
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return std::string(1, char(vk));
  // Function keys have consecutive codes, so VK_F1 + 3 gives "F4".
  if (vk >= VK_F1 && vk <= VK_F12) return "F" + std::to_string(vk - VK_F1 + 1);
  switch (vk) {
    case VK_BACK: return "BkSp";
    case VK_TAB: return "Tab";
    case VK_RETURN: return "Enter";
    case VK_ESCAPE: return "Esc";
    case VK_SPACE: return "Space";
    case VK_PRIOR: return "PgUp";
    case VK_NEXT: return "PgDn";
    case VK_END: return "End";
    case VK_HOME: return "Home";
    case VK_LEFT: return "Left";
    case VK_UP: return "Up";
    case VK_RIGHT: return "Right";
    case VK_DOWN: return "Down";
    case VK_INSERT: return "Ins";
    case VK_DELETE: return "Del";
    // Any other key has no name, and ShortCutToText then treats the whole shortcut as none.
    default: return "";
  }
}
}  // namespace

std::string ShortCutToText(TShortCut shortCut) {
  std::string key = KeyName(shortCut & 0xFF);
  // A key without a name drops the modifiers too, so the result is "" rather than something like
  // "Ctrl+".
  if (key.empty()) return "";
  std::string text;
  // Modifiers always come in Ctrl, Shift, Alt order; e.g. 0x6046 gives "Ctrl+Shift+F".
  if (shortCut & scCtrl) text += "Ctrl+";
  if (shortCut & scShift) text += "Shift+";
  if (shortCut & scAlt) text += "Alt+";
  return text + key;
}

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem() {
  BeginDestroy();
  // Each child is taken out of items_ before it is freed, so its own destructor finds parent_ null
  // and does not call back into this item.
  Clear();
  // An item freed while still a child leaves its parent's list, so the parent never keeps a
  // pointer to it.
  if (parent_) parent_->Remove(this);
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item) throw std::invalid_argument("TMenuItem::Insert: no item");
  // An item has one parent; it must be removed from its menu before it is inserted elsewhere.
  if (item->parent_) throw std::logic_error("TMenuItem::Insert: the item is in a menu already");
  // Walks from this item up to the root: if the new item is this item or any ancestor, inserting
  // it would make a cycle.
  for (const TMenuItem* p = this; p; p = p->parent_)
    if (p == item) throw std::logic_error("TMenuItem::Insert: an item cannot hold itself");
  // An out-of-range index is clamped, e.g. -3 gives 0 and 99 gives Count(); Add relies on this by
  // passing Count().
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  // An item that is not a child is ignored, and its parent_ is left alone.
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
}

void TMenuItem::Delete(int index) {
  // Items uses at(), so a bad index throws std::out_of_range before anything changes.
  TMenuItem* item = Items(index);
  Remove(item);
  delete item;
}

void TMenuItem::Clear() {
  while (!items_.empty()) Delete(Count() - 1);
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : int(it - items_.begin());
}

TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* p = this;
  while (p->parent_) p = p->parent_;
  return p->menu_;
}

void TMenuItem::Click() {
  // OnClick takes precedence, and the action runs only when there is no OnClick.
  if (OnClick) OnClick(this);
  else if (action_) action_->Execute();
}

void TMenuItem::SetAction(TAction* action) {
  if (action == action_) return;
  // Stops watching the old action so that its later destruction does not reach this item.
  if (action_) RemoveFreeNotification(action_);
  action_ = action;
  if (!action_) return;
  // Registers with the action so that Notification clears action_ if the action is freed.
  FreeNotification(action_);
  TakeFromAction();
}

void TMenuItem::InitiateAction() {
  if (!action_) return;
  // The action's Update may free the action, which nulls action_ through Notification.
  action_->Update();
  // The update may have freed the action.
  if (action_) TakeFromAction();
}

void TMenuItem::TakeFromAction() {
  // An action with an empty caption leaves the item's own caption in place.
  if (!action_->Caption.empty()) Caption = action_->Caption;
  Enabled = action_->Enabled;
  Checked = action_->Checked;
  Visible = action_->Visible;
}

void TMenuItem::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // Drops the link when the linked action is freed, so the item never keeps a pointer to a freed
  // action.
  if (operation == opRemove && component == action_) action_ = nullptr;
}

// The root item has no owner, so only this menu frees it, in its destructor.
TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(nullptr)) { items_->menu_ = this; }

TMenu::~TMenu() {
  BeginDestroy();
  delete items_;
}

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner) {}

// The coordinates are ignored here because nothing is drawn.
void TPopupMenu::Popup(int, int) {
  if (OnPopup) OnPopup(this);
}
