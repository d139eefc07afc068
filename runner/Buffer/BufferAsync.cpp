/*
 * Saves buffers to files and loads files into buffers as asynchronous requests, alone or in named
 * groups. Buffer_SaveAsync and Buffer_LoadAsync add an entry to a pending list; Start moves the
 * list into a request, at once or when the group ends. Work later does the file access, and
 * Deliver reports the outcome in a map with id, status and error. A load holds its buffer through
 * m_UseCount until delivery, while a save works from a copy. The last part posts events that carry
 * a buffer and clears that buffer up afterwards.
 */
#include "runner/Buffer/BufferAsync.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/Console.h"
#include "runner/Code/Error.h"
#include "runner/Code/RValue.h"
#include "runner/Code/ValueConvert.h"
#include "runner/Platform/AsyncRequests.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/CDS_Map.h"

namespace {

constexpr int32_t kSaveLoadEvent = 72;

// One file of a request. A save carries its own copy of the bytes and leaves buffer at -1; a load
// names its buffer by index and looks it up again once the file has been read.
struct AsyncFileEntry {
  AsyncFileEntry* next = nullptr;
  int32_t buffer = -1;
  std::string name;
  uint8_t* snapshot = nullptr;  // saves only
  int32_t size = 0;
  int32_t offset = 0;
};

void FreeEntries(AsyncFileEntry* entry) {
  while (entry != nullptr) {
    AsyncFileEntry* next = entry->next;
    if (entry->snapshot != nullptr) MemoryManager_Free(entry->snapshot);
    delete entry;
    entry = next;
  }
}

// Owns the entries from construction on, and its destructor frees them with their snapshots.
// result starts at 1 and drops to 0 when a file fails; the remaining files are still tried.
struct ASYNC_SAVE_LOAD_REQ_CONTEXT final : HTTP_REQ_CONTEXT {
  ASYNC_SAVE_LOAD_REQ_CONTEXT(AsyncFileEntry* files, std::string group, bool save, RequestProcessFn process)
      : HTTP_REQ_CONTEXT(nullptr, 0, process, nullptr, nullptr, false),
        entries(files),
        groupName(std::move(group)),
        isSave(save) {}
  ~ASYNC_SAVE_LOAD_REQ_CONTEXT() override { FreeEntries(entries); }

  AsyncFileEntry* entries;
  std::string groupName;
  bool isSave;
  int32_t result = 1;
  int32_t error = 0;
  bool fromGroup = true;
};

struct GroupOptions {
  std::string subtitle;
  std::string slottitle;
  bool showdialog = true;
  int32_t savepadindex = -1;
  int32_t saveslotsize = -1;
  int32_t accountindex = -1;
  int32_t vitaOutOfSpaceMessage = 0;
};

// At most one of the two lists has entries: QueueTarget refuses the other kind, and outside a
// group Start empties the list straight away. New entries go to the front, so files are handled in
// the reverse of the order they were queued.
AsyncFileEntry* g_saveList = nullptr;
AsyncFileEntry* g_loadList = nullptr;
bool g_groupOpen = false;
std::string g_groupName;
GroupOptions g_options;

void Save(ASYNC_SAVE_LOAD_REQ_CONTEXT* request) {
  const std::string folder = File_SavePath(request->groupName.c_str());
  for (AsyncFileEntry* e = request->entries; e != nullptr; e = e->next) {
    // An empty folder path makes every file of the request count as failed, with nothing written.
    const bool written = !folder.empty() && File_WriteSaveFile((folder + "/" + e->name).c_str(), e->snapshot, e->size);
    if (!written) request->result = 0;
  }
}

// The save area first, then the bundle.
uint8_t* ReadEither(const std::string& name, int64_t* length) {
  if (File_SaveExists(name.c_str())) return File_ReadSaveFile(name.c_str(), length);
  return File_ReadBundleFile(name.c_str(), length);
}

void Load(ASYNC_SAVE_LOAD_REQ_CONTEXT* request) {
  for (AsyncFileEntry* e = request->entries; e != nullptr; e = e->next) {
    int64_t length = 0;
    // The group's folder is tried before the plain name. For a.bin in group default the order is
    // default/a.bin in the save area, default/a.bin in the bundle, then a.bin in each of the two.
    uint8_t* bytes = ReadEither(request->groupName + "/" + e->name, &length);
    if (bytes == nullptr) bytes = ReadEither(e->name, &length);
    if (bytes == nullptr) {
      request->result = 0;
      continue;
    }
    // If the buffer no longer exists by now, the bytes are simply dropped and result stays as it
    // was.
    if (IBuffer* buffer = Buffer_Get(e->buffer)) buffer->CopyIn(bytes, static_cast<int32_t>(length), 0, e->size, e->offset);
    MemoryManager_Free(bytes);
  }
}

// The worker: runs on the main thread in the asynchronous phase, then the request is complete
// and is delivered in the same pass.
void Work(HTTP_REQ_CONTEXT* record) {
  auto* request = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(record);
  if (request->status == kRequest_Complete) return;
  if (request->isSave) Save(request);
  else Load(request);
  request->status = kRequest_Complete;
}

void ReleaseUse(int32_t index) {
  // Buffer_Get would give null for a bad index as well; the separate test only lets the log tell a
  // bad index from an empty slot.
  if (index < 0 || index >= Buffer_TableCapacity()) {
    DebugConsole->Output("Attempting to dec buffer ref count on buffer with invalid index %d\n", index);
    return;
  }
  IBuffer* buffer = Buffer_Get(index);
  if (buffer == nullptr) {
    DebugConsole->Output("Attempting to dec buffer ref count on buffer that doesn't exist index: %d\n", index);
    return;
  }
  if (--buffer->m_UseCount < 0) {
    DebugConsole->Output("Decrementing buffer ref count to less than zero\n");
    buffer->m_UseCount = 0;
  }
}

int32_t Deliver(HTTP_REQ_CONTEXT* record, void*, int32_t* mapIndex) {
  auto* request = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(record);
  if (!request->isSave) {
    // The holds end here and not in Work, so a buffer cannot be removed by Buffer_DeleteUnlessHeld
    // between its load and the delivery. Saves took no hold.
    for (AsyncFileEntry* e = request->entries; e != nullptr; e = e->next) ReleaseUse(e->buffer);
  }
  const DsMapPair pairs[] = {
      {"id", static_cast<double>(request->id), nullptr},
      {"status", static_cast<double>(request->result), nullptr},
      {"error", static_cast<double>(request->error), nullptr},
  };
  *mapIndex = DsMap_CreateFromPairs(3, pairs);
  return kSaveLoadEvent;
}

int32_t Start(bool save, const std::string& group) {
  // Both lists are detached before anything can fail, so a refused start leaves nothing queued for
  // the next one.
  AsyncFileEntry* entries = save ? g_saveList : g_loadList;
  g_saveList = nullptr;
  g_loadList = nullptr;
  // Only two or more loads are checked, by their names without the group folder. Of three files,
  // one or two in the bundle refuse the whole group; none or all three let it pass.
  if (!save && entries != nullptr && entries->next != nullptr) {
    int32_t files = 0;
    int32_t bundled = 0;
    for (AsyncFileEntry* e = entries; e != nullptr; e = e->next) {
      DebugConsole->Output("LOAD: checking file %s\n", e->name.c_str());
      ++files;
      if (File_BundleExists(e->name.c_str())) ++bundled;
    }
    DebugConsole->Output("LOAD: numFiles %d, numBundleFiles %d\n", files, bundled);
    if (bundled != 0 && bundled != files) {
      // The refused loads never run: their buffers must become deletable again.
      for (AsyncFileEntry* e = entries; e != nullptr; e = e->next) {
        if (IBuffer* buffer = Buffer_Get(e->buffer); buffer != nullptr && buffer->m_UseCount > 0) --buffer->m_UseCount;
      }
      FreeEntries(entries);
      VM_Error("Do not mix buffer loads from bundle and savedata in one group.");
      return -1;
    }
  }
  auto* request = new ASYNC_SAVE_LOAD_REQ_CONTEXT(entries, group, save, Deliver);
  Http_Lock();
  request->poll = Work;
  // Read while the lock is held; the request is not touched after the unlock.
  const int32_t id = request->id;
  Http_Unlock();
  return id;
}

// The buffer a save or load is queued for; null (reported) while the group holds the other kind
// of request or when the buffer does not exist.
IBuffer* QueueTarget(const AsyncFileEntry* otherKind, int32_t index) {
  if (otherKind != nullptr) {
    VM_Error("mixing async save and loads in the same group");
    return nullptr;
  }
  IBuffer* buffer = Buffer_Get(index);
  if (buffer == nullptr) VM_Error("Illegal Buffer Index %d", index);
  return buffer;
}

// The name becomes a folder in the paths that Save and Load build, so separators and whitespace
// are refused.
bool BadGroupName(const char* name) {
  return std::strpbrk(name, " \t\r\n\\/") != nullptr;
}

}  // namespace

// A result of -1 means failure, but also that the file was queued in an open group; the id then
// comes from Buffer_AsyncGroupEnd.
int32_t Buffer_SaveAsync(int32_t index, const char* name, int32_t offset, int32_t size) {
  const IBuffer* buffer = QueueTarget(g_loadList, index);
  if (buffer == nullptr) return -1;
  auto* entry = new AsyncFileEntry;
  entry->name = name != nullptr ? name : "";
  entry->offset = offset;
  // The bytes are taken now, so later changes to the buffer do not reach the file. The copy ends
  // where the buffer's data ends; a negative size takes everything from the offset on.
  const int64_t start = std::clamp<int64_t>(offset, 0, std::max(buffer->m_Size, 0));
  // With 100 bytes in the buffer, offset 90 and size 50 give 10 bytes. Offset 200 is brought back
  // to 100 and leaves none, so no snapshot is allocated. A negative offset counts as 0.
  const int64_t available = std::max<int64_t>(buffer->m_Size, 0) - start;
  const int64_t length = size < 0 ? available : std::min<int64_t>(size, available);
  entry->size = static_cast<int32_t>(std::max<int64_t>(length, 0));
  if (entry->size > 0) {
    entry->snapshot = static_cast<uint8_t*>(MemoryManager_Alloc(static_cast<size_t>(entry->size), __FILE__, __LINE__, true));
    std::memcpy(entry->snapshot, buffer->m_pData + start, static_cast<size_t>(entry->size));
  }
  entry->next = g_saveList;
  g_saveList = entry;
  return g_groupOpen ? -1 : Start(true, "default");
}

int32_t Buffer_LoadAsync(int32_t index, const char* name, int32_t offset, int32_t size) {
  IBuffer* buffer = QueueTarget(g_saveList, index);
  if (buffer == nullptr) return -1;
  // This hold makes Buffer_DeleteUnlessHeld refuse the buffer. It is matched by one release, in
  // Deliver or, for a refused group, in Start.
  ++buffer->m_UseCount;
  auto* entry = new AsyncFileEntry;
  entry->buffer = index;
  entry->name = name != nullptr ? name : "";
  entry->size = size;
  entry->offset = offset;
  entry->next = g_loadList;
  g_loadList = entry;
  return g_groupOpen ? -1 : Start(false, "default");
}

void Buffer_AsyncGroupBegin(const char* name) {
  if (g_groupOpen) {
    VM_Error("only one buffer group at a time");
    return;
  }
  if (name == nullptr || BadGroupName(name)) {
    VM_Error("Group name should not contain whitespace or slash characters.");
    return;
  }
  g_groupName = name;
  g_groupOpen = true;
}

int32_t Buffer_AsyncGroupEnd() {
  if (!g_groupOpen) {
    VM_Error("no matching buffer_group_begin");
    return -1;
  }
  // The name is copied before it is cleared, and the group is closed before Start runs, so a start
  // that fails does not leave the group open.
  const std::string group = g_groupName;
  g_groupOpen = false;
  g_groupName.clear();
  g_options.accountindex = -1;
  if (g_loadList != nullptr) return Start(false, group);
  if (g_saveList != nullptr) return Start(true, group);
  VM_Error("no content in group to save");
  return -1;
}

// Gives 1 for subtitle, slottitle and showdialog and 0 for the rest, unknown names included.
// Stored values carry over to later groups until Buffer_AsyncReset; only accountindex goes back to
// -1 at each group end.
int32_t Buffer_AsyncGroupOption(const char* option, const RValue* value) {
  if (option == nullptr) option = "";
  auto text = [value]() -> std::string {
    const char* t = RValue_GetText(value);
    // A std::string cannot be built from a null pointer, so a value without text counts as empty.
    return t != nullptr ? t : "";
  };
  auto integer = [value]() { return static_cast<int32_t>(RValue_ToReal(value)); };
  if (std::strcmp(option, "subtitle") == 0) {
    g_options.subtitle = text();
    return 1;
  }
  if (std::strcmp(option, "slottitle") == 0) {
    g_options.slottitle = text();
    return 1;
  }
  if (std::strcmp(option, "showdialog") == 0) {
    g_options.showdialog = RValue_ToReal(value) > 0.5;
    return 1;
  }
  if (std::strcmp(option, "temprloc") == 0) {
    // Takes effect at once and is not part of g_options, so Buffer_AsyncReset does not undo it.
    Whitelist_Add(&FileWriteWhitelist, text().c_str(), true);
    return 0;
  }
  if (std::strcmp(option, "savepadindex") == 0) g_options.savepadindex = integer();
  else if (std::strcmp(option, "saveslotsize") == 0) g_options.saveslotsize = integer();
  else if (std::strcmp(option, "vita_outofspace_msg") == 0) g_options.vitaOutOfSpaceMessage = integer();
  else if (std::strcmp(option, "accountindex") == 0) g_options.accountindex = integer();
  else DebugConsole->Output("unknown option %s passed to F_BUFFER_Async_Group_Option\n", option);
  return 0;
}

void Buffer_AsyncReset() {
  FreeEntries(g_saveList);
  FreeEntries(g_loadList);
  g_saveList = nullptr;
  g_loadList = nullptr;
  g_groupOpen = false;
  g_groupName.clear();
  g_options = GroupOptions{};
}

namespace {

void CleanupWithBuffer(HTTP_REQ_CONTEXT* record) {
  const auto* event = static_cast<const AsyncEventData*>(record->userData);
  // Index and serial are copied out first, because event is not to be read once AsyncEvent_Cleanup
  // has run.
  const int32_t buffer = event != nullptr ? event->bufferIndex : -1;
  const uint64_t serial = event != nullptr ? event->bufferSerial : 0;
  AsyncEvent_Cleanup(record);
  // A sound the handler made from the buffer plays its bytes in place: a held buffer stays, and
  // the game deletes it once it has let go, as any buffer of its own. A handler that deleted the
  // buffer may have made another in its slot, which is the game's.
  const IBuffer* held = buffer >= 0 ? Buffer_Get(buffer) : nullptr;
  if (held != nullptr && held->m_Serial == serial && held->m_UseCount <= 0) Buffer_DeleteByIndex(buffer);
}

}  // namespace

void Async_PostEventWithBuffer(int32_t mapIndex, int32_t bufferIndex, int32_t subType) {
  auto* event = static_cast<AsyncEventData*>(MemoryManager_Alloc(sizeof(AsyncEventData), __FILE__, __LINE__, false));
  // The serials identify the buffer and the map as they are now, since an index alone may be
  // reused by the time of cleanup. A missing buffer is recorded with serial 0.
  const IBuffer* buffer = Buffer_Get(bufferIndex);
  *event = {mapIndex, subType, bufferIndex, buffer != nullptr ? buffer->m_Serial : 0, DsMap_SerialAt(mapIndex)};
  Http_Lock();
  auto* record = new HTTP_REQ_CONTEXT(nullptr, 0, AsyncEvent_Process, CleanupWithBuffer, event, true);
  // There is no work to wait for, so the record is marked complete under the same lock that covers
  // its creation.
  record->status = kRequest_Complete;
  Http_Unlock();
}
