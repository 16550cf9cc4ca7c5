// The tool's work on the database, apart from any window: the schema preparation of every start,
// the DELETE dispatch and the two reset procedures. An operator interface carries what the
// procedures show and ask (the window's boxes, memo and pauses; batch mode's terminal), so the
// window and batch mode send the same statements in the same order.
#pragma once
#include <functional>
#include <initializer_list>
#include <string>

#include "SqlExpr.h"
#include "SysUtils.h"

// What a procedure shows, asks and waits for.
class TResetOperator {
 public:
  virtual ~TResetOperator() = default;
  // One line at the end of the log.
  virtual void LogLine(const std::string& line) = 0;
  // A message the operator acknowledges.
  virtual void Message(const std::string& text) = 0;
  // A question; only true counts as consent.
  virtual bool Confirm(const std::string& text) = 0;
  // The half-second pause between steps.
  virtual void Pause() = 0;
  // A per-member loop has opened its member list; count asks the database how many members it
  // lists (a read of its own, made only when called).
  virtual void MembersListed(const std::function<long long()>& count) { (void)count; }
  // The loop finished a member's statements; done counts the members finished so far.
  virtual void MemberDone(long long done) { (void)done; }
};

// The inputs of DELETE: the two fields' texts as typed and the two boxes.
struct TResetInputs {
  std::string EndDate;        // the end date field's text
  std::string EffectiveDate;  // the effective date field's text
  bool OpeningPoints = false; // "members' opening points to zero"
  bool PerMember = false;     // "to zero before the member effective date"
};

// A procedure ended between two statements because the program was asked to stop
// (SIGINT, SIGTERM). Every statement before it is committed.
POINTZERO_EXCEPTION(EResetStopped, Exception);

// How far the last procedure got.
struct TResetProgress {
  long long Statements = 0;   // changing statements committed
  long long MembersDone = 0;  // members whose statements all ran
  std::string Member;         // the member being worked on (per-member loops), else empty
  bool Completed = false;     // the final message was reached
};

class TPointReset {
 public:
  // q1 runs every probe and change, q2 holds the member list; both on the same connection.
  TPointReset(TSQLQuery* q1, TSQLQuery* q2, TResetOperator& op);

  // The start's schema preparation: the backup table and the added columns.
  void PrepareSchema();
  // Adds a VARCHAR column when the table lacks it; false when anything failed (silently).
  bool EnsureVarcharColumn(const std::string& table, const std::string& column, const std::string& length);
  // Adds a DOUBLE PRECISION column when the table lacks it; false when anything failed (silently).
  bool EnsureDoubleColumn(const std::string& table, const std::string& column);

  // DELETE: checks the end date, asks whether its year has sales, runs one of the procedures.
  void Dispatch(const TResetInputs& in);
  // The procedure for a year with sales: point records up to the end date are deleted.
  void WithSales(const TResetInputs& in);
  // The procedure for a year without sales: per member the records are kept and zeroed.
  void WithoutSales(const TResetInputs& in);

  const TResetProgress& Progress() const { return progress_; }

  // The blank text of a date field; a field's text as a "yyyy/mm/dd" date (the conversion
  // error when it is no date).
  static const char kBlankDate[];
  static bool IsBlank(const std::string& fieldText) { return fieldText == kBlankDate; }
  static std::string DateOfText(const std::string& fieldText);
  // The sales probe's statement for an end date D1; true when its first field is filled.
  static bool YearHasSales(TSQLQuery* q, const std::string& d1);
  // Closes the query, clears its text and adds the lines.
  static void SetLines(TSQLQuery* query, std::initializer_list<std::string> lines);

 private:
  // Runs a changing statement; a stop request is honoured before and after it.
  void Execute(TSQLQuery* query);
  void StopPoint() const;
  void ClosingSteps();
  void ZeroOpeningPointsOfAll();
  // The per-member branches' last step for one member, logged with the line given.
  void ZeroOpeningPointsOf(const std::string& member, const std::string& logLine);
  void DeleteAllUpTo(const std::string& d1);
  // Opens the member list of the per-member branches; false when it lists nobody.
  bool OpenMemberList(const std::string& d2);

  TSQLQuery* q1_;
  TSQLQuery* q2_;
  TResetOperator& op_;
  TResetProgress progress_;
};

// The tool's one connection as the window defines it: connection "Tavrix" of the "Interbase"
// driver, its parameters replaced from the connection file when it opens.
void SetToolConnection(TSQLConnection* connection);

// A value placed between single quotes in statement text: quotes inside it are doubled,
// so the value can never end the literal early.
std::string SqlQuoted(const std::string& value);
