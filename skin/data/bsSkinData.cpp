/*
 * Stores, packs and loads skins. TbsCompressedStoredSkin holds a deflated blob. PackFromIniFile
 * builds that blob from an INI file and its bitmaps, and LoadFromCompressedFile, ReadData and
 * SetData fill it from outside. TbsResourceStrData keeps NAME=text lines for captions and hints.
 * TbsSkinData reads a skin stream (version, three flagged pictures, counted active pictures, then
 * INI text) through Load. Load broadcasts WM_SKINDATA_BEGINCHANGE, clears everything, fills, and
 * on success broadcasts CHANGED then AFTERCHANGE to the forms.
 */
#include "bsSkinData.h"

#include <algorithm>
#include <cstring>

#include "Forms.h"
#include "Graphics.h"

// ---- stored skin --------------------------------------------------------------------------------

namespace {

// Chunk size for DecompressToStream; its buffer lives on the stack.
constexpr int kStepSize = 4096;

// Little-endian whatever the host: bytes 03 00 00 00 give 3. ReadBuffer reads all four bytes or
// raises.
std::int32_t ReadInt32(TStream& s) {
  std::uint8_t b[4];
  s.ReadBuffer(b, 4);
  return std::int32_t(std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
                      (std::uint32_t(b[3]) << 24));
}

// Mirror of ReadInt32; negative values go out in two's complement, so -1 becomes FF FF FF FF.
void WriteInt32(TStream& s, std::int32_t v) {
  std::uint32_t u = std::uint32_t(v);
  std::uint8_t b[4] = {std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16), std::uint8_t(u >> 24)};
  s.WriteBuffer(b, 4);
}

std::uint8_t ReadByte(TStream& s) {
  std::uint8_t b;
  s.ReadBuffer(&b, 1);
  return b;
}

// The folder part of path, with its trailing separator ("" when there is none).
std::string FolderOf(const std::string& path) {
  // Only '/' is searched: "skins/blue/skin.ini" gives "skins/blue/", and a bare "skin.ini" gives
  // "", so pictures are then looked up by name alone.
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// PackFromIniFile refuses to pack unless each of these sections has at least one key.
const char* const kPackSections[] = {"VERSION", "PICTURES", "FORMINFO", "SKINOBJECTS", "SKINCONTROLS"};

}  // namespace

TbsCompressedStoredSkin::TbsCompressedStoredSkin(TComponent* owner) : TComponent(owner) {}

TbsCompressedStoredSkin::~TbsCompressedStoredSkin() { BeginDestroy(); }

namespace {
// Reads a block of memory owned by someone else.
class TByteViewStream : public TStream {
 public:
  // Does not own or copy the bytes; they must outlive the stream.
  TByteViewStream(const std::uint8_t* bytes, std::int64_t size) : bytes_(bytes), size_(size) {}
  std::int64_t Read(void* buffer, std::int64_t count) override {
    // Never reads past size_; after a Seek beyond the end, n is 0 and the position still advances
    // by 0.
    std::int64_t n = std::max<std::int64_t>(0, std::min(count, size_ - pos_));
    if (n) std::memcpy(buffer, bytes_ + pos_, std::size_t(n));
    pos_ += n;
    return n;
  }
  std::int64_t Write(const void*, std::int64_t) override { throw EStreamError("Stream write error"); }
  // Positions below 0 are clamped to 0, but positions past size_ are kept, and Read then returns
  // 0.
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override {
    std::int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? pos_ : size_;
    pos_ = std::max<std::int64_t>(0, base + offset);
    return pos_;
  }

 private:
  const std::uint8_t* bytes_;
  std::int64_t size_;
  std::int64_t pos_ = 0;
};
}  // namespace

// Inflates the whole blob from its start into target, 4096 bytes at a time, until a read returns 0
// or less; data_'s own position is not used.
void TbsCompressedStoredSkin::DecompressToStream(TStream& target) const {
  TByteViewStream source(data_.Memory(), std::int64_t(data_.Bytes().size()));
  TDecompressionStream z(source);
  std::uint8_t buf[kStepSize];
  for (;;) {
    std::int64_t n = z.Read(buf, kStepSize);
    if (n <= 0) break;
    target.WriteBuffer(buf, n);
  }
}

// Builds the version-3 layout ReadSkinStream expects: int32 3; for each of picture, inactive
// picture and mask a flag byte (1 = none) and the bitmap when there is one; the int32 count with
// that many bitmaps; then every INI line ending in CRLF. The whole is deflated into data_.
void TbsCompressedStoredSkin::PackFromIniFile(const std::string& path) {
  TStringList lines;
  lines.LoadFromFile(path);
  TMemIniFile ini;
  ini.SetStrings(lines);
  for (const char* section : kPackSections) {
    TStringList keys;
    ini.ReadSection(section, keys);
    // One empty section ends the call before anything is written, leaving data_ unchanged.
    if (keys.Count() == 0) return;
  }
  const std::string folder = FolderOf(path);

  TMemoryStream plain;
  WriteInt32(plain, 3);
  for (const char* key : {"picture", "inactivepicture", "mask"}) {
    std::string name = ini.ReadString("PICTURES", key, "");
    TBitmap bmp;
    if (!name.empty()) bmp.LoadFromFile(folder + name);
    // A missing name or a file that loads empty both give flag 1, and ReadSkinStream then leaves
    // that picture empty.
    std::uint8_t flag = bmp.Empty() ? 1 : 0;
    plain.WriteBuffer(&flag, 1);
    if (!bmp.Empty()) bmp.SaveToStream(plain);
  }
  // A count of 0 or less writes the count and no bitmaps; the reader's loop runs no times for it
  // either.
  int n = ini.ReadInteger("PICTURES", "activepicturescount", 0);
  WriteInt32(plain, n);
  for (int k = 0; k < n; ++k) {
    TBitmap bmp;
    // The keys are the decimal indices "0", "1", … up to count - 1.
    bmp.LoadFromFile(folder + ini.ReadString("PICTURES", IntToStr(k), ""));
    // An empty picture would write nothing and break the back-to-back framing.
    if (bmp.Empty()) throw EInvalidGraphic("Bitmap image is not valid");
    bmp.SaveToStream(plain);
  }
  // The text is rebuilt from the loaded lines, so line endings always come out as CRLF whatever
  // the file used.
  for (const std::string& line : lines) {
    plain.WriteBuffer(line.data(), std::int64_t(line.size()));
    plain.WriteBuffer("\r\n", 2);
  }

  TMemoryStream packed;
  {
    // Finish must complete the deflated data before packed is copied into data_; the inner scope
    // ends the compressor first.
    TCompressionStream z(TCompressionLevel::Max, packed);
    z.WriteBuffer(plain.Memory(), std::int64_t(plain.Bytes().size()));
    z.Finish();
  }
  data_.Clear();
  data_.Write(packed.Memory(), std::int64_t(packed.Bytes().size()));
  data_.SetPosition(0);
}

// File layout: int32 version, int32 byte count, then that many already-deflated bytes, stored
// unchanged. data_ is cleared first, so a version above 3 or a count of 0 leaves it empty without
// an error.
void TbsCompressedStoredSkin::LoadFromCompressedFile(const std::string& path) {
  data_.Clear();
  TFileStream f(path, fmOpenRead);
  std::int32_t version = ReadInt32(f);
  if (version > 3) return;
  std::int32_t size = ReadInt32(f);
  if (size == 0) return;
  if (size < 0) throw EReadError("Stream read error");
  TMemoryStream bytes;
  // 64 KiB on the stack per call; copying in chunks keeps a huge size field from allocating before
  // the bytes are there.
  std::uint8_t buf[65536];
  std::int64_t left = size;
  while (left > 0) {
    std::int64_t n = std::min<std::int64_t>(left, sizeof buf);
    f.ReadBuffer(buf, n);  // EReadError when the file is shorter than its size field says
    bytes.WriteBuffer(buf, n);
    left -= n;
  }
  SetData(bytes.Memory(), bytes.Bytes().size());
}

// Takes every remaining byte of stream as the deflated blob, with no version or size header, so it
// pairs with WriteData.
void TbsCompressedStoredSkin::ReadData(TStream& stream) {
  TMemoryStream bytes;
  std::uint8_t buf[65536];
  for (;;) {
    std::int64_t n = stream.Read(buf, sizeof buf);
    if (n <= 0) break;
    bytes.WriteBuffer(buf, n);
  }
  SetData(bytes.Memory(), bytes.Bytes().size());
}

// Writes only the deflated bytes, not the header LoadFromCompressedFile reads.
void TbsCompressedStoredSkin::WriteData(TStream& stream) const {
  stream.WriteBuffer(data_.Memory(), std::int64_t(data_.Bytes().size()));
}

// A count of 0 leaves data_ empty; the position is reset so later readers start at byte 0.
void TbsCompressedStoredSkin::SetData(const void* bytes, std::size_t count) {
  data_.Clear();
  if (count) data_.WriteBuffer(bytes, std::int64_t(count));
  data_.SetPosition(0);
}

// ---- string table -------------------------------------------------------------------------------

namespace {
const char* const kDefaultStrings[] = {
    "MI_MINCAPTION=Mi&nimize",
    "MI_MAXCAPTION=Ma&ximize",
    "MI_CLOSECAPTION=&Close",
    "MI_RESTORECAPTION=&Restore",
    "MI_MINTOTRAYCAPTION=Minimize to &Tray",
    "MI_ROLLUPCAPTION=Ro&llUp",
    "MINBUTTON_HINT=Minimize",
    "MAXBUTTON_HINT=Maximize",
    "CLOSEBUTTON_HINT=Close",
    "TRAYBUTTON_HINT=Minimize to Tray",
    "ROLLUPBUTTON_HINT=Roll Up",
    "MENUBUTTON_HINT=System menu",
    "EDIT_UNDO=Undo",
    "EDIT_COPY=Copy",
    "EDIT_CUT=Cut",
    "EDIT_PASTE=Paste",
    "EDIT_DELETE=Delete",
    "EDIT_SELECTALL=Select All",
    "MSG_BTN_YES=&Yes",
    "MSG_BTN_NO=&No",
    "MSG_BTN_OK=OK",
    "MSG_BTN_CANCEL=Cancel",
    "MSG_BTN_ABORT=&Abort",
    "MSG_BTN_RETRY=&Retry",
    "MSG_BTN_IGNORE=&Ignore",
    "MSG_BTN_ALL=&All",
    "MSG_BTN_NOTOALL=N&o to All",
    "MSG_BTN_YESTOALL=Yes to &All",
    "MSG_BTN_HELP=&Help",
    "MSG_BTN_OPEN=&Open",
    "MSG_BTN_SAVE=&Save",
    "MSG_BTN_CLOSE=Close",
    "MSG_BTN_BACK_HINT=Go To Last Folder Visited",
    "MSG_BTN_UP_HINT=Up One Level",
    "MSG_BTN_NEWFOLDER_HINT=Create New Folder",
    "MSG_BTN_VIEWMENU_HINT=View Menu",
    "MSG_BTN_STRETCH_HINT=Stretch Picture",
    "MSG_FILENAME=File name:",
    "MSG_FILETYPE=File type:",
    "MSG_NEWFOLDER=New Folder",
    "MSG_LV_DETAILS=Details",
    "MSG_LV_ICON=Large icons",
    "MSG_LV_SMALLICON=Small icons",
    "MSG_LV_LIST=List",
    "MSG_PREVIEWSKIN=Preview",
    "MSG_PREVIEWBUTTON=Button",
    "MSG_CAP_WARNING=Warning",
    "MSG_CAP_ERROR=Error",
    "MSG_CAP_INFORMATION=Information",
    "MSG_CAP_CONFIRM=Confirm",
    "CALC_CAP=Calculator",
    "ERROR=Error",
    "COLORGRID_CAP=Basic colors",
    "CUSTOMCOLORGRID_CAP=Custom colors",
    "ADDCUSTOMCOLORBUTTON_CAP=Add to Custom Colors",
    "FONTDLG_COLOR=Color:",
    "FONTDLG_NAME=Name:",
    "FONTDLG_SIZE=Size:",
    "FONTDLG_HEIGHT=Height:",
    "FONTDLG_EXAMPLE=Example",
    "FONTDLG_STYLE=Style",
    "FONTDLG_SCRIPT=Script:",
    "DB_DELETE_QUESTION=Delete record?",
    "DB_MULTIPLEDELETE_QUESTION=Delete all selected records?",
    "NODISKINDRIVE=There is no disk in Drive or Drive is not ready",
    "NOVALIDDRIVEID=Not a valid Drive ID",
    "FLV_NAME=Name",
    "FLV_SIZE=Size",
    "FLV_TYPE=Type",
    "FLV_LOOKIN=Look in:",
    "FLV_MODIFIED=Modified",
    "FLV_ATTRIBUTES=Attributes",
    "FLV_DISKSIZE=Disk Size",
    "FLV_FREESPACE=Free Space",
    "PRNDLG_NAME=Name:",
    "PRNDLG_PRINTER=Printer",
    "PRNDLG_PROPERTIES=Properties...",
    "PRNDLG_TYPE=Type:",
    "PRNDLG_STATUS=Status:",
    "PRNDLG_WHERE=Where:",
    "PRNDLG_COMMENT=Comment:",
    "PRNDLG_PRINTRANGE=Print range",
    "PRNDLG_COPIES=Copies",
    "PRNDLG_NUMCOPIES=Number of copies:",
    "PRNDLG_COLLATE=Collate",
    "PRNDLG_ALL=All",
    "PRNDLG_PAGES=Pages",
    "PRNDLG_SELECTION=Selection",
    "PRNDLG_PRINTTOFILE=Print to file",
    "PRNDLG_FROM=from:",
    "PRNDLG_TO=to:",
    "PRNDLG_ORIENTATION=Orientation",
    "PRNDLG_PAPER=Paper",
    "PRNDLG_PORTRAIT=Portrait",
    "PRNDLG_LANDSCAPE=Landscape",
    "PRNDLG_SOURCE=Source:",
    "PRNDLG_SIZE=Size:",
    "PRNDLG_MARGINS=Margins (millimeters)",
    "PRNDLG_MARGINS_INCHES=Margins (inches)",
    "PRNDLG_LEFT=Left:",
    "PRNDLG_RIGHT=Right:",
    "PRNDLG_TOP=Top:",
    "PRNDLG_BOTTOM=Bottom:",
    "PRNDLG_WARNING=There are no printers in your system!",
    "FIND_NEXT=Find next",
    "FIND_WHAT=Find what:",
    "FIND_DIRECTION=Direction",
    "FIND_DIRECTIONUP=Up",
    "FIND_DIRECTIONDOWN=Down",
    "FIND_MATCH_CASE=Match case",
    "FIND_MATCH_WHOLE_WORD_ONLY=Match whole word only",
    "FIND_REPLACE_WITH=Replace with:",
    "FIND_REPLACE=Replace",
    "FIND_REPLACE_All=Replace All",
    "FIND_REPLACE_CLOSE=Close",
};
// Breaks the build if an entry is added or removed without changing the count here.
static_assert(sizeof kDefaultStrings / sizeof kDefaultStrings[0] == 115);
}  // namespace

TbsResourceStrData::TbsResourceStrData(TComponent* owner) : TComponent(owner) {
  for (const char* line : kDefaultStrings) resStrings_.Add(line);
}

// Linear search: the first line whose text before its first '=' matches name case-insensitively
// wins, so "edit_copy" finds "EDIT_COPY=Copy" and returns "Copy". Lines without '=' are skipped,
// and an unknown name gives "".
std::string TbsResourceStrData::GetResStr(const std::string& name) const {
  for (const std::string& line : resStrings_) {
    auto eq = line.find('=');
    if (eq != std::string::npos && SameText(line.substr(0, eq), name)) return line.substr(eq + 1);
  }
  return std::string();
}

// ---- skin data set ------------------------------------------------------------------------------

TbsSkinData::TbsSkinData(TComponent* owner)
    : TComponent(owner),
      Picture(std::make_unique<TBitmap>()),
      InactivePicture(std::make_unique<TBitmap>()),
      MaskPicture(std::make_unique<TBitmap>()) {}

// empty_ is set after BeginDestroy, so the object reads as empty while it is torn down.
TbsSkinData::~TbsSkinData() {
  BeginDestroy();
  empty_ = true;
}

// Moves the free notification from the old skin to the new one and loads the new one at once.
// Passing nullptr only detaches; the loaded pictures and INI values stay.
void TbsSkinData::SetCompressedStoredSkin(TbsCompressedStoredSkin* skin) {
  if (storedSkin_ && storedSkin_ != skin) RemoveFreeNotification(storedSkin_);
  storedSkin_ = skin;
  if (skin) {
    FreeNotification(skin);
    LoadCompressedStoredSkin(skin);
  }
}

void TbsSkinData::SetResourceStrData(TbsResourceStrData* data) {
  if (resourceStrData_ && resourceStrData_ != data) RemoveFreeNotification(resourceStrData_);
  resourceStrData_ = data;
  if (data) FreeNotification(data);
  // Sent even when data is nullptr, so forms re-read their strings from the defaults.
  Broadcast(WM_SKINDATA_STRINGSCHANGED);
}

// Pointers to components being freed are cleared here so neither setter nor loader uses a dangling
// one.
void TbsSkinData::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == storedSkin_) storedSkin_ = nullptr;
  if (component == resourceStrData_) resourceStrData_ = nullptr;
}

// The owner form first (when the owner is a form), then every form of the application in list
// order, skipping the owner. wParam carries the data set, lParam 1000.
void TbsSkinData::Broadcast(unsigned msg) {
  // The data set travels as wParam so receivers can tell which skin data changed.
  const WPARAM self = WPARAM(this);
  TForm* ownerForm = dynamic_cast<TForm*>(Owner());
  if (ownerForm) ownerForm->Perform(msg, self, bsSkinDataBroadcastLParam);
  TApplication* app = Application();
  // A receiver may close or create forms while handling the message: walk a snapshot and skip
  // the forms that are gone by the time their turn comes.
  std::vector<TForm*> forms;
  for (int i = 0; i < app->FormCount(); ++i) forms.push_back(app->Forms(i));
  for (TForm* f : forms) {
    if (f == ownerForm) continue;
    bool stillThere = false;
    // A form counts as still there only while the application's list holds the same pointer.
    for (int i = 0; i < app->FormCount() && !stillThere; ++i) stillThere = app->Forms(i) == f;
    if (stillThere) f->Perform(msg, self, bsSkinDataBroadcastLParam);
  }
}

// Indices of -1 mark the popup and hint windows as having no picture. Names such as SkinName are
// left alone; LoadSkinIni overwrites them on the next load.
void TbsSkinData::ClearAll() {
  SkinObjects.clear();
  SkinControls.clear();
  ActivePictures.clear();
  ActivePictureNames.clear();
  PopupWindow.WindowPictureIndex = -1;
  PopupWindow.MaskPictureIndex = -1;
  HintWindow.WindowPictureIndex = -1;
  HintWindow.MaskPictureIndex = -1;
  *Picture = TBitmap();
  *MaskPicture = TBitmap();
  *InactivePicture = TBitmap();
  empty_ = true;
}

// Unknown indices give "" rather than inserting an entry.
std::string TbsSkinData::ActivePictureName(int index) const {
  auto it = ActivePictureNames.find(index);
  return it == ActivePictureNames.end() ? std::string() : it->second;
}

// Out-of-range indices, negative ones included, give nullptr.
TBitmap* TbsSkinData::ActivePicture(int index) const {
  if (index < 0 || index >= int(ActivePictures.size())) return nullptr;
  return ActivePictures[std::size_t(index)].get();
}

// Exact, case-sensitive match on IDName; the first match wins and -1 means none.
int TbsSkinData::GetIndexByName(const std::string& name) const {
  for (std::size_t i = 0; i < SkinObjects.size(); ++i)
    if (SkinObjects[i]->IDName == name) return int(i);
  return -1;
}

int TbsSkinData::GetControlIndexByName(const std::string& name) const {
  for (std::size_t i = 0; i < SkinControls.size(); ++i)
    if (SkinControls[i]->IDName == name) return int(i);
  return -1;
}

namespace {

[[noreturn]] void IniTextTooLong() {
  // The limit is shown in whole megabytes (shifted right by 20), rounded down.
  throw EbsSkinDataError(Format("The skin's INI text is longer than the limit of %lld MB",
                                (long long)(bsMaxSkinIniText >> 20)));
}

// Every remaining byte of a stream whose size is known.
std::string ReadRemainingText(TStream& s) {
  // Needs a stream that knows its size. The limit is checked before anything is allocated, and the
  // string is cut to what Read actually returns.
  const std::int64_t left = std::max<std::int64_t>(0, s.Size() - s.Position());
  if (left > bsMaxSkinIniText) IniTextTooLong();
  std::string text(std::size_t(left), '\0');
  text.resize(std::size_t(std::max<std::int64_t>(0, s.Read(text.data(), left))));
  return text;
}

// Bytes left in an inflating stream, counted without keeping them; stops past the limit.
std::int64_t CountRemaining(TStream& s) {
  // Consumes the stream. The limit is tested before each read, so a long text returns a count
  // above the limit (by up to one 64 KiB chunk) and is not read further.
  std::int64_t n = 0;
  std::vector<std::uint8_t> buf(64 * 1024);
  for (std::int64_t got; n <= bsMaxSkinIniText && (got = s.Read(buf.data(), std::int64_t(buf.size()))) > 0;) n += got;
  return n;
}

// One picture from a stream: the file's bytes are copied as its headers frame them, then read.
void ReadPicture(TStream& s, TBitmap& bmp) {
  // Copying one picture into its own stream leaves s positioned exactly at the next item.
  TMemoryStream one;
  TBitmap::CopyFileBytes(s, one);
  one.SetPosition(0);
  bmp.LoadFromStream(one);
}

}  // namespace

// Order matters: empty_ and BEGINCHANGE come before ClearAll, so receivers stop using the old
// pictures before they vanish. On an exception or a false result, receivers get BEGINCHANGE but
// neither CHANGED nor AFTERCHANGE.
template <class Fill>
void TbsSkinData::Load(Fill&& fill) {
  empty_ = true;
  Broadcast(WM_SKINDATA_BEGINCHANGE);
  ClearAll();
  bool loaded;
  try {
    try {
      loaded = fill();
    } catch (const std::bad_alloc&) {
      // Memory errors become EbsSkinDataError; the outer catch still sees that exception, so
      // ClearAll runs for it too.
      throw EbsSkinDataError("There is not enough memory to load the skin");
    } catch (const std::length_error&) {
      throw EbsSkinDataError("There is not enough memory to load the skin");
    }
  } catch (...) {
    ClearAll();  // nothing half-read stays behind
    throw;
  }
  // fill returns false for a version above 3; the data set ends empty without raising.
  if (!loaded) {
    ClearAll();
    return;
  }
  empty_ = false;
  Broadcast(WM_SKINDATA_CHANGED);
  Broadcast(WM_SKINDATA_AFTERCHANGE);
}

void TbsSkinData::LoadCompressedStoredSkin(TbsCompressedStoredSkin* skin) {
  // A missing or empty stored skin returns before any broadcast, keeping the current skin.
  if (!skin || skin->IsEmpty()) return;
  const auto& bytes = skin->CompressedData().Bytes();
  Load([&] {
    // The stream is read as it inflates, so nothing is inflated ahead of what the pictures need.
    TByteViewStream source(bytes.data(), std::int64_t(bytes.size()));
    TDecompressionStream z(source);
    // The text is inflated twice. The first pass only counts its length, and a second stream over
    // the same blob skips to the same inflated offset and reads the text. For example, pictures
    // ending at inflated byte 50000 with 2000 bytes of text give start 50000 and length 2000.
    return ReadSkinStream(z, [&](TStream& s) {
      // The text is measured before it is kept: too long a text is refused without being held.
      const std::int64_t start = s.Position();
      const std::int64_t length = CountRemaining(s);
      if (length > bsMaxSkinIniText) IniTextTooLong();
      TByteViewStream again(bytes.data(), std::int64_t(bytes.size()));
      TDecompressionStream z2(again);
      // z2 starts at 0, so a relative seek of start lands at the same inflated offset as s.
      z2.Seek(start, soCurrent);
      std::string text(std::size_t(length), '\0');
      text.resize(std::size_t(std::max<std::int64_t>(0, z2.Read(text.data(), length))));
      return text;
    });
  });
}

void TbsSkinData::LoadFromSkinStream(TStream& stream) {
  // The stream is read uncompressed from its current position, and the text check needs its Size.
  Load([&] { return ReadSkinStream(stream, ReadRemainingText); });
}

// Versions up to 3 are read, including 0 and negatives; a higher one returns false after reading
// only the version. A nonzero flag byte means an empty picture with no bytes following; 0 means
// one bitmap follows.
template <class ReadText>
bool TbsSkinData::ReadSkinStream(TStream& s, ReadText&& readText) {
  std::int32_t version = ReadInt32(s);
  if (version > 3) return false;
  for (TBitmap* bmp : {Picture.get(), InactivePicture.get(), MaskPicture.get()}) {
    if (ReadByte(s) != 0)
      *bmp = TBitmap();
    else
      ReadPicture(s, *bmp);
  }
  // Version-2 streams carry two more flagged pictures; they are read and dropped only to keep the
  // stream aligned.
  if (version == 2) {
    for (int i = 0; i < 2; ++i)
      if (ReadByte(s) == 0) {
        TBitmap dropped;
        ReadPicture(s, dropped);
      }
  }
  // A negative count reads no pictures.
  std::int32_t n = ReadInt32(s);
  // One bitmap at a time: a count the data merely claims allocates nothing ahead.
  for (std::int32_t k = 0; k < n; ++k) {
    // Appended before it is read, so a failing read leaves a partial entry that Load's ClearAll
    // removes.
    ActivePictures.push_back(std::make_unique<TBitmap>());
    ReadPicture(s, *ActivePictures.back());
  }
  const std::string text = readText(s);
  // sections views text without copying it, so text must outlive it; both are locals here and the
  // INI is read before return.
  TbsIniSections sections{std::string_view(text)};
  LoadSkinIni(sections);
  return true;
}

// Pairs each FORMINFO key with the field it fills. The Integer defaults are -1 for the two
// background picture indices and 0 for the button offset and border width.
void TbsSkinData::DefineFormInfoKeys(TbsSkinKeys& k) {
  k.Point("lefttoppoint", LeftTopPoint);
  k.Point("righttoppoint", RightTopPoint);
  k.Point("leftbottompoint", LeftBottomPoint);
  k.Point("rightbottompoint", RightBottomPoint);
  k.Rect("clientrect", ClientRect);
  k.Integer("bgpictureindex", BgPictureIndex, -1);
  k.Integer("mdibgpictureindex", MdiBgPictureIndex, -1);
  k.Boolean("leftstretch", LeftStretch);
  k.Boolean("rightstretch", RightStretch);
  k.Boolean("topstretch", TopStretch);
  k.Boolean("bottomstretch", BottomStretch);
  k.Rect("maskrectarea", MaskRectArea);
  k.Point("hittestlefttoppoint", HitTestLeftTopPoint);
  k.Point("hittestrighttoppoint", HitTestRightTopPoint);
  k.Point("hittestleftbottompoint", HitTestLeftBottomPoint);
  k.Point("hittestrightbottompoint", HitTestRightBottomPoint);
  k.Rect("buttonsrect", ButtonsRect);
  k.Rect("captionrect", CaptionRect);
  k.Integer("buttonsoffset", ButtonsOffset, 0);
  k.Boolean("buttonsinleft", ButtonsInLeft);
  k.Boolean("mainmenupopupup", MainMenuPopupUp);
  k.Integer("borderwidth", BorderWidth, 0);
  k.Boolean("autorenderinginactiveimage", AutoRenderingInactiveImage);
  k.Effect("inactiveeffect", InactiveEffect);
}

// Must run after the FORMINFO keys are read, since it compares the fields with each other.
void TbsSkinData::NormaliseFormInfo() {
  if (!MaskPictureName.empty()) {
    // With a mask, a mask area under 1 pixel wide or high becomes the client rect; otherwise it is
    // widened to cover the client rect.
    if (MaskRectArea.Width() < 1 || MaskRectArea.Height() < 1) {
      MaskRectArea = ClientRect;
    } else {
      MaskRectArea.Left = std::min(MaskRectArea.Left, ClientRect.Left);
      MaskRectArea.Top = std::min(MaskRectArea.Top, ClientRect.Top);
      MaskRectArea.Right = std::max(MaskRectArea.Right, ClientRect.Right);
      MaskRectArea.Bottom = std::max(MaskRectArea.Bottom, ClientRect.Bottom);
    }
    auto fill = [](TPoint& hit, const TPoint& corner) {
      // A hit-test point with X or Y equal to 0 counts as unset and takes the matching corner.
      if (hit.X == 0 || hit.Y == 0) hit = corner;
    };
    fill(HitTestLeftTopPoint, LeftTopPoint);
    fill(HitTestRightTopPoint, RightTopPoint);
    fill(HitTestLeftBottomPoint, LeftBottomPoint);
    fill(HitTestRightBottomPoint, RightBottomPoint);
  }
  // Skipped when the bottom-right corner shares an X or Y with the top-left one, such as when both
  // are unset. Otherwise the corners are pulled out to the client rect's edges: ClientRect (4, 20,
  // 96, 80) moves LeftTopPoint (2, 10) to (4, 20).
  if (RightBottomPoint.X != LeftTopPoint.X && RightBottomPoint.Y != LeftTopPoint.Y) {
    LeftTopPoint.X = std::max(LeftTopPoint.X, ClientRect.Left);
    LeftBottomPoint.X = std::max(LeftBottomPoint.X, ClientRect.Left);
    LeftTopPoint.Y = std::max(LeftTopPoint.Y, ClientRect.Top);
    RightTopPoint.Y = std::max(RightTopPoint.Y, ClientRect.Top);
    RightTopPoint.X = std::min(RightTopPoint.X, ClientRect.Right);
    RightBottomPoint.X = std::min(RightBottomPoint.X, ClientRect.Right);
    LeftBottomPoint.Y = std::min(LeftBottomPoint.Y, ClientRect.Bottom);
    RightBottomPoint.Y = std::min(RightBottomPoint.Y, ClientRect.Bottom);
  }
}

namespace {
// "name:kind" split at the first ":"; no ":" gives an empty name and kind.
void SplitEntry(const std::string& entry, std::string& name, std::string& kind) {
  // "caption:label" gives name "caption" and kind "label"; "a:b:c" gives "a" and "b:c".
  auto colon = entry.find(':');
  if (colon == std::string::npos) {
    name.clear();
    kind.clear();
  } else {
    name = entry.substr(0, colon);
    kind = entry.substr(colon + 1);
  }
}
}  // namespace

void TbsSkinData::LoadSkinIni(const TMemIniFile& ini) {
  TbsIniSections sections(ini);
  LoadSkinIni(sections);
}

// Every description reads its section through one pass over the text; the effect is that of each
// description's LoadFromIni on the INI file.
void TbsSkinData::LoadSkinIni(TbsIniSections& sections) {
  // Missing keys read as "", so values from an earlier skin never carry over.
  TbsIniKeyReader& version = sections.Section("VERSION");
  SkinName = version.ReadString("skinname", "");
  SkinAuthor = version.ReadString("skinauthor", "");
  AuthorEmail = version.ReadString("authoremail", "");
  AuthorUrl = version.ReadString("authorurl", "");
  SkinComments = version.ReadString("skincomments", "");

  TbsIniKeyReader& pictures = sections.Section("PICTURES");
  PictureName = pictures.ReadString("picture", "");
  InactivePictureName = pictures.ReadString("inactivepicture", "");
  MaskPictureName = pictures.ReadString("mask", "");
  // Cleared again because this overload can run without Load; each numbered entry is stored under
  // its number.
  ActivePictureNames.clear();
  for (const auto& [k, value] : pictures.NumberedKeys(pictures.ReadInteger("activepicturescount", 0)))
    ActivePictureNames.emplace(k, *value);

  DefineFormInfoKeys(sections.Section("FORMINFO"));
  NormaliseFormInfo();

  PopupWindow.DefineKeys(sections.Section("POPUPWINDOW"));
  HintWindow.DefineKeys(sections.Section("HINTWINDOW"));

  std::string name, kind;
  TbsIniKeyReader& objects = sections.Section("SKINOBJECTS");
  // Each entry's name is also the section holding that object's keys.
  for (const auto& entry : objects.NumberedKeys(objects.ReadInteger("count", 0))) {
    SplitEntry(*entry.second, name, kind);
    // Entries whose kind creates nothing are skipped, so a list index need not equal the entry
    // number; GetIndexByName searches by IDName instead.
    if (auto obj = bsCreateSkinObject(kind, name)) {
      SkinObjects.push_back(std::move(obj));
      SkinObjects.back()->DefineKeys(sections.Section(name));
    }
  }
  TbsIniKeyReader& controls = sections.Section("SKINCONTROLS");
  // Same as the objects above, through bsCreateSkinControl and SkinControls.
  for (const auto& entry : controls.NumberedKeys(controls.ReadInteger("count", 0))) {
    SplitEntry(*entry.second, name, kind);
    if (auto ctrl = bsCreateSkinControl(kind, name)) {
      SkinControls.push_back(std::move(ctrl));
      SkinControls.back()->DefineKeys(sections.Section(name));
    }
  }
}
