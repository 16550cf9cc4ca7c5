// Actions linked to menu items: the item takes the action's caption and states when linked and
// when the action updates it, a click runs the action, and an action that is freed leaves its
// items unlinked.
#include <gtest/gtest.h>

#include <memory>

#include "Actions.h"
#include "Menus.h"

namespace {

TEST(Actions, AnItemTakesTheActionsCaptionAndStatesWhenLinkedAndWhenUpdated) {
  TAction action(nullptr);
  action.Caption = "&Refresh";
  action.Checked = true;
  TMenuItem item(nullptr);
  item.Caption = "old";
  item.SetAction(&action);
  EXPECT_EQ(item.Action(), &action);
  EXPECT_EQ(item.Caption, "&Refresh");
  EXPECT_TRUE(item.Checked);
  EXPECT_TRUE(item.Enabled);

  int updates = 0;
  action.OnUpdate = [&](TComponent* sender) {
    ++updates;
    auto* a = static_cast<TAction*>(sender);
    a->Enabled = false;
    a->Visible = false;
    a->Checked = false;
    a->Caption.clear();  // an action without a caption leaves the item's
  };
  item.InitiateAction();
  EXPECT_EQ(updates, 1);
  EXPECT_FALSE(item.Enabled);
  EXPECT_FALSE(item.Visible);
  EXPECT_FALSE(item.Checked);
  EXPECT_EQ(item.Caption, "&Refresh");

  // Unlinked, the item keeps what it has and no longer follows the action.
  item.SetAction(nullptr);
  item.InitiateAction();
  EXPECT_EQ(updates, 1);
  action.Enabled = true;
  item.SetAction(&action);  // linking takes the states as they are, without an update
  EXPECT_TRUE(item.Enabled);
  EXPECT_EQ(updates, 1);
}

TEST(Actions, AClickRunsTheActionUnlessTheItemHasItsOwnHandlerOrTheActionIsDisabled) {
  TAction action(nullptr);
  int executed = 0, clicked = 0;
  action.OnExecute = [&](TComponent* sender) {
    EXPECT_EQ(sender, &action);
    ++executed;
  };
  TMenuItem item(nullptr);
  item.SetAction(&action);
  item.Click();
  EXPECT_EQ(executed, 1);

  // Executing updates the action first: disabled by its update, it does not run.
  bool allow = false;
  action.OnUpdate = [&](TComponent*) { action.Enabled = allow; };
  item.Click();
  EXPECT_EQ(executed, 1);
  EXPECT_FALSE(action.Execute());
  allow = true;
  EXPECT_TRUE(action.Execute());
  EXPECT_EQ(executed, 2);

  item.OnClick = [&](TComponent*) { ++clicked; };
  item.Click();
  EXPECT_EQ(clicked, 1);
  EXPECT_EQ(executed, 2);
}

TEST(Actions, AFreedActionLeavesItsItemsAndAFreedItemLeavesItsAction) {
  auto action = std::make_unique<TAction>(nullptr);
  int executed = 0;
  action->OnExecute = [&](TComponent*) { ++executed; };
  TMenuItem first(nullptr);
  auto second = std::make_unique<TMenuItem>(nullptr);
  first.SetAction(action.get());
  second->SetAction(action.get());
  second.reset();  // the action no longer knows it
  action->Execute();
  EXPECT_EQ(executed, 1);
  action.reset();
  EXPECT_EQ(first.Action(), nullptr);
  first.Click();  // nothing to run, nothing breaks
  first.InitiateAction();
  EXPECT_EQ(executed, 1);
}

}  // namespace
