// The real main window on a test database, with every modal box answered and recorded.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DbFixture.h"
#include "Dialogs.h"
#include "FrmMorvane.h"
#include "OwnFbServer.h"

class MorvaneTest : public ::testing::TestWithParam<TDbTarget> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes the database (demo tables unless the options say otherwise) and its configuration;
  // for ServerWithoutBig5 it first starts that server (the test fails saying why if it cannot).
  void MakeDatabase(const TDemoOptions& options);
  // The demo tables without their rows: the test puts in the rows it needs.
  void MakeEmptyDatabase();
  // Creates the window as the program does (connection, skin, schema preparation).
  void CreateWindow();
  void DestroyWindow();

  std::unique_ptr<TOwnFbServer> ownServer_;
  std::unique_ptr<TTestDatabase> db_;
  std::unique_ptr<TUserSettings> settings_;
  TFormMorvane* form_ = nullptr;
  std::vector<TMessageBoxRequest> boxes_;
  std::vector<int> answers_;  // answers for the next boxes, in order; OK/Yes when exhausted
  std::vector<unsigned> pauses_;
  TMessageBoxResponder oldResponder_;
  TSleepHook oldSleep_;
};

// Lets the window system deliver what it has until the condition holds (a real X server answers
// activation requests in its own time); false when it does not within the bound.
bool PumpUntil(const std::function<bool()>& done, int boundMs = 5000);

std::string BoxTexts(const std::vector<TMessageBoxRequest>& boxes);
