// The secured map files: an 80-character identity header of this user, then the map's JSON text
// in Base64. A file saved by another user (or copied from another machine) does not load.
//
// The identity comes from a per-user key: 32 random bytes in the save area's "secure_map.key",
// made on first use and readable by its owner only. The header is two SHA-1 digests of that key,
// written as ten 8-digit lower-case hexadecimal numbers.
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "runner/Base/Base64.h"
#include "runner/Base/Sha1.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_DS.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/Json.h"
#include "runner/Support/Paths.h"

namespace {

constexpr int kHeaderLength = 80;
constexpr int kKeyLength = 32;
constexpr const char* kKeyFile = "secure_map.key";
constexpr const char* kEmptyMap = "{ }";

// The key of the save area it was made for (tests and game changes switch save areas).
std::string g_keyArea;
std::string g_key;

const std::string& UserKey() {
  const std::string area = GetSavePrePend();
  if (!g_key.empty() && g_keyArea == area) return g_key;
  g_keyArea = area;
  int64_t size = 0;
  uint8_t* stored = File_ReadSaveFile(kKeyFile, &size);
  if (stored != nullptr && size == kKeyLength) {
    g_key.assign(reinterpret_cast<char*>(stored), kKeyLength);
  } else {
    std::random_device random;
    g_key.clear();
    for (int i = 0; i < kKeyLength; ++i) g_key.push_back(static_cast<char>(random() & 0xFF));
    File_WriteSaveFileOwnerOnly(kKeyFile, g_key.data(), kKeyLength);
  }
  if (stored != nullptr) MemoryManager_Free(stored);
  return g_key;
}

std::string IdentityHeader() {
  const std::string& key = UserKey();
  std::string header;
  for (uint8_t round = 1; round <= 2; ++round) {
    Sha1Context sha;
    Sha1_Init(&sha);
    Sha1_Update(&sha, key.data(), key.size());
    Sha1_Update(&sha, &round, 1);
    Sha1_Final(&sha);
    for (uint32_t word : sha.state) {
      char hex[9];
      std::snprintf(hex, sizeof hex, "%08x", word);
      header += hex;
    }
  }
  return header;
}

// The header followed by the Base64 of the map's JSON ("{ }" for no map).
std::string SecuredForm(int32_t map) {
  char* json = Json_EncodeMap(map);
  const char* text = json != nullptr ? json : kEmptyMap;
  const int length = static_cast<int>(std::strlen(text));
  std::string base64(4 * ((static_cast<size_t>(length) + 2) / 3) + 1, '\0');
  Base64_Encode(reinterpret_cast<const uint8_t*>(text), length, base64.data());
  base64.resize(std::strlen(base64.c_str()));
  if (json != nullptr) MemoryManager_Free(json);
  return IdentityHeader() + base64;
}

// A new map from a secured form of `length` bytes, or -1. Nothing is read past `length`.
int32_t LoadSecured(const uint8_t* bytes, int64_t length) {
  if (bytes == nullptr || length < kHeaderLength) return -1;
  if (std::memcmp(bytes, IdentityHeader().data(), kHeaderLength) != 0) return -1;
  const std::string text(reinterpret_cast<const char*>(bytes) + kHeaderLength, static_cast<size_t>(length - kHeaderLength));
  const int size = static_cast<int>((text.size() + 1) * 3 / 4 + 4);
  std::string decoded(static_cast<size_t>(size), '\0');
  Base64_Decode(text.c_str(), size, reinterpret_cast<uint8_t*>(decoded.data()), true);
  return Json_DecodeToMap(decoded.c_str(), -1);
}

KW_BUILTIN(F_ds_map_secure_save) {
  KW_NEED_ARGS(2);
  RValue_SetReal(result, 0.0);
  const int32_t map = Arg_GetInt32(args, 0);
  const std::string form = SecuredForm(map);
  File_WriteSaveFile(Arg_GetString(args, 1), form.data(), static_cast<int64_t>(form.size()));
}

KW_BUILTIN(F_ds_map_secure_load) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, -1.0);
  int64_t size = 0;
  uint8_t* bytes = File_ReadSaveFile(Arg_GetString(args, 0), &size);
  if (bytes == nullptr) return;
  RValue_SetReal(result, LoadSecured(bytes, size));
  MemoryManager_Free(bytes);
}

KW_BUILTIN(F_ds_map_secure_load_buffer) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, -1.0);
  IBuffer* buffer = Buffer_Get(Arg_GetInt32(args, 0));
  if (buffer == nullptr || buffer->m_pData == nullptr) return;
  const int64_t position = buffer->m_Position;
  if (position < 0 || position > buffer->m_Size) return;
  const int64_t available = buffer->m_Size - position;
  RValue_SetReal(result, LoadSecured(buffer->m_pData + position, available));
  // The form has been read to the buffer's end.
  buffer->m_Position = buffer->m_Size;
}

KW_BUILTIN(F_ds_map_secure_save_buffer) {
  KW_NEED_ARGS(2);
  const std::string form = SecuredForm(Arg_GetInt32(args, 0));
  RValue text{};
  RValue_SetString(&text, form.c_str());
  RValue_SetReal(result, Buffer_WriteValueByIndex(Arg_GetInt32(args, 1), eBuffer_Text, &text));
  RValue_Free(&text);
}

const BuiltinRow kRows[] = {
    {"ds_map_secure_save", F_ds_map_secure_save, 2},
    {"ds_map_secure_load", F_ds_map_secure_load, 1},
    {"ds_map_secure_load_buffer", F_ds_map_secure_load_buffer, 1},
    {"ds_map_secure_save_buffer", F_ds_map_secure_save_buffer, 2},
};

}  // namespace

void DS_RegisterSecureMapBuiltins() { RegisterBuiltinRows(kRows); }
