// The gallery minimized into a real notification area: on an X server of its own with Debian's
// trayer as the tray, the system menu's "Minimize to Tray" hides the gallery and puts its icon
// into trayer, and a double click on that icon (real pointer input through the X server) brings
// the window back.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "ShellApi.h"
#include "SkinGallery.h"
#include "SysInfo.h"
#include "TestSupport.h"
#include "Toolkit.h"
#include "bsSkinMenu.h"

extern char** environ;

namespace {

// Lets the window system deliver what it has until the condition holds; false when it does not
// within the bound.
bool Until(const std::function<bool()>& done, int boundMs = 8000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > boundMs) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// trayer as a child process of its own, ended with the test.
class TTrayer {
 public:
  TTrayer() {
    const char* argv[] = {"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel",
                          "--width", "120", "--height", "32", "--SetDockType", "true", nullptr};
    if (posix_spawnp(&pid_, "trayer", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = 0;
  }
  ~TTrayer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Started() const { return pid_ > 0; }

 private:
  pid_t pid_ = 0;
};

// The tray's window of the program's icon (the toolkit's embedded tray widget), once mapped.
QWidget* TrayWidget() {
  for (QWidget* w : QApplication::allWidgets())
    if (w->inherits("QSystemTrayIconSys") && w->isVisible() && w->width() > 0) return w;
  return nullptr;
}

bool Xdotool(const std::string& args) { return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0; }

class TTrayOnX : public ::testing::Test {
 public:
  void TestBody() override {
    TTrayer trayer;
    ASSERT_TRUE(trayer.Started()) << "trayer is not installed (scripts/deps.sh installs it)";
    ASSERT_TRUE(Until([] { return NotificationAreaAvailable(); })) << "trayer offers no notification area";
    auto form = std::make_unique<TGalleryForm>(nullptr);
    form->Show();
    ActivateForm(form.get());
    ASSERT_TRUE(Until([&] { return form->Widget()->windowHandle() && form->Widget()->windowHandle()->isExposed(); }));

    // The system menu at the caption, its "Minimize to Tray" row clicked by the X server.
    const TPoint at{form->Left() + 60, form->Top() + 10};
    form->SkinForm->ShowSystemMenuAt(at);
    TbsSkinMenu* engine = form->SkinForm->SkinMenu();
    ASSERT_TRUE(engine->IsOpen());
    TbsSkinPopupWindow* menu = engine->Window(0);
    int row = -1;
    for (int i = 0; i < menu->ItemCount(); ++i)
      if (menu->Row(i)->SourceItem()->Name() == "SF_MINTOTRAY") row = i;
    ASSERT_GE(row, 0) << "no Minimize to Tray in the system menu";
    ASSERT_TRUE(Until([&] { return menu->Widget()->windowHandle() && menu->Widget()->windowHandle()->isExposed(); }));
    const TRect b = menu->Row(row)->Bounds;
    const TPoint item = menu->ClientToScreen(TPoint{(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2});
    ASSERT_TRUE(Xdotool("mousemove --sync " + std::to_string(item.X) + " " + std::to_string(item.Y)))
        << "xdotool is not installed (scripts/deps.sh installs it)";
    ASSERT_TRUE(Until([&] { return menu->Selected() == row; })) << "the row under the pointer is not selected";
    Xdotool("click 1");
    ASSERT_TRUE(Until([&] { return !form->Visible() && TrayWidget() != nullptr; }))
        << "the gallery did not go into the tray";
    EXPECT_FALSE(engine->IsOpen());

    // A double click on the icon where trayer shows it.
    QWidget* icon = TrayWidget();
    ASSERT_TRUE(Until([&] { return icon->windowHandle() && icon->windowHandle()->isExposed(); }));
    // trayer embeds the icon in its own time: the double click waits until the icon stays where it
    // is, and is given again if a busy machine let it land before the embedding settled.
    auto iconCentre = [&] { return icon->mapToGlobal(QPoint(icon->width() / 2, icon->height() / 2)); };
    bool back = false;
    for (int attempt = 0; attempt < 3 && !back; ++attempt) {
      QPoint c = iconCentre();
      int steady = 0;
      Until([&] {
        const QPoint now = iconCentre();
        steady = now == c ? steady + 1 : 0;
        c = now;
        return steady >= 10;
      }, 2000);
      ASSERT_TRUE(Xdotool("mousemove --sync " + std::to_string(c.x()) + " " + std::to_string(c.y()) +
                          " click --repeat 2 --delay 60 1"));
      back = Until([&] { return form->Visible(); }, 3000);
    }
    ASSERT_TRUE(back) << "the double click did not bring the gallery back";
    EXPECT_FALSE(Application()->Minimized());
    EXPECT_TRUE(Until([] { return TrayWidget() == nullptr; })) << "the icon stayed in the tray";
    form->Hide();
  }
};

// Registered only in the program the test below starts on the X server.
const bool kTrayOnXRegistered = [] {
  if (std::getenv("POINTZERO_TRAY_ON_X"))
    ::testing::RegisterTest("TrayOnX", "GalleryIntoTrayerAndBack", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> ::testing::Test* { return new TTrayOnX; });
  return true;
}();

}  // namespace

TEST(SkinGalleryTrayOnX, MinimizedIntoTrayerAndBackByADoubleClickOnARealXServer) {
  std::string out;
  const int status = RunSelfUnderXvfb("POINTZERO_TRAY_ON_X=1", "--gtest_filter='TrayOnX.*'", out);
  EXPECT_EQ(status, 0) << "xvfb-run (apt-get install xvfb xauth trayer xdotool) or the test failed:\n" << out;
  EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}
