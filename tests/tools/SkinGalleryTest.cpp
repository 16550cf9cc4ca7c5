// The skin gallery over the product skin and the Ember test skin: the frame each skin draws, a
// skin loaded through the file dialog while the gallery runs, and the program's command line
// (screenshots, unreadable skins).
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/wait.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>

#include "Controls.h"
#include "Dialogs.h"
#include "FileDialogs.h"
#include "Input.h"
#include "bsSkinMenu.h"
#include "SkinGallery.h"
#include "SkinTool.h"
#include "TestSupport.h"
#include "Toolkit.h"

namespace {

namespace fs = std::filesystem;

constexpr int kProductCaption = 24, kProductBorder = 5;
constexpr int kEmberCaption = 30, kEmberBorder = 7;

std::string EmberFolder() { return FixturePath("skin/ember"); }

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(bytes.data(), std::streamsize(bytes.size()));
}

// Ember packed into a compressed skin file, as `skintool pack` writes it.
std::string PackedEmber(const std::string& dir) {
  const std::string out = dir + "/ember.skn";
  std::ostringstream o, e;
  EXPECT_EQ(RunSkinTool({"pack", EmberFolder() + "/SKIN.INI", out}, o, e), 0) << e.str();
  return out;
}

// The gallery form, shown and active, with its message boxes and file dialogs answered here.
struct Gallery {
  std::unique_ptr<TGalleryForm> form = std::make_unique<TGalleryForm>(nullptr);
  std::vector<TMessageBoxRequest> boxes;
  std::vector<TOpenFileRequest> dialogs;
  std::vector<std::optional<std::string>> answers;  // the dialog's answers, in turn
  TMessageBoxResponder oldBoxes;
  TOpenFileResponder oldDialogs;

  Gallery() {
    oldBoxes = SetMessageBoxResponder([this](const TMessageBoxRequest& r) {
      boxes.push_back(r);
      return int(mrOk);
    });
    oldDialogs = SetOpenFileResponder([this](const TOpenFileRequest& r) -> std::optional<std::string> {
      dialogs.push_back(r);
      if (answers.empty()) return std::nullopt;
      std::optional<std::string> a = answers.front();
      answers.erase(answers.begin());
      return a;
    });
    form->Show();
    ActivateForm(form.get());
    Application()->ProcessMessages();
  }
  ~Gallery() {
    form.reset();
    SetMessageBoxResponder(oldBoxes);
    SetOpenFileResponder(oldDialogs);
  }

  TColor Frame(int x, int y) {
    form->RedrawFrame();
    return form->FrameImage().Pixel(x, y);
  }
};

// Points of the skin picture near its four corners and on one caption button; each is checked
// at its place in the window (points at the right or bottom move with those edges).
struct Probe {
  int x, y;
  bool fromRight, fromBottom;
};
const Probe kCornerProbes[] = {{2, 2, false, false}, {3, 2, true, false}, {2, 3, false, true}, {3, 3, true, true}};

// The frame shows the skin's picture at the corners, the client area starts below the skin's
// caption, and a caption button of the skin sits where the picture has it.
void ExpectFrameOf(Gallery& g, int caption, int border, const Probe& button) {
  const TbsSkinData& d = *g.form->SkinData;
  ASSERT_FALSE(d.Empty());
  ASSERT_TRUE(g.form->Active());
  EXPECT_EQ(g.form->WindowClientRect().Top, caption);
  EXPECT_EQ(g.form->WindowClientRect().Left, border);
  EXPECT_EQ(g.form->Height() - g.form->WindowClientRect().Bottom, border);
  EXPECT_EQ(g.form->ClientWidth(), TGalleryForm::kClientWidth);
  // The page is as tall as its sections, unless the screen's work area holds the window lower.
  EXPECT_LE(g.form->ClientHeight(), g.form->PageHeight());
  EXPECT_GE(g.form->ClientHeight(), std::min(g.form->PageHeight(), 400));
  const int pw = d.Picture->Width(), ph = d.Picture->Height();
  std::vector<Probe> probes(std::begin(kCornerProbes), std::end(kCornerProbes));
  probes.push_back(button);
  for (const Probe& p : probes) {
    const int px = p.fromRight ? pw - p.x : p.x, py = p.fromBottom ? ph - p.y : p.y;
    const int wx = p.fromRight ? g.form->Width() - p.x : p.x, wy = p.fromBottom ? g.form->Height() - p.y : p.y;
    EXPECT_EQ(g.Frame(wx, wy), d.Picture->Pixel(px, py)) << "picture point " << px << "," << py;
  }
}

// The product's close button is anchored at the right; Ember's close button is the first one
// on the left.
const Probe kProductCloseButton = {160 - 148, 10, true, false};
const Probe kEmberCloseButton = {17, 15, false, false};

TEST(SkinGalleryTest, ShowsTheFrameOfEachSkinSource) {
  const std::string dir = MakeTempDir("gallery-sources");
  const std::string packed = PackedEmber(dir);
  {
    SCOPED_TRACE("product skin");
    Gallery g;
    EXPECT_EQ(g.form->SkinData->SkinName, "Slate");
    EXPECT_EQ(g.form->SkinSource(), "the product skin");
    ExpectFrameOf(g, kProductCaption, kProductBorder, kProductCloseButton);
  }
  for (const std::string& source : {EmberFolder(), EmberFolder() + "/SKIN.INI", packed}) {
    SCOPED_TRACE(source);
    Gallery g;
    g.form->UseSkin(source);
    EXPECT_EQ(g.form->SkinData->SkinName, "Ember");
    EXPECT_EQ(g.form->SkinSource(), source);
    ExpectFrameOf(g, kEmberCaption, kEmberBorder, kEmberCloseButton);
  }
}

TEST(SkinGalleryTest, LoadSkinAsksForAFileAndKeepsTheSkinWhenItCannotBeRead) {
  const std::string dir = MakeTempDir("gallery-load");
  const std::string packed = PackedEmber(dir);
  WriteFile(dir + "/notaskin.skn", "just some text, not a skin at all");
  WriteFile(dir + "/truncated.skn", ReadFile(packed).substr(0, 3000));
  // The whole length, damaged inside: only the engine's reading of the stream finds it.
  std::string damaged = ReadFile(packed);
  for (std::size_t i = 200; i < 400; ++i) damaged[i] = char(damaged[i] ^ 0x5A);
  WriteFile(dir + "/damaged.skn", damaged);
  Gallery g;
  g.answers = {std::nullopt, dir + "/notaskin.skn", dir + "/truncated.skn", dir + "/damaged.skn", packed};

  // Cancelled: nothing changes, nothing is reported.
  SimulateClick(g.form->LoadSkinButton);
  ASSERT_EQ(g.dialogs.size(), 1u);
  EXPECT_NE(g.dialogs[0].Filter.find("*.skn"), std::string::npos);
  EXPECT_TRUE(g.boxes.empty());
  EXPECT_EQ(g.form->SkinData->SkinName, "Slate");

  // Not a skin, cut short or damaged: the error box names the file, and the product skin stays.
  for (const char* bad : {"/notaskin.skn", "/truncated.skn", "/damaged.skn"}) {
    SCOPED_TRACE(bad);
    g.boxes.clear();
    SimulateClick(g.form->LoadSkinButton);
    ASSERT_EQ(g.boxes.size(), 1u);
    EXPECT_EQ(g.boxes[0].Icon, miError);
    EXPECT_NE(g.boxes[0].Text.find("cannot read the skin '" + dir + bad + "': "), std::string::npos) << g.boxes[0].Text;
    EXPECT_EQ(g.form->SkinSource(), "the product skin");
    ExpectFrameOf(g, kProductCaption, kProductBorder, kProductCloseButton);
  }

  // Ember: the frame changes while the gallery runs.
  g.boxes.clear();
  SimulateClick(g.form->LoadSkinButton);
  EXPECT_TRUE(g.boxes.empty());
  EXPECT_EQ(g.dialogs.size(), 5u);
  EXPECT_EQ(g.form->SkinSource(), packed);
  ExpectFrameOf(g, kEmberCaption, kEmberBorder, kEmberCloseButton);
}

// The check image a skinned box shows: every pixel of the image but its transparent colour, at
// the box's check image place. Mismatching pixels are counted.
int CheckImageMismatches(TbsSkinCheckRadioBox* box, const TBitmap& picture, const TRect& image) {
  Application()->ProcessMessages();
  const QImage shown = box->Widget()->grab().toImage();
  const TPoint at{box->CheckImagePlace().Left, box->CheckImagePlace().Top};
  const TColor key = picture.Pixel(image.Left, image.Bottom - 1);
  int bad = 0, compared = 0;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      const TColor p = picture.Pixel(image.Left + x, image.Top + y);
      if (p == key) continue;
      ++compared;
      const QRgb q = shown.pixel(at.X + x, at.Y + y);
      bad += TColor(qRed(q) | qGreen(q) << 8 | qBlue(q) << 16) != p;
    }
  return compared > 20 ? bad : -1;
}

TEST(SkinGalleryTest, SkinnedBoxesTakeEachSkinAndSkinlessOnesKeepTheirPlainLook) {
  Gallery g;
  TGalleryForm& f = *g.form;
  const TbsSkinData& d = *f.SkinData;
  struct Case {
    const char* skin;  // nullptr: the product skin
    int picture;
    TRect checkImage, disabledUnCheckImage, radioCheckImage;
    int boxHeight;
  } cases[] = {
      {nullptr, 3, Rect(94, 87, 110, 103), Rect(178, 112, 194, 128), Rect(365, 50, 381, 66), 18},
      // Ember's box is a nine-part image: it keeps the height the product skin gave it.
      {"ember", 1, Rect(78, 0, 94, 16), Rect(0, 21, 16, 37), TRect{}, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skin ? c.skin : "product");
    if (c.skin) f.UseSkin(EmberFolder());
    const TBitmap& picture = *d.ActivePicture(c.picture);
    EXPECT_NE(f.SkinnedCheckedBox->SkinIndex(), -1);
    EXPECT_EQ(f.SkinnedCheckedBox->Height(), c.boxHeight);
    EXPECT_EQ(CheckImageMismatches(f.SkinnedCheckedBox, picture, c.checkImage), 0);
    EXPECT_EQ(CheckImageMismatches(f.SkinnedDisabledBox, picture, c.disabledUnCheckImage), 0);
    if (!IsRectEmpty(c.radioCheckImage))
      EXPECT_EQ(CheckImageMismatches(f.SkinnedRadios[1], picture, c.radioCheckImage), 0);
    // One radio button of the group is checked; the skin-less boxes keep their plain look.
    EXPECT_FALSE(f.SkinnedRadios[0]->Checked());
    EXPECT_TRUE(f.SkinnedRadios[1]->Checked());
    EXPECT_EQ(f.SkinlessCheckedBox->SkinIndex(), -1);
    EXPECT_EQ(f.SkinlessCheckedBox->Height(), 20);
    EXPECT_EQ(f.SkinnedLabel->SkinIndex() != -1, true);
    EXPECT_EQ(f.SkinlessLabel->SkinIndex(), -1);
  }
  // A click on a radio button of the group moves the check to it.
  SimulateClick(f.SkinnedRadios[2]);
  EXPECT_TRUE(f.SkinnedRadios[2]->Checked());
  EXPECT_FALSE(f.SkinnedRadios[1]->Checked());
}

// ---- the program ---------------------------------------------------------------------------

struct ProgramRun {
  int code;
  std::string err;
};

ProgramRun RunGallery(const std::string& dir, const std::string& args) {
  const std::string errFile = dir + "/stderr.txt";
  const std::string command = "QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 '" SKINGALLERY_PROGRAM "' " +
                              args + " >/dev/null 2>'" + errFile + "'";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(errFile)};
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

TEST(SkinGalleryTest, ProgramSaysWhichSkinCannotBeReadAndWhy) {
  const std::string dir = MakeTempDir("gallery-bad");
  const std::string good = ReadFile(PackedEmber(dir));
  WriteFile(dir + "/text.skn", "just some text, not a skin at all");
  WriteFile(dir + "/truncated.skn", good.substr(0, good.size() / 2));
  fs::create_directories(dir + "/empty");
  fs::create_directories(dir + "/nopicture");
  WriteFile(dir + "/nopicture/SKIN.INI",
            "[VERSION]\r\nskinname=x\r\n[PICTURES]\r\npicture=missing.bmp\r\n[FORMINFO]\r\nclientrect=1,1,2,2\r\n"
            "[SKINOBJECTS]\r\ncount=0\r\n[SKINCONTROLS]\r\ncount=0\r\n");
  struct Case {
    std::string skin;
    const char* why;
  };
  const Case cases[] = {
      {dir + "/absent.skn", "does not exist"},
      {dir + "/text.skn", "is not a stored skin"},
      {dir + "/truncated.skn", ""},
      {dir + "/empty", "without SKIN.INI"},
      {dir + "/nopicture", "missing.bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skin);
    const ProgramRun r = RunGallery(dir, Quoted(c.skin) + " --screenshot " + Quoted(dir + "/never.png"));
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("skingallery: cannot read the skin '" + c.skin + "': "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir + "/never.png"));
  }
  for (const char* args : {"--screenshot", "--frobnicate", "a.skn b.skn"}) {
    SCOPED_TRACE(args);
    const ProgramRun r = RunGallery(dir, args);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("usage: skingallery"), std::string::npos) << r.err;
  }
}

TColor PngPixel(const QImage& img, int x, int y) {
  const QRgb p = img.pixel(x, y);
  return TColor(qRed(p) | qGreen(p) << 8 | qBlue(p) << 16);
}

TEST(SkinGalleryTest, ScreenshotShowsTheFrameOfTheNamedSkin) {
  const std::string dir = MakeTempDir("gallery-shot");
  const std::string packed = PackedEmber(dir);
  struct Case {
    std::string skin;  // empty: the product skin
    int caption, border;
  };
  const Case cases[] = {{"", kProductCaption, kProductBorder}, {packed, kEmberCaption, kEmberBorder}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skin);
    const std::string png = dir + "/shot.png";
    fs::remove(png);
    const ProgramRun r = RunGallery(dir, (c.skin.empty() ? "" : Quoted(c.skin)) + " --screenshot " + Quoted(png));
    ASSERT_EQ(r.code, 0) << r.err;
    const QImage shot(QString::fromStdString(png));
    ASSERT_FALSE(shot.isNull());

    TGalleryForm reference(nullptr);
    if (!c.skin.empty()) reference.UseSkin(c.skin);
    const TbsSkinData& d = *reference.SkinData;
    // The window is the MDI main form: at most its designed size (kept on the work area).
    EXPECT_GT(shot.width(), 2 * c.border);
    EXPECT_LE(shot.width(), TGalleryMainForm::kWidth);
    EXPECT_GT(shot.height(), c.caption + c.border);
    EXPECT_LE(shot.height(), TGalleryMainForm::kHeight);
    const int pw = d.Picture->Width(), ph = d.Picture->Height();
    for (const Probe& p : kCornerProbes) {
      const int px = p.fromRight ? pw - p.x : p.x, py = p.fromBottom ? ph - p.y : p.y;
      const int sx = p.fromRight ? shot.width() - p.x : p.x, sy = p.fromBottom ? shot.height() - p.y : p.y;
      EXPECT_EQ(PngPixel(shot, sx, sy), d.Picture->Pixel(px, py)) << "picture point " << px << "," << py;
    }
  }
}

// The checked-in Ember files are what its generator draws: an edit of the INI or a picture
// without the other shows here.
TEST(SkinGalleryTest, EmberFilesAreWhatItsGeneratorDraws) {
  if (std::system("python3 -c 'import sys' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  const std::string dir = MakeTempDir("embergen");
  const std::string command = "python3 '" + EmberFolder() + "/embergen.py' '" + dir + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (const char* name : {"SKIN.INI", "main.bmp", "buttons.bmp", "controls.bmp", "popup.bmp", "hint.bmp"}) {
    const std::string drawn = ReadFile(dir + "/" + name);
    EXPECT_FALSE(drawn.empty()) << name;
    EXPECT_TRUE(drawn == ReadFile(EmberFolder() + "/" + name)) << name << " differs from what embergen.py draws";
  }
}

}  // namespace

namespace {

// The gallery's MDI main window, driven through the platform: the first menu bar item drops a
// skinned menu down; File, New window adds a child and its tab; a tab click activates its child;
// a maximized child's buttons go into the menu bar and restore it.
TEST(SkinGalleryMdi, MenuBarTabsAndChildren) {
  TGalleryMainForm main(nullptr);
  main.Show();
  ActivateForm(&main);
  QApplication::processEvents();
  ASSERT_EQ(main.MDIChildCount(), 1);
  EXPECT_EQ(main.MDIChildren(0), main.Page);
  ASSERT_EQ(main.TabsBar->TabCount(), 1);
  TbsSkinMainMenuBar* bar = main.MenuBar;
  ASSERT_GE(bar->ObjectCount(), 4);
  EXPECT_EQ(bar->Item(0)->SourceItem(), main.FileMenu);

  // Click on File: the skinned drop-down lists New window first.
  const TRect file = bar->Object(0)->Bounds;
  const TPoint at = Point((file.Left + file.Right) / 2, (file.Top + file.Bottom) / 2);
  SimulateMouse(bar, WM_MOUSEMOVE, at);
  SimulateMouse(bar, WM_LBUTTONDOWN, at);
  SimulateMouse(bar, WM_LBUTTONUP, at);
  TbsSkinMenu* engine = main.SkinForm->SkinMenu();
  ASSERT_TRUE(engine->IsOpen());
  EXPECT_TRUE(engine->Window(0)->Skinned());
  EXPECT_EQ(engine->Window(0)->Row(0)->SourceItem()->Caption, "&New window");
  // Enter on the first row: New window.
  SimulateKey(VK_RETURN);
  QApplication::processEvents();
  EXPECT_FALSE(engine->IsOpen());
  ASSERT_EQ(main.MDIChildCount(), 2);
  TForm* window = main.ActiveMDIChild();
  EXPECT_NE(window, main.Page);
  ASSERT_EQ(main.TabsBar->TabCount(), 2);
  EXPECT_TRUE(main.TabsBar->Tab(1)->Active);

  // The Window menu lists the children, the active one checked.
  int listed = 0;
  for (int i = 0; i < main.WindowMenu->Count(); ++i)
    if (main.WindowMenu->Items(i)->Checked) ++listed;
  EXPECT_EQ(listed, 1);
  EXPECT_EQ(main.WindowMenu->Count(), 2 + 1 + 2);  // Tile, Cascade, divider, two children

  // A click on the page's tab activates the page.
  main.TabsBar->Layout();
  const TRect t = main.TabsBar->Tab(0)->Bounds;
  const TPoint tp = Point((t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2);
  SimulateMouse(main.TabsBar, WM_LBUTTONDOWN, tp);
  SimulateMouse(main.TabsBar, WM_LBUTTONUP, tp);
  EXPECT_EQ(main.ActiveMDIChild(), main.Page);

  // Maximizing the new window puts its buttons into the bar; restore through the bar.
  TbsSkinForm* wsf = TbsSkinForm::SkinFormOf(window);
  ASSERT_NE(wsf, nullptr);
  wsf->SetSkinWindowState(wsMaximized);
  EXPECT_EQ(bar->ButtonCount(), 4);
  bar->Layout();
  TbsMenuBarObject* restore = bar->Button(1);
  const TPoint rp = Point((restore->Bounds.Left + restore->Bounds.Right) / 2,
                          (restore->Bounds.Top + restore->Bounds.Bottom) / 2);
  SimulateMouse(bar, WM_MOUSEMOVE, rp);
  SimulateMouse(bar, WM_LBUTTONDOWN, rp);
  SimulateMouse(bar, WM_LBUTTONUP, rp);
  EXPECT_FALSE(wsf->Maximized);
  EXPECT_EQ(bar->ButtonCount(), 0);
  main.Hide();
}

// The controls page on a window lower than its sections: the wheel and the focus moving down the
// page reach its last section, and the page's bar follows.
TEST(SkinGalleryPage, ScrollsToItsLastSectionByWheelAndByFocus) {
  Gallery g;
  TGalleryForm& f = *g.form;
  f.SetBounds(f.Left(), f.Top(), f.Width(), 360);
  TScrollBox* box = f.PageBox;
  ASSERT_GT(box->MaxScroll(), 0);
  EXPECT_EQ(box->ContentHeight(), f.PageHeight());
  EXPECT_TRUE(f.PageBar->Enabled());
  for (int i = 0; i < 100 && box->ScrollPos() < box->MaxScroll(); ++i)
    SimulateWheel(box->Content(), TPoint{TGalleryForm::kPageWidth / 2, box->ScrollPos() + 5}, -120);
  EXPECT_EQ(box->ScrollPos(), box->MaxScroll());
  EXPECT_EQ(f.PageBar->Position(), box->ScrollPos());
  // The last section's bars are in the window now.
  const int barTop = f.SkinnedBothScrollBar->ClientToScreen(TPoint{0, 0}).Y - f.ClientToScreen(TPoint{0, 0}).Y;
  EXPECT_GE(barTop, 0);
  EXPECT_LE(barTop + f.SkinnedBothScrollBar->Height(), f.ClientHeight());

  // Back at the top by the bar; the focus moving to the last section brings it into view.
  f.PageBar->SetPosition(0);
  EXPECT_EQ(box->ScrollPos(), 0);
  f.TrayButton->SetFocus();
  QApplication::processEvents();
  const int trayTop = f.TrayButton->ClientToScreen(TPoint{0, 0}).Y - box->ClientToScreen(TPoint{0, 0}).Y;
  EXPECT_GE(trayTop, 0);
  EXPECT_LE(trayTop + f.TrayButton->Height(), box->Height());
  EXPECT_EQ(f.PageBar->Position(), box->ScrollPos());
}

// The window menu lists the children through their skinned forms, Ctrl+F4 closes the active
// window (freeing it) and puts the controls page away (minimized, never freed).
TEST(SkinGalleryMdi, WindowMenuAndCtrlF4) {
  TGalleryMainForm main(nullptr);
  main.Show();
  ActivateForm(&main);
  QApplication::processEvents();
  main.NewWindow();
  QApplication::processEvents();
  auto names = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < main.WindowMenu->Count(); ++i)
      out.push_back(main.WindowMenu->Items(i)->Caption + (main.WindowMenu->Items(i)->Checked ? "*" : ""));
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"&Tile", "&Cascade", "-", "Skin gallery", "Window 1*"}));
  SimulateKey(VK_F4, ssCtrl);
  QApplication::processEvents();
  EXPECT_EQ(main.MDIChildCount(), 1) << "the window went";
  EXPECT_EQ(names(), (std::vector<std::string>{"&Tile", "&Cascade", "-", "Skin gallery*"}));
  SimulateKey(VK_F4, ssCtrl);
  QApplication::processEvents();
  ASSERT_EQ(main.MDIChildCount(), 1);
  EXPECT_TRUE(main.Page->SkinForm->Minimized) << "the page is put away";
  main.Hide();
}

}  // namespace
