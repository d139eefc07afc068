/*
 * Builds one text from a failed device result, the call and its source position, and sends it
 * either to the console or to the message box. The deviceLost flag in g_Display is set here on a
 * removal and tested on entry, so while it stays set further failures are dropped without a
 * report.
 */
#include "runner/Graphics_API/GR_CheckHResult.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "host/gpu/Device.h"
#include "host/gpu/Result.h"
#include "runner/Code/Console.h"
#include "runner/Code/ErrorReporting.h"
#include "runner/Graphics_API/Display.h"

const char* const kGraphicsDisplaySource = "Files\\Graphics_API\\WinMetro\\Graphics_DisplayM.cpp";
const char* const kVertexBuilderSource = "Files\\Graphics_API\\WinMetro\\VertexBuilderM.cpp";
const char* const kStateManagerSource = "Files\\Graphics_API\\WinMetro\\StateManagerM.cpp";
const char* const kShaderSource = "Files\\Graphics_API\\WinMetro\\ShaderM.cpp";
const char* const kGraphicsFunctionsSource = "Files\\Graphics_API\\WinMetro\\Graphics_FunctionsM.cpp";
const char* const kTexturesSource = "Files\\Graphics_API\\WinMetro\\TexturesM.cpp";

namespace {

const char* BaseName(const char* path) {
  if (path == nullptr) return "";
  const char* cut = nullptr;
  for (const char* p = path; *p != '\0'; ++p)
    if (*p == '\\' || *p == '/') cut = p;
  return cut != nullptr ? cut : path;
}

}  // namespace

void GR_CheckHResult(int32_t hr, const char* callText, const char* sourceFile, int line) {
  if (!host::gpu::Failed(hr) || g_Display.deviceLost) return;
  char head[1024];
  std::snprintf(head, sizeof head, "Win32 function failed: HRESULT: 0x%x\n\nCall: %s at line %d in file %s",
                static_cast<unsigned>(hr), callText != nullptr ? callText : "", line, BaseName(sourceFile));
  std::string text = head;
  if (hr == host::gpu::kErrorDeviceRemoved) {
    g_Display.deviceLost = true;
    const int32_t reason =
        g_Display.device != nullptr ? g_Display.device->GetDeviceRemovedReason() : host::gpu::kErrorDeviceRemoved;
    char tail[64];
    std::snprintf(tail, sizeof tail, "\nDevice lost - reason: 0x%x\n", static_cast<unsigned>(reason));
    text += tail;
    // A reason that only repeats the removal code, also the fallback when there is no device, goes
    // to the console alone; a more specific one goes on to the message box.
    if (reason == host::gpu::kErrorDeviceRemoved) {
      DebugConsole->Output("%s", text.c_str());
      return;
    }
  }
  ShowErrorMessageBox(text.c_str());
}
