// The audio program's join output parameters as stored in setting.ini (JOIN/audioquality,
// JOIN/samplerate, JOIN/channel hold drop-down indexes), and the DIR/open switch. Pure functions
// apart from LoadJoinAudioOutput, which reads the file; user-interface thread.
#pragma once

#include <string_view>

namespace quandle {

class SettingsFile;

// Index -> bits per second: 0 32000, 1 48000, 2 64000, 3 80000, 4 96000, 6 160000, 7 192000,
// 8 256000, 9 320000; any other index (5, negative, past the end) 128000.
int JoinAudioBitRate(int index);
// Index -> Hz: 0 22050, 1 24000, 2 32000, 4 48000; any other index (3 included) 44100.
int JoinSampleRate(int index);
// Index -> channels: 0 gives 1; any other index gives 2.
int JoinChannels(int index);

struct JoinAudioOutput {
  int bitRate = 32000;     // bits per second
  int sampleRate = 22050;  // Hz
  int channels = 1;
};

// The three JOIN indexes of `settings` (0 when missing) mapped as above.
JoinAudioOutput LoadJoinAudioOutput(const SettingsFile& settings);

// Whether DIR/open asks to open the output folder after a job: only the exact text "1" does
// (a missing key reads as "1"); "yes", "0", "" and anything else do not.
bool OpenFolderWhenDone(std::string_view dirOpenValue);

// DIR/open of `settings`, default "1", through OpenFolderWhenDone.
bool LoadOpenFolderWhenDone(const SettingsFile& settings);

}  // namespace quandle
