// The Aura controller's settings as seen from any instance: the controller is reached by its object
// name. Every accessor answers -4 without a controller and -1 when the controller lacks the setting.
#include "game/lighting/AuraAA.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(aura_colour, aura_alpha, aura_soft, aura_soft_usize, aura_aa, aura_view);
KW_BUILTIN_VARS(display_aa);
KW_FUNCTIONS(instance_exists, variable_instance_exists, clamp, shader_is_compiled, shader_get_uniform, display_reset);
KW_SCRIPTS(Aura_Get_View, Aura_ReInit);
KW_OBJECTS(obj_Aura_Control);

namespace {

constexpr int kNoone = -4;
constexpr int kMissing = -1;
constexpr int kSoftShader = 7;

// -4 or -1 when the controller or its setting is not there, 0 when both are.
int Lacks(const char* setting) {
  if (!instance_exists(obj_Aura_Control)) return kNoone;
  if (!variable_instance_exists(obj_Aura_Control, setting)) return kMissing;
  return 0;
}

}  // namespace

KW_SCRIPT(Aura_Get_Colour) {
  if (const int no = Lacks("aura_colour")) return no;
  return aura_colour.of(obj_Aura_Control);
}

KW_SCRIPT(Aura_Get_Alpha) {
  if (const int no = Lacks("aura_alpha")) return no;
  return aura_alpha.of(obj_Aura_Control);
}

KW_SCRIPT(Aura_Get_Soft) {
  if (const int no = Lacks("aura_soft")) return no;
  return aura_soft.of(obj_Aura_Control);
}

KW_SCRIPT(Aura_Get_AA) {
  if (const int no = Lacks("aura_aa")) return no;
  return aura_aa.of(obj_Aura_Control);
}

KW_SCRIPT(Aura_Get_View) {
  if (const int no = Lacks("aura_view")) return no;
  return aura_view.of(obj_Aura_Control);
}

KW_SCRIPT(Aura_Set_Colour) {
  if (const int no = Lacks("aura_colour")) return no;
  aura_colour.of(obj_Aura_Control) = argument.at(0);
  return 1;
}

KW_SCRIPT(Aura_Set_Alpha) {
  if (const int no = Lacks("aura_alpha")) return no;
  aura_alpha.of(obj_Aura_Control) = clamp(argument.at(0), 0, 1);
  return 1;
}

KW_SCRIPT(Aura_Set_Soft) {
  if (const int no = Lacks("aura_soft")) return no;
  const Value soft = argument.at(0);
  with (obj_Aura_Control) {
    aura_soft = soft;
    if (aura_soft > 0) {
      // Without the shader the composite could not soften: softening stays off.
      if (!shader_is_compiled(kSoftShader)) {
        aura_soft = 0;
        return 0;
      }
      aura_soft_usize = shader_get_uniform(kSoftShader, "size");
      return 1;
    }
  }
  return 0;
}

KW_SCRIPT(Aura_Set_AA) {
  if (const int no = Lacks("aura_aa")) return no;
  aura_aa.of(obj_Aura_Control) = AuraAALevel(argument.at(0), display_aa);
  display_reset(aura_aa.of(obj_Aura_Control), false);
  return 1;
}

KW_SCRIPT(Aura_Set_View) {
  if (const int no = Lacks("aura_view")) return no;
  const Value old = Aura_Get_View();
  aura_view.of(obj_Aura_Control) = argument.at(0);
  Value made = 1;
  with (obj_Aura_Control) {
    if (!Aura_ReInit(5)) made = 0;
  }
  if (made) return 1;
  aura_view.of(obj_Aura_Control) = old;
  return 0;
}

}  // namespace xyl
