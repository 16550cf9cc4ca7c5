// Loading a stored skin the size of the product's (seven pictures, about 28 KB of INI text, about
// 230 KB inflated) into a skin data set, against zlib alone inflating the same compressed bytes;
// and skins with 1, 10 and 100 times the product skin's descriptions, each against zlib alone
// over its own bytes. Time per description (items_per_second) must stay flat across the three.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "Graphics.h"
#include "bsSkinData.h"

namespace {

namespace fs = std::filesystem;

// The product's skin when the source tree has it; otherwise a stand-in of the same shape.
std::string SkinIniPath() {
  fs::path product = fs::path(__FILE__).parent_path().parent_path() / "assets" / "skin" / "SKIN.INI";
  if (fs::exists(product)) return product.string();

  fs::path dir = fs::temp_directory_path() / "bench_skinload";
  fs::create_directories(dir);
  const struct {
    const char* name;
    int w, h;
  } pictures[] = {{"main.bmp", 160, 145}, {"pw.bmp", 99, 63},        {"menuitems.bmp", 49, 128},
                  {"active.bmp", 75, 106}, {"controls.bmp", 381, 400}, {"grids.bmp", 27, 40},
                  {"hw.bmp", 29, 15}};
  for (const auto& p : pictures) {
    TBitmap b;
    b.SetPixelFormat(pf8bit);
    b.SetSize(p.w, p.h);
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) b.ScanLine(y)[x] = std::uint8_t((x * 7 + y * 13) % 251);
    b.SaveToFile((dir / p.name).string());
  }
  std::string ini =
      "[VERSION]\nskinname=stand-in\n[PICTURES]\npicture=main.bmp\nactivepicturescount=6\n0=pw.bmp\n"
      "1=menuitems.bmp\n2=active.bmp\n3=controls.bmp\n4=grids.bmp\n5=hw.bmp\n"
      "[FORMINFO]\nlefttoppoint=20,64\nrighttoppoint=49,25\nleftbottompoint=5,139\nrightbottompoint=154,139\n"
      "clientrect=5,24,155,140\nborderwidth=4\n[SKINOBJECTS]\ncount=12\n";
  for (int i = 0; i < 12; ++i) ini += std::to_string(i) + "=obj" + std::to_string(i) + ":stdbutton\n";
  ini += "[SKINCONTROLS]\ncount=52\n";
  const auto& kinds = bsSkinControlKinds();
  for (int i = 0; i < 52; ++i)
    ini += std::to_string(i) + "=ctl" + std::to_string(i) + ":" + kinds[std::size_t(i) % kinds.size()] + "\n";
  TMemIniFile sections;
  for (int i = 0; i < 12; ++i) {
    TbsDataSkinStdButton b("obj" + std::to_string(i));
    b.SkinRect = Rect(i, 2, i + 17, 19);
    b.SaveToIni(sections);
  }
  for (int i = 0; i < 52; ++i) {
    auto c = bsCreateSkinControl(kinds[std::size_t(i) % kinds.size()], "ctl" + std::to_string(i));
    c->SkinRect = Rect(i, i, i + 40, i + 20);
    c->SaveToIni(sections);
  }
  TStringList lines;
  sections.GetStrings(lines);
  ini += lines.Text();
  std::ofstream((dir / "SKIN.INI").string(), std::ios::binary) << ini;
  return (dir / "SKIN.INI").string();
}

TbsCompressedStoredSkin& Skin() {
  static TbsCompressedStoredSkin* skin = [] {
    auto* s = new TbsCompressedStoredSkin(nullptr);
    s->PackFromIniFile(SkinIniPath());
    return s;
  }();
  return *skin;
}

std::size_t InflatedSize() {
  static std::size_t n = [] {
    TMemoryStream m;
    Skin().DecompressToStream(m);
    return m.Bytes().size();
  }();
  return n;
}

void BM_LoadStoredSkin(benchmark::State& state) {
  TbsSkinData data(nullptr);
  for (auto _ : state) {
    data.LoadCompressedStoredSkin(&Skin());
    benchmark::DoNotOptimize(data.SkinControls.data());
  }
  state.counters["compressed"] = double(Skin().CompressedData().Bytes().size());
  state.counters["inflated"] = double(InflatedSize());
  state.counters["pictures"] = double(data.ActivePictures.size() + 1);
  state.counters["controls"] = double(data.SkinControls.size());
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(InflatedSize()));
}
BENCHMARK(BM_LoadStoredSkin)->Unit(benchmark::kMicrosecond);

// The reference: zlib's inflate over the same bytes into a buffer that is already large enough.
void BM_ZlibInflateOnly(benchmark::State& state) {
  const auto& z = Skin().CompressedData().Bytes();
  std::vector<std::uint8_t> out(InflatedSize());
  for (auto _ : state) {
    uLongf n = uLongf(out.size());
    if (uncompress(out.data(), &n, z.data(), uLong(z.size())) != Z_OK || n != out.size())
      state.SkipWithError("inflate failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(InflatedSize()));
}
BENCHMARK(BM_ZlibInflateOnly)->Unit(benchmark::kMicrosecond);

// The skin with every description of [SKINOBJECTS] and [SKINCONTROLS] repeated factor times, each
// copy under its own name with its own copy of the section; the pictures stay as they are.
struct ScaledSkin {
  TbsCompressedStoredSkin skin{nullptr};
  std::size_t inflated = 0;
  int descriptions = 0;
};

const ScaledSkin& Scaled(int factor) {
  static std::map<int, std::unique_ptr<ScaledSkin>> made;
  std::unique_ptr<ScaledSkin>& slot = made[factor];
  if (slot) return *slot;
  slot = std::make_unique<ScaledSkin>();
  const fs::path source = SkinIniPath();
  TStringList lines;
  lines.LoadFromFile(source.string());
  TMemIniFile ini;
  ini.SetStrings(lines);
  TStringList sections;
  ini.ReadSections(sections);
  std::string text, copies;
  auto section = [&](std::string& to, const std::string& from, const std::string& name) {
    TStringList values;
    ini.ReadSectionValues(from, values);
    to += "[" + name + "]\r\n";
    for (const std::string& kv : values) to += kv + "\r\n";
  };
  for (const std::string& name : sections) {
    if (!SameText(name, "SKINOBJECTS") && !SameText(name, "SKINCONTROLS")) {
      section(text, name, name);
      continue;
    }
    const int count = ini.ReadInteger(name, "count", 0);
    std::string entries;
    int n = 0;
    for (int copy = 0; copy < factor; ++copy)
      for (int i = 0; i < count; ++i) {
        const std::string entry = ini.ReadString(name, std::to_string(i), "");
        const auto colon = entry.find(':');
        if (colon == std::string::npos) continue;
        const std::string described = entry.substr(0, colon);
        const std::string copyName = copy == 0 ? described : described + "_" + std::to_string(copy);
        entries += std::to_string(n++) + "=" + copyName + entry.substr(colon) + "\r\n";
        if (copy > 0) section(copies, described, copyName);
      }
    text += "[" + name + "]\r\ncount=" + std::to_string(n) + "\r\n" + entries;
    slot->descriptions += n;
  }
  text += copies;

  const fs::path dir = fs::temp_directory_path() / ("bench_skinload_x" + std::to_string(factor));
  fs::create_directories(dir);
  for (const auto& e : fs::directory_iterator(source.parent_path()))
    if (e.path().extension() == ".bmp") fs::copy_file(e.path(), dir / e.path().filename(), fs::copy_options::overwrite_existing);
  std::ofstream((dir / "SKIN.INI").string(), std::ios::binary) << text;
  slot->skin.PackFromIniFile((dir / "SKIN.INI").string());
  TMemoryStream m;
  slot->skin.DecompressToStream(m);
  slot->inflated = m.Bytes().size();
  return *slot;
}

void BM_LoadScaledSkin(benchmark::State& state) {
  const ScaledSkin& s = Scaled(int(state.range(0)));
  TbsSkinData data(nullptr);
  for (auto _ : state) {
    data.LoadCompressedStoredSkin(const_cast<TbsCompressedStoredSkin*>(&s.skin));
    benchmark::DoNotOptimize(data.SkinControls.data());
  }
  if (int(data.SkinObjects.size() + data.SkinControls.size()) != s.descriptions)
    state.SkipWithError("not every description loaded");
  state.counters["descriptions"] = double(s.descriptions);
  state.counters["inflated"] = double(s.inflated);
  // Descriptions loaded per second: the figure that must stay flat from 1x to 100x (the 1x skin
  // also pays for its pictures, which the larger ones share).
  state.SetItemsProcessed(std::int64_t(state.iterations()) * s.descriptions);
}
BENCHMARK(BM_LoadScaledSkin)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// The reference of each scale: zlib alone over the same compressed bytes.
void BM_ZlibInflateScaled(benchmark::State& state) {
  const ScaledSkin& s = Scaled(int(state.range(0)));
  const auto& z = s.skin.CompressedData().Bytes();
  std::vector<std::uint8_t> out(s.inflated);
  for (auto _ : state) {
    uLongf n = uLongf(out.size());
    if (uncompress(out.data(), &n, z.data(), uLong(z.size())) != Z_OK || n != out.size())
      state.SkipWithError("inflate failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * s.descriptions);
}
BENCHMARK(BM_ZlibInflateScaled)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
