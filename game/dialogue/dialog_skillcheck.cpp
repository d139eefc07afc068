// Answer requirements: the empty text is always met; otherwise a requirement names a variable of
// the current character, a comparison sign and a number ("hp>50", "energy<=2", "kills=0").
#include <cstdlib>
#include <string>

#include "game/framework/GameCode.h"

namespace xyl {

KW_FUNCTIONS(instance_exists, instance_find, variable_instance_exists, variable_instance_get);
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

}  // namespace

KW_SCRIPT(dialog_skillcheck) {
  const Value& requirement = argument[0];
  if (!requirement.is_string()) return 0;
  if (requirement == "") return 1;
  Requirement r;
  if (!Parse(requirement.text(), r)) return 0;
  if (!instance_exists(obj_player_parent)) return 0;
  const Value player = instance_find(obj_player_parent, 0);
  if (!variable_instance_exists(player, r.stat.c_str())) return 0;
  const Value stat = variable_instance_get(player, r.stat.c_str());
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
