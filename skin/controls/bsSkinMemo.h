// The skinned memo: the platform's multi-line edit with a frame from the skin's "memo"
// description (or a plain 2-pixel frame), the skin's fonts and colours (with an active pair while
// the mouse is over it or it has the focus), an optional skin picture behind the text, an
// external skinned vertical scroll bar kept in step with the text both ways, and a read-only
// rule of its own that leaves the edit's caret and selection working.
//
// The frame lives in the memo's own non-client area (WM_NCCALCSIZE / WM_NCPAINT of the platform
// memo); the text is the platform's. The description is looked up by name on every frame
// measure and paint, as the other skinned controls do.
#pragma once
#include <string>

#include "Graphics.h"
#include "StdCtrls.h"
#include "bsSkinData.h"
#include "bsSkinForm.h"
#include "bsSkinScrollBar.h"

class TPopupMenu;
class TbsSkinPopupMenu;

class TbsSkinMemo : public TMemo, public TbsSkinChangeClient {
 public:
  explicit TbsSkinMemo(TComponent* owner);
  ~TbsSkinMemo() override;

  // The memo's own read-only rule: typing, Delete, cut, paste, clear and undo do nothing, the
  // caret moves and Ctrl+C copies. The platform edit itself stays editable.
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v) { readOnly_ = v; }

  // Font without a description (or with UseSkinFont off); Font follows it while no description
  // is in use.
  const TFont& DefaultFont() const { return defaultFont_; }
  void SetDefaultFont(const TFont& font);
  bool UseSkinFont = true;
  // The skin picture behind the text (the window colour without a description).
  bool BitMapBG() const { return bitMapBG_; }
  void SetBitMapBG(bool v);
  // The external vertical scroll bar: its range, page and position follow the text, and moving
  // it scrolls the text. Dropped when the bar is destroyed.
  TbsSkinScrollBar* VScrollBar() const { return vScrollBar_; }
  void SetVScrollBar(TbsSkinScrollBar* bar);

  TbsSkinData* SkinData() const { return skinData_; }
  void SetSkinData(TbsSkinData* data);
  std::string SkinDataName = "memo";
  int SkinIndex() const { return skinIndex_; }
  bool MouseIn() const { return mouseIn_; }
  // Has the mouse over it or the focus.
  bool Active();

  // A menu of the program's own for the context-menu request; without one the memo shows its
  // skinned edit menu (undo, cut, copy, paste, delete, select all).
  TPopupMenu* PopupMenu = nullptr;
  // The edit menu of the last context-menu request, or null.
  TbsSkinPopupMenu* EditMenu() const { return editMenu_; }

  // Brings the scroll bar in step with the text now.
  void UpdateScrollBar();

  // TbsSkinChangeClient
  TbsSkinData* SkinChangeData() const override { return skinData_; }
  void PrepareSkinChange() override { skinIndex_ = -1; }
  void ApplySkinChange() override;

  void Notification(TComponent* component, TOperation operation) override;

 protected:
  void WndProc(TMessage& msg) override;

 private:
  void FindSkinDescription();
  TbsDataSkinMemoControl* MemoDescription() const;
  void PaintFrame(TCanvas* c);
  void PaintBackground(TCanvas* c);
  void ApplyTextColor();
  void ActiveChanged(bool wasActive);
  void ScrollBarChanged();
  bool RefusedByReadOnly(const TMessage& msg) const;
  void ShowEditMenu(int x, int y);

  TbsSkinData* skinData_ = nullptr;
  int skinIndex_ = -1;
  TFont defaultFont_;
  bool readOnly_ = false;
  bool bitMapBG_ = false;
  TbsSkinScrollBar* vScrollBar_ = nullptr;
  bool mouseIn_ = false;
  bool selectingWithMouse_ = false;
  bool updatingBar_ = false;
  bool settlePosted_ = false;
  TbsSkinPopupMenu* editMenu_ = nullptr;

  // Copied from the description.
  TBitmap* picture_ = nullptr;
  TRect skinRect_, activeSkinRect_, clientRect_;
  TPoint leftTopPoint_, rightTopPoint_, leftBottomPoint_, rightBottomPoint_;
  std::string fontName_;
  TFontStyles fontStyle_ = 0;
  int fontHeight_ = 0;
  TColor fontColor_ = 0, activeFontColor_ = 0, bgColor_ = 0, activeBGColor_ = 0;
};
