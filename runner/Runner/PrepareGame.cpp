#include "runner/Runner/PrepareGame.h"

#include <vector>

#include "runner/Code/Console.h"
#include "runner/Code/Constants.h"
#include "runner/Option/Options.h"
#include "runner/Runner/ErrorReporting.h"
#include "runner/Script/Script.h"

namespace {

PrepareGameSteps g_Steps;

bool ConstantPrepare() {
  std::vector<ConstantDeclaration> declarations;
  declarations.reserve(Options_ConstantCount());
  for (size_t i = 0; i < Options_ConstantCount(); ++i)
    declarations.push_back(ConstantDeclaration{Options_ConstantName(i), Options_ConstantValue(i)});
  return Code_Constant_Prepare(declarations.data(), static_cast<int32_t>(declarations.size()));
}

bool Step(const char* text, bool (*step)(), const char* failure) {
  SilentConsole->Output("%s", text);
  if (step == nullptr || step()) return true;
  ShowErrorMessageBox(failure);
  return false;
}

}  // namespace

PrepareGameSteps& PrepareGame_Steps() { return g_Steps; }
void PrepareGame_ResetSteps() { g_Steps = PrepareGameSteps{}; }

bool Game_PrepareSteps() {
  const PrepareGameSteps& s = g_Steps;
  if (!Step("Extension_Prepare() \n", s.extensionPrepare, "Failed to prepare extension packages.")) return false;
  if (!Step("Code_Constant_Prepare() \n", s.constantPrepare != nullptr ? s.constantPrepare : ConstantPrepare,
            "Failed to define the constants."))
    return false;
  if (!Step("Script_Prepare() \n", s.scriptPrepare != nullptr ? s.scriptPrepare : Script_Prepare,
            "Failed to compile the scripts."))
    return false;
  if (!Step("TimeLine_Prepare() \n", s.timeLinePrepare, "Failed to compile the actions in the time lines.")) return false;
  if (!Step("Object_Prepare() \n", s.objectPrepare, "Failed to compile the actions in the objects.")) return false;
  SilentConsole->Output("Room_Prepare() \n");
  if (s.roomPrepare != nullptr) s.roomPrepare();
  SilentConsole->Output("Sound_Prepare() \n");
  if (s.legacySoundStart != nullptr) s.legacySoundStart();
  if (s.soundPrepare != nullptr && !s.soundPrepare()) {
    ShowErrorMessageBox("Failed to prepare the sounds.");
    return false;
  }
  if (s.releaseSoundAssetData != nullptr) s.releaseSoundAssetData();
  SilentConsole->Output("InitGraphics() \n");
  SilentConsole->Output("Finished PrepareGame() \n");
  return true;
}
