// The skin data set and its sources: the stored skin component (a zlib-compressed skin kept in a
// window's definition), the skin data set that unpacks it into pictures and named descriptions and
// tells every form when its skin changes, and the engine's string table.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "Graphics.h"
#include "Messages.h"
#include "Types.h"
#include "bsDataControls.h"
#include "bsDataObjects.h"
#include "bsSkinZLib.h"


// Messages of the skin engine (synchronous sends; user-message base 1024).
enum : unsigned {
  WM_SKINDATA_BEGINCHANGE = WM_USER + 201,     // 1225: to every form, at the start of a load
  WM_SKINDATA_CHANGED = WM_USER + 202,         // 1226: to every form, after a successful load
  WM_SKINDATA_AFTERCHANGE = WM_USER + 203,     // 1227: directly after WM_SKINDATA_CHANGED
  WM_SKINMENU_CLOSED = WM_USER + 204,          // 1228: a skinned menu closed
  WM_SKINMENU_COMMANDDONE = WM_USER + 205,     // 1229: a menu command ran
  WM_SKINFORM_FITMDICHILD = WM_USER + 206,     // 1230: MDI main form to each child
  WM_SKINFORM_CHILDMAXIMIZED = WM_USER + 207,  // 1231: MDI child to its main form
  WM_SKINFORM_CHILDRESTORED = WM_USER + 208,   // 1232: MDI child to its main form
  WM_SKINDATA_STRINGSCHANGED = WM_USER + 250,  // 1274: to every form, string table assigned
};
// A skin the loader refuses as a whole: data beyond the loader's limits, or a load that runs out
// of memory. The message says what is wrong.
POINTZERO_EXCEPTION(EbsSkinDataError, Exception);

// Inflated skin INI text longer than this is refused. A real skin's text is tens of kilobytes;
// the limit also bounds the time a refusal takes, since the text must be inflated to be measured.
constexpr std::int64_t bsMaxSkinIniText = std::int64_t(16) << 20;

// lParam of the skin-data broadcasts (wParam is the data set itself).
constexpr LPARAM bsSkinDataBroadcastLParam = 1000;

// ---- stored skin --------------------------------------------------------------------------------
//
// CompressedData holds one zlib stream. Inflated it is the stored-skin stream, little-endian:
//   int32 version (up to 3 is read; the packer writes 3)
//   3 x (uint8 empty flag, then a BMP file when the flag is 0): main, inactive, mask picture
//   version 2 only: 2 x (uint8 flag + optional BMP file), read and dropped
//   int32 n, then n BMP files back to back (active pictures 0 .. n-1)
//   the skin INI text: every remaining byte, lines ended by CR LF
// A BMP file is framed only by its own headers.
//
// A compressed skin file is: int32 version (<= 3), int32 size, then size bytes of zlib stream.
class TbsCompressedStoredSkin : public TComponent {
 public:
  explicit TbsCompressedStoredSkin(TComponent* owner);
  ~TbsCompressedStoredSkin() override;

  // Name of the binary property that carries CompressedData in a window's definition.
  static constexpr const char* kDataPropertyName = "CompressedData";

  // File-name part of the skin INI file the data was packed from. Setting it only stores the
  // text (there is no design state that would pack the file).
  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& name) { fileName_ = name; }
  // File-name part of the compressed skin file the data was read from; setting only stores it.
  const std::string& CompressedFileName() const { return compressedFileName_; }
  void SetCompressedFileName(const std::string& name) { compressedFileName_ = name; }
  std::string Description;  // free text, stored with the component

  // The complete zlib stream.
  TMemoryStream& CompressedData() { return data_; }
  const TMemoryStream& CompressedData() const { return data_; }
  bool IsEmpty() const { return data_.Bytes().empty(); }

  // Inflates all of CompressedData (from its start), 4,096 bytes at a time, and appends the
  // result to target. Data that ends early gives a shorter result; damaged data raises
  // EDecompressionError.
  void DecompressToStream(TStream& target) const;

  // Builds CompressedData (level 9) from a skin INI file and the bitmap files it names in
  // [PICTURES] (looked up in the INI file's folder). An INI without [VERSION], [PICTURES],
  // [FORMINFO], [SKINOBJECTS] and [SKINCONTROLS] (each with a key) leaves the data as it was.
  // A picture file that cannot be opened raises the platform's file error; a file that is not a
  // bitmap raises EInvalidGraphic; CompressedData is then left as it was.
  void PackFromIniFile(const std::string& path);

  // Fills CompressedData from a compressed skin file. A version above 3, or a size of 0, leaves
  // it empty; a negative size or a file shorter than its size field says raises EReadError (and
  // leaves it empty).
  void LoadFromCompressedFile(const std::string& path);

  // The persisted binary property: read replaces CompressedData with every byte from the
  // stream's position to its end; write copies CompressedData out whole.
  void ReadData(TStream& stream);
  void WriteData(TStream& stream) const;
  // Replaces CompressedData with the given bytes (embedded definitions).
  void SetData(const void* bytes, std::size_t count);

 private:
  std::string fileName_;
  std::string compressedFileName_;
  TMemoryStream data_;
};

// ---- string table -------------------------------------------------------------------------------

class TbsResourceStrData : public TComponent {
 public:
  explicit TbsResourceStrData(TComponent* owner);  // filled with the 115 default lines
  // Lines "NAME=text".
  const TStringList& ResStrings() const { return resStrings_; }
  void SetResStrings(const TStringList& lines) { resStrings_ = lines; }
  int CharSet = DEFAULT_CHARSET;
  // Text after the first "=" of the first line whose name (before that "=") equals name,
  // ignoring case; empty when there is none.
  std::string GetResStr(const std::string& name) const;

 private:
  TStringList resStrings_;
};

// ---- skin data set ------------------------------------------------------------------------------

class TbsSkinData : public TComponent {
 public:
  explicit TbsSkinData(TComponent* owner);
  ~TbsSkinData() override;  // frees everything; sends no message

  // Allows morphing animations of the objects and controls that ask for them.
  bool EnableSkinEffects = true;

  // Assigning a stored skin loads it at once (LoadCompressedStoredSkin); assigning nullptr only
  // drops the reference. The reference is dropped when that component is destroyed.
  TbsCompressedStoredSkin* CompressedStoredSkin() const { return storedSkin_; }
  void SetCompressedStoredSkin(TbsCompressedStoredSkin* skin);
  // Assigning broadcasts WM_SKINDATA_STRINGSCHANGED.
  TbsResourceStrData* ResourceStrData() const { return resourceStrData_; }
  void SetResourceStrData(TbsResourceStrData* data);

  // Loads the skin held by skin: nothing at all when it is nullptr or empty. Otherwise Empty
  // becomes true, WM_SKINDATA_BEGINCHANGE goes to every form, everything is cleared and the
  // stream is read. A stream version above 3 ends the load quietly (the set stays empty).
  // Success: Empty becomes false, then WM_SKINDATA_CHANGED and WM_SKINDATA_AFTERCHANGE go out.
  // Damaged data (zlib, bitmap, a malformed point or rect) raises the error out of the load; the
  // set is then cleared, stays empty and no change message follows. The stream is read as it
  // inflates: INI text longer than bsMaxSkinIniText raises EbsSkinDataError without being held,
  // and running out of memory raises EbsSkinDataError too (every error is an Exception).
  void LoadCompressedStoredSkin(TbsCompressedStoredSkin* skin);
  // The same protocol over an already inflated stored-skin stream, read from its position.
  void LoadFromSkinStream(TStream& stream);

  // Frees all descriptions and active pictures, empties the picture names and the three
  // pictures, resets the popup and hint window picture indexes to -1 and sets Empty.
  void ClearAll();

  // Index of the first skin object / control description whose IDName equals name exactly
  // (case-sensitive); -1 when none. Check the description's class before using it.
  int GetIndexByName(const std::string& name) const;
  int GetControlIndexByName(const std::string& name) const;

  // True while no skin is loaded and during a load.
  bool Empty() const { return empty_; }

  // Pictures ([PICTURES]); empty bitmaps when absent.
  std::unique_ptr<TBitmap> Picture;
  std::unique_ptr<TBitmap> InactivePicture;
  std::unique_ptr<TBitmap> MaskPicture;
  // Picture index k of any description means ActivePictures[k].
  std::vector<std::unique_ptr<TBitmap>> ActivePictures;
  // ActivePictures[index], or nullptr for -1 and indexes past the end.
  TBitmap* ActivePicture(int index) const;
  std::string PictureName, InactivePictureName, MaskPictureName;
  // Names of the active pictures by index: the numbered keys of [PICTURES] below its
  // activepicturescount. Only the names present are kept, so a claimed count costs nothing.
  std::map<int, std::string> ActivePictureNames;
  // The name of active picture index; empty when [PICTURES] names none.
  std::string ActivePictureName(int index) const;

  // [VERSION], informational.
  std::string SkinName, SkinAuthor, AuthorEmail, AuthorUrl, SkinComments;

  // [FORMINFO] (normalised after reading).
  TPoint LeftTopPoint, RightTopPoint, LeftBottomPoint, RightBottomPoint;
  TRect ClientRect;
  int BgPictureIndex = -1;
  int MdiBgPictureIndex = -1;
  bool LeftStretch = false, RightStretch = false, TopStretch = false, BottomStretch = false;
  TRect MaskRectArea;
  TPoint HitTestLeftTopPoint, HitTestRightTopPoint, HitTestLeftBottomPoint, HitTestRightBottomPoint;
  TRect ButtonsRect;
  TRect CaptionRect;
  int ButtonsOffset = 0;
  bool ButtonsInLeft = false;
  bool MainMenuPopupUp = false;
  int BorderWidth = 0;
  bool AutoRenderingInactiveImage = false;
  TbsInactiveEffect InactiveEffect = ieBrightness;

  TbsDataSkinPopupWindow PopupWindow;
  TbsDataSkinHintWindow HintWindow;
  // Descriptions in [SKINOBJECTS] / [SKINCONTROLS] order; kinds not known are left out.
  std::vector<std::unique_ptr<TbsDataSkinObject>> SkinObjects;
  std::vector<std::unique_ptr<TbsDataSkinControl>> SkinControls;

  // Reads everything the skin INI holds (metadata, picture names, [FORMINFO], the popup and hint
  // windows, the two lists) into the set, without touching the pictures and without messages.
  void LoadSkinIni(const TMemIniFile& ini);
  void LoadSkinIni(TbsIniSections& sections);
  // Walks the [FORMINFO] keys (for reading and for writing the section back).
  void DefineFormInfoKeys(TbsSkinKeys& keys);

  void Notification(TComponent* component, TOperation operation) override;

 private:
  template <class Fill>
  void Load(Fill&& fill);
  // false: version above 3. readText gives the INI text: every remaining byte of the stream.
  template <class ReadText>
  bool ReadSkinStream(TStream& stream, ReadText&& readText);
  void NormaliseFormInfo();
  void Broadcast(unsigned msg);

  bool empty_ = true;
  TbsCompressedStoredSkin* storedSkin_ = nullptr;
  TbsResourceStrData* resourceStrData_ = nullptr;
};
