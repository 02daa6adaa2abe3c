/*
 * Turns the JOIN drop-down indexes and the DIR/open text stored in setting.ini into output
 * parameters; an index outside the listed cases falls to that parameter's default.
 */
#include "app/join_output_defaults.h"

#include "app/settings_file.h"

namespace quandle {

int JoinAudioBitRate(int index) {
  switch (index) {
    case 0: return 32000;
    case 1: return 48000;
    case 2: return 64000;
    case 3: return 80000;
    case 4: return 96000;
    case 6: return 160000;
    case 7: return 192000;
    case 8: return 256000;
    case 9: return 320000;
    default: return 128000;
  }
}

int JoinSampleRate(int index) {
  switch (index) {
    case 0: return 22050;
    case 1: return 24000;
    case 2: return 32000;
    case 4: return 48000;
    default: return 44100;
  }
}

int JoinChannels(int index) { return index == 0 ? 1 : 2; }

JoinAudioOutput LoadJoinAudioOutput(const SettingsFile& settings) {
  JoinAudioOutput out;
  // A missing key reads 0, which maps to 32000 bits per second, 22050 Hz and mono, the same values
  // the struct starts with.
  out.bitRate = JoinAudioBitRate(settings.ReadInt("JOIN", "audioquality", 0));
  out.sampleRate = JoinSampleRate(settings.ReadInt("JOIN", "samplerate", 0));
  out.channels = JoinChannels(settings.ReadInt("JOIN", "channel", 0));
  return out;
}

bool OpenFolderWhenDone(std::string_view dirOpenValue) { return dirOpenValue == "1"; }

bool LoadOpenFolderWhenDone(const SettingsFile& settings) {
  return OpenFolderWhenDone(settings.ReadString("DIR", "open", "1"));
}

}  // namespace quandle
