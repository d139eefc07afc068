// The game hands its link record to the loader through the runtime's registry of link sources.
#include "game/framework/Names.h"
#include "runner/Code/CompiledCode.h"

namespace xyl {
namespace {

struct LinkSourceRegistration {
  LinkSourceRegistration() { CompiledCode_RegisterLinkSource(&GameCode_Link); }
};
const LinkSourceRegistration g_LinkSourceRegistration;

}  // namespace
}  // namespace xyl
