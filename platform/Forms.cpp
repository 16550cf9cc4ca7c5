#include "Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <filesystem>
#include <unistd.h>

#include "Dialogs.h"
#include "Text.h"

namespace {

class TFormWidget : public QWidget {
 public:
  TFormWidget() : QWidget(nullptr) { setAttribute(Qt::WA_DeleteOnClose, false); }
};

}  // namespace

TForm::TForm(TComponent* owner) : TWinControl(owner) {
  auto* w = new TFormWidget();
  w->setAutoFillBackground(true);
  SetWidget(w);
  SetColor(clBtnFace);
  Application()->AddForm(this);
}

TForm::~TForm() {
  BeginDestroy();
  if (OnDestroy) OnDestroy(this);
  Application()->RemoveForm(this);
}

void TForm::SetBounds(int left, int top, int width, int height) {
  TWinControl::SetBounds(left, top, width, height);
  if (Widget()) {
    Widget()->move(left, top);
    Widget()->resize(width, height);
  }
}

void TForm::AfterConstruction() {
  for (int i = 0; i < ComponentCount(); ++i) Components(i)->Loaded();
  Loaded();
  UpdateTabChain();
  // An error in the creation handler is shown; the form is still created.
  try {
    if (OnCreate) OnCreate(this);
  } catch (const std::exception& e) {
    Application()->HandleException(e);
  }
}

void TForm::Close() {
  if (Widget()) Widget()->close();
}

bool TForm::Active() const { return Widget() && Widget()->isActiveWindow(); }

void TForm::ApplyCaption() {
  if (Widget()) Widget()->setWindowTitle(Big5ToQString(Caption()));
}

void TForm::WndProc(TMessage& msg) {
  switch (msg.Msg) {
    case CM_COLORCHANGED:
      if (Widget()) {
        QPalette pal = Widget()->palette();
        TColor c = ColorToRGB(Color());
        pal.setColor(QPalette::Window, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
        Widget()->setPalette(pal);
      }
      break;
    case WM_SHOWWINDOW:
      if (msg.WParam && !shownOnce_) {
        shownOnce_ = true;
        if (OnShow) OnShow(this);
        TWinControl* first = ActiveControl;
        if (!first) {
          // The first tab stop in tab order takes the focus.
          int best = INT_MAX;
          for (int i = 0; i < ControlCount(); ++i)
            if (auto* w = dynamic_cast<TWinControl*>(Controls(i)); w && w->TabStop() && w->CanFocus() &&
                                                                    w->TabOrder() < best) {
              best = w->TabOrder();
              first = w;
            }
        }
        if (first) first->SetFocus();
      }
      break;
    case WM_ACTIVATE:
      if (msg.WParam != WA_INACTIVE && OnActivate) OnActivate(this);
      break;
    case WM_CLOSE: {
      TCloseAction action = this == Application()->MainForm() ? caFree : caHide;
      if (OnClose) OnClose(this, action);
      if (action == caNone) {
        if (msg.Native) static_cast<QEvent*>(msg.Native)->ignore();
        return;  // not passed on: the window stays
      }
      break;
    }
    default: break;
  }
  TWinControl::WndProc(msg);
}

namespace {
TApplication*& ApplicationInstance() {
  static TApplication* app = nullptr;
  return app;
}
}  // namespace

TApplication* Application() {
  if (!ApplicationInstance()) ApplicationInstance() = new TApplication();
  return ApplicationInstance();
}

std::string ProgramFileName() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("pointzero") : p.string();
}

std::string ApplicationTitleOf(const std::string& programFile) {
  std::string base = std::filesystem::path(programFile).filename().string();
  auto dot = base.find('.');
  if (dot != std::string::npos) base = base.substr(0, dot);
  if (!base.empty()) base = base.substr(0, 1) + LowerCase(base.substr(1));
  return base;
}

TApplication::TApplication() {
  ExeName = ProgramFileName();
  Title = ApplicationTitleOf(ExeName);
}

TApplication::~TApplication() = default;

void TApplication::Initialize() {
  if (qApp) qApp->setQuitOnLastWindowClosed(true);
}

void TApplication::AddForm(TForm* form) {
  forms_.push_back(form);
  if (!mainForm_) mainForm_ = form;
}

void TApplication::RemoveForm(TForm* form) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
  if (mainForm_ == form) mainForm_ = nullptr;
}

void TApplication::Run() {
  if (mainForm_) mainForm_->Show();
  if (qApp && !terminated_) QApplication::exec();
}

void TApplication::ProcessMessages() {
  if (qApp) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::Terminate() {
  terminated_ = true;
  if (qApp) QCoreApplication::quit();
}

std::string ErrorBoxText(const std::string& message) {
  // The last character, double-byte characters of the program's code page taken whole.
  std::size_t last = std::string::npos;
  for (std::size_t i = 0; i < message.size();) {
    last = i;
    unsigned char c = (unsigned char)message[i];
    i += (c >= 0x81 && c <= 0xFE && i + 1 < message.size()) ? 2 : 1;
  }
  if (last != std::string::npos && (unsigned char)message[last] > '.') return message + ".";
  return message;
}

void TApplication::ShowException(const std::exception& e) {
  TMessageBoxRequest r;
  r.Caption = Title;
  r.Text = ErrorBoxText(e.what());
  r.Icon = miError;
  r.Buttons = {"OK"};
  r.Results = {mrOk};
  ShowMessageBox(r);
}

void TApplication::HandleException(const std::exception& e) {
  if (OnException) OnException(e);
  else ShowException(e);
}

void ShowFatalException(const std::exception& e, const void* address) {
  std::string module = std::filesystem::path(ProgramFileName()).filename().string();
  TMessageBoxRequest r;
  r.Caption = "Application Error";
  r.Text = Format("Exception %s in module %s at %p.\n", ExceptionClassName(e).c_str(), module.c_str(), address) +
           e.what();
  r.Icon = miError;
  r.Buttons = {"OK"};
  r.Results = {mrOk};
  ShowMessageBox(r);
}
