#pragma once
// The main of the benchmark programs that are measured twice, in separate processes: as started
// (one thread), and with --after_thread, once a second thread has existed. From then on the
// process takes the multi-thread paths for good (the C library's allocator and ours both look
// at the same flag), as the running game always does: it has audio and driver threads.
//   bench_memory                  # single thread
//   bench_memory --after_thread   # after a second thread
// Both modes switch off the C library's heap trimming: with it on, a free that leaves enough
// memory at the heap's top hands it back to the system, which inflates the large-block malloc
// baseline by a system call now and then.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstring>
#include <thread>

namespace bench {

inline int RunInThreadMode(int argc, char** argv) {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  bool afterThread = false;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--after_thread") == 0) {
      afterThread = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  if (afterThread) std::thread([] {}).join();
  benchmark::AddCustomContext("threads", afterThread ? "after a second thread" : "single thread");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
