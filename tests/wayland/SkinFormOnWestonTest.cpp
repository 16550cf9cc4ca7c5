// The skinned form as a native Wayland client of a real compositor. On an X server of its own the
// test runs Debian's weston (x11 backend, pixman renderer, one fixed output, no panel) and, as its
// client, this program once more on the wayland platform showing a skinned form whose client area
// is one solid colour. Real pointer input goes through the X server into weston's window (xdotool);
// the client reports what the platform tells it (WM_SIZE, WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE, the
// placer's calls to the compositor) on its output, and where the window lies on the output, which a
// Wayland client cannot know, is read from screenshots of the X server (the solid client area).
//
// Three roles of one program: the test run by CTest starts the X server with the driver in it
// (POINTZERO_ON_WESTON); the driver starts weston and the client (POINTZERO_WESTON_CLIENT).
// POINTZERO_WAYLAND_DEBUG=<file> keeps the client's Wayland protocol log there when a step fails.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CustomControls.h"
#include "Forms.h"
#include "Messages.h"
#include "SkinTestSupport.h"
#include "TestSupport.h"
#include "bsSkinData.h"
#include "bsSkinForm.h"

extern char** environ;

namespace {

// The client area's colour: nothing else on weston's output (background, skin) has it.
constexpr TColor kSwatch = clFuchsia;
// Weston's one output.
constexpr int kOutputWidth = 1000, kOutputHeight = 700;
// The client's window as it asks for it (the compositor chooses where).
constexpr int kFormWidth = 420, kFormHeight = 300;
// Bounds of the waits (generous: the machine may be loaded).
constexpr int kStartMs = 20000, kStepMs = 10000;

// ---- The client -------------------------------------------------------------------------------

// One report line on the output, marked so that the driver tells it from the test framework's.
void Report(const std::string& line) {
  std::printf("@wl %s\n", line.c_str());
  std::fflush(stdout);
}

// The platform's placer, reporting each request it passes on to the compositor.
struct TReportingPlacer : TWindowPlacer {
  bool StartSystemMove(TForm* form) override {
    const bool ok = TWindowPlacer::StartSystemMove(form);
    Report(std::string("move ") + (ok ? "1" : "0"));
    return ok;
  }
  bool StartSystemResize(TForm* form, int hit) override {
    const bool ok = TWindowPlacer::StartSystemResize(form, hit);
    Report("resize " + std::to_string(hit) + (ok ? " 1" : " 0"));
    return ok;
  }
  void ShowState(TForm* form, TWindowState state) override {
    Report("ask " + std::to_string(int(state)));
    TWindowPlacer::ShowState(form, state);
  }
};

// A point of the window (window coordinates) whose hit code is the one asked for: the middle of
// the first run of such points along a line from a start (away from the window's shaped outline);
// (-1, -1) when there is none.
TPoint FindHit(TbsSkinForm* sf, int hit, TPoint from, int stepX, int stepY, int steps) {
  int first = -1, last = -1;
  for (int i = 0; i < steps; ++i) {
    const bool in = sf->HitTestAt(from.X + i * stepX, from.Y + i * stepY) == hit;
    if (in && first < 0) first = i;
    if (in) last = i;
    if (!in && first >= 0) break;
  }
  if (first < 0) return TPoint{-1, -1};
  const int mid = (first + last) / 2;
  return TPoint{from.X + mid * stepX, from.Y + mid * stepY};
}

TPoint ObjectCentre(TbsSkinForm* sf, const std::string& name) {
  for (auto& o : sf->FrameObjects)
    if (o->IDName == name) return TPoint{(o->ObjectRect.Left + o->ObjectRect.Right) / 2, (o->ObjectRect.Top + o->ObjectRect.Bottom) / 2};
  return TPoint{-1, -1};
}

// What the driver needs to know of the window at its current size: the size and state, the
// client rectangle and, in window coordinates, a caption point, the maximize and minimize
// buttons' centres, a right-edge point and a bottom-left corner point (the points found through
// the form's own hit testing).
void ReportGeometry(TForm& form, TbsSkinForm* sf) {
  const int w = form.Width(), h = form.Height();
  const TRect client = sf->Geometry().Client();
  const TPoint caption = FindHit(sf, HTCAPTION, TPoint{w / 2, std::max(1, client.Top / 2)}, -4, 0, w / 8);
  const TPoint right = FindHit(sf, HTRIGHT, TPoint{w - 1, h / 2}, -1, 0, 16);
  const TPoint corner = FindHit(sf, HTBOTTOMLEFT, TPoint{0, h - 2}, 1, 0, 40);
  const TPoint max = ObjectCentre(sf, "maxbutton"), min = ObjectCentre(sf, "minbutton");
  std::ostringstream s;
  s << "size " << w << ' ' << h << ' ' << int(form.WindowState()) << ' ' << client.Left << ' ' << client.Top << ' '
    << client.Right << ' ' << client.Bottom << ' ' << caption.X << ' ' << caption.Y << ' ' << max.X << ' ' << max.Y
    << ' ' << min.X << ' ' << min.Y << ' ' << right.X << ' ' << right.Y << ' ' << corner.X << ' ' << corner.Y;
  Report(s.str());
}

class TWestonClient : public ::testing::Test {
 public:
  void TestBody() override {
    ASSERT_TRUE(CompositorPlacesWindows(QGuiApplication::platformName().toStdString()))
        << "the client runs on " << QGuiApplication::platformName().toStdString();
    TReportingPlacer placer;
    SetWindowPlacer(&placer);
    auto data = ProductSkinData();
    {
      TForm form(nullptr);
      form.SetBounds(0, 0, kFormWidth, kFormHeight);
      auto* sf = new TbsSkinForm(&form);
      sf->SetSkinData(data.get());
      auto* swatch = new TCustomControl(&form);
      swatch->SetParent(&form);
      swatch->SetColor(kSwatch);
      swatch->SetAlign(alClient);
      TWndMethod previous = form.WindowProc;
      form.WindowProc = [&, previous](TMessage& m) {
        previous(m);
        if (m.Msg == WM_SIZING) Report("sizing " + std::to_string(m.WParam));
        if (m.Msg == WM_SIZE) ReportGeometry(form, sf);
        if (m.Msg == WM_ENTERSIZEMOVE) Report("enter");
        if (m.Msg == WM_EXITSIZEMOVE) Report("exit");
        // Where the frame has the pointer (window coordinates): the driver waits for it before
        // it presses, so that a press goes where it was aimed.
        if (m.Msg == WM_NCMOUSEMOVE)
          Report("at " + std::to_string(LoWord(m.LParam) - form.Left()) + " " + std::to_string(HiWord(m.LParam) - form.Top()));
        // For failure messages: what the frame got of the buttons, and activation.
        if (m.Msg == WM_NCLBUTTONDOWN || m.Msg == WM_NCLBUTTONUP || m.Msg == WM_NCLBUTTONDBLCLK)
          Report("button " + std::to_string(m.Msg) + " hit " + std::to_string(m.WParam));
        if (m.Msg == WM_ACTIVATE) Report("activate " + std::to_string(m.WParam));
      };
      form.Show();
      ReportGeometry(form, sf);

      // Served until the driver closes the input (or a bound passes, should the driver die).
      QEventLoop loop;
      QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
      QObject::connect(&input, &QSocketNotifier::activated, &loop, [&] {
        char buf[64];
        if (read(STDIN_FILENO, buf, sizeof buf) <= 0) loop.quit();
      });
      QTimer::singleShot(120000, &loop, &QEventLoop::quit);
      loop.exec();
      form.Hide();
    }
    SetWindowPlacer(nullptr);
  }
};

// ---- The driver -------------------------------------------------------------------------------

// A child process with its output (and, optionally, its input) on pipes of ours.
class TChild {
 public:
  TChild() = default;
  TChild(const TChild&) = delete;
  TChild& operator=(const TChild&) = delete;
  ~TChild() { Stop(); }

  // Starts argv[0] (looked up on PATH) with environment changes; stderr goes to log. A client
  // has its input and output on pipes of ours; otherwise both go to the log too.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& log,
             bool client) {
    int out[2] = {-1, -1}, in[2] = {-1, -1};
    if (client && (pipe2(out, O_CLOEXEC) != 0 || pipe2(in, O_CLOEXEC) != 0)) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (client) {
      posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
      posix_spawn_file_actions_adddup2(&fa, in[0], STDIN_FILENO);
    } else {
      posix_spawn_file_actions_adddup2(&fa, STDERR_FILENO, STDOUT_FILENO);
      posix_spawn_file_actions_addopen(&fa, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
      const std::string s = *e;
      bool replaced = false;
      for (const std::string& n : env)
        if (s.substr(0, s.find('=') + 1) == n.substr(0, n.find('=') + 1)) replaced = true;
      if (!replaced) envStrings.push_back(s);
    }
    for (const std::string& n : env) envStrings.push_back(n);
    std::vector<char*> envp, args;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argCopy = argv;
    for (auto& s : argCopy) args.push_back(s.data());
    args.push_back(nullptr);
    const int rc = posix_spawnp(&pid_, args[0], &fa, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (client) {
      close(out[1]);
      close(in[0]);
      out_ = out[0];
      in_ = in[1];
      fcntl(out_, F_SETFL, O_NONBLOCK);
    }
    if (rc != 0) pid_ = 0;
    return pid_ > 0;
  }

  // Reads what the child wrote, waiting at most ms for something; complete lines go to lines.
  void Read(int ms) {
    if (out_ < 0) {
      poll(nullptr, 0, ms);
      return;
    }
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return;
    char buf[4096];
    ssize_t n;
    while ((n = read(out_, buf, sizeof buf)) > 0) partial_.append(buf, std::size_t(n));
    if (n == 0) {
      close(out_);
      out_ = -1;
    }
    std::size_t nl;
    while ((nl = partial_.find('\n')) != std::string::npos) {
      lines_.push_back(partial_.substr(0, nl));
      partial_.erase(0, nl + 1);
    }
  }
  std::vector<std::string>& Lines() { return lines_; }

  // True while the child runs.
  bool Running() {
    if (pid_ <= 0) return false;
    int status;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = 0;
      exitStatus_ = status;
      return false;
    }
    return true;
  }
  int ExitStatus() const { return exitStatus_; }

  // Closes its input (the client's sign to end), waits a bound, then ends it.
  void Stop(int graceMs = 3000) {
    if (in_ >= 0) {
      close(in_);
      in_ = -1;
    }
    if (pid_ > 0) {
      QElapsedTimer t;
      t.start();
      while (Running() && t.elapsed() < graceMs) Read(20);
      if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status;
        waitpid(pid_, &status, 0);
        exitStatus_ = status;
        pid_ = 0;
      }
    }
    if (out_ >= 0) {
      close(out_);
      out_ = -1;
    }
  }

 private:
  pid_t pid_ = 0;
  int out_ = -1, in_ = -1;
  int exitStatus_ = 0;
  std::string partial_;
  std::vector<std::string> lines_;
};

std::string ReadFile(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string Tail(const std::string& text, std::size_t n = 3000) {
  return text.size() <= n ? text : "..." + text.substr(text.size() - n);
}

// A shell command's output ("" when it failed).
std::string Capture(const std::string& command) {
  std::string out;
  FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  return pclose(p) == 0 ? out : std::string();
}

bool Xdotool(const std::string& args) { return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0; }

// The client's window as last reported.
struct TClientWindow {
  int width = 0, height = 0, state = -1;
  TRect client;
  TPoint caption, maxButton, minButton, rightEdge, corner;
  TPoint pointer{-1, -1};  // where the frame last had the pointer
  int enters = 0, exits = 0, moves = 0, resizes = 0, lastResizeHit = 0;
  int sizings = 0;
  unsigned lastSizingEdge = 0;
  std::vector<int> asks;
  std::string log;  // every report, for failure messages
};

class TOnWeston : public ::testing::Test {
 protected:
  std::string dir_;
  TChild weston_, client_;
  TClientWindow win_;
  TPoint output_;  // weston's window on the X screen

  bool clientStarted_ = false;

  // Takes the client's new reports into win_; false once the client is gone.
  bool Pump(int ms = 20) {
    client_.Read(ms);
    for (const std::string& line : client_.Lines()) {
      if (line.rfind("@wl ", 0) != 0) continue;
      const std::string r = line.substr(4);
      std::istringstream s(r);
      std::string what;
      s >> what;
      if (what != "at") win_.log += r + "\n";
      if (what == "at") {
        s >> win_.pointer.X >> win_.pointer.Y;
      } else if (what == "size") {
        TClientWindow& w = win_;
        s >> w.width >> w.height >> w.state >> w.client.Left >> w.client.Top >> w.client.Right >> w.client.Bottom >>
            w.caption.X >> w.caption.Y >> w.maxButton.X >> w.maxButton.Y >> w.minButton.X >> w.minButton.Y >>
            w.rightEdge.X >> w.rightEdge.Y >> w.corner.X >> w.corner.Y;
      } else if (what == "sizing") {
        ++win_.sizings;
        s >> win_.lastSizingEdge;
      } else if (what == "enter") {
        ++win_.enters;
      } else if (what == "exit") {
        ++win_.exits;
      } else if (what == "move") {
        ++win_.moves;
      } else if (what == "resize") {
        ++win_.resizes;
        s >> win_.lastResizeHit;
      } else if (what == "ask") {
        int st = -1;
        s >> st;
        win_.asks.push_back(st);
      }
    }
    client_.Lines().clear();
    return !clientStarted_ || client_.Running();
  }

  // Waits, reading the client's reports, until done holds; false when the bound passes or the
  // client is gone.
  bool Until(const std::function<bool()>& done, int boundMs = kStepMs) {
    QElapsedTimer t;
    t.start();
    for (;;) {
      const bool alive = Pump();
      if (done()) return true;
      if (!alive || t.elapsed() > boundMs) return false;
    }
  }

  // Weston's output as the X server shows it.
  QImage Screenshot() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return QImage();
    return screen->grabWindow(0, output_.X, output_.Y, kOutputWidth, kOutputHeight).toImage().convertToFormat(QImage::Format_RGB32);
  }

  // Where the solid client area shows on weston's output (output coordinates); empty when it
  // does not show.
  TRect SwatchOnScreen() {
    const QImage img = Screenshot();
    const QRgb want = qRgb(int(kSwatch & 0xFF), int((kSwatch >> 8) & 0xFF), int((kSwatch >> 16) & 0xFF));
    int l = img.width(), t = img.height(), r = -1, b = -1;
    for (int y = 0; y < img.height(); ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
      for (int x = 0; x < img.width(); ++x)
        if ((row[x] & 0xFFFFFF) == (want & 0xFFFFFF)) {
          l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
        }
    }
    return r < 0 ? TRect{} : TRect{l, t, r + 1, b + 1};
  }

  // The window's rectangle on the output, from the client area on the screenshot and the
  // client rectangle the client reports; the screenshot is taken until it agrees with the
  // reported size (the compositor may not have shown the last size yet).
  bool WindowOnScreen(TRect& window, int boundMs = kStepMs) {
    TRect seen;
    const bool ok = Until(
        [&] {
          seen = SwatchOnScreen();
          return seen.Width() == win_.client.Width() && seen.Height() == win_.client.Height();
        },
        boundMs);
    window = TRect{seen.Left - win_.client.Left, seen.Top - win_.client.Top, seen.Left - win_.client.Left + win_.width,
                   seen.Top - win_.client.Top + win_.height};
    return ok;
  }

  // Waits until the window shows at the place given (output coordinates) with the client area
  // it reports.
  bool WindowShowsAt(TPoint topLeft, TRect& seen) {
    return Until([&] { return WindowOnScreen(seen, 0) && seen.Left == topLeft.X && seen.Top == topLeft.Y; });
  }

  // Waits until the frame's left and right edges beside the client area show painted (nothing
  // of the window's unpainted white there), the pointer away from the window.
  bool FramePaintedAt(const TRect& window) {
    if (!PointerTo(TPoint{kOutputWidth - 1, kOutputHeight - 1})) return false;
    return Until([&] {
      const QImage img = Screenshot();
      for (int y = window.Top + win_.client.Top; y < window.Top + win_.client.Bottom; ++y)
        for (int x : {window.Left + 1, window.Right - 2})
          if (!img.rect().contains(x, y) || (img.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) return false;
      return true;
    });
  }

  bool PointerTo(TPoint outputPoint) {
    return Xdotool("mousemove --sync " + std::to_string(output_.X + outputPoint.X) + " " +
                   std::to_string(output_.Y + outputPoint.Y));
  }

  // Moves the pointer to a point of the window (window coordinates, the window being at window
  // on the output) and waits until the frame has it there. It comes from the next pixel, so that
  // the window gets a movement to the point (not only the pointer's entry, which carries none).
  bool PointerOver(const TRect& window, TPoint p) {
    if (!PointerTo(TPoint{window.Left + p.X - 1, window.Top + p.Y}) || !PointerTo(TPoint{window.Left + p.X, window.Top + p.Y}))
      return false;
    return Until([&] { return win_.pointer.X == p.X && win_.pointer.Y == p.Y; });
  }

  std::string Diagnostics() {
    if (const char* keep = std::getenv("POINTZERO_WAYLAND_DEBUG")) {
      std::error_code ec;
      std::filesystem::copy_file(dir_ + "/client.log", keep, std::filesystem::copy_options::overwrite_existing, ec);
    }
    return "\nclient reports:\n" + Tail(win_.log) + "\nclient's errors:\n" + Tail(ReadFile(dir_ + "/client.log")) +
           "\nweston's log:\n" + Tail(ReadFile(dir_ + "/weston.log"));
  }

  // A press at grip (window coordinates, the window being at window on the output) and a drag
  // by delta with the release there; the hand-over to the compositor is awaited after the first
  // movement, and the outcome (done) after the last one, before the release.
  void Drag(const TRect& window, TPoint grip, TPoint delta, const std::function<bool()>& handedOver,
            const std::function<bool()>& done, const char* what) {
    ASSERT_TRUE(PointerOver(window, grip)) << what << ": the frame did not get the pointer" << Diagnostics();
    const TPoint from{window.Left + grip.X, window.Top + grip.Y}, to{from.X + delta.X, from.Y + delta.Y};
    const int enters = win_.enters, exits = win_.exits;
    ASSERT_TRUE(Xdotool("mousedown 1"));
    ASSERT_TRUE(Until([&] { return win_.enters == enters + 1; })) << what << ": no WM_ENTERSIZEMOVE at the press"
                                                                  << Diagnostics();
    auto sign = [](int v) { return v > 0 ? 1 : v < 0 ? -1 : 0; };
    const TPoint step{from.X + 4 * sign(delta.X), from.Y + 4 * sign(delta.Y)};
    ASSERT_TRUE(PointerTo(step));
    ASSERT_TRUE(Until(handedOver)) << what << ": not handed to the compositor" << Diagnostics();
    ASSERT_TRUE(PointerTo(TPoint{(step.X + to.X) / 2, (step.Y + to.Y) / 2}));
    ASSERT_TRUE(PointerTo(to));
    const bool arrived = Until(done);
    Xdotool("mouseup 1");
    ASSERT_TRUE(arrived) << what << Diagnostics();
    // The loop ends at the release (the compositor gives the pointer back to the window).
    ASSERT_TRUE(Until([&] { return win_.exits == exits + 1; })) << what << ": no WM_EXITSIZEMOVE at the release"
                                                                << Diagnostics();
  }

  // Clicks (xdotool's click arguments) at a point of the window.
  void ClickAt(const TRect& window, TPoint p, const std::string& clicks, const char* what) {
    ASSERT_TRUE(PointerOver(window, p)) << what << ": the frame did not get the pointer" << Diagnostics();
    ASSERT_TRUE(Xdotool(clicks));
  }

  void StartWeston() {
    dir_ = MakeTempDir("pointzero-weston");
    chmod(dir_.c_str(), 0700);
    std::ofstream ini(dir_ + "/weston.ini");
    // No panel (the whole output is the work area), no idle blanking or lock, no animations
    // (a window shows at once where it is put).
    ini << "[core]\nidle-time=0\n[shell]\npanel-position=none\nlocking=false\nbackground-color=0xff204060\n"
           "animation=none\nclose-animation=none\nstartup-animation=none\nfocus-animation=none\n";
    ini.close();
    const std::vector<std::string> argv = {"weston", "--backend=x11-backend.so", "--use-pixman",
                                           "--width=" + std::to_string(kOutputWidth),
                                           "--height=" + std::to_string(kOutputHeight), "--socket=pointzero-wl",
                                           "--idle-time=0", "--config=" + dir_ + "/weston.ini"};
    // The pointer away from where weston's window appears: it enters that window with the
    // first movement of the test (a window shown under the pointer may not get its input).
    ASSERT_TRUE(Xdotool("mousemove --sync 1270 1010")) << "xdotool is not installed (scripts/deps.sh installs it)";
    ASSERT_TRUE(weston_.Start(argv, {"XDG_RUNTIME_DIR=" + dir_, "WAYLAND_DISPLAY="}, dir_ + "/weston.log", false))
        << "weston could not be started (scripts/deps.sh installs it)";
    // Ready when its socket is there and its window is on the X screen.
    std::string geometry;
    const bool ready = Until(
        [&] {
          if (!weston_.Running()) return true;
          if (!std::filesystem::exists(dir_ + "/pointzero-wl")) return false;
          geometry = Capture("xdotool search --classname '^weston' getwindowgeometry --shell");
          return !geometry.empty();
        },
        kStartMs);
    ASSERT_TRUE(weston_.Running()) << "weston ended at its start (status " << weston_.ExitStatus() << "):\n"
                                   << Tail(ReadFile(dir_ + "/weston.log"));
    ASSERT_TRUE(ready) << "weston's socket or X window did not appear (is xdotool installed?):\n"
                       << Tail(ReadFile(dir_ + "/weston.log"));
    std::istringstream g(geometry);
    std::string kv;
    int w = 0, h = 0;
    while (g >> kv) {
      if (kv.rfind("X=", 0) == 0) output_.X = std::stoi(kv.substr(2));
      if (kv.rfind("Y=", 0) == 0) output_.Y = std::stoi(kv.substr(2));
      if (kv.rfind("WIDTH=", 0) == 0) w = std::stoi(kv.substr(6));
      if (kv.rfind("HEIGHT=", 0) == 0) h = std::stoi(kv.substr(7));
    }
    ASSERT_EQ(w, kOutputWidth) << geometry;
    ASSERT_EQ(h, kOutputHeight) << geometry;
  }

  void StartClient() {
    std::error_code ec;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    ASSERT_TRUE(client_.Start({self, "--gtest_filter=WestonClient.*"},
                              {"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=pointzero-wl", "XDG_RUNTIME_DIR=" + dir_,
                               "POINTZERO_ON_WESTON=", "POINTZERO_WESTON_CLIENT=1", "DISPLAY=",
                               std::string("WAYLAND_DEBUG=") + (std::getenv("POINTZERO_WAYLAND_DEBUG") ? "1" : "")},
                              dir_ + "/client.log", true));
    clientStarted_ = true;
    // Shown when the compositor shows its client area at the size it reports.
    ASSERT_TRUE(Until([&] { return win_.width > 0; }, kStartMs)) << "the client reported no window" << Diagnostics();
    TRect seen;
    ASSERT_TRUE(WindowOnScreen(seen, kStartMs)) << "the client's window does not show on weston's output" << Diagnostics();
  }
};

class TSkinnedFormOnWeston : public TOnWeston {
 public:
  void TestBody() override {
    StartWeston();
    if (HasFatalFailure()) return;
    StartClient();
    if (HasFatalFailure()) return;
    const int w0 = win_.width, h0 = win_.height;
    EXPECT_EQ(w0, kFormWidth);
    EXPECT_EQ(h0, kFormHeight);
    ASSERT_GE(win_.caption.X, 0) << "no caption point" << Diagnostics();
    ASSERT_GE(win_.maxButton.X, 0) << "no maximize button" << Diagnostics();
    ASSERT_GE(win_.minButton.X, 0) << "no minimize button" << Diagnostics();
    ASSERT_GE(win_.rightEdge.X, 0) << "no right edge" << Diagnostics();
    ASSERT_GE(win_.corner.X, 0) << "no bottom-left corner" << Diagnostics();
    TRect at;
    ASSERT_TRUE(WindowOnScreen(at));

    // A caption drag moves the window by the drag distance, to a known place.
    const TPoint target = std::abs(at.Left - 60) + std::abs(at.Top - 40) > 40 ? TPoint{60, 40} : TPoint{300, 200};
    TRect seen;
    Drag(at, win_.caption, TPoint{target.X - at.Left, target.Y - at.Top}, [&] { return win_.moves == 1; },
         [&] { return WindowShowsAt(target, seen); }, "caption drag");
    if (HasFatalFailure()) return;
    EXPECT_EQ(win_.width, w0);
    EXPECT_EQ(win_.height, h0);
    ASSERT_TRUE(WindowOnScreen(at));
    EXPECT_EQ(at.Left, target.X) << "moved by the drag distance";
    EXPECT_EQ(at.Top, target.Y);

    // Edge and corner drags size it: the client gets the new size through WM_SIZE, and the frame
    // shows at that size with the edges not dragged where they were.
    struct SizeDrag {
      const char* what;
      TPoint TClientWindow::*grip;
      int hit;
      unsigned edge;
      TPoint delta;
    } sizeDrags[] = {
        {"right-edge drag", &TClientWindow::rightEdge, HTRIGHT, WMSZ_RIGHT, TPoint{150, 0}},
        {"bottom-left corner drag", &TClientWindow::corner, HTBOTTOMLEFT, WMSZ_BOTTOMLEFT, TPoint{-60, 40}},
    };
    const int frameWidth = w0 - win_.client.Width(), frameHeight = h0 - win_.client.Height();
    for (const SizeDrag& d : sizeDrags) {
      const int resizes = win_.resizes, sizings = win_.sizings, w = win_.width, h = win_.height;
      const int grownX = d.hit == HTRIGHT ? d.delta.X : -d.delta.X;
      Drag(at, win_.*d.grip, d.delta, [&] { return win_.resizes == resizes + 1; },
           [&] { return win_.width == w + grownX && win_.height == h + d.delta.Y; }, d.what);
      if (HasFatalFailure()) return;
      EXPECT_EQ(win_.lastResizeHit, d.hit) << d.what;
      // Each size the compositor gave came with WM_SIZING for the dragged edge.
      EXPECT_GT(win_.sizings, sizings) << d.what << Diagnostics();
      EXPECT_EQ(win_.lastSizingEdge, d.edge) << d.what;
      const TPoint topLeft{d.hit == HTRIGHT ? at.Left : at.Left + d.delta.X, at.Top};
      ASSERT_TRUE(WindowShowsAt(topLeft, seen)) << d.what << ": on screen at " << seen.Left << "," << seen.Top << " "
                                                << seen.Width() << "x" << seen.Height() << Diagnostics();
      at = seen;
      // The frame follows: its geometry (hit testing, client rectangle) and its picture are of
      // the new size.
      EXPECT_EQ(win_.client.Width(), win_.width - frameWidth) << d.what << Diagnostics();
      EXPECT_EQ(win_.client.Height(), win_.height - frameHeight) << d.what << Diagnostics();
      EXPECT_GE(win_.rightEdge.X, 0) << d.what << ": no right edge at the new size" << Diagnostics();
      EXPECT_TRUE(FramePaintedAt(at)) << d.what << ": the frame is not painted at the new size" << Diagnostics();
    }
    const TRect normal = seen;

    // The maximize button: the window fills the output (no panel: all of it is the work area);
    // the same button restores it where and as large as it was.
    auto maximized = [&] { return win_.width == kOutputWidth && win_.height == kOutputHeight && win_.state == wsMaximized; };
    auto restored = [&] { return win_.width == normal.Width() && win_.height == normal.Height() && win_.state == wsNormal; };
    const TRect full{0, 0, kOutputWidth, kOutputHeight};
    ClickAt(normal, win_.maxButton, "click 1", "maximize button");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Until(maximized)) << "the maximize button" << Diagnostics();
    ASSERT_TRUE(WindowShowsAt(TPoint{0, 0}, seen)) << "maximized on screen: " << seen.Left << "," << seen.Top << " "
                                                   << seen.Width() << "x" << seen.Height() << Diagnostics();
    ClickAt(full, win_.maxButton, "click 1", "restore button");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Until(restored)) << "the restore button" << Diagnostics();
    ASSERT_TRUE(WindowShowsAt(TPoint{normal.Left, normal.Top}, seen)) << "restored on screen" << Diagnostics();

    // A double click on the caption maximizes too, and another one restores.
    ClickAt(normal, win_.caption, "click --repeat 2 --delay 80 1", "caption double click");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Until(maximized)) << "the caption double click" << Diagnostics();
    ASSERT_TRUE(WindowShowsAt(TPoint{0, 0}, seen)) << Diagnostics();
    ClickAt(full, win_.caption, "click --repeat 2 --delay 80 1", "second caption double click");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Until(restored)) << "the second caption double click" << Diagnostics();
    ASSERT_TRUE(WindowShowsAt(TPoint{normal.Left, normal.Top}, seen)) << Diagnostics();
    // Clicks moved nothing: no hand-over to the compositor after the drags, and every size-move
    // loop a click opened was closed.
    EXPECT_EQ(win_.moves, 1);
    EXPECT_EQ(win_.resizes, 2);
    Pump();
    EXPECT_EQ(win_.exits, win_.enters) << Diagnostics();
    EXPECT_EQ(win_.asks, (std::vector<int>{wsMaximized, wsNormal, wsMaximized, wsNormal})) << Diagnostics();

    // The minimize button asks the compositor, which takes the window off the output (a client
    // cannot bring itself back on Wayland; weston without a panel offers no way either).
    ClickAt(normal, win_.minButton, "click 1", "minimize button");
    if (HasFatalFailure()) return;
    EXPECT_TRUE(Until([&] { return SwatchOnScreen().Width() == 0; })) << "still shown after minimizing" << Diagnostics();
    EXPECT_EQ(win_.asks.back(), wsMinimized) << Diagnostics();

    client_.Stop();
    EXPECT_TRUE(WIFEXITED(client_.ExitStatus()) && WEXITSTATUS(client_.ExitStatus()) == 0)
        << "the client did not end cleanly" << Diagnostics();
  }
};

// Registered only in the programs the test below starts.
const bool kRolesRegistered = [] {
  if (std::getenv("POINTZERO_WESTON_CLIENT") && *std::getenv("POINTZERO_WESTON_CLIENT"))
    ::testing::RegisterTest("WestonClient", "Serve", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> ::testing::Test* { return new TWestonClient; });
  if (std::getenv("POINTZERO_ON_WESTON") && *std::getenv("POINTZERO_ON_WESTON"))
    ::testing::RegisterTest("OnWeston", "MoveSizeMaximizeRestore", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> ::testing::Test* { return new TSkinnedFormOnWeston; });
  return true;
}();

}  // namespace

TEST(SkinFormOnWeston, MovedSizedMaximizedAndRestoredThroughARealCompositor) {
  std::string out;
  const int status = RunSelfUnderXvfb("POINTZERO_ON_WESTON=1", "--gtest_filter='OnWeston.*'", out);
  EXPECT_EQ(status, 0) << "xvfb-run, weston, qt6-wayland or xdotool missing (scripts/deps.sh installs them), or the "
                          "test failed:\n"
                       << out;
  EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}
