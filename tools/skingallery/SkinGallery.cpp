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
#include "Toolkit.h"

namespace {

namespace fs = std::filesystem;

constexpr const char kProgram[] = "skingallery";
constexpr const char kProductSkinSource[] = "the product skin";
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

int Usage() {
  std::fprintf(stderr, "usage: skingallery [SKIN] [--screenshot FILE.png]\n"
                       "SKIN: a compressed skin file, a stored skin, a skin INI or a folder holding SKIN.INI;\n"
                       "      the product skin when none is given.\n");
  return 2;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// SKIN.INI of a folder, found without regard to letter case.
std::string SkinIniOfFolder(const std::string& folder) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (Lower(entry.path().filename().string()) == kSkinIniName && entry.is_regular_file())
      return entry.path().string();
  if (ec) throw ESkinGalleryError("'" + folder + "' cannot be listed: " + ec.message());
  throw ESkinGalleryError("'" + folder + "' is a folder without SKIN.INI");
}

TFont PageFont(TFontStyles style = 0) {
  TFont f;
  f.Name = "MS Sans Serif";
  f.Height = -11;
  f.Color = clWindowText;
  f.Style = style;
  return f;
}

}  // namespace

void ReadSkinSource(const std::string& path, TbsCompressedStoredSkin& stored) {
  std::error_code ec;
  std::string file = path;
  try {
    if (!fs::exists(path, ec)) throw ESkinGalleryError("'" + path + "' does not exist");
    if (fs::is_directory(path, ec)) file = SkinIniOfFolder(path);
    TbsCompressedStoredSkin read(nullptr);
    LoadSkinSource(file, read);
    // The engine's own reading, on a data set of its own: only a skin that loads is taken.
    TbsSkinData probe(nullptr);
    probe.LoadCompressedStoredSkin(&read);
    if (probe.Empty()) throw ESkinGalleryError("it is a stored skin of a newer stream version than this program reads");
    stored.SetData(read.CompressedData().Bytes().data(), read.CompressedData().Bytes().size());
  } catch (const std::exception& e) {
    // Every message names the skin; one that starts by naming it already keeps only the why.
    std::string why = e.what();
    for (const std::string& named : {"'" + path + "' ", "'" + file + "' "})
      if (why.rfind(named, 0) == 0) {
        why.erase(0, named.size());
        break;
      }
    throw ESkinGalleryError("cannot read the skin '" + path + "': " + why);
  }
}

TGalleryForm::TGalleryForm(TComponent* owner) : TForm(owner) {
  SetName("GalleryForm");
  SetCaption("Skin gallery");
  SetFont(PageFont());
  SetColor(clBtnFace);
  AutoScroll = false;
  Position = poDesigned;
  nextTop_ = kMargin;
  AddSkinSection();
  AddPlatformControlsSection();
  pageHeight_ = nextTop_ + kMargin - kSectionGap;
  SetBounds(120, 80, kPageWidth, pageHeight_);
  SetClientSize(kPageWidth, pageHeight_);

  // The skinned frame, with every caption button it has.
  SkinForm = new TbsSkinForm(this);
  SkinForm->SetName("bsSkinForm1");
  SkinForm->SetBorderIcons(biSystemMenu | biMinimize | biMaximize | biRollUp | biMinimizeToTray);

  SkinData = new TbsSkinData(this);
  SkinData->SetName("bsSkinData1");
  SkinData->EnableSkinEffects = true;
  SkinForm->SetSkinData(SkinData);

  StoredSkin = new TbsCompressedStoredSkin(this);
  StoredSkin->SetName("bsCompressedStoredSkin1");

  AfterConstruction();
  UseProductSkin();
}

template <class T>
T* TGalleryForm::Place(const char* name, int left, int top, int width, int height) {
  T* c = new T(this);
  c->SetName(name);
  c->SetParent(this);
  c->SetBounds(left, top, width, height);
  return c;
}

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
  LoadSkinButton = Place<TButton>("LoadSkinButton", kPageWidth - kMargin - 100, top - 2, 100, 25);
  LoadSkinButton->SetCaption("Load skin...");
  LoadSkinButton->OnClick = [this](TComponent* s) { LoadSkinClick(s); };
  top += kRowHeight - 4;
  SkinSourceLabel = Place<TLabel>("SkinSourceLabel", kMargin, top, kPageWidth - 2 * kMargin - 110, kRowHeight - 4);
  top += kRowHeight - 4;
  FrameSizeLabel = Place<TLabel>("FrameSizeLabel", kMargin, top, kPageWidth - 2 * kMargin, kRowHeight - 4);
  nextTop_ = top + kRowHeight + kSectionGap;
}

void TGalleryForm::AddPlatformControlsSection() {
  const int top = BeginSection("Platform controls");
  const int left = kMargin, right = kMargin + kColumnWidth + 16;
  PlainButton = Place<TButton>("PlainButton", left, top, 90, 25);
  PlainButton->SetCaption("Button");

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
  nextTop_ = std::max(y, memoTop + kMemoHeight) + kSectionGap;
}

void TGalleryForm::UseProductSkin() {
  TbsCompressedStoredSkin product(nullptr);
  auto bytes = ProductSkinCompressedData();
  product.SetData(bytes.data(), bytes.size());
  UseStoredSkin(product, kProductSkinSource);
}

void TGalleryForm::UseSkin(const std::string& path) {
  TbsCompressedStoredSkin read(nullptr);
  ReadSkinSource(path, read);
  UseStoredSkin(read, path);
}

void TGalleryForm::UseStoredSkin(const TbsCompressedStoredSkin& stored, const std::string& source) {
  StoredSkin->SetData(stored.CompressedData().Bytes().data(), stored.CompressedData().Bytes().size());
  SkinData->LoadCompressedStoredSkin(StoredSkin);
  skinSource_ = source;
  // Another frame thickness: the page keeps its size and the window follows.
  SetClientSize(kPageWidth, pageHeight_);
  DescribeSkin();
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
    FrameSizeLabel->SetCaption("Frame: caption " + std::to_string(c.Top) + " px, borders " +
                               std::to_string(c.Left) + " / " + std::to_string(SkinData->Picture->Width() - c.Right) +
                               " / " + std::to_string(SkinData->Picture->Height() - c.Bottom) +
                               " px (left / right / bottom)");
  }
  SkinSourceLabel->SetCaption("From: " + skinSource_);
}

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

int SkinGalleryMain(int argc, char** argv) {
  std::string skin, screenshot;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0) {
      if (i + 1 >= argc) return Usage();
      screenshot = argv[++i];
    } else if (std::strcmp(argv[i], "--help") == 0) {
      return Usage();
    } else if (argv[i][0] == '-' && std::strncmp(argv[i], "-platform", 9) != 0) {
      return Usage();
    } else if (argv[i][0] != '-') {
      if (!skin.empty()) return Usage();
      skin = argv[i];
    }
  }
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
      return 2;
    }
  }
  if (!screenshot.empty()) {
    // Unattended: every box goes to the terminal and takes its default answer.
    SetMessageBoxResponder([](const TMessageBoxRequest& r) {
      std::fprintf(stderr, "[%s] %s\n", r.Caption.c_str(), r.Text.c_str());
      return r.Results.empty() ? int(mrOk) : r.Results[std::size_t(r.DefaultButton)];
    });
  }

  auto* form = new TGalleryForm(nullptr);
  if (!skin.empty()) form->UseStoredSkin(named, skin);
  int rc = 0;
  if (!screenshot.empty()) {
    form->Show();
    ActivateForm(form);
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
  delete form;
  return rc;
}
