#pragma once
// Every name that game code uses is declared once per file and resolved once, not per use:
// variable slots and built-in indices through the compiled game's link record (bound by the loader
// at each load), asset and constant values on first use after a load. A declaration is a static
// object that joins one list at start-up, so adding a file never means editing a central table.
#include <cstdint>

struct CompiledVariableRecord;
struct BuiltinFunctionRecord;
struct CompiledCodeLink;

namespace xyl {

enum class NameKind : uint8_t {
  Variable,         // a global or instance variable: one slot number for both
  BuiltinVariable,  // a runtime variable (x, alarm, os_type, ...)
  BuiltinFunction,  // a runtime function, called by its registry index
  Script,           // a compiled script of the game (xyl_Script_<name>)
  Asset,            // an object or room index, looked up by name
  Constant,         // a runtime constant (vk_escape, gp_face1, ...)
};

class NameUse {
 public:
  NameUse(const char* name, NameKind kind);
  NameUse(const NameUse&) = delete;
  NameUse& operator=(const NameUse&) = delete;

  const char* name() const { return name_; }
  NameKind kind() const { return kind_; }
  // The shared record of a variable name (null before the link is first made).
  const CompiledVariableRecord* variable_record() const { return variable_; }
  // The shared record of a built-in function name (null before the link is first made).
  const BuiltinFunctionRecord* function_record() const { return function_; }

 private:
  friend struct LinkBuilder;
  const char* name_;
  NameKind kind_;
  NameUse* next_ = nullptr;
  // Variables: the shared record of the name; its id is the slot, or the built-in index once bound.
  CompiledVariableRecord* variable_ = nullptr;
  // Built-in functions: the shared record; its index is -1 until bound and when the name is unknown.
  BuiltinFunctionRecord* function_ = nullptr;
};

// Bumped each time the link is handed to the loader: values cached on first use are looked up
// again after a new load.
extern uint32_t g_LoadGeneration;

// The game's link record: one slot per variable name (sorted by name), the built-in variable and
// function records, no function table (the loader binds the code list against the registry).
// Each call prepares the records for a fresh load and reports, on the debug console, every
// script that game code calls but that no file defines.
const CompiledCodeLink* GameCode_Link();
// The number of distinct variable names, that is of slots.
int32_t GameCode_SlotCount();

}  // namespace xyl
