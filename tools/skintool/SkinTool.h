// The skin tool: inspects, packs and unpacks stored skins, and draws a contact sheet of a
// skin's pictures. The program `skintool` is a thin entry around RunSkinTool; tests call it
// directly.
//
//   skintool info FILE                  stream version, pictures, [VERSION], objects, controls
//   skintool pack [--raw] SKIN.INI OUT  a skin INI and its bitmaps into a compressed skin file
//                                       (--raw: only the zlib stream, as a window stores it)
//   skintool unpack FILE DIR            back to the INI text and its bitmaps
//   skintool sheet FILE OUT.png [--scale N]
//                                       every picture, scaled up, on one PNG
//
// FILE is a compressed skin file, a bare stored skin (the zlib stream), or a skin INI (packed
// in memory first). Errors go to err with a nonzero result: 1 for a failure, 2 for a wrong
// command line.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "bsSkinData.h"

// Input that is not what the command needs (not a stored skin, a newer stream version, a
// picture name that would leave the output folder).
POINTZERO_EXCEPTION(ESkinToolError, Exception);

int RunSkinTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Fills stored from FILE as described above. Raises the platform's errors for files that
// cannot be read, and ESkinToolError when the bytes are not a stored skin.
void LoadSkinSource(const std::string& path, TbsCompressedStoredSkin& stored);

// A stored-skin stream taken apart: its version, pictures (as read by TBitmap), the names the
// INI gives them, and the INI text byte for byte.
struct TSkinStreamParts {
  int Version = 0;
  std::unique_ptr<TBitmap> Picture, InactivePicture, MaskPicture;  // null when absent
  std::vector<std::unique_ptr<TBitmap>> ActivePictures;
  std::string IniText;
};
// Reads an inflated stored-skin stream from its start. A version above 3 raises
// ESkinToolError; a damaged stream raises the bitmap or stream error.
TSkinStreamParts SplitSkinStream(TStream& stream);
