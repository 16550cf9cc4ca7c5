/*
 * Runs OnUpdate first, so it can change Enabled before OnExecute is checked.
 */
#include "Actions.h"

bool TAction::Update() {
  if (!OnUpdate) return false;
  OnUpdate(this);
  return true;
}

bool TAction::Execute() {
  Update();
  if (!Enabled || !OnExecute) return false;
  OnExecute(this);
  return true;
}
