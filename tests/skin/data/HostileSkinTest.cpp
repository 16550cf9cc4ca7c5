// Hostile skins (tests/fixtures/skin/fuzz, written by make_hostile_seeds.py, the fuzz targets'
// seeds as well): each loads or is refused with the library's own error, in about the time and
// memory of the product skin's load.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "ProductSkin.h"
#include "TestSupport.h"
#include "bsSkinData.h"

namespace {

// What a load may cost beyond the product skin's own load.
constexpr double kExtraMilliseconds = 100;
constexpr long kExtraKilobytes = 64 * 1024;
// Sanitizer builds run the loader's own code three to four times slower (zlib is not
// instrumented), and redzones and the quarantine about double what it keeps resident.
#if defined(__SANITIZE_ADDRESS__)
#define POINTZERO_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POINTZERO_SANITIZED 1
#endif
#endif
#ifdef POINTZERO_SANITIZED
constexpr double kSlowdown = 4;
constexpr long kFootprint = 2;
#else
constexpr double kSlowdown = 1;
constexpr long kFootprint = 1;
#endif
// Each load is timed this often and the fastest run counts (other work on the machine only ever
// makes a run slower).
constexpr int kTimedRuns = 3;

// Milliseconds of processor time this thread has used: a steady clock that only the load itself
// advances, so other processes sharing the machine's cores do not count against it. (The load
// runs on the calling thread and never waits.)
double ThreadMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

long StatusKilobytes(const char* field) {
  std::ifstream f("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(f, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  return -1;
}

// Makes the peak resident size start again from the current one.
bool ResetPeak() {
  std::ofstream f("/proc/self/clear_refs");
  f << "5";
  f.flush();
  return bool(f);
}

struct Cost {
  double ms = 1e9;      // fastest run, processor time
  double wallMs = 1e9;  // fastest run, steady clock (shown, not checked)
  long peakKb = 0;      // growth of the resident size during the first run
  std::string error;    // empty when the skin loaded
  std::string errorClass;
};

// Loads the stored skin kTimedRuns times into a fresh data set each time; check sees the data
// set of the first run.
Cost Measure(const TbsCompressedStoredSkin& skin, const std::function<void(TbsSkinData&)>& check) {
  Cost c;
  for (int run = 0; run < kTimedRuns; ++run) {
    TbsSkinData data(nullptr);
    const long before = StatusKilobytes("VmRSS");
    if (run == 0 && !ResetPeak()) ADD_FAILURE() << "cannot reset the peak resident size (/proc/self/clear_refs)";
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadMilliseconds();
    std::string error, errorClass;
    try {
      data.LoadCompressedStoredSkin(const_cast<TbsCompressedStoredSkin*>(&skin));
    } catch (const Exception& e) {
      error = e.Message;
      errorClass = e.ClassName();
    } catch (const std::exception& e) {
      error = e.what();
      errorClass = ExceptionClassName(e) + " (not the library's own error)";
    }
    c.ms = std::min(c.ms, ThreadMilliseconds() - cpuStart);
    c.wallMs = std::min(c.wallMs,
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (run == 0) {
      c.peakKb = StatusKilobytes("VmHWM") - before;
      c.error = error;
      c.errorClass = errorClass;
      if (error.empty() && check) check(data);
      if (!error.empty()) {
        EXPECT_TRUE(data.Empty());
        EXPECT_TRUE(data.SkinControls.empty() && data.SkinObjects.empty() && data.ActivePictures.empty());
      }
    }
  }
  return c;
}

const Cost& ProductSkinCost() {
  static const Cost cost = [] {
    TbsCompressedStoredSkin skin(nullptr);
    const auto bytes = ProductSkinCompressedData();
    skin.SetData(bytes.data(), bytes.size());
    Measure(skin, nullptr);  // the first load pays for fonts, tables and the allocator's growth
    return Measure(skin, nullptr);
  }();
  return cost;
}

std::string SeedPath(const std::string& name) { return FixturePath("skin/fuzz/fuzz_compressed_skin/" + name); }

}  // namespace

TEST(HostileSkin, EachLoadsOrIsRefusedCheaply) {
  const struct Case {
    const char* file;
    // Empty: the skin loads. Otherwise the error class and a part of its message.
    const char* errorClass;
    const char* message;
    std::function<void(TbsSkinData&)> check;
  } cases[] = {
      {"hostile-numbered-key-near-int-max.skn", "", "",
       [](TbsSkinData& d) {
         ASSERT_EQ(d.SkinObjects.size(), 1u);
         EXPECT_EQ(d.SkinObjects[0]->IDName, "x");
       }},
      {"hostile-claimed-picture-count.skn", "", "",
       [](TbsSkinData& d) {
         EXPECT_EQ(d.ActivePictureNames.size(), 1u);
         EXPECT_EQ(d.ActivePictureName(2147483646), "a.bmp");
         EXPECT_EQ(d.ActivePictureName(0), "");
       }},
      {"hostile-80000-descriptions.skn", "", "",
       [](TbsSkinData& d) {
         ASSERT_EQ(d.SkinControls.size(), 80000u);
         EXPECT_EQ(d.SkinControls.back()->SkinRect, (TRect{1, 2, 3, 4}));
       }},
      {"hostile-inflate-bomb.skn", "EbsSkinDataError", "The skin's INI text is longer than the limit of 16 MB",
       nullptr},
      {"hostile-int-min-hex.skn", "", "",
       [](TbsSkinData& d) {
         EXPECT_EQ(d.ButtonsOffset, INT_MIN);
         EXPECT_EQ(d.BorderWidth, INT_MIN);
         EXPECT_EQ(d.PopupWindow.ScrollMarkerColor, TColor(1));
       }},
      {"hostile-big5-section-names.skn", "", "",
       [](TbsSkinData& d) {
         ASSERT_EQ(d.SkinControls.size(), 4u);
         for (int i = 0; i < 4; ++i) EXPECT_EQ(d.SkinControls[std::size_t(i)]->SkinRect.Left, i + 1) << i;
       }},
      {"hostile-picture-past-size-limit.skn", "EInvalidGraphic",
       "Bitmap image is not valid: 16385 x 1 pixels is larger than the limit of 16384 x 16384", nullptr},
      {"hostile-picture-data-claimed.skn", "EInvalidGraphic", "Bitmap image is not valid", nullptr},
      {"hostile-stream-picture-count.skn", "EInvalidGraphic", "Bitmap image is not valid", nullptr},
      {"hostile-picture-count-with-one-picture.skn", "EInvalidGraphic", "Bitmap image is not valid", nullptr},
      {"pictures-in-new-formats.skn", "", "",
       [](TbsSkinData& d) {
         ASSERT_EQ(d.ActivePictures.size(), 5u);
         EXPECT_EQ(d.ActivePictures[0]->PixelFormat(), pf8bit);  // run-length 8 bits
         EXPECT_EQ(d.ActivePictures[0]->Pixel(0, 0), d.ActivePictures[1]->Pixel(0, 0));
         EXPECT_EQ(d.ActivePictures[2]->Pixel(3, 2), d.ActivePictures[4]->Pixel(3, 2));
         EXPECT_EQ(d.ActivePictureName(4), "bf32.bmp");
       }},
  };
  const Cost& normal = ProductSkinCost();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TbsCompressedStoredSkin skin(nullptr);
    skin.LoadFromCompressedFile(SeedPath(c.file));
    ASSERT_FALSE(skin.IsEmpty());
    const Cost cost = Measure(skin, c.check);
    EXPECT_EQ(cost.errorClass, c.errorClass) << cost.error;
    EXPECT_NE(cost.error.find(c.message), std::string::npos) << cost.error;
    EXPECT_LE(cost.ms, normal.ms + kExtraMilliseconds * kSlowdown) << "product skin: " << normal.ms << " ms";
    EXPECT_LE(cost.peakKb, normal.peakKb + kExtraKilobytes * kFootprint) << "product skin: " << normal.peakKb << " KB";
    std::cout << "  " << c.file << ": " << (cost.error.empty() ? "loads" : cost.errorClass) << ", " << cost.ms
              << " ms (" << cost.wallMs << " ms elapsed), peak +" << cost.peakKb << " KB\n";
  }
  std::cout << "  product skin: " << normal.ms << " ms (" << normal.wallMs << " ms elapsed), peak +" << normal.peakKb
            << " KB\n";
}
