// The MDI tabs bar: one tab per MDI child of the main form, the active child's tab marked; a
// left click activates a child, dragging reorders the tabs, a right click opens the child's
// skinned system menu. The skinned forms of the children add and remove their tabs.
//
// Tab bounds are the one geometry that painting and hit testing read (Layout()).
#pragma once
#include <memory>
#include <vector>

#include "bsSkinCtrls.h"
#include "bsSkinForm.h"

class TbsSkinMDITabsBar;

namespace bsMDITabsMetrics {
constexpr int kDefaultHeight = 21;
constexpr int kDefaultTabWidth = 100;
constexpr int kDefaultWidth = 150;
constexpr int kPlainTextInset = 2;  // text inset of a plain tab, left and right
constexpr int kMarkerArm = 3;       // half height of the drop marker's triangles
constexpr int kMarkerReach = 2 + kMarkerArm;  // how far the drop marker reaches either side
constexpr const char* kButtonSkinName = "resizebutton";  // the button kind's description
}  // namespace bsMDITabsMetrics

enum TbsSkinMDITabKind { bstkTab, bstkButton };

class TbsMDITab {
 public:
  TbsMDITab(TbsSkinMDITabsBar* bar, TForm* child) : TabsBar(bar), Child(child) {}
  TbsSkinMDITabsBar* TabsBar;
  TForm* Child;
  bool Active = false;
  bool Hovered = false;
  TRect Bounds;
};

class TbsSkinMDITabsBar : public TbsSkinControl, public TbsMDITabsClient {
 public:
  explicit TbsSkinMDITabsBar(TComponent* owner);
  ~TbsSkinMDITabsBar() override;

  // Tabs drawn as tabs or as the skin's buttons ("resizebutton").
  TbsSkinMDITabKind TabKind() const { return tabKind_; }
  void SetTabKind(TbsSkinMDITabKind kind);
  TbsSkinForm* SkinForm() const { return skinForm_; }
  void SetSkinForm(TbsSkinForm* form);
  bool SupportChildMenus = true;
  bool UseSkinSize = true;
  bool UseSkinFont = true;
  bool MoveTabs = true;
  int DefaultHeight() const { return defaultHeight_; }
  void SetDefaultHeight(int v);
  const TFont& DefaultFont() const { return defaultFont_; }
  void SetDefaultFont(const TFont& f) { defaultFont_ = f; }
  int DefaultTabWidth = bsMDITabsMetrics::kDefaultTabWidth;
  std::function<void(TbsMDITab*)> OnTabMouseEnter, OnTabMouseLeave;
  std::function<void(TMouseButton, TShiftState, TbsMDITab*)> OnTabMouseDown, OnTabMouseUp;

  // The skinned forms call these (TbsMDITabsClient).
  void AddTab(TForm* child) override;
  void RemoveTab(TForm* child) override;
  void UpdateActiveTab() override;
  // The child's tab is drawn again at once (its caption changed).
  void DrawTab(TForm* child) override;
  void ClearTabs();

  int TabCount() const { return int(tabs_.size()); }
  TbsMDITab* Tab(int i) const { return tabs_.at(std::size_t(i)).get(); }
  int IndexOfChild(const TForm* child) const;
  int HotTab() const { return hotTab_; }
  bool Dragging() const { return dragging_; }
  // Places the tabs at the current size (the dragged one moved by the drag).
  void Layout();
  TbsDataSkinTabControl* TabDescription() const;
  // The skin's "resizebutton" description that the button kind draws tabs from (nullptr: none).
  TbsDataSkinButtonControl* ButtonDescription() const;

  void ComposeLook(TBitmap& bitmap) override;
  void ApplySkinChange() override;
  void Notification(TComponent* component, TOperation operation) override;

 protected:
  void WndProc(TMessage& msg) override;

 private:
  void PaintTab(TCanvas* c, TbsMDITab* tab);
  // A tab's image and its text rectangle in the two skinned kinds (false: no image).
  bool TabImage(TBitmap& bmp, const TbsMDITab* tab, TRect& textRect);
  bool ButtonImage(TBitmap& bmp, const TbsMDITab* tab, TRect& textRect);
  TFont TabFont() const;
  void Hover(TPoint p);
  int TabAt(TPoint p) const;
  int DropTarget() const;
  void FitHeight();

  TbsSkinMDITabKind tabKind_ = bstkTab;
  std::vector<std::unique_ptr<TbsMDITab>> tabs_;
  TbsSkinForm* skinForm_ = nullptr;
  int defaultHeight_ = bsMDITabsMetrics::kDefaultHeight;
  TFont defaultFont_;
  int hotTab_ = -1, prevHotTab_ = -1;
  bool buttonDown_ = false, dragging_ = false;
  int dragIndex_ = -1, dragStartX_ = 0, dragOffset_ = 0;
};
