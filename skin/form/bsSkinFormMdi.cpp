// The MDI parts of the skinned form: a skinned MDI child minimizes, maximizes and restores
// inside its MDI client; maximized, it fills the client's area without a frame and the main
// form's menu bar carries its buttons; activation changes let the bar merge the child's menu.
#include "Forms.h"
#include "bsSkinForm.h"

TbsSkinForm* TbsSkinForm::SkinFormOf(const TForm* form) {
  if (!form) return nullptr;
  for (int i = 0; i < form->ComponentCount(); ++i)
    if (auto* sf = dynamic_cast<TbsSkinForm*>(form->Components(i))) return sf;
  return nullptr;
}

bool TbsSkinForm::SetMDIChildState(TWindowState state) {
  if (form_->FormStyle() != fsMDIChild) return false;
  TForm* main = Application()->MainForm();
  const bool wasMaximized = Maximized;
  // Only one child is maximized at a time: the client restores the others.
  if (state == wsMaximized && main)
    for (int i = 0; i < main->MDIChildCount(); ++i)
      if (TbsSkinForm* other = SkinFormOf(main->MDIChildren(i)); other && other != this && other->Maximized) {
        other->Maximized = false;
        other->RepaintFrame();
      }
  Maximized = state == wsMaximized;
  Minimized = state == wsMinimized;
  form_->SetWindowState(state);
  RepaintFrame();
  if (main && main != form_) {
    if (Maximized) main->Perform(WM_SKINFORM_CHILDMAXIMIZED, 0, 0);
    else if (wasMaximized) main->Perform(WM_SKINFORM_CHILDRESTORED, 0, 0);
  }
  return true;
}

void TbsSkinForm::MDIMessage(TMessage& msg) {
  switch (msg.Msg) {
    case WM_SKINFORM_CHILDMAXIMIZED:
      if (MainMenuBar) MainMenuBar->ChildMaximized();
      break;
    case WM_SKINFORM_CHILDRESTORED:
      if (MainMenuBar) MainMenuBar->ChildRestored();
      break;
    case WM_MDIACTIVATE: {
      // The child gaining activation tells the main form's bar, which merges its menu.
      if (form_->FormStyle() != fsMDIChild || reinterpret_cast<TForm*>(msg.LParam) != form_) break;
      TbsSkinForm* mainSkin = SkinFormOf(Application()->MainForm());
      if (mainSkin && mainSkin->MDITabsBar) {
        mainSkin->MDITabsBar->AddTab(form_);  // a child's tab comes with its first activation
        mainSkin->MDITabsBar->UpdateActiveTab();
      }
      if (mainSkin && mainSkin->MainMenuBar) mainSkin->MainMenuBar->Rebuild();
      break;
    }
    default:
      break;
  }
}

void TbsSkinForm::MDIChildGone() {
  if (form_->FormStyle() != fsMDIChild) return;
  TbsSkinForm* mainSkin = SkinFormOf(Application()->MainForm());
  if (mainSkin && mainSkin != this && mainSkin->MDITabsBar) mainSkin->MDITabsBar->RemoveTab(form_);
}

bool TbsSkinForm::MaximizedMDIChild() const {
  return Maximized && form_ && form_->FormStyle() == fsMDIChild;
}
