// The program's one window: end date, effective date, two options, DELETE, and the log.
#pragma once
#include <string>

#include "Forms.h"
#include "PointReset.h"
#include "SqlExpr.h"
#include "StdCtrls.h"
#include "bsSkinCtrls.h"
#include "bsSkinData.h"
#include "bsSkinForm.h"
#include "bsSkinMemo.h"

// The window is the operator of the reset procedures: boxes, the log memo and real pauses.
class TFormMorvane : public TForm, public TResetOperator {
 public:
  explicit TFormMorvane(TComponent* owner);

  TButton* Button1;
  TProgressBar* ProgressBar1;
  TbsSkinMemo* bsSkinMemo1;
  TMaskEdit* MaskEdit1;
  TbsSkinCheckRadioBox* bsSkinCheckRadioBox1;
  TMaskEdit* MaskEdit2;
  TbsSkinCheckRadioBox* bsSkinCheckRadioBox2;
  TbsSkinStdLabel* bsSkinStdLabel1;
  TSpeedButton* SpeedButton1;
  TSpeedButton* SpeedButton2;
  TSQLConnection* SQLConnection1;
  TSQLQuery* SQLQuery1;
  TSQLQuery* SQLQuery2;
  TbsSkinForm* bsSkinForm1;
  TbsSkinData* bsSkinData1;
  TbsCompressedStoredSkin* bsCompressedStoredSkin1;

  // Creation handler: brings the schema up to the layout the tool needs.
  void FormCreate(TComponent* sender);
  // DELETE: checks the end date, asks whether its year has sales, runs one of the procedures.
  void Button1Click(TComponent* sender);
  // The reset procedure for a year with sales: point records up to the end date are deleted.
  void SpeedButton1Click(TComponent* sender);
  // The reset procedure for a year without sales: per member the records are kept and zeroed.
  void SpeedButton2Click(TComponent* sender);

  // Adds a VARCHAR column when the table lacks it; false when anything failed (silently).
  bool EnsureVarcharColumn(const std::string& table, const std::string& column, const std::string& length);
  // Adds a DOUBLE PRECISION column when the table lacks it; false when anything failed (silently).
  bool EnsureDoubleColumn(const std::string& table, const std::string& column);

  // The user-interface operations the procedures use.
  void LogLine(const std::string& line) override;
  void Message(const std::string& text) override;
  bool Confirm(const std::string& text) override;
  void Pause() override;
  // What DELETE works with: the fields' texts and the boxes as they are now.
  TResetInputs Inputs() const;

  // The program was asked to stop (SIGINT, SIGTERM): the window closes as it does on Alt+F4.
  // A procedure in progress first ends after the statement it is running (its open box is
  // closed); the window closes once it has returned. Called on the message loop.
  void CloseOnStopRequest();
  // The field's text as a date, written "yyyy/mm/dd"; the conversion error when it is no date.
  std::string DateOfField(const TMaskEdit* field) const;
  static bool IsBlank(const TMaskEdit* field);

 protected:
  // Once every component is loaded (the connection open): the skin data set takes up the
  // stored skin.
  void Loaded() override;

 private:
  // A control of the window, named and placed at its designed bounds.
  template <class T>
  T* Place(const char* name, int left, int top, int width, int height);
  // A date field with the "!0000/99/99;1;_" mask; an option box (a framed skinned check box on
  // the "checkbox" description, toggled with the mouse only).
  TMaskEdit* PlaceDateEdit(const char* name, int left, int top, int tabOrder);
  TbsSkinCheckRadioBox* PlaceOptionBox(const char* name, const TRect& bounds, const char* caption, int tabOrder);
  // Runs one procedure of the reset unit; a stop request ends it quietly and closes the window.
  void RunProcedure(const std::function<void(TPointReset&)>& procedure);
  bool running_ = false;
};

extern TFormMorvane* FormMorvane;
