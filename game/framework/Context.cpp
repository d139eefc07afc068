/*
 * Holds the run context and starts each with block's instance iteration.
 */
#include "game/framework/Context.h"

namespace xyl {

RunContext g_Run;

WithBlock::WithBlock(int32_t target, int line) {
  SetLine(line);
  running_ = WithIterator_New(&iterator_, &g_Run.self, &g_Run.other, target) > 0;
}

}  // namespace xyl
