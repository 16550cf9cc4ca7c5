// The skinned popup menu: a popup menu of ordinary menu items shown through the menu engine of
// the skinned form it belongs to, so it looks and behaves like every other skinned menu.
#pragma once
#include "Menus.h"
#include "bsSkinData.h"

class TbsSkinForm;
class TControl;

class TbsSkinPopupMenu : public TPopupMenu {
 public:
  explicit TbsSkinPopupMenu(TComponent* owner);
  ~TbsSkinPopupMenu() override;

  TbsSkinData* SkinData() const { return skinData_; }
  void SetSkinData(TbsSkinData* data);
  // The form on which to look for the skinned form (else the owner, or the owner's owner).
  TComponent* SearchForm = nullptr;
  // Fired once when the menu shown by the last popup closes.
  TNotifyEvent OnMenuClose;

  // At a screen point.
  void Popup(int x, int y) override;
  // Below (or, with popupUp, above) a screen rectangle.
  void PopupAtRect(const TRect& r, bool popupUp);
  // For a control that is told when the menu closes; nothing shows without a skin data set.
  void PopupForControl(TControl* control, int x, int y);

  // The skinned form whose menu engine shows this menu, or null.
  TbsSkinForm* FindSkinForm() const;

  void Notification(TComponent* component, TOperation operation) override;

 private:
  void Show(TControl* source, const TRect& anchor, bool popupUp, bool needSkin);
  TbsSkinData* skinData_ = nullptr;
};
