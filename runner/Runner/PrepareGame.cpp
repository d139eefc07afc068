/*
 * Collects the options' constants into one array for the code system, and runs the prepare-steps
 * phase, whose first failing row ends it before the two closing console lines are printed.
 */
#include "runner/Runner/PrepareGame.h"

#include <vector>

#include "runner/Code/Console.h"
#include "runner/Code/Constants.h"
#include "runner/Option/Options.h"
#include "runner/Runner/StartUp.h"
#include "runner/Runner/Subsystems.h"

bool PrepareGame_Constants() {
  std::vector<ConstantDeclaration> declarations;
  declarations.reserve(Options_ConstantCount());
  for (size_t i = 0; i < Options_ConstantCount(); ++i)
    declarations.push_back(ConstantDeclaration{Options_ConstantName(i), Options_ConstantValue(i)});
  // With no constants the call is still made, with a count of 0.
  return Code_Constant_Prepare(declarations.data(), static_cast<int32_t>(declarations.size()));
}

bool Game_PrepareSteps() {
  if (!Runner_RunPhase(RunnerPhase::kPrepareSteps)) return false;
  SilentConsole->Output("InitGraphics() \n");
  SilentConsole->Output("Finished PrepareGame() \n");
  return true;
}
