// Cloud files and workshop publishing through the store library's remote storage.
#include <cstring>
#include <string>
#include <vector>

#include "runner/Code/Console.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Steam/SteamInternal.h"
#include "runner/Steam/SteamOps.h"

namespace {

// Null before start-up or when the library did not hand it out; every operation then answers as
// when the store is not running (the result handlers run only behind one that found it).
ISteamRemoteStorage* Storage() { return Steam_Interface<&SteamInterfaces::remoteStorage>(); }

// The one publish that can be under way. Its texts are copies, because PublishWorkshopFile is
// called from a later result, when the script's pointers may be gone.
struct PublishState {
  bool inProgress = false;
  // Stays set until the next publish starts, so a failed share followed by a good one still stops
  // the publish.
  bool shareFailed = false;
  // Shares that have yet to report: 2 with a preview, 1 without.
  int32_t outstanding = 0;
  std::string file, preview, title, description;
};
PublishState g_publish;

// Declared ahead because the share handler calls it, while its body needs the publish handler
// defined further down.
void PublishStep(const RemoteStorageFileShareResult_t* r, bool ioFailure);

// Receives the result of one file share. With `publishStep` it moves the running publish forward;
// without it the result is just logged and g_publish stays untouched.
class CFileShareResultHandler final : public SteamCallResult {
 public:
  explicit CFileShareResultHandler(bool publishStep)
      : SteamCallResult(kCb_RemoteStorageFileShareResult, true), publishStep_(publishStep) {}
  // Must be the size of the struct that OnResult casts to.
  int GetCallbackSizeBytes() override { return sizeof(RemoteStorageFileShareResult_t); }

 protected:
  bool OnResult(void* result, bool ioFailure) override {
    const auto* r = static_cast<const RemoteStorageFileShareResult_t*>(result);
    // The failure flag goes along with the result, since the fields of `r` mean nothing after an
    // I/O failure.
    if (publishStep_) {
      PublishStep(r, ioFailure);
    } else if (ioFailure) {
      DebugConsole->Output("File share failed : IO Failure\n");
    } else if (r->result != 1) {
      DebugConsole->Output("File share failed with error: %d\n", r->result);
    } else {
      DebugConsole->Output("File share success\n");
    }
    return false;
  }

 private:
  bool publishStep_;
};

// Receives the final publish result. Unlike the share handlers, which are made anew for each
// share, one object is created at start-up and attached again for each publish.
class RemoteStorageCallbacks final : public SteamCallResult {
 public:
  RemoteStorageCallbacks() : SteamCallResult(kCb_RemoteStoragePublishFileResult, false) {}
  int GetCallbackSizeBytes() override { return sizeof(RemoteStoragePublishFileResult_t); }

 protected:
  bool OnResult(void* result, bool ioFailure) override {
    const auto* r = static_cast<const RemoteStoragePublishFileResult_t*>(result);
    if (ioFailure || r->result != 1) {
      DebugConsole->Output("Error publishing to workshop - error code %d\n", r->result);
    } else {
      DebugConsole->Output("workshop publish success\n");
    }
    // Cleared on success and failure alike; otherwise Steam_PublishWorkshopFile would refuse later
    // publishes.
    g_publish.inProgress = false;
    return true;
  }
};

// Owned here, from Steam_RemoteStorage_Init to Steam_RemoteStorage_Shutdown; null outside that
// span.
RemoteStorageCallbacks* g_publishCallbacks = nullptr;

// Runs once for each share of a publish, and the last one to report decides. With a preview, the
// first result takes `outstanding` from 2 to 1 and returns; the second takes it to 0 and goes on
// to publish or give up.
void PublishStep(const RemoteStorageFileShareResult_t* r, bool ioFailure) {
  if (ioFailure) {
    DebugConsole->Output("File share failed: IO Failure\n");
    g_publish.shareFailed = true;
  } else if (r->result != 1) {
    DebugConsole->Output("File share failed with error: %d\n", r->result);
    g_publish.shareFailed = true;
  } else {
    DebugConsole->Output("File share success\n");
  }
  // Counted before the failure is looked at: after a failed first share the publish must stay in
  // progress until the second has reported, or that late result would count down a newer publish.
  if (--g_publish.outstanding > 0) return;
  if (g_publish.shareFailed) {
    g_publish.inProgress = false;
    return;
  }
  const SteamAPICall_t call = Storage()->PublishWorkshopFile(
      g_publish.file.c_str(), g_publish.preview.c_str(), Steam_UtilsAppId(), g_publish.title.c_str(),
      g_publish.description.c_str(), 0, nullptr, 0);
  if (call == 0) {
    // No result will come: the publish is over rather than stuck in progress for ever.
    g_publish.inProgress = false;
    return;
  }
  if (g_publishCallbacks != nullptr) g_publishCallbacks->Attach(call);
}

}  // namespace

void Steam_RemoteStorage_Init() {
  g_publishCallbacks = new RemoteStorageCallbacks();
  g_publish.inProgress = false;
}

void Steam_RemoteStorage_Shutdown() {
  delete g_publishCallbacks;
  g_publishCallbacks = nullptr;
  // Drops the copied texts and the counters too, so a new start begins from the defaults.
  g_publish = PublishState{};
}

double Steam_FileWrite(const char* name, const void* bytes, int32_t size) {
  if (Storage() == nullptr) return -1;
  // Comes before the write, so it has taken place even when the write then fails and the answer is
  // 0.
  Storage()->FileForget(name);
  if (!Storage()->FileWrite(name, bytes, size)) return 0;
  // -1 has all bits set, which in this platform mask means every platform. The outcome is not
  // checked and does not change the answer.
  Storage()->SetSyncPlatforms(name, -1);
  return 1;
}

double Steam_FileWriteFile(const char* name, const char* localName) {
  if (Storage() == nullptr) return -1;
  const std::string path = File_ExistingPath(localName);
  if (path.empty()) {
    DebugConsole->Output("Failed to find local file %s\n", localName);
    return 0;
  }
  int64_t size = 0;
  uint8_t* bytes = File_ReadWholeFile(path.c_str(), &size);
  if (bytes == nullptr) {
    DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
    return 0;
  }
  // The library takes a 32-bit size; a larger file cannot be sent whole.
  double result = 0;
  // A file of 3221225472 bytes is above 2147483647, so it is skipped and the result stays 0; the
  // cast would have turned its size negative.
  if (size <= INT32_MAX) result = Steam_FileWrite(name, bytes, static_cast<int32_t>(size));
  // The buffer belongs to this function and is released whether or not the write succeeded.
  MemoryManager_Free(bytes);
  return result;
}

std::string Steam_FileRead(const char* name) {
  if (Storage() == nullptr) return {};
  if (!Storage()->FileExists(name)) {
    DebugConsole->Output("File read failed: file does not exist\n");
    return {};
  }
  const int32_t size = Storage()->GetFileSize(name);
  // An empty file ends here, as does a size with no meaning.
  if (size <= 0 || size == INT32_MAX) return {};
  // One byte more than the file keeps a terminator behind the data: 5 bytes of content get a
  // buffer of 6, with index 5 left zero.
  std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
  const int32_t got = Storage()->FileRead(name, buffer.data(), size);
  // A short read yields nothing rather than a part of the file.
  if (got < size) return {};
  buffer[static_cast<size_t>(size)] = '\0';
  // Built from C text, so the result stops at the first zero byte: the five bytes a, b, 0, c, d
  // come back as "ab". Binary content does not survive this call.
  return std::string(buffer.data());
}

double Steam_FileExists(const char* name) {
  if (Storage() == nullptr) return -1;
  return Storage()->FileExists(name) ? 1 : 0;
}
double Steam_FilePersisted(const char* name) {
  if (Storage() == nullptr) return -1;
  return Storage()->FilePersisted(name) ? 1 : 0;
}
double Steam_FileSize(const char* name) {
  if (Storage() == nullptr) return -1;
  return Storage()->GetFileSize(name);
}
double Steam_FileDelete(const char* name) {
  if (Storage() == nullptr) return -1;
  return Storage()->FileDelete(name) ? 1 : 0;
}

double Steam_FileShare(const char* name) {
  if (Storage() == nullptr) return -1;
  if (!Steam_LoggedOn()) {
    DebugConsole->Output("File share failed: must be logged on\n");
    return 0;
  }
  if (!Storage()->FileExists(name)) {
    DebugConsole->Output("File share failed: \"%s\" does not exist, must write first\n", name);
    return 0;
  }
  DebugConsole->Output("Uploading %s to cloud...\n", name);
  // `false` keeps this share apart from a publish that may be running at the same time.
  Steam_AttachOneShot(new CFileShareResultHandler(false), Storage()->FileShare(name));
  return 1;
}

double Steam_GetQuotaTotal() {
  if (Storage() == nullptr) return -1;
  // Zeroed first, so a call that fills nothing in reads as 0.
  int32_t total = 0, available = 0;
  Storage()->GetQuota(&total, &available);
  return total;
}
double Steam_GetQuotaFree() {
  if (Storage() == nullptr) return -1;
  int32_t total = 0, available = 0;
  Storage()->GetQuota(&total, &available);
  return available;
}
double Steam_IsCloudEnabledForAccount() {
  if (Storage() == nullptr) return -1;
  return Storage()->IsCloudEnabledForAccount() ? 1 : 0;
}
double Steam_IsCloudEnabledForApp() {
  if (Storage() == nullptr) return -1;
  return Storage()->IsCloudEnabledForApp() ? 1 : 0;
}

// Starts a publish in two stages: the files are shared first, and PublishStep sends the publish
// itself once the shares have reported. The checks come before any change to g_publish, so a
// refused call leaves a running publish as it was.
double Steam_PublishWorkshopFile(const char* file, const char* preview, const char* title, const char* description) {
  if (Storage() == nullptr) return -1;
  if (g_publish.inProgress) {
    DebugConsole->Output("Workshop publish already in progress...\n");
    return 0;
  }
  if (!Storage()->FileExists(file)) {
    DebugConsole->Output("Write file \"%s\" to remote storage first\n", file);
    return 0;
  }
  // Null and empty both mean that there is no preview, and then one share is enough.
  const bool withPreview = preview != nullptr && *preview != '\0';
  if (withPreview && !Storage()->FileExists(preview)) {
    DebugConsole->Output("Write file \"%s\" to remote storage first\n", preview);
    return 0;
  }
  if (!Steam_LoggedOn()) {
    DebugConsole->Output("Workshop publish error - user must be logged on\n");
    return 0;
  }
  DebugConsole->Output("workshop publish - uploading to cloud...\n");
  const SteamAPICall_t fileShare = Storage()->FileShare(file);
  const SteamAPICall_t previewShare = withPreview ? Storage()->FileShare(preview) : 0;
  // A share the library refused at once (no call handle) never reports: counted as failed, so
  // the publish cannot wait for it for ever.
  if (fileShare == 0 || (withPreview && previewShare == 0)) {
    DebugConsole->Output("File share failed: IO Failure\n");
    // The share that was accepted still gets a handler, but a logging one: no publish was started,
    // so its result must not reach PublishStep.
    if (fileShare != 0) Steam_AttachOneShot(new CFileShareResultHandler(false), fileShare);
    if (previewShare != 0) Steam_AttachOneShot(new CFileShareResultHandler(false), previewShare);
    return 1;
  }
  // Set before the handlers are attached, because they count it down.
  g_publish.outstanding = withPreview ? 2 : 1;
  Steam_AttachOneShot(new CFileShareResultHandler(true), fileShare);
  if (withPreview) Steam_AttachOneShot(new CFileShareResultHandler(true), previewShare);
  // Filling this in after attaching works because call results are delivered later, when the store
  // callbacks are run, and not from inside the attach.
  g_publish.inProgress = true;
  g_publish.shareFailed = false;
  g_publish.file = file;
  g_publish.preview = withPreview ? preview : "";
  g_publish.title = title != nullptr ? title : "";
  g_publish.description = description != nullptr ? description : "";
  return 1;
}
