// Fuzz target: arbitrary bytes as an inflated stored-skin stream (version, flags, BMP files,
// active pictures, INI text) read by the skin data set; and the same bytes as INI text, read by
// the load's own section pass and by the INI file, which must agree.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bsSkinData.h"

namespace {
// The load reads INI text in its own single pass; it must see every key as the INI file does.
void CompareIniReaders(const std::string& text) {
  TStringList lines;
  lines.SetText(text);
  TMemIniFile ini;
  ini.SetStrings(lines);
  TbsIniSections sections{std::string_view(text)};
  TStringList names, keys;
  ini.ReadSections(names);
  for (const std::string& section : names) {
    ini.ReadSection(section, keys);
    for (const std::string& key : keys)
      if (sections.Section(section).ReadString(key, "\x01") != ini.ReadString(section, key, "\x01"))
        std::abort();
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CompareIniReaders(std::string(reinterpret_cast<const char*>(data), size));
  TMemoryStream stream;
  if (size) stream.WriteBuffer(data, std::int64_t(size));
  stream.SetPosition(0);
  TbsSkinData skin(nullptr);
  try {
    skin.LoadFromSkinStream(stream);
  } catch (const Exception&) {
    // A refused load leaves nothing behind.
    if (!skin.Empty() || !skin.SkinObjects.empty() || !skin.SkinControls.empty() || !skin.ActivePictures.empty() ||
        !skin.Picture->Empty())
      std::abort();
    return 0;
  }
  if (!skin.Empty()) {
    // Every description can be written back.
    TMemIniFile ini;
    for (auto& o : skin.SkinObjects) o->SaveToIni(ini);
    for (auto& c : skin.SkinControls) c->SaveToIni(ini);
    skin.GetIndexByName("caption");
    skin.GetControlIndexByName("memo");
  }
  return 0;
}
