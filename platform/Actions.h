// Actions: one command with its caption and its enabled, checked and visible states, shared by
// whatever offers it (menu items link to one). OnUpdate lets the program set the states just
// before they are shown; OnExecute runs the command.
#pragma once
#include <string>

#include "Classes.h"

class TAction : public TComponent {
 public:
  explicit TAction(TComponent* owner) : TComponent(owner) {}

  std::string Caption;
  bool Enabled = true;
  bool Checked = false;
  bool Visible = true;
  // Sets the states (sender: the action); runs at every Update.
  TNotifyEvent OnUpdate;
  // The command (sender: the action).
  TNotifyEvent OnExecute;

  // Runs OnUpdate; false when there is none.
  virtual bool Update();
  // Updates the action, then runs OnExecute when the action is enabled; false when nothing ran.
  virtual bool Execute();
};
