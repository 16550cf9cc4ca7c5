// The program minimized and restored as a whole: the application's own window, the
// notifications to it and to the forms, and hiding the program into the notification area.
#include <gtest/gtest.h>

#include <QWidget>
#include <string>
#include <vector>

#include "Forms.h"
#include "MessageWindow.h"

namespace {

// Logs, in order, the application window's size messages, the forms' show messages from the
// program's minimizing and restoring, and the application's events.
struct TProgramLog {
  std::vector<std::string> lines;
  TWndMethod previous = Application()->Handle()->WindowProc;
  std::function<void(TMessage&)> onAppSize;

  TProgramLog() {
    Application()->Handle()->WindowProc = [this](TMessage& m) {
      if (m.Msg == WM_SIZE) {
        lines.push_back(m.WParam == SIZE_MINIMIZED ? "app minimized" : "app restored");
        if (onAppSize) onAppSize(m);
      }
      previous(m);
    };
    Application()->OnMinimize = [this] { lines.push_back("OnMinimize"); };
    Application()->OnRestore = [this] { lines.push_back("OnRestore"); };
  }
  ~TProgramLog() {
    Application()->Handle()->WindowProc = previous;
    Application()->OnMinimize = nullptr;
    Application()->OnRestore = nullptr;
    Application()->Restore();
  }
  void Watch(TForm& form, const std::string& name) {
    form.WindowProc = [this, &form, name](TMessage& m) {
      if (m.Msg == WM_SHOWWINDOW && m.LParam == SW_PARENTCLOSING) lines.push_back(name + " parent closing");
      if (m.Msg == WM_SHOWWINDOW && m.LParam == SW_PARENTOPENING) lines.push_back(name + " parent opening");
      static_cast<TControl&>(form).WndProc(m);
    };
  }
};

struct TProgram {
  TForm main{nullptr}, tool{nullptr}, hidden{nullptr};
  TForm* previousMain = Application()->MainForm();
  TProgram() {
    Application()->SetMainForm(&main);
    main.SetBounds(50, 50, 200, 150);
    tool.SetBounds(300, 50, 100, 100);
    main.Show();
    tool.Show();
    hidden.Hide();
  }
  ~TProgram() { Application()->SetMainForm(previousMain); }
};

}  // namespace

TEST(AppWindow, MinimizeAndRestoreTellTheFormsTheApplicationWindowAndTheEventsInOrder) {
  TProgram p;
  TProgramLog log;
  log.Watch(p.main, "main");
  log.Watch(p.tool, "tool");
  log.Watch(p.hidden, "hidden");
  TApplicationWindow* app = Application()->Handle();
  EXPECT_EQ(app, Application()->Handle());
  EXPECT_FALSE(app->Widget()->isVisible()) << "the application window is never drawn";

  Application()->Minimize();
  EXPECT_TRUE(Application()->Minimized());
  EXPECT_EQ(log.lines, (std::vector<std::string>{"main parent closing", "tool parent closing", "app minimized",
                                                 "OnMinimize"}));
  EXPECT_TRUE(p.main.Widget()->isMinimized());
  EXPECT_TRUE(p.tool.Widget()->isMinimized());
  EXPECT_FALSE(p.hidden.Widget()->isVisible());
  log.lines.clear();
  Application()->Minimize();
  EXPECT_TRUE(log.lines.empty()) << "minimizing a minimized program tells nobody";

  Application()->Restore();
  EXPECT_FALSE(Application()->Minimized());
  EXPECT_EQ(log.lines, (std::vector<std::string>{"app restored", "main parent opening", "tool parent opening",
                                                 "OnRestore"}));
  EXPECT_FALSE(p.main.Widget()->isMinimized());
  EXPECT_TRUE(p.main.Widget()->isVisible());
  EXPECT_TRUE(p.tool.Widget()->isVisible());
  EXPECT_FALSE(p.hidden.Widget()->isVisible()) << "a form hidden before stays hidden";
  log.lines.clear();
  Application()->Restore();
  EXPECT_TRUE(log.lines.empty());
}

TEST(AppWindow, AProgramHiddenIntoTheNotificationAreaComesBackWithItsForms) {
  TProgram p;
  TProgramLog log;
  TApplicationWindow* app = Application()->Handle();
  // What a tray icon does when the program is minimized: hide the main form and the
  // application window, which takes every window of the program off the taskbar.
  log.onAppSize = [&](TMessage& m) {
    if (m.WParam != SIZE_MINIMIZED) return;
    p.main.Hide();
    app->Hide();
  };
  Application()->Minimize();
  EXPECT_FALSE(app->Visible());
  EXPECT_FALSE(p.main.Widget()->isVisible());
  EXPECT_FALSE(p.tool.Widget()->isVisible());
  EXPECT_TRUE(p.tool.Visible()) << "the tool form is only away with the program";

  // ... and when its icon is double-clicked: the application window and the main form are shown
  // again, then the program is restored.
  app->Show();
  EXPECT_TRUE(p.tool.Widget()->isVisible());
  EXPECT_TRUE(p.tool.Widget()->isMinimized()) << "back on the taskbar, still minimized";
  p.main.Show();
  Application()->Restore();
  EXPECT_TRUE(p.main.Widget()->isVisible());
  EXPECT_FALSE(p.main.Widget()->isMinimized());
  EXPECT_TRUE(p.tool.Widget()->isVisible());
  EXPECT_FALSE(p.tool.Widget()->isMinimized());
  EXPECT_FALSE(p.hidden.Widget()->isVisible());
}

TEST(AppWindow, RestoreShowsAHiddenApplicationWindowAgain) {
  TProgram p;
  TProgramLog log;
  TApplicationWindow* app = Application()->Handle();
  Application()->Minimize();
  app->Hide();
  Application()->Restore();
  EXPECT_TRUE(app->Visible());
  EXPECT_TRUE(p.tool.Widget()->isVisible());
  EXPECT_TRUE(p.main.Widget()->isVisible());
  EXPECT_FALSE(p.main.Widget()->isMinimized());
}
