#pragma once
// The game's settings file as Python's json module reads it: each key and value on a line of its
// own, in key order, with the zero padding after the text cut off. Shared by the harness and the
// end-to-end tests of a first start.
#include <cstdio>
#include <string>

namespace testkit {

// "key=value" lines (Python's repr of the value), sorted by key; empty when Python fails.
inline std::string PythonSettingsReading(const std::string& path) {
  const std::string command =
      "python3 -c \"import json,sys; t=open(sys.argv[1],'rb').read().split(b'\\\\0')[0]; d=json.loads(t); "
      "print('\\\\n'.join('%s=%r' % (k, d[k]) for k in sorted(d)))\" '" + path + "'";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
  }
  return out;
}

// The 28 settings of a first start, as PythonSettingsReading gives them.
inline constexpr const char* kDefaultSettingsReading =
    "ambience_volume=1.0\n"
    "aura_active=1.0\n"
    "controller_ability1='L BUMP'\n"
    "controller_ability2='R BUMP'\n"
    "controller_ability3='B'\n"
    "controller_interact='A'\n"
    "controller_melee='L TRIG'\n"
    "controller_reload='Y'\n"
    "controller_shoot='R TRIG'\n"
    "controller_stealth='X'\n"
    "grenade_impact=1.0\n"
    "kb+m_ability1='E'\n"
    "kb+m_ability2='F'\n"
    "kb+m_ability3='Q'\n"
    "kb+m_down='S'\n"
    "kb+m_interact='SPACE'\n"
    "kb+m_left='A'\n"
    "kb+m_melee='MB1'\n"
    "kb+m_reload='R'\n"
    "kb+m_right='D'\n"
    "kb+m_shoot='MB2'\n"
    "kb+m_stealth='SHIFT'\n"
    "kb+m_up='W'\n"
    "language=0.0\n"
    "music_volume=0.8\n"
    "sound_volume=1.0\n"
    "stealth_toggle=0.0\n"
    "window=2.0\n";

}  // namespace testkit
