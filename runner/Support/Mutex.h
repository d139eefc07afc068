#pragma once
// The runner's named, recursive mutex. The name is given at creation and not kept.

namespace host {
struct CriticalSection;
}

struct Mutex {
  host::CriticalSection* section = nullptr;
};

// A new mutex object; the caller destroys it with Mutex_Destroy and then frees it with delete.
Mutex* Mutex_Create(const char* name);
// Initialises a mutex that lives inside another record.
void Mutex_Init(Mutex* mutex, const char* name);
// Enters the mutex, waiting while another thread holds it; always returns true.
bool Mutex_Lock(Mutex* mutex);
void Mutex_Unlock(Mutex* mutex);
// Deletes the platform lock; the Mutex object itself stays with its owner.
void Mutex_Destroy(Mutex* mutex);
