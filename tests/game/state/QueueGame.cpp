// The driver of the save and load queue in the tests: an object that does what the queue's
// controller object does with it (that object and its start-up loads are built elsewhere): every
// step with requests in the queue it issues the head, and every save/load result goes to
// buffer_async_process. It counts the results it saw and keeps the last answer of the process.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(Buffer_Async_Pointers, Buffer_Async_Queued, queue_test_results, queue_test_answer);
KW_BUILTIN_VARS(os_type);
KW_FUNCTIONS(ds_list_size);
KW_SCRIPTS(buffer_async_queue, buffer_async_process);
KW_CONSTANTS(os_ps4);

KW_EVENT(obj_queue_test_driver, Create_0) {
  global::queue_test_results = 0;
  global::queue_test_answer = -1;
}

KW_EVENT(obj_queue_test_driver, Step_0) {
  if (ds_list_size(global::Buffer_Async_Pointers) > 0) {
    global::Buffer_Async_Queued = true;
    buffer_async_queue();
  }
}

KW_EVENT(obj_queue_test_driver, Other_72) {
  global::queue_test_results += 1;
  if (os_type != os_ps4) global::queue_test_answer = buffer_async_process();
}

}  // namespace xyl
