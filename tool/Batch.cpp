/*
 * Parses the batch command line, checks the dates, opens the database, and then either prints a
 * preview (as text or JSON) or runs the reset through TPointReset. The reset is driven by an
 * operator that never asks or pauses. TBatchOutput converts Big5 text to the output code page and
 * keeps one overwritable progress line on standard error, erasing it before any other line is
 * written. TBatchOperator sends the reset's log lines, messages and confirmations to that output
 * and limits how often progress is redrawn. Arguments, dates and --yes are all checked before the
 * connection opens, and each way a run ends maps to its own exit status.
 */
#include "Batch.h"

#include <langinfo.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstring>
#include <memory>

#include "Big5Texts.h"
#include "PointReset.h"
#include "ResetPreview.h"
#include "StopSignals.h"
#include "Text.h"

namespace {

// Written by Usage to the error stream after the reason, if there is one.
const char kUsage[] =
    "usage: pointzero --reset --end YYYY/MM/DD [--effective YYYY/MM/DD] [--opening-points] --yes\n"
    "       pointzero --reset --preview [--json] --end YYYY/MM/DD [--effective YYYY/MM/DD] [--opening-points]\n"
    "  --end             the end date: point records dated up to it are reset\n"
    "  --effective       work member by member, on the members who joined before this date\n"
    "  --opening-points  also set the members' opening points to 0\n"
    "  --yes             run without asking (batch mode never asks)\n"
    "  --preview         change nothing; report what a run would change\n"
    "  --json            the preview as one JSON object\n";

// Each Has flag records that its option was given, separately from the value it carried; End and
// Effective stay empty when their option is absent.
struct TBatchOptions {
  std::string End, Effective;
  bool HasEnd = false, HasEffective = false, OpeningPoints = false, Yes = false, Preview = false, Json = false;
};

// Output in the terminal's code page.
class TBatchOutput {
 public:
  // An empty code page means the environment's: setlocale(LC_CTYPE, "") makes nl_langinfo report
  // the locale's charset. The plain-ASCII names are replaced with UTF-8 so converted Big5 text has
  // somewhere to go.
  TBatchOutput(std::FILE* out, std::FILE* err, std::string codePage)
      : out_(out), err_(err), codePage_(std::move(codePage)) {
    if (codePage_.empty()) {
      std::setlocale(LC_CTYPE, "");
      codePage_ = nl_langinfo(CODESET);
      if (codePage_ == "ANSI_X3.4-1968" || codePage_ == "ASCII") codePage_ = "UTF-8";
    }
    // Progress is drawn only when the error stream is a terminal; when it is redirected to a file,
    // no carriage-return lines are written into it.
    progress_ = isatty(fileno(err_));
  }
  std::string Text(const std::string& big5) const { return Big5ToCodePage(big5, codePage_.c_str()); }
  // The progress line is cleared first, so a log line starts at column 0 and is not appended to
  // the partial progress text.
  void Out(const std::string& big5Line) {
    ClearProgress();
    std::fprintf(out_, "%s\n", Text(big5Line).c_str());
    std::fflush(out_);
  }
  // A message or error; ASCII text of our own needs no conversion but takes it harmlessly.
  void Err(const std::string& big5Line) {
    ClearProgress();
    std::fprintf(err_, "%s\n", Text(big5Line).c_str());
    std::fflush(err_);
  }
  bool ShowsProgress() const { return progress_; }
  // A carriage return goes back to the line start and ESC[K erases to the end, so a shorter line
  // leaves no tail of the previous one. No newline is written, so the next call overwrites this
  // line.
  void Progress(const std::string& line) {
    std::fprintf(err_, "\r%s\x1b[K", line.c_str());
    std::fflush(err_);
    progressShown_ = true;
  }
  // Does nothing unless a progress line is on screen; otherwise it leaves an empty line with the
  // cursor at its start.
  void ClearProgress() {
    if (!progressShown_) return;
    std::fprintf(err_, "\r\x1b[K");
    progressShown_ = false;
  }
  std::FILE* OutFile() const { return out_; }

 private:
  std::FILE* out_;
  std::FILE* err_;
  std::string codePage_;
  bool progress_ = false;
  bool progressShown_ = false;
};

// Formats as H:MM:SS with hours not wrapped: 3725 s gives "1:02:05" and 100000 s gives "27:46:40".
std::string Elapsed(std::chrono::steady_clock::duration d) {
  long long s = std::chrono::duration_cast<std::chrono::seconds>(d).count();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  return buf;
}

// The batch operator: log lines to standard output, messages to standard error, consent given
// by --yes, no pauses; progress on a terminal.
class TBatchOperator : public TResetOperator {
 public:
  explicit TBatchOperator(TBatchOutput& o) : o_(o), start_(std::chrono::steady_clock::now()) {}
  void LogLine(const std::string& line) override { o_.Out(line); }
  void Message(const std::string& text) override { o_.Err(text); }
  // The question is echoed with " --yes" appended, so the log shows what was agreed to; the answer
  // is always yes.
  bool Confirm(const std::string& text) override {
    o_.Err(text + " --yes");
    return true;
  }
  void Pause() override {}
  // The count is passed as a function, so members are counted only when progress will actually be
  // shown.
  void MembersListed(const std::function<long long()>& count) override {
    if (o_.ShowsProgress()) listed_ = count();
  }
  // Redraws at most every 200 ms. shown_ starts at the clock's epoch, so the first member normally
  // shows at once.
  void MemberDone(long long done) override {
    if (!o_.ShowsProgress()) return;
    auto now = std::chrono::steady_clock::now();
    if (now - shown_ < std::chrono::milliseconds(200)) return;
    shown_ = now;
    o_.Progress(std::to_string(done) + " of " + std::to_string(listed_) + " members, " + Elapsed(now - start_));
  }
  std::string ElapsedText() const { return Elapsed(std::chrono::steady_clock::now() - start_); }

 private:
  TBatchOutput& o_;
  std::chrono::steady_clock::time_point start_, shown_;
  long long listed_ = 0;
};

// A date as the window's field takes it: four digits of year, one or two of month and day;
// the window's conversion error otherwise.
std::string CheckedDate(const std::string& text) {
  // Checks only the shape. For "YYYY/M/D", a is 4, b is 6 and the size is 8; for "YYYY/MM/DD", b
  // is 7 and the size is 10. The slashes must fall at those places, and every other character must
  // be a digit.
  bool shaped = text.size() >= 8 && text.size() <= 10;
  std::size_t a = text.find('/'), b = a == std::string::npos ? a : text.find('/', a + 1);
  shaped = shaped && a == 4 && b != std::string::npos && b - a >= 2 && b - a <= 3 && text.size() - b >= 2 &&
           text.size() - b <= 3;
  for (std::size_t i = 0; shaped && i < text.size(); ++i)
    shaped = (i == a || i == b) ? true : (text[i] >= '0' && text[i] <= '9');
  if (!shaped) throw EConvertError("'" + text + "' is not a valid date");
  // Callers use this only for its exceptions; they discard the returned value.
  return TPointReset::DateOfText(text);
}

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') out += '\\', out += char(c);
    else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else out += char(c);
  }
  return out + "\"";
}

// Two decimals, for example 1.234 gives "1.23".
std::string Ms(double ms) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", ms);
  return buf;
}

// The JSON form is one line. members is null unless the run goes member by member, and a search
// time of 0 or less is printed as null, just as the text form prints "not measured".
void PrintPreview(const TResetPreview& p, const TBatchOptions& o, std::FILE* out) {
  const char* procedure = p.WithSales ? "with-sales" : "without-sales";
  if (o.Json) {
    std::string s = "{\"procedure\": \"" + std::string(procedure) + "\", \"members\": " +
                    (p.PerMember ? std::to_string(p.Members) : "null") +
                    ", \"point_records_deleted\": " + std::to_string(p.PointRecordsDeleted) +
                    ", \"opening_points_zeroed\": " + std::to_string(p.OpeningPointsZeroed) +
                    ", \"amounts_cleaned\": " + std::to_string(p.AmountsCleaned) +
                    ", \"point_records_zeroed\": " + std::to_string(p.PointRecordsZeroed) + ", \"preparation\": [";
    for (std::size_t i = 0; i < p.Preparation.size(); ++i) s += (i ? ", " : "") + JsonString(p.Preparation[i]);
    s += "], \"member_date_index\": " + (p.MemberDateIndex.empty() ? "null" : JsonString(p.MemberDateIndex));
    if (p.SearchSample > 0)
      s += ", \"per_member_search_ms\": {\"without_index\": " +
           (p.SearchMsWithoutIndex > 0 ? Ms(p.SearchMsWithoutIndex) : "null") +
           ", \"with_index\": " + (p.SearchMsWithIndex > 0 ? Ms(p.SearchMsWithIndex) : "null") +
           ", \"sample\": " + std::to_string(p.SearchSample) + "}";
    else
      s += ", \"per_member_search_ms\": null";
    std::fprintf(out, "%s}\n", s.c_str());
    return;
  }
  std::fprintf(out, "Preview: nothing has been changed.\n");
  if (p.Preparation.empty()) std::fprintf(out, "Schema: prepared; a run changes nothing in it.\n");
  else {
    std::fprintf(out, "Schema: a run first takes these steps:\n");
    for (const auto& s : p.Preparation) std::fprintf(out, "  %s\n", s.c_str());
  }
  std::fprintf(out, "Procedure: %s (the end date's year %s sales)\n", procedure, p.WithSales ? "has" : "has no");
  if (p.PerMember) std::fprintf(out, "Members listed: %lld (one by one)\n", p.Members);
  else std::fprintf(out, "Members listed: all members at once\n");
  std::fprintf(out, "Point records deleted: %lld\n", p.PointRecordsDeleted);
  // Zeroed-but-kept records are reported only for the per-member branch without sales.
  if (p.PerMember && !p.WithSales) std::fprintf(out, "Point records zeroed (kept): %lld\n", p.PointRecordsZeroed);
  std::fprintf(out, "Opening points set to 0: %lld members\n", p.OpeningPointsZeroed);
  std::fprintf(out, "NULL amounts set to 0: %lld point records\n", p.AmountsCleaned);
  if (p.MemberDateIndex.empty())
    std::fprintf(out, "Index on POINT_MASTER (MEMBER_ID, SAL_DATE): none\n");
  else
    std::fprintf(out, "Index on POINT_MASTER (MEMBER_ID, SAL_DATE): %s\n", p.MemberDateIndex.c_str());
  if (p.SearchSample > 0) {
    auto shown = [](double ms) { return ms > 0 ? Ms(ms) + " ms" : std::string("not measured"); };
    std::fprintf(out, "Per-member search (average of %d members): %s without the index, %s with it\n",
                 p.SearchSample, shown(p.SearchMsWithoutIndex).c_str(), shown(p.SearchMsWithIndex).c_str());
    // The index statement is suggested only when no such index was found.
    if (p.MemberDateIndex.empty())
      std::fprintf(out, "  (an administrator adds it with: %s)\n", kMemberDateIndexStatement);
  }
}

// Returns the usage status so every caller can return its result directly.
int Usage(std::FILE* err, const std::string& why) {
  if (!why.empty()) std::fprintf(err, "pointzero: %s\n", why.c_str());
  std::fputs(kUsage, err);
  return kBatchUsage;
}

}  // namespace

// --reset may appear at any position after the program name.
bool IsBatchCommand(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--reset") == 0) return true;
  return false;
}

int RunBatch(const std::vector<std::string>& args, std::FILE* out, std::FILE* err, const std::string& outputCodePage) {
  TBatchOptions o;
  bool resetAsked = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the value whatever it looks like, so "--end --yes" makes "--yes"
    // the date. A repeated option keeps its last value.
    auto value = [&](std::string& to, bool& has) {
      if (i + 1 >= args.size()) return false;
      to = args[++i];
      has = true;
      return true;
    };
    if (a == "--reset") resetAsked = true;
    else if (a == "--end") { if (!value(o.End, o.HasEnd)) return Usage(err, "--end needs a date"); }
    else if (a == "--effective") { if (!value(o.Effective, o.HasEffective)) return Usage(err, "--effective needs a date"); }
    else if (a == "--opening-points") o.OpeningPoints = true;
    else if (a == "--yes") o.Yes = true;
    else if (a == "--preview") o.Preview = true;
    else if (a == "--json") o.Json = true;
    else if (a == "--help") return Usage(err, "");
    else return Usage(err, "unknown argument " + a);
  }
  // Without --reset, the usage text is printed with no reason.
  if (!resetAsked) return Usage(err, "");
  if (o.Json && !o.Preview) return Usage(err, "--json goes with --preview");
  TBatchOutput output(out, err, outputCodePage);
  TResetInputs in;
  // A missing end becomes the blank date. When --effective is absent, the effective date falls
  // back to the end date.
  in.EndDate = o.HasEnd ? o.End : TPointReset::kBlankDate;
  in.PerMember = o.HasEffective;
  in.EffectiveDate = o.HasEffective ? o.Effective : in.EndDate;
  in.OpeningPoints = o.OpeningPoints;
  // Dates first, with the window's messages: a bad one changes nothing, not even the schema.
  if (!o.HasEnd || TPointReset::IsBlank(o.End)) {
    output.Err(big5::kEndDateBad);
    return kBatchUsage;
  }
  try {
    CheckedDate(o.End);
    if (o.HasEffective) CheckedDate(o.Effective);
  } catch (const EConvertError& e) {
    output.Err(e.Message);
    return kBatchUsage;
  }
  // Consent is checked after the dates but before the database is opened, so a missing --yes
  // changes nothing.
  if (!o.Yes && !o.Preview) {
    std::fprintf(err,
                 "pointzero: --reset changes the database and batch mode asks nothing: add --yes to run it,\n"
                 "or --preview to see first what it would change.\n");
    return kBatchUsage;
  }

  // Both queries share this one connection; the reset is given both of them.
  TSQLConnection connection(nullptr);
  SetToolConnection(&connection);
  TSQLQuery q1(nullptr), q2(nullptr);
  q1.SQLConnection = q2.SQLConnection = &connection;
  q1.MaxBlobSize = q2.MaxBlobSize = -1;
  try {
    connection.Open();
  } catch (const std::exception& e) {
    output.Err("pointzero: cannot open the database: " + std::string(e.what()));
    return kBatchFailed;
  }

  if (o.Preview) {
    try {
      // This path builds no operator and calls no PrepareSchema here; everything it prints comes
      // from the preview result.
      PrintPreview(PreviewReset(&connection, in), o, out);
      std::fflush(out);
      return kBatchDone;
    } catch (const std::exception& e) {
      output.Err("pointzero: " + std::string(e.what()));
      return kBatchFailed;
    }
  }

  TBatchOperator op(output);
  TPointReset reset(&q1, &q2, op);
  try {
    // A preparation failure is reported and the reset still runs.
    reset.PrepareSchema();
  } catch (const std::exception& e) {
    // As in the window: the error is shown and the tool goes on.
    output.Err("pointzero: schema preparation: " + std::string(e.what()));
  }
  // The members count is added only once a member has finished or one is in progress, so an
  // all-members run reports statements alone.
  auto howFar = [&] {
    const TResetProgress& p = reset.Progress();
    std::string s = std::to_string(p.Statements) + " statements committed";
    if (p.MembersDone > 0 || !p.Member.empty()) s += ", " + std::to_string(p.MembersDone) + " members done";
    return s + ", " + op.ElapsedText() + " elapsed";
  };
  try {
    reset.Dispatch(in);
  } catch (const EResetStopped&) {
    const TResetProgress& p = reset.Progress();
    // The message names the signal that StopSignal reports, through strsignal.
    output.Err("pointzero: stopped by " + std::string(strsignal(StopSignal())) + " after a statement: " + howFar() +
               (p.Member.empty() ? std::string() : " (member " + p.Member + " was in progress)") +
               ". Every statement before the stop is committed; the same command completes the reset.");
    return kBatchStopped;
  } catch (const EConvertError& e) {
    output.Err(e.Message);
    return kBatchUsage;
  } catch (const std::exception& e) {
    const TResetProgress& p = reset.Progress();
    output.Err("pointzero: " + std::string(p.Member.empty() ? "a statement failed" : "the statement for member " + p.Member + " failed") +
               ": " + e.what());
    output.Err("pointzero: " + howFar() + "; they stay committed.");
    return kBatchFailed;
  }
  // The progress line is erased so nothing after the program starts in the middle of it.
  output.ClearProgress();
  if (!reset.Progress().Completed) return kBatchUsage;  // stopped by its own check; its message is shown
  return kBatchDone;
}
