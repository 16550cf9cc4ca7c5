// The database set-up shared by the benchmarks that run the reset on a large database.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

// Where the benchmark databases are made and kept between runs.
const std::filesystem::path& BenchFolder();
// The demo database of that many members and point records (1,000 sales), made once under
// BenchFolder() as <name>.fdb and kept between runs.
std::filesystem::path DemoDatabaseOnce(const std::string& name, int members, int points);
// Points the tool's connection settings (through POINTZERO_REGISTRY) at the database.
void WriteToolConfig(const std::filesystem::path& db);
// A fresh copy of the file, replacing what is there.
void CopyFresh(const std::filesystem::path& from, const std::filesystem::path& to);
// Runs the program (looked up on PATH) with its output thrown away; its exit status, -1 when it
// did not exit.
int RunQuiet(const std::vector<std::string>& args);
