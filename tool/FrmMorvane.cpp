#include "FrmMorvane.h"

#include <ibase.h>

#include "Big5Texts.h"
#include "Dialogs.h"
#include "ProductSkin.h"
#include "Text.h"

TFormMorvane* FormMorvane = nullptr;

namespace {
const char kBlankDate[] = "    /  /  ";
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

std::string SqlQuoted(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out;
}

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

  bsSkinMemo1 = Place<TMemo>("bsSkinMemo1", 397, 0, 372, 683);
  bsSkinMemo1->SetFont(MakeFont("Arial", 14));
  bsSkinMemo1->SetTabOrder(2);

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
  SQLConnection1->ConnectionName = "Tavrix";
  SQLConnection1->DriverName = "Interbase";
  SQLConnection1->LoginPrompt = false;
  SQLConnection1->LoadParamsOnConnect = true;
  for (const char* p : {"DriverName=Interbase", "Database=127.0.0.1:C:\\Tavrix\\Data\\QK\\POSDATA_600.GDB",
                        "RoleName=RoleName", "User_Name=SYSDBA", "Password=qovintera", "ServerCharSet=",
                        "SQLDialect=3", "BlobSize=-1", "CommitRetain=False", "WaitOnLocks=True",
                        "ErrorResourceFile=", "LocaleCode=0000", "Interbase TransIsolation=ReadCommited",
                        "Trim Char=False"})
    SQLConnection1->Params.Add(p);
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

void TFormMorvane::Loaded() {
  TForm::Loaded();
  bsSkinData1->SetCompressedStoredSkin(bsCompressedStoredSkin1);
}

void TFormMorvane::SetLines(TSQLQuery* query, std::initializer_list<std::string> lines) {
  query->Close();
  query->SQL.Clear();
  for (const std::string& l : lines) query->SQL.Add(l);
}

void TFormMorvane::FormCreate(TComponent*) {
  SetLines(SQLQuery1, {"SELECT * FROM RDB$RELATIONS ", " WHERE RDB$RELATION_NAME = 'POINT_MASTER_TEMP'"});
  SQLQuery1->Open();
  if (SQLQuery1->FieldByName("RDB$RELATION_NAME").IsNull()) {
    SetLines(SQLQuery1, {"CREATE TABLE POINT_MASTER_TEMP ( ", "SAL_DATE VARCHAR(10) NOT NULL,   ",
                         "SAL_NO VARCHAR(10) NOT NULL,     ", "MEMBER_ID VARCHAR(20),           ",
                         "I_POINT DOUBLE PRECISION,        ", "U_POINT DOUBLE PRECISION,        ",
                         "DISROL DOUBLE PRECISION,         ", "TRN_CODE VARCHAR(5),             ",
                         "POINT_COUNT DOUBLE PRECISION,    ", "IC_CARD VARCHAR(20),             ",
                         "IC_AMT DOUBLE PRECISION,         ", "PDCSHET DOUBLE PRECISION,        ",
                         "REL_SAL DOUBLE PRECISION         ", ") "});
    SQLQuery1->ExecSQL();
    SetLines(SQLQuery1, {"UPDATE RDB$RELATIONS set                  ",
                         std::string("RDB$DESCRIPTION = '") + big5::kBackupDescription + "'      ",
                         "where RDB$RELATION_NAME = 'POINT_MASTER_TEMP' "});
    try {
      SQLQuery1->ExecSQL();
    } catch (const EDatabaseError& e) {
      // Newer servers refuse to update a system table; with the connection's character set NONE
      // they first check the Big5 bytes against the column's Unicode character set and refuse
      // them as a malformed string. Either way they take the description through COMMENT ON.
      // The text goes as UTF-8 with the _UTF8 introducer: that character set is built into
      // every server, where Big5 needs the server's optional international module. Any other
      // failure is the server's to report.
      if (e.ErrorCode != isc_protect_sys_tab && e.ErrorCode != isc_malformed_string) throw;
      SetLines(SQLQuery1, {"COMMENT ON TABLE POINT_MASTER_TEMP IS _UTF8 '" +
                           SqlQuoted(Big5ToUtf8(big5::kBackupDescription)) + "'"});
      SQLQuery1->ExecSQL();
    }
  }
  EnsureVarcharColumn("POINT_MASTER", "IC_CARD", "20");
  EnsureDoubleColumn("POINT_MASTER", "IC_AMT");
  EnsureVarcharColumn("POINT_MASTER_TEMP", "IC_CARD", "20");
  EnsureDoubleColumn("POINT_MASTER_TEMP", "IC_AMT");
}

bool TFormMorvane::EnsureVarcharColumn(const std::string& table, const std::string& column,
                                       const std::string& length) {
  try {
    SetLines(SQLQuery1, {"SELECT * FROM RDB$RELATION_FIELDS ", "WHERE RDB$RELATION_NAME = '" + UpperCase(table) + "'",
                         "AND RDB$FIELD_NAME = '" + UpperCase(column) + "'"});
    SQLQuery1->Open();
    if (SQLQuery1->FieldByName("RDB$FIELD_NAME").AsString().empty()) {
      SetLines(SQLQuery1, {"ALTER TABLE " + table + " ADD " + column + " VARCHAR(" + length + ")"});
      SQLQuery1->ExecSQL();
    }
    return true;
  } catch (const std::exception&) {
    return false;  // the column step stands alone; its failure is not shown
  }
}

bool TFormMorvane::EnsureDoubleColumn(const std::string& table, const std::string& column) {
  try {
    SetLines(SQLQuery1, {"SELECT * FROM RDB$RELATION_FIELDS ", "WHERE RDB$RELATION_NAME = '" + UpperCase(table) + "'",
                         "AND RDB$FIELD_NAME = '" + UpperCase(column) + "'"});
    SQLQuery1->Open();
    if (SQLQuery1->FieldByName("RDB$FIELD_NAME").IsNull()) {
      SetLines(SQLQuery1, {"ALTER TABLE " + UpperCase(table) + " ADD " + UpperCase(column) + " Double Precision"});
      SQLQuery1->ExecSQL();
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TFormMorvane::LogLine(const std::string& line) { bsSkinMemo1->AddLine(line); }
void TFormMorvane::Message(const std::string& text) { ShowMessage(text); }
bool TFormMorvane::Confirm(const std::string& text) { return ConfirmYesNo(text) == mrYes; }
void TFormMorvane::Pause() { Sleep(500); }

std::string TFormMorvane::DateOfField(const TMaskEdit* field) const {
  return FormatDateTime("yyyy/mm/dd", StrToDate(field->Text()));
}

bool TFormMorvane::IsBlank(const TMaskEdit* field) { return field->Text() == kBlankDate; }

void TFormMorvane::Button1Click(TComponent* sender) {
  if (IsBlank(MaskEdit1)) {
    Message(big5::kEndDateBad);
    return;
  }
  std::string d1 = DateOfField(MaskEdit1);
  SetLines(SQLQuery1, {"SELECT FIRST 100 SKIP 0  * FROM POS_MASTER",
                       "WHERE SAL_DATE like '" + SqlQuoted(d1.substr(0, 4)) + "%" + "'"});
  SQLQuery1->Open();
  if (!SQLQuery1->Fields(0).AsString().empty())
    SpeedButton1Click(sender);
  else
    SpeedButton2Click(sender);
}

void TFormMorvane::DeleteAllUpTo(const std::string& d1) {
  SetLines(SQLQuery1, {"DELETE FROM POINT_MASTER ", "WHERE SAL_DATE <= '" + SqlQuoted(d1) + "'"});
  SQLQuery1->ExecSQL();
  Message(big5::kDeletedOk);
  Pause();
}

void TFormMorvane::ZeroOpeningPointsOfAll() {
  LogLine(big5::kOpeningPointsLog);
  SetLines(SQLQuery1, {"UPDATE MEMBER SET ", "BEFORE_POINT = 0 "});
  SQLQuery1->ExecSQL();
}

void TFormMorvane::ClosingSteps() {
  LogLine(big5::kBlankDataLog);
  Pause();
  SetLines(SQLQuery1, {"UPDATE POINT_MASTER SET ", "IC_AMT    =(CASE WHEN IC_AMT   IS NULL  THEN 0  ELSE IC_AMT   END),",
                       "PDCSHET   =(CASE WHEN PDCSHET  IS NULL  THEN 0  ELSE PDCSHET  END),",
                       "REL_SAL   =(CASE WHEN REL_SAL  IS NULL  THEN 0  ELSE REL_SAL  END) "});
  SQLQuery1->ExecSQL();
  Message(big5::kResetDone);
}

void TFormMorvane::SpeedButton1Click(TComponent*) {
  if (!Confirm(big5::kConfirmReset)) return;
  std::string d1 = DateOfField(MaskEdit1);
  if (bsSkinCheckRadioBox2->Checked()) {
    if (IsBlank(MaskEdit2)) {
      Message(big5::kEffectiveDateBad);
      return;
    }
    std::string d2 = DateOfField(MaskEdit2);
    SetLines(SQLQuery2, {"SELECT * FROM MEMBER", "WHERE INI_DATE < '" + SqlQuoted(d2) + "'", "ORDER BY MEMBER_ID "});
    SQLQuery2->Open();
    if (!SQLQuery2->Fields(0).AsString().empty()) {
      while (!SQLQuery2->Eof()) {
        LogLine(SQLQuery2->FieldByName("MEMBER_ID").AsString());
        SetLines(SQLQuery1, {"DELETE FROM POINT_MASTER ", "WHERE SAL_DATE <= '" + SqlQuoted(d1) + "'",
                             "  AND MEMBER_ID = '" + SqlQuoted(SQLQuery2->FieldByName("MEMBER_ID").AsString()) + "'"});
        SQLQuery1->ExecSQL();
        Message(big5::kDeletedOk);
        Pause();
        if (bsSkinCheckRadioBox1->Checked()) {
          LogLine(big5::kOpeningPointsLog);
          SetLines(SQLQuery1, {"UPDATE MEMBER SET ", "BEFORE_POINT = 0 ",
                               "WHERE MEMBER_ID = '" + SqlQuoted(SQLQuery2->FieldByName("MEMBER_ID").AsString()) + "'"});
          SQLQuery1->ExecSQL();
        }
        SQLQuery2->Next();
      }
    }
  } else {
    DeleteAllUpTo(d1);
    if (bsSkinCheckRadioBox1->Checked()) ZeroOpeningPointsOfAll();
  }
  ClosingSteps();
}

void TFormMorvane::SpeedButton2Click(TComponent*) {
  if (!Confirm(big5::kConfirmReset)) return;
  std::string d1 = DateOfField(MaskEdit1);
  std::string d2 = DateOfField(MaskEdit2);
  if (bsSkinCheckRadioBox2->Checked()) {
    SetLines(SQLQuery2, {"SELECT * FROM MEMBER", "WHERE INI_DATE < '" + SqlQuoted(d2) + "'", "ORDER BY MEMBER_ID "});
    SQLQuery2->Open();
    if (!SQLQuery2->Fields(0).AsString().empty()) {
      while (!SQLQuery2->Eof()) {
        LogLine(SQLQuery2->FieldByName("MEMBER_ID").AsString());
        SetLines(SQLQuery1, {"UPDATE POINT_MASTER SET ", "I_POINT = 0 , ", "U_POINT = 0 , ", "DISROL  = 0   ",
                             "WHERE SAL_DATE <= '" + SqlQuoted(d1) + "'",
                             "  AND MEMBER_ID = '" + SqlQuoted(SQLQuery2->FieldByName("MEMBER_ID").AsString()) + "'"});
        SQLQuery1->ExecSQL();
        Pause();
        if (bsSkinCheckRadioBox1->Checked()) {
          LogLine(SQLQuery2->FieldByName("MEMBER_ID").AsString() + big5::kOpeningPointsLog);
          SetLines(SQLQuery1, {"UPDATE MEMBER SET ", "BEFORE_POINT = 0 ",
                               "WHERE MEMBER_ID = '" + SqlQuoted(SQLQuery2->FieldByName("MEMBER_ID").AsString()) + "'"});
          SQLQuery1->ExecSQL();
        }
        SQLQuery2->Next();
      }
    }
  } else {
    DeleteAllUpTo(d1);
    if (bsSkinCheckRadioBox1->Checked()) ZeroOpeningPointsOfAll();
  }
  ClosingSteps();
}
