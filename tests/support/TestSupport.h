// Small helpers shared by the test programs.
#pragma once
#include <string>

// Folder of the checked-in test fixtures.
std::string FixturePath(const std::string& name);
// A fresh empty folder under the system's temporary folder, removed at exit.
std::string MakeTempDir(const std::string& prefix);
