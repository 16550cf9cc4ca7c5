/*
 * Reads skins in three forms (a skin INI, a bare zlib stream, or a file with an 8-byte version and
 * size header), inflates them and splits the stream into its pictures and INI text, then serves
 * four commands on that. RunSkinTool picks the command from the exact argument count. Info, unpack
 * and sheet each run LoadSkinSource, Inflate and SplitSkinStream in that order; pack compresses an
 * INI and writes it. Any exception from a command is caught in RunSkinTool and becomes one error
 * line and status 1; a wrong command line gives the usage text and status 2.
 */
#include "SkinTool.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <typeinfo>

#include "IniFiles.h"

namespace {

// SplitSkinStream rejects any stream version above this, and pack writes it into the header of a
// non-raw file.
constexpr int kNewestStreamVersion = 3;

// Each byte goes through unsigned char first because std::tolower is undefined for negative char
// values.
std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Case-insensitive, so "SKIN.Ini" counts; a path shorter than four characters never does.
bool EndsWithIni(const std::string& path) {
  return path.size() >= 4 && Lower(path.substr(path.size() - 4)) == ".ini";
}

// An empty file gives an empty vector and skips ReadBuffer.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  TFileStream f(path, fmOpenRead);
  std::vector<std::uint8_t> bytes(std::size_t(f.Size()));
  if (!bytes.empty()) f.ReadBuffer(bytes.data(), std::int64_t(bytes.size()));
  return bytes;
}

// A zlib header: deflate method, a window the format allows, and the check bits.
bool LooksLikeZlib(const std::vector<std::uint8_t>& b) {
  // Checks the first two bytes: method 8 (deflate) in the low nibble, a window field of at most 7,
  // and the two bytes read big-endian divisible by 31. Example: 0x78 0x9C gives 0x789C = 30876 =
  // 31 × 996, so it passes.
  return b.size() >= 2 && (b[0] & 0x0F) == 8 && (b[0] >> 4) <= 7 && ((b[0] << 8) | b[1]) % 31 == 0;
}

// Little-endian: bytes 03 00 00 00 give 3.
std::int32_t ReadInt32(TStream& s) {
  std::uint8_t b[4];
  s.ReadBuffer(b, 4);
  return std::int32_t(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                      std::uint32_t(b[3]) << 24);
}

// The byte order matches ReadInt32, so pack's header reads back the same value.
void WriteInt32(TStream& s, std::int32_t v) {
  std::uint32_t u = std::uint32_t(v);
  std::uint8_t b[4] = {std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16), std::uint8_t(u >> 24)};
  s.WriteBuffer(b, 4);
}

// A nonzero flag byte means no picture follows and nothing more is read; a zero flag means a
// bitmap comes next in the stream.
std::unique_ptr<TBitmap> ReadFlaggedPicture(TStream& s) {
  std::uint8_t flag = 0;
  s.ReadBuffer(&flag, 1);
  if (flag != 0) return nullptr;
  auto bmp = std::make_unique<TBitmap>();
  bmp->LoadFromStream(s);
  return bmp;
}

// Rewound to 0 so the caller reads the stream from its start.
TMemoryStream Inflate(const TbsCompressedStoredSkin& stored) {
  TMemoryStream raw;
  stored.DecompressToStream(raw);
  raw.SetPosition(0);
  return raw;
}

// Null and empty bitmaps both print as "none"; otherwise "W x H", e.g. "120 x 40".
std::string SizeText(const TBitmap* bmp) {
  if (!bmp || bmp->Empty()) return "none";
  return std::to_string(bmp->Width()) + " x " + std::to_string(bmp->Height());
}

// The [SKINOBJECTS] / [SKINCONTROLS] kind word of a loaded description, found by its class.
template <class T, class Create>
std::string KindOf(const T& desc, const std::vector<std::string>& kinds, Create create) {
  // Creates a blank description of each kind and compares dynamic types; the first kind whose
  // class matches wins, and no match gives "?".
  for (const std::string& kind : kinds) {
    auto probe = create(kind, std::string());
    if (probe && typeid(*probe) == typeid(desc)) return kind;
  }
  return "?";
}

// A picture name from [PICTURES] used as a file name in the output folder: a plain name only.
std::string SafeOutputName(const std::string& name) {
  // Empty, ".", "..", or any name holding a slash, backslash or NUL would leave the output folder
  // or name no file, so these throw instead of being written.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
    throw ESkinToolError("picture name '" + name + "' is not a plain file name; refusing to write it");
  return name;
}

void Info(const std::string& path, std::ostream& out) {
  // Info reads the stream twice: SplitSkinStream for the raw parts and sizes, then the engine for
  // names and descriptions.
  TbsCompressedStoredSkin stored(nullptr);
  LoadSkinSource(path, stored);
  TMemoryStream raw = Inflate(stored);
  TSkinStreamParts parts = SplitSkinStream(raw);

  TbsSkinData data(nullptr);
  // SplitSkinStream leaves the position at the end, so the engine needs the stream rewound first.
  raw.SetPosition(0);
  data.LoadFromSkinStream(raw);

  out << "compressed size: " << stored.CompressedData().Bytes().size() << " bytes\n";
  out << "stream size: " << raw.Bytes().size() << " bytes\n";
  out << "stream version: " << parts.Version << "\n";
  out << "picture: " << (data.PictureName.empty() ? "-" : data.PictureName) << ", "
      << SizeText(parts.Picture.get()) << "\n";
  out << "inactive picture: " << (data.InactivePictureName.empty() ? "-" : data.InactivePictureName)
      << ", " << SizeText(parts.InactivePicture.get()) << "\n";
  out << "mask: " << (data.MaskPictureName.empty() ? "-" : data.MaskPictureName) << ", "
      << SizeText(parts.MaskPicture.get()) << "\n";
  out << "active pictures: " << parts.ActivePictures.size() << "\n";
  for (std::size_t i = 0; i < parts.ActivePictures.size(); ++i) {
    std::string name = data.ActivePictureName(int(i));
    out << "  " << i << " " << (name.empty() ? "-" : name) << ", " << SizeText(parts.ActivePictures[i].get())
        << "\n";
  }
  out << "INI text: " << parts.IniText.size() << " bytes\n";
  out << "[VERSION]\n";
  out << "  skinname=" << data.SkinName << "\n";
  out << "  skinauthor=" << data.SkinAuthor << "\n";
  out << "  authoremail=" << data.AuthorEmail << "\n";
  out << "  authorurl=" << data.AuthorUrl << "\n";
  out << "  skincomments=" << data.SkinComments << "\n";

  // The INI text is parsed once more to read the counts it lists, which can exceed what the engine
  // loaded.
  TMemIniFile ini;
  TStringList lines;
  lines.SetText(parts.IniText);
  ini.SetStrings(lines);
  const int listedObjects = ini.ReadInteger("SKINOBJECTS", "count", 0);
  const int listedControls = ini.ReadInteger("SKINCONTROLS", "count", 0);

  out << "skin objects: " << data.SkinObjects.size();
  // The gap counts entries the engine skipped. Example: count=12 with 10 objects loaded prints "(2
  // listed entries of unknown kind left out)".
  if (listedObjects > int(data.SkinObjects.size()))
    out << " (" << listedObjects - int(data.SkinObjects.size()) << " listed entries of unknown kind left out)";
  out << "\n";
  for (std::size_t i = 0; i < data.SkinObjects.size(); ++i) {
    const auto& o = *data.SkinObjects[i];
    out << "  " << i << " " << o.IDName << ": " << KindOf(o, bsSkinObjectKinds(), bsCreateSkinObject) << "\n";
  }
  out << "control descriptions: " << data.SkinControls.size();
  if (listedControls > int(data.SkinControls.size()))
    out << " (" << listedControls - int(data.SkinControls.size()) << " listed entries of unknown kind left out)";
  out << "\n";
  for (std::size_t i = 0; i < data.SkinControls.size(); ++i) {
    const auto& c = *data.SkinControls[i];
    out << "  " << i << " " << c.IDName << ": " << KindOf(c, bsSkinControlKinds(), bsCreateSkinControl) << "\n";
  }
}

// Without --raw the file gets an 8-byte header (version 3, then the compressed length) before the
// zlib bytes; with --raw only the zlib stream is written, which LoadSkinSource recognizes by its
// header.
void Pack(const std::string& iniPath, const std::string& outPath, bool raw, std::ostream& out) {
  TbsCompressedStoredSkin stored(nullptr);
  if (!std::filesystem::is_regular_file(iniPath)) throw EFOpenError("Cannot open file \"" + iniPath + "\"");
  stored.PackFromIniFile(iniPath);
  if (stored.IsEmpty())
    throw ESkinToolError("'" + iniPath +
                         "' is not a skin INI: it needs [VERSION], [PICTURES], [FORMINFO], [SKINOBJECTS] "
                         "and [SKINCONTROLS], each with at least one key");
  const auto& bytes = stored.CompressedData().Bytes();
  // The output is created only after packing succeeded, so a bad INI leaves no file behind.
  TFileStream f(outPath, fmCreate);
  if (!raw) {
    WriteInt32(f, kNewestStreamVersion);
    WriteInt32(f, std::int32_t(bytes.size()));
  }
  f.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
  out << "packed " << iniPath << " into " << outPath << " (" << bytes.size() << " compressed bytes"
      << (raw ? ", bare stream" : "") << ")\n";
}

void Unpack(const std::string& path, const std::string& dir, std::ostream& out) {
  TbsCompressedStoredSkin stored(nullptr);
  LoadSkinSource(path, stored);
  TMemoryStream raw = Inflate(stored);
  TSkinStreamParts parts = SplitSkinStream(raw);

  TMemIniFile ini;
  TStringList lines;
  lines.SetText(parts.IniText);
  ini.SetStrings(lines);

  // Every name is checked before anything is written.
  struct Item {
    const TBitmap* bmp;
    std::string name;
  };
  std::vector<Item> items;
  // Absent pictures are skipped. The file name is the [PICTURES] value for the key, or the
  // fallback when that is empty, and SafeOutputName throws here, before any file is written.
  auto named = [&](const TBitmap* bmp, const std::string& key, const std::string& fallback) {
    if (!bmp) return;
    std::string name = ini.ReadString("PICTURES", key, "");
    items.push_back({bmp, SafeOutputName(name.empty() ? fallback : name)});
  };
  named(parts.Picture.get(), "picture", "picture.bmp");
  named(parts.InactivePicture.get(), "inactivepicture", "inactivepicture.bmp");
  named(parts.MaskPicture.get(), "mask", "mask.bmp");
  for (std::size_t i = 0; i < parts.ActivePictures.size(); ++i)
    named(parts.ActivePictures[i].get(), std::to_string(i), "active" + std::to_string(i) + ".bmp");
  // Names equal apart from case throw, since on a case-insensitive file system one picture would
  // overwrite the other; the folder is not created yet.
  for (std::size_t i = 0; i < items.size(); ++i)
    for (std::size_t j = i + 1; j < items.size(); ++j)
      if (Lower(items[i].name) == Lower(items[j].name) && items[i].bmp != items[j].bmp)
        throw ESkinToolError("two pictures are named '" + items[i].name + "'");

  std::filesystem::create_directories(dir);
  // Appending an empty component leaves a trailing separator, so "out" becomes "out/" and names
  // can be joined with +.
  const std::string base = (std::filesystem::path(dir) / "").string();
  for (const Item& it : items) it.bmp->SaveToFile(base + it.name);
  {
    TFileStream f(base + "SKIN.INI", fmCreate);
    f.WriteBuffer(parts.IniText.data(), std::int64_t(parts.IniText.size()));
  }
  out << "unpacked " << items.size() << " pictures and SKIN.INI into " << dir << "\n";
}

void Sheet(const std::string& path, const std::string& pngPath, int scale, std::ostream& out) {
  TbsCompressedStoredSkin stored(nullptr);
  LoadSkinSource(path, stored);
  TMemoryStream raw = Inflate(stored);
  TSkinStreamParts parts = SplitSkinStream(raw);
  TMemIniFile ini;
  TStringList lines;
  lines.SetText(parts.IniText);
  ini.SetStrings(lines);

  struct Item {
    const TBitmap* bmp;
    std::string label;
  };
  std::vector<Item> items;
  // Unlike unpack, empty bitmaps are also left out here. The label reads e.g. "picture frame.bmp
  // 120 x 40", where the middle word is the [PICTURES] value and may be empty.
  auto add = [&](const TBitmap* bmp, const std::string& key, const std::string& what) {
    if (!bmp || bmp->Empty()) return;
    std::string name = ini.ReadString("PICTURES", key, "");
    items.push_back({bmp, what + " " + name + "  " + SizeText(bmp)});
  };
  add(parts.Picture.get(), "picture", "picture");
  add(parts.InactivePicture.get(), "inactivepicture", "inactive");
  add(parts.MaskPicture.get(), "mask", "mask");
  for (std::size_t i = 0; i < parts.ActivePictures.size(); ++i)
    add(parts.ActivePictures[i].get(), std::to_string(i), std::to_string(i));
  // A sheet with no cells would be an image only padding wide and high, so it throws instead.
  if (items.empty()) throw ESkinToolError("the skin holds no pictures");

  // Rows of pictures, left to right, wrapped at a fixed width; each cell is as wide as its
  // picture or its label.
  const int pad = 16, labelH = 22;
  QFont font;
  font.setPixelSize(13);
  const QFontMetrics metrics(font);
  // A cell is as wide as the scaled picture or the label plus 4, whichever is larger. Example: a
  // 50-pixel picture at scale 3 is 150, against a 120-pixel label giving 124, so the cell is 150.
  auto cellWidth = [&](const Item& it) {
    return std::max(it.bmp->Width() * scale,
                    metrics.horizontalAdvance(QString::fromLatin1(it.label.c_str())) + 4);
  };
  int maxW = 0;
  for (const Item& it : items) maxW = std::max(maxW, cellWidth(it));
  // The widest cell sets the limit if it exceeds 1400, so every cell fits in a row on its own.
  const int limit = std::max(maxW, 1400);
  std::vector<QPoint> at;
  int x = pad, y = pad, rowH = 0, width = 0;
  for (const Item& it : items) {
    int w = cellWidth(it), h = it.bmp->Height() * scale + labelH;
    // A row wraps only if it already holds a cell (x > pad), so an oversized cell never leaves an
    // empty row. Example: limit 1400, x = 1200, w = 300: 1500 > 1400, so the cell starts a new row
    // at y + rowH + 16.
    if (x > pad && x + w > limit) {
      x = pad;
      y += rowH + pad;
      rowH = 0;
    }
    at.push_back(QPoint(x, y));
    width = std::max(width, x + w + pad);
    rowH = std::max(rowH, h);
    x += w + pad;
  }
  // The last row's height was never added to y, so it is added here.
  const int height = y + rowH + pad;
  QImage sheet(width, height, QImage::Format_RGB32);
  sheet.fill(QColor(96, 100, 106));
  QPainter p(&sheet);
  // Smoothing is off so scaled pixels stay as sharp blocks, matching the FastTransformation
  // scaling below.
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.setFont(font);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TBitmap& bmp = *items[i].bmp;
    QImage img = bmp.ToQImage().convertToFormat(QImage::Format_RGB32);
    img = img.scaled(bmp.Width() * scale, bmp.Height() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    p.setPen(QColor(236, 238, 241));
    // The text box reaches 400 pixels past the picture so a label wider than a small picture is
    // not cut off.
    p.drawText(QRect(at[i].x(), at[i].y(), img.width() + 400, labelH - 4), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromLatin1(items[i].label.c_str()));
    p.drawImage(at[i].x(), at[i].y() + labelH, img);
  }
  p.end();
  // A failed save is reported as a file that could not be created.
  if (!sheet.save(QString::fromLocal8Bit(pngPath.c_str()), "PNG"))
    throw EFOpenError("Cannot create file \"" + pngPath + "\"");
  out << "wrote " << pngPath << " (" << width << " x " << height << ", " << items.size() << " pictures at "
      << scale << "x)\n";
}

const char* kUsage =
    "usage: skintool info FILE\n"
    "       skintool pack [--raw] SKIN.INI OUT\n"
    "       skintool unpack FILE DIR\n"
    "       skintool sheet FILE OUT.png [--scale N]\n"
    "FILE: a compressed skin file, a stored skin (zlib stream) or a skin INI.\n";

}  // namespace

// The forms are tried in order: a path ending in .ini is packed from the INI; otherwise the file
// is read, and bytes with a zlib header are taken as a bare stream; anything else must be a
// headered file.
void LoadSkinSource(const std::string& path, TbsCompressedStoredSkin& stored) {
  if (EndsWithIni(path)) {
    if (!std::filesystem::is_regular_file(path)) throw EFOpenError("Cannot open file \"" + path + "\"");
    stored.PackFromIniFile(path);
    if (stored.IsEmpty())
      throw ESkinToolError("'" + path + "' is not a skin INI: it needs [VERSION], [PICTURES], [FORMINFO], "
                           "[SKINOBJECTS] and [SKINCONTROLS], each with at least one key");
    return;
  }
  std::vector<std::uint8_t> bytes = ReadWholeFile(path);
  if (LooksLikeZlib(bytes)) {
    stored.SetData(bytes.data(), bytes.size());
    return;
  }
  // Eight bytes is the header alone (version and length), so anything shorter cannot be a headered
  // file.
  if (bytes.size() < 8) throw ESkinToolError("'" + path + "' is not a stored skin: too short");
  stored.LoadFromCompressedFile(path);
  if (stored.IsEmpty())
    throw ESkinToolError("'" + path + "' is not a stored skin: its version is above 3 or it holds no data");
}

// Layout: int32 version, three flagged pictures, int32 count, that many unflagged bitmaps, then
// the INI text to the end. The function rewinds first and leaves the position at the end.
TSkinStreamParts SplitSkinStream(TStream& s) {
  TSkinStreamParts parts;
  s.SetPosition(0);
  parts.Version = ReadInt32(s);
  if (parts.Version > kNewestStreamVersion)
    throw ESkinToolError("stream version " + std::to_string(parts.Version) + " is newer than this program reads (" +
                         std::to_string(kNewestStreamVersion) + ")");
  parts.Picture = ReadFlaggedPicture(s);
  parts.InactivePicture = ReadFlaggedPicture(s);
  parts.MaskPicture = ReadFlaggedPicture(s);
  if (parts.Version == 2) {
    // Version-2 streams hold two more flagged pictures; they are read and dropped so the count
    // that follows is read from the right place.
    ReadFlaggedPicture(s);
    ReadFlaggedPicture(s);
  }
  const std::int32_t n = ReadInt32(s);
  // A count of zero or less reads no active pictures.
  for (std::int32_t i = 0; i < n; ++i) {
    auto bmp = std::make_unique<TBitmap>();
    bmp->LoadFromStream(s);
    parts.ActivePictures.push_back(std::move(bmp));
  }
  // Everything left after the pictures is INI text; a negative remainder is treated as none.
  const std::int64_t rest = s.Size() - s.Position();
  parts.IniText.resize(std::size_t(std::max<std::int64_t>(rest, 0)));
  if (rest > 0) s.ReadBuffer(parts.IniText.data(), rest);
  return parts;
}

// Each command needs its exact argument count; any other line falls through to the usage text and
// status 2.
int RunSkinTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << kUsage;
    return 2;
  }
  const std::string& cmd = args[0];
  try {
    if (cmd == "info" && args.size() == 2) {
      Info(args[1], out);
      return 0;
    }
    if (cmd == "pack" && (args.size() == 3 || (args.size() == 4 && args[1] == "--raw"))) {
      const bool raw = args.size() == 4;
      Pack(args[raw ? 2 : 1], args[raw ? 3 : 2], raw, out);
      return 0;
    }
    if (cmd == "unpack" && args.size() == 3) {
      Unpack(args[1], args[2], out);
      return 0;
    }
    // --scale must be the fourth argument; without it the scale is 3, and values outside 1 to 16
    // are a usage error.
    if (cmd == "sheet" && (args.size() == 3 || (args.size() == 5 && args[3] == "--scale"))) {
      int scale = 3;
      if (args.size() == 5) {
        scale = StrToInt(args[4]);
        if (scale < 1 || scale > 16) {
          err << "skintool: --scale takes 1 to 16\n";
          return 2;
        }
      }
      Sheet(args[1], args[2], scale, out);
      return 0;
    }
  } catch (const std::exception& e) {
    // Every command that gets here has its input at args[1] (args[2] after --raw); the message
    // names that input unless it does so already.
    const std::string message = e.what();
    // With pack --raw the input is args[2], otherwise args[1]. The input is prefixed to the
    // message only when the message does not already name it, so an error that quotes the path is
    // not doubled.
    const std::string& input = args[args.size() > 2 && args[1] == "--raw" ? 2 : 1];
    err << "skintool: ";
    if (message.find(input) == std::string::npos) err << input << ": ";
    err << message << "\n";
    return 1;
  }
  err << kUsage;
  return 2;
}
