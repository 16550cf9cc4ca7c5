// Fuzz target: arbitrary bytes as a compressed skin file (version, size, zlib stream), read into a
// stored skin and loaded by the skin data set.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "bsSkinData.h"

namespace {
const std::string& ScratchFile() {
  static const std::string path = [] {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/fuzz_compressed_skin." + std::to_string(getpid()) + ".skn";
  }();
  return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    TFileStream f(ScratchFile(), fmCreate);
    if (size) f.WriteBuffer(data, std::int64_t(size));
  }
  TbsCompressedStoredSkin stored(nullptr);
  try {
    stored.LoadFromCompressedFile(ScratchFile());
  } catch (const Exception&) {
    if (!stored.IsEmpty()) std::abort();  // a refused file leaves no data
    return 0;
  }
  TbsSkinData skin(nullptr);
  try {
    skin.LoadCompressedStoredSkin(&stored);
  } catch (const Exception&) {
    if (!skin.Empty() || !skin.SkinControls.empty() || !skin.ActivePictures.empty()) std::abort();
  }
  return 0;
}
