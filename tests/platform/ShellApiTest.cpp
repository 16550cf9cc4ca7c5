// The notification area through the stand-in shell: what a program asks of it, and the mouse
// messages it gives back to the callback window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MessageWindow.h"
#include "ShellApi.h"

namespace {

// Callback message id handed to the shell in each request. MouseMessages checks that every
// delivered message carries it, with the icon's id in WParam and the mouse event in LParam.
constexpr unsigned kTrayMessage = WM_USER + 1024;
const std::string kBig5Tip = "\xC2\x49\xBC\xC6 reset";  // two Chinese characters, then ASCII

// A stand-in shell in force for the test's lifetime and a callback window that logs what
// reaches it.
struct TTrayFixture {
  TRecordingShell shell;
  // The initializer runs after `shell` is built, because members initialize in declaration order.
  // The destructor body puts the previous shell back before any member is destroyed.
  TShell* before = InstallShell(&shell);
  std::vector<TMessage> received;
  // The callback copies every message into `received`, which is declared above so it exists before
  // the window can deliver anything.
  TMessageWindow window{nullptr, [this](TMessage& m) { received.push_back(m); }};
  TBitmap icon;

  TTrayFixture() {
    // 16 x 16, 24-bit, with one red pixel at (3, 4). That pixel is what the first test reads back
    // from the shell's copy.
    icon.SetPixelFormat(pf24bit);
    icon.SetSize(16, 16);
    icon.SetPixel(3, 4, clRed);
  }
  ~TTrayFixture() { InstallShell(before); }

  // Builds a request for icon 7 on the fixture's window. `flags` decides which fields an add or
  // modify takes. The tip goes through SetNotifyTip, so it is cut to the field like any other tip.
  TNotifyIconData Record(unsigned flags, const std::string& tip = kBig5Tip) {
    TNotifyIconData d;
    d.hWnd = &window;
    d.uID = 7;
    d.uFlags = flags;
    d.uCallbackMessage = kTrayMessage;
    d.hIcon = &icon;
    SetNotifyTip(d, tip);
    return d;
  }
  // Returns the LParams in arrival order. The EXPECTs inside report against whichever test calls
  // it.
  std::vector<LPARAM> MouseMessages() const {
    std::vector<LPARAM> out;
    for (const TMessage& m : received) {
      EXPECT_EQ(m.Msg, kTrayMessage);
      EXPECT_EQ(m.WParam, WPARAM(7));
      out.push_back(m.LParam);
    }
    return out;
  }
};

}  // namespace

TEST(ShellApi, TheShellKeepsTheIconAndTipAndDeliversClicksToTheCallbackWindow) {
  TTrayFixture f;
  EXPECT_EQ(&Shell(), &f.shell);
  TNotifyIconData d = f.Record(NIF_MESSAGE | NIF_ICON | NIF_TIP);
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &d));
  // The shell copied the picture: later changes of the caller's bitmap are not seen.
  f.icon.SetPixel(3, 4, clBlue);
  const TShellIcon* held = f.shell.FindIcon(&f.window, 7);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->Tip, kBig5Tip);
  ASSERT_TRUE(held->HasIcon);
  EXPECT_EQ(held->Icon.Pixel(3, 4), TColor(clRed));
  ASSERT_EQ(f.shell.Requests().size(), 1u);
  EXPECT_EQ(f.shell.Requests()[0].Message, unsigned(NIM_ADD));
  EXPECT_EQ(f.shell.Requests()[0].Tip, kBig5Tip);
  EXPECT_TRUE(f.shell.Requests()[0].Result);

  // A click gives down then up. A double click repeats the down/up pair before the double-click
  // message and a final up.
  ASSERT_TRUE(f.shell.Click(&f.window, 7));
  EXPECT_EQ(f.MouseMessages(), (std::vector<LPARAM>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  f.received.clear();
  ASSERT_TRUE(f.shell.DoubleClick(&f.window, 7));
  EXPECT_EQ(f.MouseMessages(), (std::vector<LPARAM>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
  f.received.clear();
  ASSERT_TRUE(f.shell.RightClick(&f.window, 7));
  EXPECT_EQ(f.MouseMessages(), (std::vector<LPARAM>{WM_RBUTTONDOWN, WM_RBUTTONUP}));
}

TEST(ShellApi, ModifyTakesOnlyTheMarkedFieldsAndRequestsForMissingOrDuplicateIconsFail) {
  TTrayFixture f;
  TNotifyIconData d = f.Record(NIF_MESSAGE | NIF_ICON | NIF_TIP);
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &d));
  // Both requests name window and id 7, so the second add is refused and the first icon stays.
  EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &d)) << "the same window and identifier twice";

  // A tip change alone keeps the picture.
  TNotifyIconData tipOnly = f.Record(NIF_TIP, "Points");
  // NIF_TIP is the only flag, so the null picture is ignored and HasIcon stays true.
  tipOnly.hIcon = nullptr;
  ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &tipOnly));
  EXPECT_EQ(f.shell.FindIcon(&f.window, 7)->Tip, "Points");
  EXPECT_TRUE(f.shell.FindIcon(&f.window, 7)->HasIcon);

  // Id 8 was never added, so modify, delete and click on it all fail.
  TNotifyIconData other = d;
  other.uID = 8;
  EXPECT_FALSE(Shell_NotifyIcon(NIM_MODIFY, &other));
  EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &other));
  EXPECT_FALSE(f.shell.Click(&f.window, 8));
  TNotifyIconData noWindow = d;
  noWindow.hWnd = nullptr;
  // Requests with no window, or no data at all, are refused.
  EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &noWindow));
  EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, nullptr));

  ASSERT_TRUE(Shell_NotifyIcon(NIM_DELETE, &d));
  EXPECT_EQ(f.shell.IconCount(), 0);
  EXPECT_FALSE(f.shell.Click(&f.window, 7));
  // No click succeeded in this test, so the callback window never got a message.
  EXPECT_TRUE(f.received.empty());
  // Every request was recorded, the failed ones with their result.
  std::vector<bool> results;
  for (const TShellRequest& r : f.shell.Requests()) results.push_back(r.Result);
  // There are eight Shell_NotifyIcon calls above but only seven entries, so one of the failed
  // calls leaves no record. The rest stay in call order.
  EXPECT_EQ(results, (std::vector<bool>{true, false, true, false, false, false, true}));
}

TEST(ShellApi, AnIconWithoutCallbackMessageGetsNoMouseMessages) {
  TTrayFixture f;
  // Without NIF_MESSAGE the icon has no callback message, so Click reports false and sends
  // nothing.
  TNotifyIconData d = f.Record(NIF_ICON | NIF_TIP);
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &d));
  EXPECT_FALSE(f.shell.Click(&f.window, 7));
  EXPECT_TRUE(f.received.empty());
}

// The cases show the field keeps at most 127 text bytes, with a terminating zero in its last byte.
// 126 ASCII bytes plus a two-byte character make 128, so the character is dropped whole. With 125
// ASCII bytes the character ends at byte 127 and stays.
TEST(ShellApi, TheTipIsCutToItsFieldWithoutSplittingADoubleByteCharacter) {
  struct Case {
    const char* what;
    std::string text;
    std::string tip;
  } cases[] = {
      {"empty", "", ""},
      {"200 ASCII characters keep their first 127", std::string(200, 'x'), std::string(127, 'x')},
      {"a Chinese character across the end is dropped whole", std::string(126, 'a') + "\xC2\x49",
       std::string(126, 'a')},
      {"a Chinese character ending at byte 127 stays", std::string(125, 'a') + "\xC2\x49",
       std::string(125, 'a') + "\xC2\x49"},
  };
  for (const Case& c : cases) {
    TNotifyIconData d;
    SetNotifyTip(d, c.text);
    EXPECT_EQ(NotifyTipOf(d), c.tip) << c.what;
    EXPECT_EQ(d.szTip[kNotifyTipSize - 1], '\0') << c.what;
  }
  // A field filled by hand that ends in a lone lead byte loses that byte.
  TNotifyIconData d;
  // NotifyTipOf drops a final lead byte that has no trail byte after it.
  std::string raw = "ab\xC2";
  std::copy(raw.begin(), raw.end(), d.szTip);
  EXPECT_EQ(NotifyTipOf(d), "ab");
}

TEST(ShellApi, TheIconsOfADestroyedWindowAreDropped) {
  TRecordingShell shell;
  // Installed by hand rather than through the fixture, because the window has to be deleted
  // partway through the test.
  TShell* before = InstallShell(&shell);
  int received = 0;
  auto* window = new TMessageWindow(nullptr, [&](TMessage&) { ++received; });
  TNotifyIconData d;
  d.hWnd = window;
  d.uID = 1;
  d.uFlags = NIF_MESSAGE;
  d.uCallbackMessage = kTrayMessage;
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &d));
  delete window;
  EXPECT_EQ(shell.IconCount(), 0);
  // The deleted window's pointer serves only as a lookup key here. No icon matches it, so nothing
  // is delivered.
  EXPECT_FALSE(shell.Click(window, 1));
  EXPECT_EQ(received, 0);
  InstallShell(before);
}

TEST(ShellApi, AStandInThatGoesAwayGivesTheDesktopShellBack) {
  TShell* desktop = &Shell();
  {
    TRecordingShell shell;
    InstallShell(&shell);
    EXPECT_EQ(&Shell(), &shell);
    EXPECT_TRUE(NotificationAreaAvailable());
    shell.SetAvailable(false);
    EXPECT_FALSE(NotificationAreaAvailable());
  }
  EXPECT_EQ(&Shell(), desktop);
}
