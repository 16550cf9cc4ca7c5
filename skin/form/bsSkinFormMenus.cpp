// The menu parts of the skinned form: the system menu, menus of caption objects, Alt+Space and
// the right press on the caption, and menu mode (keys and the wheel go to the open menu; the
// messages that cancel a menu close it).
#include <algorithm>

#include "Input.h"
#include "Menus.h"
#include "bsSkinForm.h"
#include "bsSkinMenu.h"
#include "bsSkinPopupMenu.h"

namespace {
// The item names SystemMenuItems gives its built-in items; they are stripped from a user menu
// before it is rebuilt.
const char* const kDefaultItemNames[] = {"SF_MINITEM", "SF_MAXITEM", "SF_CLOSE", "SF_MINTOTRAY", "SF_ROLLUP", "SF_RESTORE"};

// The messages during menu mode that close the open menu, or end the mode when no menu is open.
bool IsMenuCancelling(unsigned msg) {
  switch (msg) {
    case WM_MOVE: case WM_SIZE: case WM_ACTIVATE: case WM_KILLFOCUS: case WM_CANCELMODE: case WM_MOUSEACTIVATE:
    case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN: case WM_NCMBUTTONDOWN: case WM_LBUTTONDOWN: case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: case WM_PARENTNOTIFY:
      return true;
    default:
      return false;
  }
}
}  // namespace

// ---- menu mode ----------------------------------------------------------------------------------

void TbsSkinForm::ForwardMenuSettings() {
  skinMenu_->MaxMenuItemsInWindow = MaxMenuItemsInWindow();
  skinMenu_->AlphaBlend = MenusAlphaBlend;
  skinMenu_->AlphaBlendAnimation = MenusAlphaBlendAnimation;
  // The settings are copied on each entry to menu mode, so changes take effect on the next menu;
  // an alpha of 300 is clamped to 255.
  skinMenu_->AlphaBlendValue = std::clamp(MenusAlphaBlendValue, 0, 255);
  skinMenu_->UseSkinFont = UseSkinFontInMenu;
  skinMenu_->SetItemHeight(DefMenuItemHeight());
  skinMenu_->ItemFont = DefMenuItemFont;
}

void TbsSkinForm::EnterMenuMode() {
  ForwardMenuSettings();
  // The hook is installed once and menuHook_ stays nonzero until EndMenuMode removes it.
  if (!menuHook_)
    menuHook_ = HookMessages([this](TControl* target, TMessage& msg) {
      // A press anywhere in the program but on the menu's own windows closes the menu; the
      // press then goes where it was going.
      const bool press = msg.Msg == WM_LBUTTONDOWN || msg.Msg == WM_RBUTTONDOWN || msg.Msg == WM_MBUTTONDOWN ||
                         msg.Msg == WM_NCLBUTTONDOWN || msg.Msg == WM_NCRBUTTONDOWN || msg.Msg == WM_NCMBUTTONDOWN;
      if (press && skinMenu_->IsOpen() && !dynamic_cast<TbsSkinPopupWindow*>(target)) skinMenu_->CloseAll();
      return MenuHook(msg);
    });
  if (!menuOpen_) {
    menuOpen_ = true;
    if (OnSkinMenuOpen) OnSkinMenuOpen(this);
  }
}

void TbsSkinForm::EndMenuMode() {
  // The flag is read and cleared first, so a second call fires no second close event.
  const bool wasOpen = menuOpen_;
  menuOpen_ = false;
  ReleaseMenuObject();
  if (menuHook_) UnhookMessages(menuHook_);
  menuHook_ = 0;
  if (MainMenuBar) MainMenuBar->LeaveMenuMode();
  if (wasOpen && OnSkinMenuClose) OnSkinMenuClose(this);
}

bool TbsSkinForm::MenuHook(TMessage& msg) {
  // The wheel is swallowed. A key goes to the open menu; Escape with no menu left open ends the
  // mode. Msg is zeroed so the key goes nowhere else.
  if (msg.Msg == WM_MOUSEWHEEL) return true;
  if (msg.Msg != WM_KEYDOWN) return false;
  const unsigned key = unsigned(msg.WParam);
  if (skinMenu_->IsOpen()) skinMenu_->HandleKey(key);
  if (key == VK_ESCAPE && !skinMenu_->IsOpen()) EndMenuMode();
  msg.Msg = 0;
  return true;
}

bool TbsSkinForm::MenuCancelPreStep(unsigned msg) {
  // A skin change makes the menu's kept row looks stale.
  if (msg == WM_SKINDATA_CHANGED || msg == WM_SKINDATA_STRINGSCHANGED) skinMenu_->InvalidateLooks();
  // Returns true only when it closed the open menu or ended menu mode.
  if (!IsMenuCancelling(msg)) return false;
  if (skinMenu_->IsOpen()) skinMenu_->CloseAll();
  else if (menuOpen_) EndMenuMode();
  else return false;
  return true;
}

void TbsSkinForm::KeyMenu(int key) {
  if (skinMenu_->IsOpen()) skinMenu_->CloseAll();
  // Any open menu closes first. Key 0 hands the keyboard to the menu bar; a space opens the system
  // menu; other keys do nothing more.
  if (key == 0 && MainMenuBar) {
    MainMenuBar->EnterKeyboardMode();
    return;
  }
  if (key != ' ') return;
  // Alt+Space: the system menu under the system-menu button, or at the window's corner.
  TbsSkinData* data = menusSkinData_ ? menusSkinData_ : skinData_;
  TRect anchor = Rect(form_->Left(), form_->Top(), form_->Left(), form_->Top());
  // The last visible system-menu object sets the anchor; without one the menu opens at the
  // window's top-left corner.
  for (auto& obj : FrameObjects)
    if (obj->Visible && obj->Command() == cmSysMenu) anchor = ObjectScreenRect(obj.get());
  TMenuItem* items = SystemMenuItems();
  EnterMenuMode();
  skinMenu_->ShowMenu(nullptr, data, 0, anchor, items, false);
  if (!skinMenu_->IsOpen()) EndMenuMode();
}

// ---- opening menus ------------------------------------------------------------------------------

bool TbsSkinForm::ShowObjectMenu(TbsActiveSkinObject* obj, TComponent* menu, const TRect& screenRect) {
  TMenuItem* items = nullptr;
  // The menu must be a TMenu with items. A system-menu object always shows the system menu items;
  // a skinned popup menu opens itself for any other object.
  if (auto* pm = dynamic_cast<TMenu*>(menu)) items = pm->Items();
  if (!obj || !items) return false;
  if (obj->Command() == cmSysMenu) items = SystemMenuItems();
  if (items->Count() == 0) return false;
  if (auto* skinned = dynamic_cast<TbsSkinPopupMenu*>(menu); skinned && obj->Command() != cmSysMenu) {
    skinned->PopupAtRect(screenRect, false);
    return skinMenu_->IsOpen();
  }
  EnterMenuMode();
  skinMenu_->ShowMenu(nullptr, menusSkinData_ ? menusSkinData_ : skinData_, 0, screenRect, items, false);
  if (!skinMenu_->IsOpen()) {
    EndMenuMode();
    return false;
  }
  return true;
}

bool TbsSkinForm::ShowSystemMenuAt(TPoint screen) {
  TMenuItem* items = SystemMenuItems();
  EnterMenuMode();
  skinMenu_->ShowMenu(nullptr, menusSkinData_ ? menusSkinData_ : skinData_, 0,
                      Rect(screen.X, screen.Y, screen.X, screen.Y), items, false);
  if (!skinMenu_->IsOpen()) {
    EndMenuMode();
    return false;
  }
  return true;
}

// ---- the system menu ----------------------------------------------------------------------------

TComponent* TbsSkinForm::SystemMenuSource() const {
  return SystemMenu ? SystemMenu : ownSystemMenu_;
}

TMenuItem* TbsSkinForm::SystemMenuItems() {
  auto* user = dynamic_cast<TMenu*>(SystemMenu);
  TMenuItem* root = user ? user->Items() : ownSystemMenu_->Items();
  // A user menu is returned as-is unless UseDefaultSysMenu is set. Each caption comes from the
  // skin's resource strings, falling back to the built-in text when the string is missing or
  // empty.
  if (user && !UseDefaultSysMenu) return root;
  TbsResourceStrData* strings = skinData_ ? skinData_->ResourceStrData() : nullptr;
  auto caption = [&](const char* key, const char* text) {
    if (!strings) return std::string(text);
    const std::string s = strings->GetResStr(key);
    return s.empty() ? std::string(text) : s;
  };
  const bool mdiChild = form_->FormStyle() == fsMDIChild;
  const TWindowState state = SkinWindowState();
  auto make = [&](const char* name, const char* key, const char* text, std::function<void()> action) {
    auto* item = new TMenuItem(nullptr);
    item->SetName(name);
    item->Caption = caption(key, text);
    item->OnClick = [action](TComponent*) { action(); };
    return item;
  };
  std::vector<TMenuItem*> top;
  if (state != wsMinimized && (borderIcons_ & biMinimize))
    top.push_back(make("SF_MINITEM", "MI_MINCAPTION", "Mi&nimize", [this] {
      if (AlwaysMinimizeToTray) TrayMinimize();
      else SetSkinWindowState(wsMinimized);
    }));
  auto restore = [&] {
    // Restore appears when the window is not normal or is rolled up. It unrolls when rolled up
    // while maximized or in the normal state, and otherwise returns to normal.
    if (state != wsNormal || RolledUp)
      return make("SF_RESTORE", "MI_RESTORECAPTION", "&Restore", [this] {
        if (RolledUp && (RolledUpWhileMaximized || SkinWindowState() == wsNormal)) SetRolledUp(false);
        else SetSkinWindowState(wsNormal);
      });
    return static_cast<TMenuItem*>(nullptr);
  };
  auto maximize = [&] {
    if (state != wsMaximized && (borderIcons_ & biMaximize))
      return make("SF_MAXITEM", "MI_MAXCAPTION", "Ma&ximize", [this] { SetSkinWindowState(wsMaximized); });
    return static_cast<TMenuItem*>(nullptr);
  };
  // The own menu: minimize, maximize, restore; a user menu: minimize, restore, maximize.
  if (user) {
    if (auto* r = restore()) top.push_back(r);
    if (auto* m = maximize()) top.push_back(m);
  } else {
    if (auto* m = maximize()) top.push_back(m);
    if (auto* r = restore()) top.push_back(r);
  }
  // Roll-up is offered only when not rolled up or minimized, and not for a maximized MDI child.
  if ((borderIcons_ & biRollUp) && !RolledUp && state != wsMinimized && !(mdiChild && state == wsMaximized))
    top.push_back(make("SF_ROLLUP", "MI_ROLLUPCAPTION", "Ro&llUp", [this] { SetRolledUp(true); }));
  if (borderIcons_ & biMinimizeToTray)
    top.push_back(make("SF_MINTOTRAY", "MI_MINTOTRAYCAPTION", "Minimize to &Tray", [this] { TrayMinimize(); }));
  TMenuItem* close = make("SF_CLOSE", "MI_CLOSECAPTION", "&Close", [this] { form_->Close(); });
  // Close takes Ctrl+F4 in an MDI child and Alt+F4 otherwise.
  close->ShortCut = mdiChild ? ShortCut(VK_F4, ssCtrl) : ShortCut(VK_F4, ssAlt);

  if (user) {
    // Deleting from the end keeps the remaining indexes valid; removing earlier built-in items
    // stops repeated calls from stacking copies.
    for (int i = root->Count() - 1; i >= 0; --i) {
      const std::string& n = root->Items(i)->Name();
      if (std::find(std::begin(kDefaultItemNames), std::end(kDefaultItemNames), n) != std::end(kDefaultItemNames))
        root->Delete(i);
    }
    for (std::size_t i = 0; i < top.size(); ++i) root->Insert(int(i), top[i]);
    root->Add(close);
    return root;
  }
  root->Clear();
  for (TMenuItem* item : top) root->Add(item);
  // The divider goes in only when items come before Close.
  if (root->Count() > 0) {
    auto* divider = new TMenuItem(nullptr);
    divider->Caption = "-";
    root->Add(divider);
  }
  root->Add(close);
  return root;
}
