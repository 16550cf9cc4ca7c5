// Fuzz target: arbitrary bytes as an inflated stored-skin stream (version, flags, BMP files,
// active pictures, INI text) read by the skin data set.
#include <cstdint>
#include <cstdlib>

#include "bsSkinData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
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
