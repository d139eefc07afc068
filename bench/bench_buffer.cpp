// Writing 1,000,000 buffer_u32 values into a buffer and reading them back, beside a raw memcpy
// loop over the same bytes: through the compiled-code path (Buffer_WriteValueByIndex and the
// buffer's Read) and through the registered buffer_write / buffer_read built-ins. The last row
// makes the same calls into a built-in that does nothing: the cost of the call bridge alone. The
// inline-case row runs only the buffer's own work of those built-ins, without any call: what no
// bridge can go below while the position lives in the buffer (read, aligned, bounds-checked and
// stored back on every value). The Lua rows are peers doing the like work in the same run: the
// values stored into a table and read back, and a C function called on each value, in Lua 5.4 and
// in LuaJIT with and without its compiler. The append row writes a megabyte into an empty grow
// buffer in 60-byte pieces, as a text or binary file is written a line at a time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchValues.h"
#include "bench/LuaPeer.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/BufferNumber.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Buffer.h"

namespace {

constexpr int kValues = 1000000;

const std::vector<RValue>& Values() {
  static const std::vector<RValue> values = [] {
    std::vector<RValue> v(kValues);
    for (int i = 0; i < kValues; ++i) v[i] = BenchNumber(static_cast<double>(static_cast<uint32_t>(i) * 2654435761u));
    return v;
  }();
  return values;
}

void BM_RawMemcpyLoop(benchmark::State& state) {
  const std::vector<RValue>& values = Values();
  std::vector<uint8_t> block(4 * kValues);
  for (auto _ : state) {
    for (int i = 0; i < kValues; ++i) {
      const uint32_t v = static_cast<uint32_t>(values[i].val);
      std::memcpy(block.data() + 4 * i, &v, 4);
    }
    benchmark::ClobberMemory();
    uint64_t sum = 0;
    for (int i = 0; i < kValues; ++i) {
      uint32_t v;
      std::memcpy(&v, block.data() + 4 * i, 4);
      sum += v;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_RawMemcpyLoop)->Unit(benchmark::kMillisecond);

void BM_BufferWriteReadDirect(benchmark::State& state) {
  const std::vector<RValue>& values = Values();
  const int32_t index = Buffer_Create(4 * kValues, eBuffer_Fixed, 4);
  IBuffer* buffer = Buffer_Get(index);
  for (auto _ : state) {
    buffer->Seek(eBuffer_SeekStart, 0);
    for (int i = 0; i < kValues; ++i) Buffer_WriteValueByIndex(index, eBuffer_U32, const_cast<RValue*>(&values[i]));
    buffer->Seek(eBuffer_SeekStart, 0);
    RValue result = BenchNumber(0);
    uint64_t sum = 0;
    for (int i = 0; i < kValues; ++i) {
      buffer->Read(eBuffer_U32, &result);
      sum += static_cast<uint64_t>(result.v64);
    }
    benchmark::DoNotOptimize(sum);
  }
  Buffer_DeleteByIndex(index);
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_BufferWriteReadDirect)->Unit(benchmark::kMillisecond);

void BM_BufferInlineCaseAlone(benchmark::State& state) {
  const std::vector<RValue>& values = Values();
  const int32_t index = Buffer_Create(4 * kValues, eBuffer_Fixed, 4);
  IBuffer* buffer = Buffer_Get(index);
  for (auto _ : state) {
    buffer->Seek(eBuffer_SeekStart, 0);
    for (int i = 0; i < kValues; ++i) buffer_number::TryWrite(buffer, eBuffer_U32, values[i].val);
    buffer->Seek(eBuffer_SeekStart, 0);
    RValue result = BenchNumber(0);
    uint64_t sum = 0;
    for (int i = 0; i < kValues; ++i) {
      buffer_number::TryRead(buffer, eBuffer_U32, &result);
      sum += static_cast<uint64_t>(result.v64);
    }
    benchmark::DoNotOptimize(sum);
  }
  Buffer_DeleteByIndex(index);
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_BufferInlineCaseAlone)->Unit(benchmark::kMillisecond);

void BM_BufferWriteReadBuiltins(benchmark::State& state) {
  const std::vector<RValue>& values = Values();
  int writeIndex = -1;
  int readIndex = -1;
  if (!Code_Function_Find("buffer_write", &writeIndex)) {
    Buffer_RegisterBuiltins();
    Code_Function_Find("buffer_write", &writeIndex);
  }
  Code_Function_Find("buffer_read", &readIndex);
  const int32_t index = Buffer_Create(4 * kValues, eBuffer_Fixed, 4);
  RValue bufferArg = BenchNumber(index);
  RValue typeArg = BenchNumber(eBuffer_U32);
  for (auto _ : state) {
    Buffer_Get(index)->Seek(eBuffer_SeekStart, 0);
    RValue result = BenchNumber(0);
    for (int i = 0; i < kValues; ++i) {
      RValue args[3] = {bufferArg, typeArg, values[i]};
      RValue* pointers[3] = {&args[0], &args[1], &args[2]};
      CallBuiltinByIndex(nullptr, nullptr, &result, 3, writeIndex, pointers);
    }
    Buffer_Get(index)->Seek(eBuffer_SeekStart, 0);
    uint64_t sum = 0;
    for (int i = 0; i < kValues; ++i) {
      RValue args[2] = {bufferArg, typeArg};
      RValue* pointers[2] = {&args[0], &args[1]};
      CallBuiltinByIndex(nullptr, nullptr, &result, 2, readIndex, pointers);
      sum += static_cast<uint64_t>(result.v64);
    }
    benchmark::DoNotOptimize(sum);
  }
  Buffer_DeleteByIndex(index);
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_BufferWriteReadBuiltins)->Unit(benchmark::kMillisecond);

// Copies the value argument to the result, as little as a built-in can do with the same calls.
KW_BUILTIN(F_bench_nothing) {
  if (argc > 2) *result = args[2];
}

void BM_BuiltinCallFloor(benchmark::State& state) {
  const std::vector<RValue>& values = Values();
  int nothingIndex = -1;
  if (!Code_Function_Find("bench_nothing", &nothingIndex)) {
    RegisterBuiltinFunction("bench_nothing", F_bench_nothing, -1);
    Code_Function_Find("bench_nothing", &nothingIndex);
  }
  RValue bufferArg = BenchNumber(0);
  RValue typeArg = BenchNumber(eBuffer_U32);
  for (auto _ : state) {
    RValue result = BenchNumber(0);
    for (int i = 0; i < kValues; ++i) {
      RValue args[3] = {bufferArg, typeArg, values[i]};
      RValue* pointers[3] = {&args[0], &args[1], &args[2]};
      CallBuiltinByIndex(nullptr, nullptr, &result, 3, nothingIndex, pointers);
    }
    uint64_t sum = 0;
    for (int i = 0; i < kValues; ++i) {
      RValue args[2] = {bufferArg, typeArg};
      RValue* pointers[2] = {&args[0], &args[1]};
      CallBuiltinByIndex(nullptr, nullptr, &result, 2, nothingIndex, pointers);
      sum += static_cast<uint64_t>(result.v64);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_BuiltinCallFloor)->Unit(benchmark::kMillisecond);

void BM_GrowBufferSmallAppends(benchmark::State& state) {
  constexpr int32_t kPiece = 60;
  constexpr int32_t kPieces = (1 << 20) / kPiece;
  uint8_t piece[kPiece];
  for (int32_t i = 0; i < kPiece; ++i) piece[i] = static_cast<uint8_t>('a' + i % 26);
  for (auto _ : state) {
    Buffer_Standard buffer(0, eBuffer_Grow, 1);
    for (int32_t i = 0; i < kPieces; ++i) Buffer_WriteBytes(&buffer, piece, 1, kPiece);
    benchmark::DoNotOptimize(buffer.m_pData);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kPieces * kPiece);
}
BENCHMARK(BM_GrowBufferSmallAppends)->Unit(benchmark::kMillisecond);

// The values are made before the clock starts and the table is filled once, as the memcpy loop
// starts from its values and a block of the right size.
const std::string kLuaValues =
    "local n = 1000000 local v, t = {}, {} "
    "for i = 1, n do v[i] = ((i - 1) * 2654435761) % 4294967296 t[i] = 0 end local s = 0 ";
const std::string kLuaTable = kLuaValues +
    "local c = os.clock() for i = 1, n do t[i] = v[i] end for i = 1, n do s = s + t[i] end "
    "io.write(os.clock() - c, ' ', s)";
const std::string kLuaCalls = kLuaValues +
    "local f = math.abs local c = os.clock() for i = 1, n do f(v[i]) end for i = 1, n do s = s + f(v[i]) end "
    "io.write(os.clock() - c, ' ', s)";

void LuaPeer(benchmark::State& state, const char* program, const std::string& source) {
  for (auto _ : state) {
    const std::optional<double> seconds = bench::RunLuaPeer(program, source.c_str());
    if (!seconds) {
      state.SkipWithError("the Lua peer could not be run (is it installed?)");
      return;
    }
    state.SetIterationTime(*seconds);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}

// Each peer starts once per iteration and makes its values again, so a few iterations do.
const bool kLuaPeersRegistered = [] {
  struct Peer {
    const char* name;
    const char* program;
  };
  const Peer peers[] = {{"lua54", "lua5.4"}, {"luajit_interpreter", "luajit -joff"}, {"luajit", "luajit"}};
  for (const auto& [work, source] : {std::pair{"table", &kLuaTable}, std::pair{"calls", &kLuaCalls}}) {
    for (const Peer& peer : peers) {
      const std::string name = std::string("BM_Lua_") + work + "_" + peer.name;
      benchmark::RegisterBenchmark(name.c_str(), LuaPeer, peer.program, *source)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(5);
    }
  }
  return true;
}();

}  // namespace
