/*
 * Shows an ordinary popup menu's items through the menu engine of a skinned form found on its
 * SearchForm, its owner or its owner's owner. Show fires OnPopup, picks the skin data set (its
 * own, else the form's menus skin, else the form's skin), ends an open menu's mode, enters menu
 * mode and opens the engine's menu. If nothing opened, it leaves menu mode again. Free
 * notifications clear the kept skin data set and search form when either goes away.
 */
#include "bsSkinPopupMenu.h"

#include "Forms.h"
#include "bsSkinForm.h"
#include "bsSkinMenu.h"

TbsSkinPopupMenu::TbsSkinPopupMenu(TComponent* owner) : TPopupMenu(owner) {}

TbsSkinPopupMenu::~TbsSkinPopupMenu() { BeginDestroy(); }

void TbsSkinPopupMenu::SetSkinData(TbsSkinData* data) {
  if (skinData_ && skinData_ != data) skinData_->RemoveFreeNotification(this);
  skinData_ = data;
  if (skinData_) skinData_->FreeNotification(this);
}

void TbsSkinPopupMenu::Notification(TComponent* component, TOperation operation) {
  TPopupMenu::Notification(component, operation);
  if (operation == opRemove && component == skinData_) skinData_ = nullptr;
  if (operation == opRemove && component == SearchForm) SearchForm = nullptr;
}

namespace {
TbsSkinForm* SkinFormOn(TComponent* c) {
  // Only a form is searched, and the first skinned form among its components is used.
  if (!dynamic_cast<TForm*>(c)) return nullptr;
  for (int i = 0; i < c->ComponentCount(); ++i)
    if (auto* f = dynamic_cast<TbsSkinForm*>(c->Components(i))) return f;
  return nullptr;
}
}  // namespace

TbsSkinForm* TbsSkinPopupMenu::FindSkinForm() const {
  if (SearchForm) return SkinFormOn(SearchForm);
  if (TComponent* o = Owner()) {
    if (dynamic_cast<TForm*>(o)) return SkinFormOn(o);
    // An owner that is not a form is looked past to its own owner, one level only.
    if (o->Owner() && dynamic_cast<TForm*>(o->Owner())) return SkinFormOn(o->Owner());
  }
  return nullptr;
}

void TbsSkinPopupMenu::Show(TControl* source, const TRect& anchor, bool popupUp, bool needSkin) {
  if (OnPopup) OnPopup(this);
  TbsSkinForm* form = FindSkinForm();
  if (!form) return;
  if (!skinData_) SetSkinData(form->MenusSkinData() ? form->MenusSkinData() : form->SkinData());
  // Only PopupForControl stops here without a skin data set; the other entry points go on with
  // none.
  if (needSkin && !skinData_) return;
  TbsSkinMenu* menu = form->SkinMenu();
  if (menu->IsOpen()) form->EndMenuMode();
  form->EnterMenuMode();
  menu->ShowMenu(source, skinData_, 0, anchor, Items(), popupUp);
  if (!menu->IsOpen()) {
    form->EndMenuMode();
    return;
  }
  // The handler is handed over only once the menu is open, since the engine clears it after firing
  // it.
  if (OnMenuClose) menu->OnMenuClose = OnMenuClose;
}

void TbsSkinPopupMenu::Popup(int x, int y) { Show(nullptr, Rect(x, y, x, y), false, false); }

void TbsSkinPopupMenu::PopupAtRect(const TRect& r, bool popupUp) { Show(nullptr, r, popupUp, false); }

void TbsSkinPopupMenu::PopupForControl(TControl* control, int x, int y) {
  Show(control, Rect(x, y, x, y), false, true);
}
