/*
 * Builds the tool's one window in code and acts as the operator the reset procedures report to and
 * ask through. The constructor places the controls, sets up the connection with its two queries,
 * and wires the skin components; the creation handler then prepares the schema. Each click handler
 * runs one procedure of a fresh TPointReset on the window's queries, reading the fields and boxes
 * as the procedure starts. A stop request ends a running procedure between statements, and the
 * window closes only after that procedure has returned.
 */
#include "FrmMorvane.h"

#include "Big5Texts.h"
#include "Dialogs.h"
#include "ProductSkin.h"
#include "StopSignals.h"
#include "Text.h"
#include "Toolkit.h"

// Read by the program's stop-signal handler, which calls CloseOnStopRequest on it from the message
// loop.
TFormMorvane* FormMorvane = nullptr;

namespace {
// The same text IsBlank compares with, so a field counts as blank until something is typed into
// it.
const char* const kBlankDate = TPointReset::kBlankDate;
// Four required year digits, then two optional digits each for month and day; "1" keeps the
// slashes in the text and "_" marks empty places, so the text is 4+1+2+1+2 = 10 characters,
// matching MaxLength.
const char kDateMask[] = "!0000/99/99;1;_";

TFont MakeFont(const char* name, int height, TColor color = clWindowText, TFontStyles style = 0) {
  TFont f;
  f.Name = name;
  f.Height = height;
  f.Color = color;
  f.Style = style;
  return f;
}
}  // namespace

TFormMorvane::TFormMorvane(TComponent* owner) : TForm(owner) {
  SetName("FormMorvane");
  SetCaption(big5::kCaption);
  SetFont(MakeFont("MS Sans Serif", -11));
  SetColor(clBtnFace);
  BorderIcons = 0;
  AutoScroll = false;
  Position = poDesigned;
  SetBounds(393, 165, 364, 266);
  SetClientSize(364, 266);

  Button1 = Place<TButton>("Button1", 88, 96, 177, 126);
  Button1->SetCaption("DELETE");
  Button1->SetTabOrder(0);
  Button1->SetTabStop(false);
  Button1->OnClick = [this](TComponent* s) { Button1Click(s); };

  ProgressBar1 = Place<TProgressBar>("ProgressBar1", 0, 249, 364, 17);
  ProgressBar1->SetAlign(alBottom);
  ProgressBar1->SetRange(0, 100);
  ProgressBar1->SetTabOrder(1);

  // The log: skin-less (no data set), so it shows the plain frame and its default font.
  bsSkinMemo1 = Place<TbsSkinMemo>("bsSkinMemo1", 397, 0, 372, 683);
  bsSkinMemo1->SetFont(MakeFont("Arial", 14));
  bsSkinMemo1->SetDefaultFont(MakeFont("Arial", 14));
  bsSkinMemo1->UseSkinFont = true;
  bsSkinMemo1->SetBitMapBG(false);
  bsSkinMemo1->SkinDataName = "memo";
  bsSkinMemo1->SetTabOrder(2);

  // MaskEdit1, beside the end date label, feeds EndDate; MaskEdit2, beside the second option box,
  // feeds EffectiveDate.
  MaskEdit1 = PlaceDateEdit("MaskEdit1", 176, 38, 3);
  bsSkinCheckRadioBox1 = PlaceOptionBox("bsSkinCheckRadioBox1", Bounds(89, 69, 138, 20), big5::kOpeningPointsBox, 4);
  MaskEdit2 = PlaceDateEdit("MaskEdit2", 176, 12, 5);
  bsSkinCheckRadioBox2 = PlaceOptionBox("bsSkinCheckRadioBox2", Bounds(28, 13, 144, 20), big5::kEffectiveDateBox, 6);

  // Not linked to a skin data set: it draws with its default font.
  bsSkinStdLabel1 = Place<TbsSkinStdLabel>("bsSkinStdLabel1", 118, 41, 54, 13);
  bsSkinStdLabel1->SetAutoSize(false);
  bsSkinStdLabel1->Transparent = true;
  bsSkinStdLabel1->SetSkinDataName("stdlabel");
  bsSkinStdLabel1->UseSkinFont = true;
  bsSkinStdLabel1->SetDefaultFont(MakeFont("MS Sans Serif", -11));
  bsSkinStdLabel1->SetCaption(big5::kEndDateLabel);

  // Both speed buttons stay hidden; a click on either runs its procedure directly, without
  // Dispatch's blank-date check or the sales probe.
  SpeedButton1 = Place<TSpeedButton>("SpeedButton1", 290, 104, 51, 22);
  SpeedButton1->SetCaption(big5::kWithSales);
  SpeedButton1->SetVisible(false);
  SpeedButton1->OnClick = [this](TComponent* s) { SpeedButton1Click(s); };

  SpeedButton2 = Place<TSpeedButton>("SpeedButton2", 290, 136, 51, 22);
  SpeedButton2->SetCaption(big5::kWithoutSales);
  SpeedButton2->SetVisible(false);
  SpeedButton2->OnClick = [this](TComponent* s) { SpeedButton2Click(s); };

  SQLConnection1 = new TSQLConnection(this);
  SQLConnection1->SetName("SQLConnection1");
  SetToolConnection(SQLConnection1);
  // Set after the parameters so that, when loading ends, the connection opens with them; both
  // queries below share this one connection.
  SQLConnection1->StreamedConnected = true;

  SQLQuery1 = new TSQLQuery(this);
  SQLQuery1->SetName("SQLQuery1");
  SQLQuery1->SQLConnection = SQLConnection1;
  SQLQuery1->MaxBlobSize = -1;

  SQLQuery2 = new TSQLQuery(this);
  SQLQuery2->SetName("SQLQuery2");
  SQLQuery2->SQLConnection = SQLConnection1;
  SQLQuery2->MaxBlobSize = -1;

  // The skinned frame: takes over the window's message handler as it is created.
  bsSkinForm1 = new TbsSkinForm(this);
  bsSkinForm1->SetName("bsSkinForm1");
  bsSkinForm1->SetBorderIcons(biSystemMenu | biMinimize | biMaximize | biRollUp);

  bsSkinData1 = new TbsSkinData(this);
  bsSkinData1->SetName("bsSkinData1");
  bsSkinData1->EnableSkinEffects = true;
  bsSkinForm1->SetSkinData(bsSkinData1);
  // The option boxes draw from the set's "checkbox" description once it holds the skin.
  bsSkinCheckRadioBox1->SetSkinData(bsSkinData1);
  bsSkinCheckRadioBox2->SetSkinData(bsSkinData1);

  // The window's stored skin: packed from assets/skin when the program was built.
  bsCompressedStoredSkin1 = new TbsCompressedStoredSkin(this);
  bsCompressedStoredSkin1->SetName("bsCompressedStoredSkin1");
  bsCompressedStoredSkin1->SetFileName("SKIN.INI");
  auto skin = ProductSkinCompressedData();
  bsCompressedStoredSkin1->SetData(skin.data(), skin.size());

  ActiveControl = nullptr;  // the first tab stop (the log) takes the focus
  // The handler is set before AfterConstruction, which runs it, so the schema is prepared before
  // the constructor returns; an exception there leaves the constructor.
  OnCreate = [this](TComponent* s) { FormCreate(s); };
  AfterConstruction();
}

template <class T>
T* TFormMorvane::Place(const char* name, int left, int top, int width, int height) {
  T* c = new T(this);
  c->SetName(name);
  c->SetParent(this);
  c->SetBounds(left, top, width, height);
  return c;
}

// Every date field is 98 by 21 pixels and begins holding the blank text.
TMaskEdit* TFormMorvane::PlaceDateEdit(const char* name, int left, int top, int tabOrder) {
  TMaskEdit* e = Place<TMaskEdit>(name, left, top, 98, 21);
  e->SetEditMask(kDateMask);
  e->MaxLength = 10;
  e->SetText(kBlankDate);
  e->SetTabOrder(tabOrder);
  return e;
}

TbsSkinCheckRadioBox* TFormMorvane::PlaceOptionBox(const char* name, const TRect& bounds, const char* caption,
                                                   int tabOrder) {
  auto* c = Place<TbsSkinCheckRadioBox>(name, bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  c->SetCaption(caption);
  // With radio off and GroupIndex 0 below, the two boxes toggle independently of each other.
  c->SetRadio(false);
  c->SetFlat(false);
  c->SetCanFocused(false);  // toggled with the mouse only: no tab stop, no keyboard focus
  c->SetSkinDataName("checkbox");
  c->UseSkinFont = true;
  c->SetDefaultFont(MakeFont("Arial", 14));
  c->SetDefaultWidth(0);
  c->SetDefaultHeight(0);
  c->SetImageIndex(0);
  c->GroupIndex = 0;
  c->SetTabOrder(tabOrder);
  return c;
}

// The base Loaded runs first, so the stored skin is attached only after every component, the
// connection included, has finished loading.
void TFormMorvane::Loaded() {
  TForm::Loaded();
  bsSkinData1->SetCompressedStoredSkin(bsCompressedStoredSkin1);
}

// A short-lived reset object over the window's queries; any error PrepareSchema lets through
// leaves the creation handler uncaught.
void TFormMorvane::FormCreate(TComponent*) {
  TPointReset(SQLQuery1, SQLQuery2, *this).PrepareSchema();
}

bool TFormMorvane::EnsureVarcharColumn(const std::string& table, const std::string& column,
                                       const std::string& length) {
  return TPointReset(SQLQuery1, SQLQuery2, *this).EnsureVarcharColumn(table, column, length);
}

bool TFormMorvane::EnsureDoubleColumn(const std::string& table, const std::string& column) {
  return TPointReset(SQLQuery1, SQLQuery2, *this).EnsureDoubleColumn(table, column);
}

void TFormMorvane::LogLine(const std::string& line) { bsSkinMemo1->AddLine(line); }
void TFormMorvane::Message(const std::string& text) { ShowMessage(text); }
bool TFormMorvane::Confirm(const std::string& text) { return ConfirmYesNo(text) == mrYes; }
void TFormMorvane::Pause() { Sleep(500); }

// Raises the conversion error when the text is no date.
std::string TFormMorvane::DateOfField(const TMaskEdit* field) const { return TPointReset::DateOfText(field->Text()); }

bool TFormMorvane::IsBlank(const TMaskEdit* field) { return TPointReset::IsBlank(field->Text()); }

// A snapshot: changes made to the fields while a procedure runs are not seen by it.
TResetInputs TFormMorvane::Inputs() const {
  TResetInputs in;
  in.EndDate = MaskEdit1->Text();
  in.EffectiveDate = MaskEdit2->Text();
  in.OpeningPoints = bsSkinCheckRadioBox1->Checked();
  in.PerMember = bsSkinCheckRadioBox2->Checked();
  return in;
}

// running_ tells CloseOnStopRequest, reached through a modal box's message loop during the
// procedure, to leave the closing to this method. A stop ends quietly; any other exception clears
// the flag and propagates. After the procedure returns, a stop request that came in meanwhile
// closes the window here.
void TFormMorvane::RunProcedure(const std::function<void(TPointReset&)>& procedure) {
  TPointReset reset(SQLQuery1, SQLQuery2, *this);
  running_ = true;
  try {
    procedure(reset);
  } catch (const EResetStopped&) {
    // Asked to stop: every statement so far is committed; the window closes below.
  } catch (...) {
    running_ = false;
    throw;
  }
  running_ = false;
  if (StopRequested()) CloseOnStopRequest();
}

void TFormMorvane::CloseOnStopRequest() {
  // Closing open boxes first lets a waiting Confirm or Message return, so the procedure reaches
  // its next stop point.
  CloseModalBoxes();
  if (running_) return;  // the procedure returns first, then closes the window
  Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void TFormMorvane::Button1Click(TComponent*) {
  RunProcedure([this](TPointReset& r) { r.Dispatch(Inputs()); });
}

void TFormMorvane::SpeedButton1Click(TComponent*) {
  RunProcedure([this](TPointReset& r) { r.WithSales(Inputs()); });
}

void TFormMorvane::SpeedButton2Click(TComponent*) {
  RunProcedure([this](TPointReset& r) { r.WithoutSales(Inputs()); });
}
