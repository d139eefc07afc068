// The DirectInput back end: controllers without a standard layout, in slots 4-11, fed from SDL's
// joystick layer and read through the mapping table.
#include <algorithm>
#include <cstring>
#include <vector>

#include "host/input/Pads.h"
#include "runner/Code/Console.h"
#include "runner/Code/CountedString.h"
#include "runner/IO/GamepadMapping.h"
#include "runner/IO/Gamepad_Backends.h"
#include "runner/IO/Gamepad_Class.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/RunState.h"

namespace {

// DInput_InitDevice stops listing a device's objects at this count.
constexpr int kMaxObjects = 256;
constexpr int kAcquireRetries = 3;
constexpr int kMappedButtons = 17;
constexpr int kMappedAxes = 4;
constexpr int kMaxButtons = 128;
constexpr int kMaxAxes = 8;
constexpr int kMaxHats = 4;

DInputDevice* g_devices = nullptr;
Gamepad* g_pads[kGamepadDirectInputSlots] = {};
std::vector<Gamepad*> g_freePads;  // a stack: the back is handed out next

// Null when all eight pads are handed out; the device then stays listed and polled, but its values
// go nowhere until DInput_AssignPads finds it a pad.
Gamepad* TakeFreePad() {
  if (g_freePads.empty()) return nullptr;
  Gamepad* pad = g_freePads.back();
  g_freePads.pop_back();
  return pad;
}

// Leaves d->pad alone, so a caller that drops a device with a pad must put that pad back on the
// free stack itself, as DInput_Rescan does.
void ReleaseDevice(DInputDevice* d) {
  host::input::CloseDevice(d->device);
  if (d->instanceName != nullptr) MemFree(d->instanceName);
  if (d->productName != nullptr) MemFree(d->productName);
  delete d;
}

void GivePad(DInputDevice* d) {
  d->pad = TakeFreePad();
  if (d->pad == nullptr) return;
  // SetGuid comes first because it looks up the mapping, whose description is preferred to the
  // product name.
  d->pad->SetGuid(d->productGuid);
  const GamepadMapping* m = d->pad->mapping;
  d->pad->SetDescription(m != nullptr && m->description != nullptr ? m->description : d->productName);
}

// Enumerates into a new list (newest first), skipping XInput devices and ones that do not open.
bool Enumerate(DInputDevice** list) {
  *list = nullptr;
  std::vector<host::input::DeviceInstance> found;
  // False means that the enumeration itself failed. No devices at all is success with an empty
  // list, which makes DInput_Rescan drop every device it had.
  if (!host::input::EnumDevices(&found)) return false;
  for (const host::input::DeviceInstance& in : found) {
    if (DInput_IsXInputDevice(in.productGuid)) continue;
    host::input::Device* device = host::input::OpenDevice(in.instanceGuid);
    if (device == nullptr) continue;
    auto* d = new DInputDevice;
    std::memcpy(d->instanceGuid, in.instanceGuid, 16);
    std::memcpy(d->productGuid, in.productGuid, 16);
    d->device = device;
    d->instanceName = String_Duplicate(in.instanceName.c_str());
    d->productName = String_Duplicate(in.productName.c_str());
    d->next = *list;
    *list = d;
  }
  return true;
}

constexpr uint8_t kKnownXInput[3][4] = {{0xDE, 0x28, 0xFF, 0x11}, {0x5E, 0x04, 0xA1, 0x02}, {0x5E, 0x04, 0x8E, 0x02}};

}  // namespace

DInputDevice* DInput_Devices() { return g_devices; }

bool DInput_IsXInputDevice(const uint8_t productGuid[16]) {
  // The literal holds zero bytes, so a length is given. Only when bytes 4-15 have this form are
  // the first four looked up in the table.
  if (std::memcmp(productGuid + 4, "\0\0\0\0\0\0PIDVID", 12) == 0) {
    for (const auto& k : kKnownXInput) {
      if (std::memcmp(productGuid, k, 4) == 0) return true;
    }
  }
  // Devices with a standard layout never reach this list: the game controller layer serves them.
  return false;
}

// Makes only the pads that are missing but refills the whole free stack, so it must run before any
// device holds a pad: otherwise a pad in use could be handed out twice.
void DInput_CreatePads() {
  g_freePads.clear();
  for (Gamepad*& pad : g_pads) {
    if (pad == nullptr) pad = Gamepad_Construct(kMaxButtons, 40);
  }
  // The first pad made is handed out first.
  for (int i = kGamepadDirectInputSlots - 1; i >= 0; --i) g_freePads.push_back(g_pads[i]);
}

// Lists the device's buttons, hats and axes by their byte offset in the polled state: axes at 0-28
// (24 and up count as sliders), hats at 32-47, buttons from 48. DInput_PollAll turns button and
// hat offsets into array indexes without checking them again, so the range tests here keep it
// inside the state arrays.
bool DInput_InitDevice(DInputDevice* d) {
  d->buttonCount = d->hatCount = d->axisCount = d->objectCount = d->sliderCount = 0;
  if (d->device == nullptr) return false;
  for (const host::input::DeviceObject& o : host::input::DeviceObjects(d->device)) {
    if (d->objectCount >= kMaxObjects) break;
    DInputObject& e = d->objects[d->objectCount];
    if (o.kind == host::input::kObjectButton) {
      if (o.offset < 48 || o.offset >= 48 + kMaxButtons) continue;
      e = {o.offset, o.kind, static_cast<uint8_t>(d->buttonCount++)};
    } else if (o.kind == host::input::kObjectHat) {
      if (o.offset < 32 || o.offset >= 48) continue;
      e = {o.offset, o.kind, static_cast<uint8_t>(d->hatCount++)};
    } else if (o.kind == host::input::kObjectAxis) {
      if (o.offset > 28) continue;
      if (o.offset >= 24) ++d->sliderCount;
      e = {o.offset, o.kind, static_cast<uint8_t>(d->axisCount++)};
    } else {
      continue;
    }
    ++d->objectCount;
  }
  DInput_NumberObjects(d);
  return true;
}

// Numbers objects within their kind by offset, whatever order they were reported in: buttons at 50
// and 48 and an axis at 4 become button 1, button 0 and axis 0. The kind indexes next, so it must
// be 0 to 2.
void DInput_NumberObjects(DInputDevice* d) {
  std::stable_sort(d->objects, d->objects + d->objectCount,
                   [](const DInputObject& a, const DInputObject& b) { return a.offset < b.offset; });
  uint8_t next[3] = {0, 0, 0};
  for (int i = 0; i < d->objectCount; ++i) {
    DInputObject& o = d->objects[i];
    o.number = next[o.kind]++;
  }
}

// DInput_CreatePads must have run, since the slots are filled from its pads. The slots are set up
// even when the input layer does not start, because slots 0-3 are made there too.
void DInput_Init() {
  if (g_CommandLine.noDirectInput) {
    Gamepad_InitSlots(0);
    return;
  }
  DInputDevice* list = nullptr;
  if (host::input::Start() && Enumerate(&list)) {
    DInputDevice** link = &list;
    while (*link != nullptr) {
      DInputDevice* d = *link;
      if (DInput_InitDevice(d)) {
        link = &d->next;
      } else {
        *link = d->next;
        ReleaseDevice(d);
      }
    }
  }
  // Set before Gamepad_InitSlots, which calls DInput_AssignPads to walk this list.
  g_devices = list;
  Gamepad_InitSlots(kGamepadDirectInputSlots);
}

// Table slot 4 + i gets g_pads[i] whether or not a device holds it, so a pad keeps its slot while
// devices come and go. Devices that already have a pad count towards the limit but are not given
// another.
void DInput_AssignPads(int count) {
  int given = 0;
  for (DInputDevice* d = g_devices; d != nullptr && given < count; d = d->next, ++given) {
    if (d->pad == nullptr) GivePad(d);
  }
  for (int i = 0; i < kGamepadDirectInputSlots; ++i) {
    const int slot = kGamepadXInputSlots + i;
    if (slot < g_GamepadTable.count) g_GamepadTable.pads[slot] = g_pads[i];
  }
}

// Turns a hat angle in hundredths of a degree, clockwise from up, into bits: 1 up, 2 right, 4
// down, 8 left. The added 2250 centres each 45 degree sector on its direction: 9000 gives 11250 /
// 4500 = 2, mask 2; 35000 wraps to 1250, index 0, mask 1. A low word of 0xFFFF is a centred hat.
int32_t DInput_HatMask(uint32_t pov) {
  static constexpr int32_t kMasks[8] = {1, 3, 2, 6, 4, 12, 8, 9};
  if ((pov & 0xFFFFu) == 0xFFFFu) return 0;
  return kMasks[((pov + 2250u) % 36000u) / 4500u];
}

// The pad must have a mapping, and the counts may not exceed kMaxButtons and kMaxAxes. Mapped
// controls come first in a fixed order, then the raw ones not yet used: 12 buttons of which 10 are
// bound to mapped buttons give 17 + 2 = 19.
void DInput_ApplyMapping(Gamepad* pad, const float* buttons, int buttonCount, const float* axes, int axisCount,
                         const int32_t* hats, int hatCount) {
  const GamepadMapping* m = pad->mapping;
  bool buttonUsed[kMaxButtons] = {};
  bool axisUsed[kMaxAxes] = {};
  float outButtons[kMappedButtons + kMaxButtons] = {};
  float outAxes[kMappedAxes + kMaxAxes] = {};
  auto hatValue = [&](const GamepadBinding& b) {
    return b.index >= 0 && b.index < hatCount && (hats[b.index] & b.extra) != 0 ? 1.0f : 0.0f;
  };
  for (int i = 0; i < kMappedButtons; ++i) {
    const GamepadBinding& b = m->bindings[i < 16 ? i : 20];
    float v = 0.0f;
    if (b.kind == kBindAxis) {
      // An axis read as a button moves from the range -1 to 1 into 0 to 1, so -1 is released, 0 is
      // half and 1 is fully pressed.
      if (b.index >= 0 && b.index < axisCount) v = (axes[b.index] + 1.0f) * 0.5f;
    } else if (b.kind == kBindButton) {
      if (b.index >= 0 && b.index < buttonCount) {
        v = buttons[b.index];
        buttonUsed[b.index] = true;
      }
    } else if (b.kind == kBindHat) {
      v = hatValue(b);
    }
    outButtons[i] = v;
  }
  for (int i = 0; i < kMappedAxes; ++i) {
    const GamepadBinding& b = m->bindings[16 + i];
    float v = 0.0f;
    if (b.kind == kBindAxis) {
      if (b.index >= 0 && b.index < axisCount) {
        v = axes[b.index];
        axisUsed[b.index] = true;
      }
    } else if (b.kind == kBindButton) {
      if (b.index >= 0 && b.index < buttonCount) v = buttons[b.index];
    } else if (b.kind == kBindHat) {
      v = hatValue(b);
    }
    outAxes[i] = v;
  }
  int nb = kMappedButtons;
  for (int i = 0; i < buttonCount; ++i) {
    if (!buttonUsed[i]) outButtons[nb++] = buttons[i];
  }
  int na = kMappedAxes;
  for (int i = 0; i < axisCount; ++i) {
    if (!axisUsed[i]) outAxes[na++] = axes[i];
  }
  pad->Resize(nb, na);
  pad->SetState(outButtons, outAxes);
}

void DInput_PollAll() {
  for (DInputDevice* d = g_devices; d != nullptr; d = d->next) {
    int32_t hr = host::input::DevicePoll(d->device);
    if (hr != host::input::kResultOk) {
      for (int i = 0; i < kAcquireRetries; ++i) {
        hr = host::input::DeviceAcquire(d->device);
        if (hr != host::input::kResultInputLost) break;
      }
    }
    // Pad values and the connected flag stay as they were.
    if (hr == host::input::kResultOtherHasPriority) continue;
    if (hr != host::input::kResultOk) {
      // The device stays in the list and is polled again next step; once that works,
      // SetConnected(true) below brings the pad back.
      std::memset(&d->state, 0, sizeof d->state);
      if (d->pad != nullptr) d->pad->SetConnected(false);
      MainConsole->Output("Lost device -> %s - %08x\n", d->instanceName, static_cast<uint32_t>(hr));
      continue;
    }
    host::input::DeviceGetState(d->device, &d->state);
    if (d->pad == nullptr) continue;
    const int nb = std::min(d->buttonCount, kMaxButtons);
    const int na = std::min(d->axisCount, kMaxAxes);
    const int nh = std::min(d->hatCount, kMaxHats);
    float buttons[kMaxButtons] = {};
    float axes[kMaxAxes] = {};
    int32_t hats[kMaxHats] = {};
    for (int i = 0; i < d->objectCount; ++i) {
      const DInputObject& o = d->objects[i];
      if (o.kind == host::input::kObjectButton) {
        if (o.number < nb) buttons[o.number] = d->state.buttons[o.offset - 48] != 0 ? 1.0f : 0.0f;
      } else if (o.kind == host::input::kObjectAxis) {
        if (o.offset <= 28 && o.number < na) {
          // Only the low 16 bits count, read as signed thousandths: 500 gives 0.5 and 0xFFFFFC18
          // gives -1000, so -1.0.
          const auto raw = static_cast<int16_t>(static_cast<uint32_t>(d->state.axes[o.offset / 4]) & 0xFFFFu);
          axes[o.number] = static_cast<float>(raw) / 1000.0f;
        }
      } else if (o.number < nh) {
        hats[o.number] = DInput_HatMask(d->state.pov[(o.offset - 32) / 4]);
      }
    }
    if (d->pad->mapping != nullptr) {
      DInput_ApplyMapping(d->pad, buttons, nb, axes, na, hats, nh);
    } else {
      d->pad->ResizeWithHats(nb, na, nh);
      d->pad->SetStateWithHats(buttons, axes, hats);
    }
    // Comes after the state is set, so the pad already holds its values when the discovery event
    // is posted.
    d->pad->SetConnected(true);
  }
}

void DInput_Rescan() {
  DInputDevice* fresh = nullptr;
  if (!Enumerate(&fresh)) return;
  DInputDevice* kept = nullptr;
  DInputDevice** tail = &kept;
  for (DInputDevice* d = fresh; d != nullptr;) {
    DInputDevice* next = d->next;
    d->next = nullptr;
    DInputDevice** old = &g_devices;
    while (*old != nullptr && std::memcmp((*old)->instanceGuid, d->instanceGuid, 16) != 0) old = &(*old)->next;
    if (*old != nullptr) {
      // The old record is kept with its pad, and the freshly opened duplicate is closed. Unlinking
      // it here means that g_devices ends up holding only devices that are gone.
      DInputDevice* same = *old;
      *old = same->next;
      same->next = nullptr;
      ReleaseDevice(d);
      d = same;
    } else if (DInput_InitDevice(d)) {
      GivePad(d);
    } else {
      ReleaseDevice(d);
      d = nullptr;
    }
    if (d != nullptr) {
      *tail = d;
      tail = &d->next;
    }
    d = next;
  }
  // What is left of the old list went away.
  while (g_devices != nullptr) {
    DInputDevice* gone = g_devices;
    g_devices = gone->next;
    if (gone->pad != nullptr) {
      gone->pad->SetConnected(false);
      gone->pad->SetDescription("");
      // The last pad returned is the first handed out again, so a single controller unplugged and
      // replugged gets its old slot back.
      g_freePads.push_back(gone->pad);
    }
    ReleaseDevice(gone);
  }
  g_devices = kept;
}

// Must run while the slot table still holds its pads: Gamepad_SlotOf decides which pads are
// deleted here, and with an emptied table the ones destroyed there would be deleted again.
void DInput_Shutdown() {
  while (g_devices != nullptr) {
    DInputDevice* next = g_devices->next;
    ReleaseDevice(g_devices);
    g_devices = next;
  }
  g_freePads.clear();
  // Pads in the slot table are destroyed with it; the others (with "-nodirectinput") here.
  for (Gamepad*& pad : g_pads) {
    if (pad != nullptr && Gamepad_SlotOf(pad) < 0) delete pad;
    pad = nullptr;
  }
}
