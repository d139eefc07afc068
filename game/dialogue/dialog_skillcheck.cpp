// Answer requirements: the empty text is always met; otherwise a requirement names a statistic of
// the current character, a comparison sign and a number ("hp>50", "energy<=2", "kills=0").
#include <cstdlib>
#include <string>

#include "game/framework/GameCode.h"

namespace xyl {

KW_FUNCTIONS(instance_exists, instance_find, variable_instance_exists);
KW_INSTANCE_VARS(hp, max_hp, energy, energy_max, ammo_clip, ammo_clip_size, ammo_capacity, grenade_amount, kills,
                 medkit_amount, stim_amount, invisibility_amount);
KW_OBJECTS(obj_player_parent);

namespace {

struct Requirement {
  std::string stat;
  std::string sign;
  double number = 0;
};

bool StatChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

// A requirement that is not "<stat><sign><number>" (spaces allowed between) is malformed.
bool Parse(const std::string& text, Requirement& out) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const size_t stat_begin = i;
  while (i < text.size() && StatChar(text[i])) ++i;
  out.stat = text.substr(stat_begin, i - stat_begin);
  while (i < text.size() && text[i] == ' ') ++i;
  const size_t sign_begin = i;
  while (i < text.size() && (text[i] == '<' || text[i] == '>' || text[i] == '=')) ++i;
  out.sign = text.substr(sign_begin, i - sign_begin);
  while (i < text.size() && text[i] == ' ') ++i;
  if (out.stat.empty() || i == text.size()) return false;
  const char* begin = text.c_str() + i;
  char* end = nullptr;
  out.number = std::strtod(begin, &end);
  if (end == begin) return false;
  while (*end == ' ') ++end;
  if (*end != '\0') return false;
  return out.sign == "<" || out.sign == ">" || out.sign == "=" || out.sign == "<=" || out.sign == ">=";
}

// The statistic of the first character, or undefined for a word that names none or one this
// character does not have (Dodor has no stims): reading it unset would stop the game.
Value Statistic(const std::string& word) {
  if (!variable_instance_exists(instance_find(obj_player_parent, 0), word.c_str())) return Value();
  if (word == "hp") return hp.of(obj_player_parent);
  if (word == "max_hp") return max_hp.of(obj_player_parent);
  if (word == "energy") return energy.of(obj_player_parent);
  if (word == "energy_max") return energy_max.of(obj_player_parent);
  if (word == "ammo_clip") return ammo_clip.of(obj_player_parent);
  if (word == "ammo_clip_size") return ammo_clip_size.of(obj_player_parent);
  if (word == "ammo_capacity") return ammo_capacity.of(obj_player_parent);
  if (word == "grenade_amount") return grenade_amount.of(obj_player_parent);
  if (word == "kills") return kills.of(obj_player_parent);
  if (word == "medkit_amount") return medkit_amount.of(obj_player_parent);
  if (word == "stim_amount") return stim_amount.of(obj_player_parent);
  if (word == "invisibility_amount") return invisibility_amount.of(obj_player_parent);
  return Value();
}

}  // namespace

KW_SCRIPT(dialog_skillcheck) {
  const Value& requirement = argument[0];
  if (!requirement.is_string()) return 0;
  if (requirement == "") return 1;
  Requirement r;
  if (!Parse(requirement.text(), r)) return 0;
  if (!instance_exists(obj_player_parent)) return 0;
  const Value stat = Statistic(r.stat);
  if (!stat.is_number() && stat.kind() != VALUE_BOOL && stat.kind() != VALUE_INT32 && stat.kind() != VALUE_INT64) return 0;
  const Value number(r.number);
  // Value comparisons keep the game's 0.00001 tolerance.
  if (r.sign == "<") return stat < number ? 1 : 0;
  if (r.sign == ">") return stat > number ? 1 : 0;
  if (r.sign == "<=") return stat <= number ? 1 : 0;
  if (r.sign == ">=") return stat >= number ? 1 : 0;
  return stat == number ? 1 : 0;
}

}  // namespace xyl
