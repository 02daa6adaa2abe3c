// STUB
#pragma once
#include <string>
#include "app/join_output_defaults.h"
#include "app/settings_file.h"
namespace quandle {
struct AudioOutputSettings { std::string encoder = "MP3"; int bitRate = 32000; int sampleRate = 22050; int channels = 1; };
inline AudioOutputSettings LoadJoinSettings(const SettingsFile& s) { auto j = LoadJoinAudioOutput(s); AudioOutputSettings a; a.bitRate=j.bitRate; a.sampleRate=j.sampleRate; a.channels=j.channels; return a; }
}
