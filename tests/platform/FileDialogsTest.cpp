// The open-file dialog: its classic filter in the toolkit's form, and the responder that
// answers it in tests.
#include <gtest/gtest.h>

#include "FileDialogs.h"

namespace {

TEST(FileDialogsTest, ClassicFilterBecomesTheToolkitsForm) {
  const struct {
    const char* classic;
    const char* toolkit;
  } cases[] = {
      {"", ""},
      {"Skins|*.skn;*.bsk|All files|*", "Skins (*.skn *.bsk);;All files (*)"},
      {"Skins|*.skn;;*.bsk;", "Skins (*.skn *.bsk)"},
      {"No patterns||Text|*.txt", "Text (*.txt)"},
      {"A description without its patterns", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ToolkitFileFilter(c.classic), c.toolkit) << c.classic;
}

TEST(FileDialogsTest, TheResponderAnswersAndIsGivenBack) {
  std::vector<TOpenFileRequest> asked;
  const TOpenFileResponder before = SetOpenFileResponder([&](const TOpenFileRequest& r) -> std::optional<std::string> {
    asked.push_back(r);
    if (r.InitialDir == "/cancel") return std::nullopt;
    return r.InitialDir + "/chosen.skn";
  });
  TOpenFileRequest r;
  r.Title = "Load skin";
  r.Filter = "Skins|*.skn";
  r.InitialDir = "/skins";
  EXPECT_EQ(PromptForOpenFile(r), std::optional<std::string>("/skins/chosen.skn"));
  r.InitialDir = "/cancel";
  EXPECT_EQ(PromptForOpenFile(r), std::nullopt);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].Title, "Load skin");
  EXPECT_EQ(asked[0].Filter, "Skins|*.skn");
  // Installing another responder hands back the one in force.
  const TOpenFileResponder mine = SetOpenFileResponder(before);
  EXPECT_TRUE(bool(mine));
}

}  // namespace
