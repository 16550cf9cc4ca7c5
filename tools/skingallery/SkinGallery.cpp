/*
 * Shows the skin engine's controls over any skin. TGalleryForm lays its sections out top to bottom
 * on a scroll box, and every skinned piece links to one shared TbsSkinData. TGalleryMainForm, an
 * MDI window, hosts that page as its first child, next to empty windows whose frames use the same
 * data. A skin, whether the built-in product skin or one read from a file or folder, is copied
 * into the page's TbsCompressedStoredSkin and loaded into that data, and the skin labels then
 * describe it. SkinGalleryMain parses the command line and reads a named skin before any window
 * exists. It then builds the main window, opens the requested windows, and either runs
 * interactively or saves a picture after a delay and quits.
 */
#include "SkinGallery.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "Dialogs.h"
#include "FileDialogs.h"
#include "ProductSkin.h"
#include "SkinTool.h"
#include "ImgList.h"
#include "Mdi.h"
#include "Menus.h"
#include "Toolkit.h"

namespace {

namespace fs = std::filesystem;

constexpr const char kProgram[] = "skingallery";
constexpr const char kProductSkinSource[] = "the product skin";
// Compared with lower-cased file names, so it has to stay in lower case.
constexpr const char kSkinIniName[] = "skin.ini";
// The file dialog's choice of skin sources.
constexpr const char kSkinFilter[] = "Skins|*.skn;*.bsk;*.zlib;*.ini|All files|*";
// How long the shown window waits before its picture is taken (--screenshot).
constexpr unsigned kScreenshotDelayMs = 300;

// The page's grid: margins, heading and row heights, the gap between sections.
constexpr int kMargin = 12;
constexpr int kHeadingHeight = 18;
constexpr int kRowHeight = 22;
constexpr int kSectionGap = 10;
constexpr int kColumnWidth = 210;
constexpr int kMemoHeight = 72;
// A check box as placed before the skin fits its height.
constexpr int kBoxHeight = 20;
// The menus section: its buttons, the long menu's rows and how many of them show at once.
constexpr int kMenuButtonWidth = 110;
constexpr int kLongMenuRows = 40;
// kLongMenuShown goes to the skinned frame's SetMaxMenuItemsInWindow; the long menu has
// kLongMenuRows rows, more than that.
constexpr int kLongMenuShown = 15;
// The MDI main window: where the first empty window goes, and how far each next one moves.
constexpr int kNewWindowLeft = 480;
constexpr int kNewWindowTop = 20;
// Each new window is placed kNewWindowStep further down and right than the one before, and the
// offset starts over after eight windows (see NewWindow).
constexpr int kNewWindowStep = 24;
constexpr int kNewWindowWidth = 320;
constexpr int kNewWindowHeight = 220;

// Prints the usage to stderr and returns 2; the same code ends the program on an unreadable skin.
int Usage() {
  std::fprintf(stderr, "usage: skingallery [SKIN] [--windows N] [--screenshot FILE.png]\n"
                       "SKIN: a compressed skin file, a stored skin, a skin INI or a folder holding SKIN.INI;\n"
                       "      the product skin when none is given.\n"
                       "--windows N: opens N empty windows besides the controls page (0 to 20), the last maximized.\n");
  return 2;
}

// Lower-cases byte by byte; the cast to unsigned char keeps tolower defined for bytes above 127.
std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// SKIN.INI of a folder, found without regard to letter case.
std::string SkinIniOfFolder(const std::string& folder) {
  // With the error-code form, a failed listing makes the iterator start at its end instead of
  // throwing, so the loop does nothing and the error is reported after it.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (Lower(entry.path().filename().string()) == kSkinIniName && entry.is_regular_file())
      return entry.path().string();
  // Reached only when no entry matched; a listing error takes precedence over the missing SKIN.INI
  // message.
  if (ec) throw ESkinGalleryError("'" + folder + "' cannot be listed: " + ec.message());
  throw ESkinGalleryError("'" + folder + "' is a folder without SKIN.INI");
}

// The one font used by the forms, the plain labels and the skinless labels' default; passing a
// style adds bold, as the section headings do.
TFont PageFont(TFontStyles style = 0) {
  TFont f;
  f.Name = "MS Sans Serif";
  f.Height = -11;
  f.Color = clWindowText;
  f.Style = style;
  return f;
}

}  // namespace

// Fills stored only after the whole read succeeds. The file, or a folder's SKIN.INI, is read into
// a local skin, test-loaded into a throwaway TbsSkinData, and its bytes are handed over only when
// that data is not empty. Every failure comes out as one ESkinGalleryError that names the path.
void ReadSkinSource(const std::string& path, TbsCompressedStoredSkin& stored) {
  std::error_code ec;
  // file starts as the path and becomes the folder's SKIN.INI when the path is a folder; the catch
  // strips either name.
  std::string file = path;
  try {
    // With an error code, exists returns false on failure instead of throwing, so a path that
    // can't be checked is reported as not existing.
    if (!fs::exists(path, ec)) throw ESkinGalleryError("'" + path + "' does not exist");
    if (fs::is_directory(path, ec)) file = SkinIniOfFolder(path);
    TbsCompressedStoredSkin read(nullptr);
    LoadSkinSource(file, read);
    // The engine's own reading, on a data set of its own: only a skin that loads is taken.
    TbsSkinData probe(nullptr);
    probe.LoadCompressedStoredSkin(&read);
    // An empty probe after loading is taken to mean a stored skin of a stream version this program
    // can't read.
    if (probe.Empty()) throw ESkinGalleryError("it is a stored skin of a newer stream version than this program reads");
    stored.SetData(read.CompressedData().Bytes().data(), read.CompressedData().Bytes().size());
  } catch (const std::exception& e) {
    // Every message names the skin; one that starts by naming it already keeps only the why.
    std::string why = e.what();
    // Removes a leading quoted path or file so the final message names the skin once. For example,
    // "'x' does not exist" becomes "cannot read the skin 'x': does not exist".
    for (const std::string& named : {"'" + path + "' ", "'" + file + "' "})
      if (why.rfind(named, 0) == 0) {
        why.erase(0, named.size());
        // Only the first matching prefix is removed.
        break;
      }
    throw ESkinGalleryError("cannot read the skin '" + path + "': " + why);
  }
}

// Builds the page in a fixed order. The skin data comes first, because every skinned piece placed
// later links to it. Next come the bar and scroll box, then the sections, each moving nextTop_
// down. The size comes from the final nextTop_, and then the frame and the stored skin. The
// product skin comes last, when every label DescribeSkin writes to exists.
TGalleryForm::TGalleryForm(TComponent* owner) : TForm(owner) {
  SetName("GalleryForm");
  SetCaption("Skin gallery");
  SetFont(PageFont());
  SetColor(clBtnFace);
  AutoScroll = false;
  Position = poDesigned;
  // nextTop_ is the running y where the next section starts; each Add...Section leaves it below
  // its content plus kSectionGap.
  nextTop_ = kMargin;
  // The skinned pieces link to the data set as they are placed; it takes a skin further down.
  SkinData = new TbsSkinData(this);
  SkinData->SetName("bsSkinData1");
  SkinData->EnableSkinEffects = true;
  // The sections go on a scroll box, with a skinned bar beside it: a page taller than the
  // window (a small screen's work area holds it lower) scrolls by the bar, the wheel and the
  // focus moving down the page.
  PageBar = new TbsSkinScrollBar(this);
  PageBar->SetName("PageBar");
  PageBar->SetParent(this);
  PageBar->SetKind(sbVertical);
  PageBar->SetBounds(kPageWidth, 0, kPageBarWidth, 100);
  PageBar->SetAlign(alRight);
  PageBar->SetSkinData(SkinData);
  PageBar->SetSmallChange(kRowHeight);
  // Moving the bar scrolls the box, and the box's own OnScroll then brings the bar back in line
  // through FollowPageBox.
  PageBar->OnChange = [this](TComponent*) { PageBox->ScrollTo(PageBar->Position()); };
  PageBox = new TScrollBox(this);
  PageBox->SetName("PageBox");
  PageBox->SetParent(this);
  PageBox->SetAlign(alClient);
  PageBox->OnScroll = [this](TComponent*) { FollowPageBox(); };
  AddSkinSection();
  AddPlatformControlsSection();
  AddCheckBoxSection();
  AddLabelSection();
  AddMenuSection();
  AddHintsAndTraySection();
  AddScrollSection();
  // The last section added a kSectionGap, which the bottom margin takes the place of: with
  // nextTop_ at 600, pageHeight_ is 600 + 12 - 10 = 602.
  pageHeight_ = nextTop_ + kMargin - kSectionGap;
  PageBox->SetContentHeight(pageHeight_);
  // SetClientSize after SetBounds makes the client area, not the outer window, exactly as tall as
  // the page, so the frame adds to the outside.
  SetBounds(120, 80, kClientWidth, pageHeight_);
  SetClientSize(kClientWidth, pageHeight_);

  // The skinned frame, with every caption button it has.
  SkinForm = new TbsSkinForm(this);
  SkinForm->SetName("bsSkinForm1");
  SkinForm->SetBorderIcons(biSystemMenu | biMinimize | biMaximize | biRollUp | biMinimizeToTray);

  SkinForm->SetSkinData(SkinData);
  // WindowMenu is created by AddMenuSection, so the sections have to run before this assignment.
  SkinForm->SystemMenu = WindowMenu;
  SkinForm->SetMaxMenuItemsInWindow(kLongMenuShown);
  // The hint and tray icon were created by AddHintsAndTraySection; they can only be handed over
  // now that the frame exists.
  ConnectHintsAndTray();

  // Holds the current skin's bytes; UseStoredSkin copies every applied skin into it before the
  // data set loads.
  StoredSkin = new TbsCompressedStoredSkin(this);
  StoredSkin->SetName("bsCompressedStoredSkin1");

  AfterConstruction();
  // The product skin is the starting skin; a skin named on the command line replaces it later
  // through UseStoredSkin.
  UseProductSkin();
}

// Every page control is owned by the form and parented to the scroll box's content, so its bounds
// are page coordinates and it scrolls with the page.
template <class T>
T* TGalleryForm::Place(const char* name, int left, int top, int width, int height) {
  T* c = new T(this);
  c->SetName(name);
  c->SetParent(PageBox->Content());
  c->SetBounds(left, top, width, height);
  return c;
}

// Places the bold heading at nextTop_ and returns the y just below it (heading height plus 4). The
// caller lays its rows from there and sets nextTop_ when it is done.
int TGalleryForm::BeginSection(const char* title) {
  TLabel* heading = Place<TLabel>("", kMargin, nextTop_, kPageWidth - 2 * kMargin, kHeadingHeight);
  heading->SetFont(PageFont(fsBold));
  heading->SetCaption(title);
  nextTop_ += kHeadingHeight + 4;
  return nextTop_;
}

void TGalleryForm::AddSkinSection() {
  int top = BeginSection("Skin");
  SkinNameLabel = Place<TLabel>("SkinNameLabel", kMargin, top, kPageWidth - 2 * kMargin - 110, kRowHeight - 4);
  // The button sits at the right margin, 100 wide and 2 px above the row; the labels beside it
  // stop 110 px short of the page edge.
  LoadSkinButton = Place<TButton>("LoadSkinButton", kPageWidth - kMargin - 100, top - 2, 100, 25);
  LoadSkinButton->SetCaption("Load skin...");
  LoadSkinButton->OnClick = [this](TComponent* s) { LoadSkinClick(s); };
  top += kRowHeight - 4;
  SkinSourceLabel = Place<TLabel>("SkinSourceLabel", kMargin, top, kPageWidth - 2 * kMargin - 110, kRowHeight - 4);
  top += kRowHeight - 4;
  FrameSizeLabel = Place<TLabel>("FrameSizeLabel", kMargin, top, kPageWidth - 2 * kMargin, kRowHeight - 4);
  // The last row is counted at a full kRowHeight, not kRowHeight - 4.
  nextTop_ = top + kRowHeight + kSectionGap;
}

void TGalleryForm::AddPlatformControlsSection() {
  const int top = BeginSection("Platform controls");
  const int left = kMargin, right = kMargin + kColumnWidth + 16;
  PlainButton = Place<TButton>("PlainButton", left, top, 90, 25);
  PlainButton->SetCaption("Button");

  // One table drives the four plain check boxes; each entry writes the created box back through a
  // pointer to its member.
  const struct {
    TCheckBox** box;
    const char* name;
    const char* caption;
    bool checked, enabled;
  } boxes[] = {
      {&PlainCheckBox, "PlainCheckBox", "Check box", false, true},
      {&PlainCheckedBox, "PlainCheckedBox", "Checked", true, true},
      {&PlainDisabledBox, "PlainDisabledBox", "Disabled", false, false},
      {&PlainDisabledCheckedBox, "PlainDisabledCheckedBox", "Disabled, checked", true, false},
  };
  // The boxes start 30 px down, below the 25 px button.
  int y = top + 30;
  for (const auto& b : boxes) {
    TCheckBox* box = Place<TCheckBox>(b.name, left, y, kColumnWidth, 20);
    box->SetCaption(b.caption);
    box->SetChecked(b.checked);
    box->SetEnabled(b.enabled);
    *b.box = box;
    y += kRowHeight;
  }

  PlainLabel = Place<TLabel>("PlainLabel", right, top + 4, kColumnWidth, 16);
  PlainLabel->SetCaption("A label");
  PlainEdit = Place<TMaskEdit>("PlainEdit", right, top + 24, kColumnWidth, 21);
  PlainEdit->SetText("An edit");
  const int memoTop = top + 52;
  PlainMemo = Place<TMemo>("PlainMemo", right, memoTop, kColumnWidth, kMemoHeight);
  for (const char* line : {"A memo,", "three lines", "long."}) PlainMemo->AddLine(line);
  // The section ends below the taller column. The boxes end at top + 30 + 4 × 22 = top + 118 and
  // the memo at top + 52 + 72 = top + 124, so the memo decides.
  nextTop_ = std::max(y, memoTop + kMemoHeight) + kSectionGap;
}

// Places one skin-engine check box at the column width. A radio box takes the "radiobox" skin part
// and group 1, which callers may change. A null data leaves the box without skin data, as in the
// skinless column.
TbsSkinCheckRadioBox* TGalleryForm::PlaceBox(const char* name, int left, int top, const char* caption,
                                             TbsSkinData* data, bool radio, bool flat, bool checked, bool enabled) {
  auto* box = Place<TbsSkinCheckRadioBox>(name, left, top, kColumnWidth, kBoxHeight);
  box->SetCaption(caption);
  box->SetFlat(flat);
  box->SetRadio(radio);
  if (radio) {
    box->SetSkinDataName("radiobox");
    box->GroupIndex = 1;
  }
  box->SetChecked(checked);
  box->SetEnabled(enabled);
  if (data) box->SetSkinData(data);
  return box;
}

void TGalleryForm::AddCheckBoxSection() {
  const int top = BeginSection("Check boxes and radio buttons: skinned | without a skin");
  const int left = kMargin, right = kMargin + kColumnWidth + 16;
  int y = top;
  // Each row pairs a skinned box on the left with a skinless one on the right; the pairs differ in
  // their last two rows.
  SkinnedBox = PlaceBox("SkinnedBox", left, y, "Check box", SkinData, false, false, false, true);
  SkinlessBox = PlaceBox("SkinlessBox", right, y, "Check box", nullptr, false, false, false, true);
  y += kRowHeight;
  SkinnedCheckedBox = PlaceBox("SkinnedCheckedBox", left, y, "Checked", SkinData, false, false, true, true);
  SkinlessCheckedBox = PlaceBox("SkinlessCheckedBox", right, y, "Checked", nullptr, false, false, true, true);
  y += kRowHeight;
  SkinnedDisabledBox = PlaceBox("SkinnedDisabledBox", left, y, "Disabled", SkinData, false, false, false, false);
  SkinlessDisabledCheckedBox =
      PlaceBox("SkinlessDisabledCheckedBox", right, y, "Disabled, checked", nullptr, false, false, true, false);
  y += kRowHeight;
  SkinnedDisabledCheckedBox =
      PlaceBox("SkinnedDisabledCheckedBox", left, y, "Disabled, checked", SkinData, false, false, true, false);
  SkinlessFlatBox = PlaceBox("SkinlessFlatBox", right, y, "Flat, checked", nullptr, false, true, true, true);
  y += kRowHeight;
  // One radio group across both columns: the skinned three and the plain two.
  const char* radioNames[] = {"SkinnedRadio1", "SkinnedRadio2", "SkinnedRadio3"};
  const char* radioCaptions[] = {"Radio one", "Radio two (checked)", "Radio three"};
  for (int i = 0; i < 3; ++i) {
    // All three start unchecked; the second one is checked after the loop.
    SkinnedRadios[i] = PlaceBox(radioNames[i], left, y + i * kRowHeight, radioCaptions[i], SkinData, true, false,
                                false, true);
  }
  SkinlessRadios[0] = PlaceBox("SkinlessRadio1", right, y, "Radio, other group", nullptr, true, false, true, true);
  SkinlessRadios[1] = PlaceBox("SkinlessRadio2", right, y + kRowHeight, "Radio, other group", nullptr, true, false, false, true);
  // The skinless pair moves to group 2, apart from the skinned radios in group 1.
  for (TbsSkinCheckRadioBox* r : SkinlessRadios) r->GroupIndex = 2;
  SkinnedRadios[1]->SetChecked(true);
  // The radio column took three rows, while the skinless side used only two of them.
  y += 3 * kRowHeight;
  FlatBox = PlaceBox("FlatBox", left, y, "Flat check box", SkinData, false, true, true, true);
  y += kRowHeight;
  FlatCheckedRadio = PlaceBox("FlatCheckedRadio", left, y, "Flat radio button", SkinData, true, true, false, true);
  // Group 3, a group of its own, separate from both other radio groups.
  FlatCheckedRadio->GroupIndex = 3;
  FlatCheckedRadio->SetChecked(true);
  y += kRowHeight;
  nextTop_ = y + kSectionGap;
}

void TGalleryForm::AddLabelSection() {
  const int top = BeginSection("Labels: skinned | without a skin");
  const int left = kMargin, right = kMargin + kColumnWidth + 16;
  // AutoSize is off, so each label keeps the column width and row height that Place gave it; a
  // null data leaves the label skinless.
  auto place = [&](const char* name, int x, int y, const char* caption, TbsSkinData* data, bool enabled) {
    auto* label = Place<TbsSkinStdLabel>(name, x, y, kColumnWidth, kRowHeight - 4);
    label->SetAutoSize(false);
    label->SetDefaultFont(PageFont());
    label->SetCaption(caption);
    label->SetEnabled(enabled);
    if (data) label->SetSkinData(data);
    return label;
  };
  SkinnedLabel = place("SkinnedLabel", left, top, "Label in the skin's font", SkinData, true);
  SkinnedDisabledLabel = place("SkinnedDisabledLabel", left, top + kRowHeight - 4, "Disabled label", SkinData, false);
  SkinlessLabel = place("SkinlessLabel", right, top, "Label in its default font", nullptr, true);
  // Two label rows of kRowHeight - 4 each; the skinless column has only one.
  nextTop_ = top + 2 * (kRowHeight - 4) + kSectionGap;
}

void TGalleryForm::AddMenuSection() {
  const int top = BeginSection("Menus");
  // The label starts to the right of the two menu buttons, each kMenuButtonWidth wide plus an 8 px
  // gap.
  MenuChoiceLabel = Place<TLabel>("MenuChoiceLabel", kMargin + 2 * (kMenuButtonWidth + 8), top + 3,
                                  kPageWidth - 2 * kMargin - 2 * (kMenuButtonWidth + 8), kRowHeight - 4);
  MenuChoiceLabel->SetCaption("Right-click the caption for the window's menu");
  auto said = [this](const std::string& what) { MenuChoiceLabel->SetCaption("Chosen: " + what); };
  // Every menu row goes through item: an owned TMenuItem, added under parent, whose click reports
  // its caption through said.
  auto item = [this, said](TMenuItem* parent, const char* caption, const char* name = "") {
    auto* i = new TMenuItem(this);
    i->Caption = caption;
    i->SetName(name);
    const std::string text = caption;
    // The caption is copied into the handler, and the report drops the "&" marks, so "Cu&t" shows
    // as "Chosen: Cut".
    i->OnClick = [said, text](TComponent*) {
      std::string plain;
      for (char c : text)
        if (c != '&') plain += c;
      said(plain);
    };
    parent->Add(i);
    return i;
  };

  // Two pictures for the image column: a filled square and a frame.
  MenuImages = new TImageList(this, 16, 16);
  // Image 0 is a filled square inset 3 px and image 1 a frame inset 2 px, both on white; Cut and
  // Copy pick them by ImageIndex.
  for (int k = 0; k < 2; ++k) {
    TBitmap b;
    b.SetPixelFormat(pf24bit);
    b.SetSize(16, 16);
    b.Canvas()->Brush.Color = clWhite;
    b.Canvas()->FillRect(Rect(0, 0, 16, 16));
    b.Canvas()->Brush.Color = k == 0 ? TColor(0x00C06020) : TColor(0x002080C0);
    if (k == 0) b.Canvas()->FillRect(Rect(3, 3, 13, 13));
    else b.Canvas()->FrameRect(Rect(2, 2, 14, 14));
    MenuImages->Add(b);
  }

  ContextMenu = new TbsSkinPopupMenu(this);
  ContextMenu->SetName("GalleryContextMenu");
  ContextMenu->Images = MenuImages;
  TMenuItem* root = ContextMenu->Items();
  TMenuItem* cut = item(root, "Cu&t");
  cut->ShortCut = ShortCut('X', ssCtrl);
  cut->ImageIndex = 0;
  TMenuItem* copy = item(root, "&Copy");
  copy->ShortCut = ShortCut('C', ssCtrl);
  copy->ImageIndex = 1;
  item(root, "&Paste (nothing to paste)")->Enabled = false;
  // The caption "-" makes a separator row.
  item(root, "-");
  TMenuItem* wrap = item(root, "&Word wrap");
  wrap->Checked = true;
  // Replaces the handler that item gave: the row flips its own check and reports the new state.
  wrap->OnClick = [wrap, said](TComponent*) {
    wrap->Checked = !wrap->Checked;
    said(wrap->Checked ? "word wrap on" : "word wrap off");
  };
  TMenuItem* sizes = item(root, "Text &size");
  for (const char* caption : {"&Small", "&Medium", "&Large"}) {
    TMenuItem* r = item(sizes, caption);
    r->RadioItem = true;
    r->Checked = std::strcmp(caption, "&Medium") == 0;
    // Each size row checks itself and unchecks every other child of sizes. caption points at a
    // string literal, so capturing the pointer stays valid.
    r->OnClick = [sizes, r, said, caption](TComponent*) {
      for (int i = 0; i < sizes->Count(); ++i) sizes->Items(i)->Checked = sizes->Items(i) == r;
      std::string plain;
      for (const char* c = caption; *c; ++c)
        if (*c != '&') plain += *c;
      said("size " + plain);
    };
  }
  // More is added after the size rows, so it is also a child of sizes and gets unchecked whenever
  // a size is chosen.
  TMenuItem* more = item(sizes, "&More");
  item(more, "&Tiny");
  item(more, "&Huge");
  item(root, "-");
  item(root, "Select &all")->ShortCut = ShortCut('A', ssCtrl);

  LongMenu = new TbsSkinPopupMenu(this);
  LongMenu->SetName("GalleryLongMenu");
  for (int i = 1; i <= kLongMenuRows; ++i) {
    char caption[32];
    // snprintf keeps the caption inside the 32-byte buffer; "Row 40" needs 7 bytes.
    std::snprintf(caption, sizeof caption, "Row %d", i);
    item(LongMenu->Items(), caption);
  }

  // The window's own menu: the default items and one of the gallery's.
  WindowMenu = new TPopupMenu(this);
  WindowMenu->SetName("GalleryWindowMenu");
  item(WindowMenu->Items(), "About the &gallery", "GALLERY_ABOUT");

  // Each button opens its menu at the button's rectangle on screen: the client corner converted to
  // screen coordinates, plus the button's width and height.
  auto button = [this](const char* name, int left, int top, const char* caption, TbsSkinPopupMenu* menu) {
    auto* b = Place<TButton>(name, left, top, kMenuButtonWidth, kRowHeight);
    b->SetCaption(caption);
    b->OnClick = [b, menu](TComponent*) {
      const TPoint corner = b->ClientToScreen(Point(0, 0));
      menu->PopupAtRect(Rect(corner.X, corner.Y, corner.X + b->Width(), corner.Y + b->Height()), false);
    };
    return b;
  };
  ContextMenuButton = button("ContextMenuButton", kMargin, top, "Context menu", ContextMenu);
  LongMenuButton = button("LongMenuButton", kMargin + kMenuButtonWidth + 8, top, "Long menu", LongMenu);
  nextTop_ = top + kRowHeight + kSectionGap;
}

void TGalleryForm::AddHintsAndTraySection() {
  const int top = BeginSection("Hints and tray");
  // The hint and tray icon are only created here; ConnectHintsAndTray hands them to the frame once
  // it exists.
  SkinHint = new TbsSkinHint(this);
  SkinHint->SetName("bsSkinHint1");
  SkinHint->SetSkinData(SkinData);
  HintButton = Place<TButton>("HintButton", kMargin, top, kColumnWidth, 25);
  HintButton->SetCaption("Rest the mouse here");
  HintButton->SetHint("A skinned hint\r\nof two lines");
  HintButton->ShowHint = true;
  TrayButton = Place<TButton>("TrayButton", kMargin + kColumnWidth + 16, top, kColumnWidth, 25);
  TrayButton->SetCaption("Minimize to tray");
  TrayButton->SetHint("Hides the gallery; double-click its icon to bring it back");
  TrayButton->ShowHint = true;
  // SkinForm is created after the sections; the handler reads the member only when clicked, by
  // which time it is set.
  TrayButton->OnClick = [this](TComponent*) { SkinForm->TrayMinimize(); };
  TrayIcon = new TbsTrayIcon(this);
  TrayIcon->SetName("bsTrayIcon1");
  TrayIcon->SetHint("Skin gallery");
  // The 25 px buttons are 3 px taller than a row, so the section takes kRowHeight + 6 before the
  // gap.
  nextTop_ = top + kRowHeight + 6 + kSectionGap;
}

void TGalleryForm::ConnectHintsAndTray() {
  SkinForm->ShowObjectHint = true;
  SkinForm->SetSkinHint(SkinHint);
  SkinForm->SetTrayIcon(TrayIcon);
}

// Wraps the built-in compressed bytes in a local stored skin and applies them, with "the product
// skin" shown as the source.
void TGalleryForm::UseProductSkin() {
  TbsCompressedStoredSkin product(nullptr);
  auto bytes = ProductSkinCompressedData();
  product.SetData(bytes.data(), bytes.size());
  UseStoredSkin(product, kProductSkinSource);
}

// Reading comes first: when ReadSkinSource throws, the current skin and its labels stay as they
// were.
void TGalleryForm::UseSkin(const std::string& path) {
  TbsCompressedStoredSkin read(nullptr);
  ReadSkinSource(path, read);
  UseStoredSkin(read, path);
}

// The bytes go into the page's own StoredSkin, the shared data loads from it, and skinSource_ is
// set before DescribeSkin reads it.
void TGalleryForm::UseStoredSkin(const TbsCompressedStoredSkin& stored, const std::string& source) {
  StoredSkin->SetData(stored.CompressedData().Bytes().data(), stored.CompressedData().Bytes().size());
  SkinData->LoadCompressedStoredSkin(StoredSkin);
  skinSource_ = source;
  // Another frame thickness: the page keeps its size and the window follows.
  SetClientSize(kClientWidth, pageHeight_);
  DescribeSkin();
}

void TGalleryForm::FollowPageBox() {
  // The bar's range is the page, its page the part shown.
  const int shown = std::max(1, PageBox->Height());
  // Example: a 602 px page in a 400 px box gives a range of 0 to 601 with a page of 400. A box
  // taller than the page widens the range to the box's height.
  PageBar->SetRange(0, std::max(pageHeight_, shown) - 1, shown, PageBox->ScrollPos());
  // A page step is the shown height less one row, so one row stays in view: 400 px shown gives
  // 378. The step is never less than a row.
  PageBar->SetLargeChange(std::max(kRowHeight, shown - kRowHeight));
  // The bar is disabled when the whole page fits in the box.
  PageBar->SetEnabled(PageBox->MaxScroll() > 0);
}

void TGalleryForm::DescribeSkin() {
  if (SkinData->Empty()) {
    SkinNameLabel->SetCaption("No skin loaded");
    FrameSizeLabel->SetCaption("");
  } else {
    std::string name = SkinData->SkinName.empty() ? "(unnamed)" : SkinData->SkinName;
    if (!SkinData->SkinAuthor.empty()) name += " by " + SkinData->SkinAuthor;
    SkinNameLabel->SetCaption("Skin: " + name);
    const TRect& c = SkinData->ClientRect;
    // The borders come from the skin's client rectangle inside its picture: the caption is the
    // top, left is the left edge, right is the picture width minus the right edge, and bottom is
    // the picture height minus the bottom edge. A 300 px wide picture with ClientRect.Right at 296
    // gives a right border of 4.
    FrameSizeLabel->SetCaption("Frame: caption " + std::to_string(c.Top) + " px, borders " +
                               std::to_string(c.Left) + " / " + std::to_string(SkinData->Picture->Width() - c.Right) +
                               " / " + std::to_string(SkinData->Picture->Height() - c.Bottom) +
                               " px (left / right / bottom)");
  }
  // The source line is set in both branches, including when the skin is empty.
  SkinSourceLabel->SetCaption("From: " + skinSource_);
}

// A cancelled dialog does nothing; a skin that fails to read is reported in a message box and the
// current skin stays.
void TGalleryForm::LoadSkinClick(TComponent*) {
  TOpenFileRequest request;
  request.Title = "Load skin";
  request.Filter = kSkinFilter;
  const std::optional<std::string> chosen = PromptForOpenFile(request);
  if (!chosen) return;
  try {
    UseSkin(*chosen);
  } catch (const std::exception& e) {
    Application()->ShowException(e);
  }
}

// ---- the MDI main window ------------------------------------------------------------------------

namespace {
// Adds an owned item under parent; a null action leaves OnClick unset, as for the menu headings
// and separators.
TMenuItem* MenuRow(TComponent* owner, TMenuItem* parent, const std::string& caption, std::function<void()> action) {
  auto* item = new TMenuItem(owner);
  item->Caption = caption;
  if (action) item->OnClick = [action](TComponent*) { action(); };
  parent->Add(item);
  return item;
}
}  // namespace

// Takes over as the application's main form and remembers the previous one for the destructor. It
// builds the page first, so that this frame, the menu bar and the tabs bar can share its SkinData.
TGalleryMainForm::TGalleryMainForm(TComponent* owner) : TForm(owner) {
  SetName("GalleryMainForm");
  SetCaption("Skin gallery");
  SetFont(PageFont());
  Position = poDesigned;
  previousMain_ = Application()->MainForm();
  Application()->SetMainForm(this);
  SetBounds(60, 40, kWidth, kHeight);
  SetFormStyle(fsMDIForm);

  // Owned by this form, but it becomes an MDI child only further down, after the bars exist.
  Page = new TGalleryForm(this);
  SkinForm = new TbsSkinForm(this);
  SkinForm->SetName("bsSkinForm1");
  SkinForm->SetSkinData(Page->SkinData);

  MainMenu = new TMainMenu(this);
  MainMenu->SetName("MainMenu1");
  TMenuItem* root = MainMenu->Items();
  FileMenu = MenuRow(this, root, "&File", nullptr);
  MenuRow(this, FileMenu, "&New window", [this] { NewWindow(); });
  MenuRow(this, FileMenu, "-", nullptr);
  MenuRow(this, FileMenu, "E&xit", [this] { Close(); });
  WindowMenu = MenuRow(this, root, "&Window", nullptr);
  MenuRow(this, WindowMenu, "&Tile", [this] { Tile(); });
  MenuRow(this, WindowMenu, "&Cascade", [this] { Cascade(); });
  // The children's skinned forms list them below (the active one checked).
  MenuRow(this, WindowMenu, "-", nullptr);
  // The class's own WindowMenu hides the form's; the form's member is pointed at the same item.
  TForm::WindowMenu = WindowMenu;
  SkinMenu = MenuRow(this, root, "&Skin", nullptr);
  // Skin changes go through the page, which owns the shared data that every frame and bar here is
  // given.
  MenuRow(this, SkinMenu, "&Product skin", [this] { Page->UseProductSkin(); });
  MenuRow(this, SkinMenu, "&Load skin...", [this] { Page->LoadSkinClick(this); });
  HelpMenu = MenuRow(this, root, "&Help", nullptr);
  MenuRow(this, HelpMenu, "&About", [] {
    ShowMessage("Skin gallery: the skin engine's pieces over any skin.");
  });

  MenuBar = new TbsSkinMainMenuBar(this);
  MenuBar->SetName("MainMenuBar1");
  MenuBar->SetParent(this);
  MenuBar->SetSkinData(Page->SkinData);
  MenuBar->SetSkinForm(SkinForm);
  MenuBar->SetMainMenu(MainMenu);
  TabsBar = new TbsSkinMDITabsBar(this);
  TabsBar->SetName("MDITabsBar1");
  TabsBar->SetParent(this);
  TabsBar->SetAlign(alTop);
  TabsBar->SetTop(MenuBar->Height());
  TabsBar->SetSkinData(Page->SkinData);
  TabsBar->SetSkinForm(SkinForm);

  // The controls page is the first child; its own frame takes the same skin.
  Page->SetLeft(0);
  Page->SetTop(0);
  Page->SetFormStyle(fsMDIChild);
  // Closing the page puts it away (the skin and every piece live on it); the empty windows go.
  Page->OnClose = [](TComponent*, TCloseAction& action) { action = caMinimize; };
  Page->Show();
  // Once the window has its size on the screen, the page leaves the bottom row of the client to
  // the minimized windows, which would be behind it otherwise; it scrolls what it cannot show.
  // The windows opened before keep on the client too.
  OnShow = [this](TComponent*) {
    // row is the height of a minimized skinned frame. The page is cut to the client height less
    // that row and its own top, but only when that leaves room for at least one row and the page
    // is taller. With a client of 700, a row of 30 and top 0, an 802 px page becomes 670.
    const int row = Page->SkinForm->MinTrackHeight();
    const int room = TbsSkinForm::MDIClientArea().Height() - row - Page->Top();
    if (room >= row && Page->Height() > room) Page->SetHeight(room);
    for (int i = 0; i < MDIChildCount(); ++i) {
      TForm* c = MDIChildren(i);
      TbsSkinForm* sf = TbsSkinForm::SkinFormOf(c);
      // Skips the page and any child without a skinned frame.
      if (c == Page || !sf) continue;
      // A maximized one comes back inside the client when it is restored.
      const bool maximized = sf->Maximized;
      // A maximized window is briefly restored so that KeepInClient, which leaves maximized and
      // minimized windows alone, can fit its normal bounds; it is then maximized again.
      if (maximized) sf->SetSkinWindowState(wsNormal);
      KeepInClient(c);
      if (maximized) sf->SetSkinWindowState(wsMaximized);
    }
  };
}

TGalleryMainForm::~TGalleryMainForm() {
  // Children first, while the bars they tell are still here.
  while (MDIChildCount() > 0) delete MDIChildren(0);
  // Gives the main-form role back only if no other form has taken it meanwhile.
  if (Application()->MainForm() == this) Application()->SetMainForm(previousMain_);
}

TForm* TGalleryMainForm::NewWindow() {
  ++windowsMade_;
  auto* f = new TForm(this);
  f->SetName("Window" + std::to_string(windowsMade_));
  f->SetCaption("Window " + std::to_string(windowsMade_));
  f->SetColor(clWindow);
  // Example: windows 1, 2 and 9 are shifted by 0, 24 and 0 px, so every ninth window starts again
  // at (480, 20).
  const int shift = (windowsMade_ - 1) % 8 * kNewWindowStep;
  f->SetBounds(kNewWindowLeft + shift, kNewWindowTop + shift, kNewWindowWidth, kNewWindowHeight);
  // Fitted to the client only once the main window is shown; windows made earlier are fitted by
  // OnShow.
  if (Visible()) KeepInClient(f);
  f->SetFormStyle(fsMDIChild);
  // Closing frees an empty window, unlike the page, which only minimizes.
  f->OnClose = [](TComponent*, TCloseAction& action) { action = caFree; };
  // The skinned frame is owned by the window, so it goes with it.
  auto* sf = new TbsSkinForm(f);
  sf->SetSkinData(Page->SkinData);
  f->Show();
  return f;
}

// Shrinks a child to the client area if it is larger, then moves it to lie fully inside. In a
// 600×400 client, a 320×220 window at left 500 moves to left 280.
void TGalleryMainForm::KeepInClient(TForm* child) {
  TbsSkinForm* sf = TbsSkinForm::SkinFormOf(child);
  if (sf && (sf->Maximized || sf->Minimized)) return;
  const TRect area = TbsSkinForm::MDIClientArea();
  const int width = std::min(child->Width(), area.Width()), height = std::min(child->Height(), area.Height());
  const int left = std::clamp(child->Left(), 0, std::max(0, area.Width() - width));
  const int top = std::clamp(child->Top(), 0, std::max(0, area.Height() - height));
  if (left != child->Left() || top != child->Top() || width != child->Width() || height != child->Height())
    child->SetBounds(left, top, width, height);
}

int SkinGalleryMain(int argc, char** argv) {
  std::string skin, screenshot;
  int windows = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0) {
      if (i + 1 >= argc) return Usage();
      screenshot = argv[++i];
    } else if (std::strcmp(argv[i], "--windows") == 0) {
      if (i + 1 >= argc) return Usage();
      char* end = nullptr;
      const long n = std::strtol(argv[++i], &end, 10);
      // Accepts 0 to 20 with no trailing characters.
      if (!end || *end != '\0' || n < 0 || n > 20) return Usage();
      windows = int(n);
    } else if (std::strcmp(argv[i], "--help") == 0) {
      return Usage();
    } else if (argv[i][0] == '-' && std::strncmp(argv[i], "-platform", 9) != 0) {
      return Usage();
    } else if (argv[i][0] != '-') {
      if (!skin.empty()) return Usage();
      skin = argv[i];
    }
  }
  // Without a running toolkit or an available display, the program says how to get one and exits
  // with 1 before any toolkit object exists.
  if (!TToolkit::Running() && !DisplayAvailable()) {
    std::fprintf(stderr,
                 "skingallery: no display to show the window on.\n"
                 "Run it inside an X session, under a virtual one (xvfb-run -a skingallery),\n"
                 "or without any screen: QT_QPA_PLATFORM=offscreen skingallery --screenshot gallery.png\n");
    return 1;
  }
  TToolkit toolkit(argc, argv);
  Application()->Initialize();

  // The skin is read before any window opens: a source that cannot be read ends here.
  TbsCompressedStoredSkin named(nullptr);
  if (!skin.empty()) {
    try {
      ReadSkinSource(skin, named);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", kProgram, e.what());
      // An unreadable skin gives exit code 2, the same as a bad command line.
      return 2;
    }
  }
  if (!screenshot.empty()) {
    // Unattended: every box goes to the terminal and takes its default answer.
    SetMessageBoxResponder([](const TMessageBoxRequest& r) {
      std::fprintf(stderr, "[%s] %s\n", r.Caption.c_str(), r.Text.c_str());
      // Each box answers with its default button's result, or OK when it has no result list.
      return r.Results.empty() ? int(mrOk) : r.Results[std::size_t(r.DefaultButton)];
    });
  }

  auto* form = new TGalleryMainForm(nullptr);
  // A named skin replaces the product skin that the page loaded in its constructor; the source
  // label shows the path as given.
  if (!skin.empty()) form->Page->UseStoredSkin(named, skin);
  // Empty windows asked for on the command line; the last one maximized.
  TForm* last = nullptr;
  for (int i = 0; i < windows; ++i) last = form->NewWindow();
  // Only the last window is maximized; with no windows requested, last stays null and nothing
  // changes.
  if (last) TbsSkinForm::SkinFormOf(last)->SetSkinWindowState(wsMaximized);
  int rc = 0;
  if (!screenshot.empty()) {
    form->Show();
    ActivateForm(form);
    // After the delay, the picture is saved (a write failure sets rc to 1), and then the form and
    // the message loop close. rc is captured by reference and read once Run returns.
    CallAfter(kScreenshotDelayMs, [&] {
      if (!SaveFormPicture(form, screenshot)) {
        std::fprintf(stderr, "%s: cannot write %s\n", kProgram, screenshot.c_str());
        rc = 1;
      }
      form->Close();
      Application()->Terminate();
    });
  }
  Application()->Run();
  // Deleting the main form after the loop also runs its destructor, which deletes the children and
  // restores the previous main form.
  delete form;
  return rc;
}

void TGalleryForm::AddScrollSection() {
  const int top = BeginSection("Scroll bars, memo and up-down: skinned | without a skin");
  const int left = kMargin, right = kMargin + kColumnWidth + 16;
  constexpr int kMemoWidth = 170, kSectionMemoHeight = 48, kBarLength = 120, kBarThickness = 19;
  constexpr int kUpDownWidth = 50, kUpDownHeight = 25, kVUpDownWidth = 20, kVUpDownHeight = 40, kGap = 5;
  // Each memo gets its own vertical bar, 1 px to its right, linked with SetVScrollBar; in the
  // skinless column neither gets skin data.
  auto memo = [&](const char* name, const char* barName, int x, TbsSkinData* data, TbsSkinScrollBar*& bar) {
    auto* m = Place<TbsSkinMemo>(name, x, top, kMemoWidth, kSectionMemoHeight);
    bar = Place<TbsSkinScrollBar>(barName, x + kMemoWidth + 1, top, kBarThickness, kSectionMemoHeight);
    bar->SetKind(sbVertical);
    if (data) {
      m->SetSkinData(data);
      bar->SetSkinData(data);
    }
    for (int i = 1; i <= 12; ++i) m->AddLine("Log line " + std::to_string(i));
    m->SetVScrollBar(bar);
    return m;
  };
  SkinnedMemo = memo("SkinnedMemo", "SkinnedMemoBar", left, SkinData, SkinnedMemoBar);
  SkinlessMemo = memo("SkinlessMemo", "SkinlessMemoBar", right, nullptr, SkinlessMemoBar);
  const int y = top + kSectionMemoHeight + 6;
  auto hbar = [&](const char* name, int x, int yy, TbsSkinData* data, bool both, int position) {
    auto* b = Place<TbsSkinScrollBar>(name, x, yy, kBarLength, kBarThickness);
    b->SetBoth(both);
    if (data) b->SetSkinData(data);
    // Range 0 to 99; the both-kind bars get a page of 20 and the others 0.
    b->SetRange(0, 99, both ? 20 : 0, position);
    b->SetLargeChange(10);
    return b;
  };
  SkinnedHScrollBar = hbar("SkinnedHScrollBar", left, y, SkinData, false, 30);
  SkinlessHScrollBar = hbar("SkinlessHScrollBar", right, y, nullptr, false, 30);
  SkinnedBothScrollBar = hbar("SkinnedBothScrollBar", left, y + kRowHeight, SkinData, true, 60);
  SkinlessBothScrollBar = hbar("SkinlessBothScrollBar", right, y + kRowHeight, nullptr, true, 60);
  // The up-down buttons beside the bars.
  auto updown = [&](const char* name, int x, TbsSkinData* data, bool vertical) {
    auto* u = Place<TbsSkinUpDown>(name, x, y, vertical ? kVUpDownWidth : kUpDownWidth,
                                   vertical ? kVUpDownHeight : kUpDownHeight);
    if (vertical) u->SetOrientation(udVertical);
    if (data) u->SetSkinData(data);
    u->Wrap = true;
    return u;
  };
  SkinnedHUpDown = updown("SkinnedHUpDown", left + kBarLength + kGap, SkinData, false);
  // The vertical up-down sits to the right of the horizontal one: bar, gap, 50 px up-down, gap.
  SkinnedVUpDown = updown("SkinnedVUpDown", left + kBarLength + kUpDownWidth + 2 * kGap, SkinData, true);
  SkinlessHUpDown = updown("SkinlessHUpDown", right + kBarLength + kGap, nullptr, false);
  SkinlessVUpDown = updown("SkinlessVUpDown", right + kBarLength + kUpDownWidth + 2 * kGap, nullptr, true);
  // The section ends below the taller of the two bar rows (44 px) and the 40 px vertical up-down,
  // so 44 here.
  nextTop_ = y + std::max(2 * kRowHeight, kVUpDownHeight) + kSectionGap;
}
