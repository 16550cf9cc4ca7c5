// Batch mode: the reset without a window, for scheduled runs, and its preview.
//
//   pointzero --reset --end YYYY/MM/DD [--effective YYYY/MM/DD] [--opening-points] --yes
//   pointzero --reset --preview [--json] --end ... [--effective ...] [--opening-points]
//
// A run is DELETE with the options in the fields and boxes: --end fills the end date,
// --effective the effective date and checks "to zero before the member effective date" (the
// per-member branch), --opening-points checks "members' opening points to zero". Without
// --effective the effective date field holds the end date: the without-sales procedure reads
// that field in every case, and the all-members branch never uses its value.
//
// Exit status: 0 the run completed (a preview: it was reported); 1 the database could not be
// opened or a statement failed (what ran before it stays committed); 2 bad usage, a missing
// --yes or a bad date (nothing changed); 3 stopped by SIGINT or SIGTERM after a statement
// (every statement before it committed; running the same command again completes the reset).
#pragma once
#include <cstdio>
#include <string>
#include <vector>

enum : int { kBatchDone = 0, kBatchFailed = 1, kBatchUsage = 2, kBatchStopped = 3 };

// True when the command line asks for batch mode (--reset anywhere).
bool IsBatchCommand(int argc, char** argv);

// Runs batch mode. A stop request (StopSignals: the program's entry takes SIGINT and SIGTERM
// before it calls this) ends the run after the statement it is running. Log lines go to out, messages, errors and progress to err, all converted
// from Big5 to outputCodePage (empty: the terminal's, from the locale; UTF-8 when that is plain
// ASCII). Progress shows when err is a terminal.
int RunBatch(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
             const std::string& outputCodePage = "");
