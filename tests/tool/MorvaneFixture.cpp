/*
 * Every modal box is recorded in boxes_ and answered from the answers_ queue in order, falling
 * back to the box's default button. Every sleep is recorded in pauses_ instead of taken. TearDown
 * destroys the window, settings, database and server, then puts back the previous hooks.
 */
#include "MorvaneFixture.h"

#include <QApplication>
#include <QElapsedTimer>

#include "Text.h"

void MorvaneTest::SetUp() {
  if (GetParam() == TDbTarget::Server && !ServerTestsEnabled())
    GTEST_SKIP() << "the Firebird server is not started (scripts/test.sh starts it)";
  oldResponder_ = SetMessageBoxResponder([this](const TMessageBoxRequest& r) {
    boxes_.push_back(r);
    if (!answers_.empty()) {
      int a = answers_.front();
      answers_.erase(answers_.begin());
      return a;
    }
    // With no queued answer, the default button's result is used, or mrOk for a box without
    // buttons.
    return r.Results.empty() ? int(mrOk) : r.Results[std::size_t(r.DefaultButton)];
  });
  oldSleep_ = SetSleepHook([this](unsigned ms) { pauses_.push_back(ms); });
}

void MorvaneTest::TearDown() {
  DestroyWindow();
  settings_.reset();
  db_.reset();
  ownServer_.reset();
  SetMessageBoxResponder(oldResponder_);
  SetSleepHook(oldSleep_);
}

void MorvaneTest::MakeDatabase(const TDemoOptions& options) {
  // This target starts its own server and connects through that server's address.
  if (GetParam() == TDbTarget::ServerWithoutBig5) {
    ownServer_ = std::make_unique<TOwnFbServer>();
    db_ = std::make_unique<TTestDatabase>(ownServer_->Address(), options);
  } else {
    db_ = std::make_unique<TTestDatabase>(GetParam(), options);
  }
  db_->InstallConfig();
  settings_ = std::make_unique<TUserSettings>(db_->ConnectionFile(), db_->DriverFile());
}

void MorvaneTest::MakeEmptyDatabase() {
  TDemoOptions o;
  o.Rows = false;
  MakeDatabase(o);
}

bool PumpUntil(const std::function<bool()>& done, int boundMs) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > boundMs) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  // One more pass after the condition holds delivers what its last step posted.
  QApplication::processEvents();
  return true;
}

void MorvaneTest::CreateWindow() {
  // Any earlier window goes first, and the FormMorvane global always follows form_.
  DestroyWindow();
  form_ = new TFormMorvane(nullptr);
  FormMorvane = form_;
}

void MorvaneTest::DestroyWindow() {
  delete form_;
  form_ = nullptr;
  FormMorvane = nullptr;
}

std::string BoxTexts(const std::vector<TMessageBoxRequest>& boxes) {
  std::string s;
  // Each box becomes "[caption] text\n", so no boxes give an empty string.
  for (const auto& b : boxes) s += "[" + Big5ToQString(b.Caption).toStdString() + "] " + Big5ToQString(b.Text).toStdString() + "\n";
  return s;
}
