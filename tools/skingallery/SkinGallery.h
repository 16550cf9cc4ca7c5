// The skin gallery: the skin engine on its own. One skinned main form shows every skinned piece
// the engine has, page by page in sections, over any skin: a compressed skin file, a bare stored
// skin, a skin INI or a folder holding SKIN.INI and its bitmaps; the product's skin when none is
// named. The program `skingallery` is a thin entry around SkinGalleryMain; tests drive the form.
//
//   skingallery [SKIN] [--windows N] [--screenshot FILE.png]
//
// The program's window is an MDI main form (TGalleryMainForm) whose first child is the controls
// page (TGalleryForm); --windows opens N empty children too, the last one maximized.
//
// Exit status: 0 done, 1 the picture could not be written or no display, 2 a wrong command line
// or a SKIN that cannot be read.
#pragma once
#include <string>
#include <vector>

#include "Forms.h"
#include "ScrollBox.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "bsSkinCtrls.h"
#include "bsSkinData.h"
#include "bsSkinForm.h"
#include "bsSkinHint.h"
#include "bsSkinMDITabs.h"
#include "bsSkinMenuBar.h"
#include "bsSkinPopupMenu.h"
#include "bsSkinMemo.h"
#include "bsSkinScrollBar.h"
#include "bsSkinUpDown.h"
#include "bsTrayIcon.h"

class TImageList;

// A skin source that is not a skin this program reads.
POINTZERO_EXCEPTION(ESkinGalleryError, Exception);

// Fills stored from a skin source (see above) and checks that the engine reads it. A missing
// file, a folder without SKIN.INI, bytes that are no stored skin, a damaged stream or a newer
// stream version raise ESkinGalleryError "cannot read the skin 'PATH': why"; stored is then
// left as it was.
void ReadSkinSource(const std::string& path, TbsCompressedStoredSkin& stored);

class TGalleryForm : public TForm {
 public:
  explicit TGalleryForm(TComponent* owner);

  TbsSkinForm* SkinForm;
  TbsSkinData* SkinData;
  TbsCompressedStoredSkin* StoredSkin;

  // "Skin" section: what is shown, and the button that loads another skin.
  TLabel* SkinNameLabel;
  TLabel* SkinSourceLabel;
  TLabel* FrameSizeLabel;
  TButton* LoadSkinButton;

  // "Platform controls" section: the plain controls, in their states.
  TButton* PlainButton;
  TCheckBox* PlainCheckBox;
  TCheckBox* PlainCheckedBox;
  TCheckBox* PlainDisabledBox;
  TCheckBox* PlainDisabledCheckedBox;
  TLabel* PlainLabel;
  TMaskEdit* PlainEdit;
  TMemo* PlainMemo;

  // "Check boxes and radio buttons" section: framed boxes on the skin's "checkbox" description
  // in every state, a radio group of three on "radiobox", flat boxes, and the same without a
  // skin data set (the plain look) beside them.
  TbsSkinCheckRadioBox* SkinnedBox;
  TbsSkinCheckRadioBox* SkinnedCheckedBox;
  TbsSkinCheckRadioBox* SkinnedDisabledBox;
  TbsSkinCheckRadioBox* SkinnedDisabledCheckedBox;
  TbsSkinCheckRadioBox* SkinnedRadios[3];
  TbsSkinCheckRadioBox* FlatBox;
  TbsSkinCheckRadioBox* FlatCheckedRadio;
  TbsSkinCheckRadioBox* SkinlessBox;
  TbsSkinCheckRadioBox* SkinlessCheckedBox;
  TbsSkinCheckRadioBox* SkinlessDisabledCheckedBox;
  TbsSkinCheckRadioBox* SkinlessRadios[2];
  TbsSkinCheckRadioBox* SkinlessFlatBox;
  // "Labels" section: a label on the skin's "stdlabel" description, a disabled one, and one
  // without a skin data set.
  TbsSkinStdLabel* SkinnedLabel;
  TbsSkinStdLabel* SkinnedDisabledLabel;
  TbsSkinStdLabel* SkinlessLabel;
  // "Menus" section: a context menu (submenus, checked and radio items, images, shortcuts, a
  // disabled item), a menu tall enough to scroll, and an item of the gallery's own in the
  // system-menu button's menu.
  TButton* ContextMenuButton;
  TButton* LongMenuButton;
  TbsSkinPopupMenu* ContextMenu;
  TbsSkinPopupMenu* LongMenu;
  TPopupMenu* WindowMenu;
  TImageList* MenuImages;
  TLabel* MenuChoiceLabel;
  // "Scroll bars, memo and up-down" section: a memo with its external vertical scroll bar,
  // horizontal bars (one ending in the corner square) and up-down buttons of both orientations,
  // on the skin's descriptions and without a skin data set beside them.
  TbsSkinMemo* SkinnedMemo;
  TbsSkinScrollBar* SkinnedMemoBar;
  TbsSkinScrollBar* SkinnedHScrollBar;
  TbsSkinScrollBar* SkinnedBothScrollBar;
  TbsSkinUpDown* SkinnedHUpDown;
  TbsSkinUpDown* SkinnedVUpDown;
  TbsSkinMemo* SkinlessMemo;
  TbsSkinScrollBar* SkinlessMemoBar;
  TbsSkinScrollBar* SkinlessHScrollBar;
  TbsSkinScrollBar* SkinlessBothScrollBar;
  TbsSkinUpDown* SkinlessHUpDown;
  TbsSkinUpDown* SkinlessVUpDown;

  // "Hints and tray" section: a skinned hint for every control hint of the page and the caption
  // buttons' hints, a button with a hint, and a tray icon with the skinned form's tray menu, which
  // the form's minimize-to-tray button, system menu item and the button here minimize into.
  TbsSkinHint* SkinHint;
  TbsTrayIcon* TrayIcon;
  TButton* HintButton;
  TButton* TrayButton;

  // The product's own skin (as the tool embeds it).
  void UseProductSkin();
  // The skin of a source (see ReadSkinSource). When it cannot be read the error goes up and the
  // form keeps the skin it has.
  void UseSkin(const std::string& path);
  // A skin already read (ReadSkinSource), shown as coming from source.
  void UseStoredSkin(const TbsCompressedStoredSkin& stored, const std::string& source);
  // Where the shown skin came from: a path, or "the product skin".
  const std::string& SkinSource() const { return skinSource_; }

  // "Load skin...": asks for a skin file and shows it; a skin that cannot be read leaves the
  // current one and says why in the error box.
  void LoadSkinClick(TComponent* sender);

  // Width of the page inside the frame; its height is what the sections take. The page's bar
  // stands to its right: the client is the two.
  static constexpr int kPageWidth = 460;
  static constexpr int kPageBarWidth = 19;
  static constexpr int kClientWidth = kPageWidth + kPageBarWidth;
  int PageHeight() const { return pageHeight_; }
  // The page of sections, scrolled by its bar, the wheel and the focus.
  TScrollBox* PageBox;
  TbsSkinScrollBar* PageBar;

 private:
  // The page grows downwards one section at a time; each section starts with its heading. Every
  // piece of the engine gets a section of its own: an Add...Section method that calls
  // BeginSection, places its controls and leaves nextTop_ below them; the constructor calls the
  // methods in page order.
  int BeginSection(const char* title);
  template <class T>
  T* Place(const char* name, int left, int top, int width, int height);
  void AddSkinSection();
  void AddPlatformControlsSection();
  void AddCheckBoxSection();
  void AddLabelSection();
  void AddMenuSection();
  void AddHintsAndTraySection();
  // Links the section's hint and tray icon to the skinned form once it exists.
  void ConnectHintsAndTray();
  void AddScrollSection();
  // A skinned check box or radio button of the page; data nullptr: without a skin.
  TbsSkinCheckRadioBox* PlaceBox(const char* name, int left, int top, const char* caption, TbsSkinData* data,
                                 bool radio, bool flat, bool checked, bool enabled);
  void DescribeSkin();
  // The bar follows the box's range and position.
  void FollowPageBox();

  int nextTop_ = 0;
  int pageHeight_ = 0;
  std::string skinSource_;
};

// The gallery's main window: an MDI main form with a skinned main menu bar ("&File": "&New
// window", "E&xit"; "&Window": "&Tile", "&Cascade" and the list of windows; "&Skin"; "&Help"), an
// MDI tabs bar, and its children: the controls page (a TGalleryForm) and empty windows. The
// form makes itself the application's main form (the children live in its MDI client). Every
// skinned piece uses the page's skin data set, so a skin loaded on the page shows everywhere.
class TGalleryMainForm : public TForm {
 public:
  explicit TGalleryMainForm(TComponent* owner);
  ~TGalleryMainForm() override;

  TbsSkinForm* SkinForm;
  TMainMenu* MainMenu;
  TMenuItem* FileMenu;
  TMenuItem* WindowMenu;
  TMenuItem* SkinMenu;
  TMenuItem* HelpMenu;
  TbsSkinMainMenuBar* MenuBar;
  TbsSkinMDITabsBar* TabsBar;
  TGalleryForm* Page;
  TbsSkinData* SkinData() const { return Page->SkinData; }

  // "File, New window": an empty skinned child, active; closing it frees it.
  TForm* NewWindow();
  // Moves (and, larger than the client, sizes) a normal child into the MDI client's area.
  void KeepInClient(TForm* child);

  static constexpr int kWidth = 900;
  static constexpr int kHeight = 700;

 private:
  TForm* previousMain_ = nullptr;
  int windowsMade_ = 0;
};

int SkinGalleryMain(int argc, char** argv);
