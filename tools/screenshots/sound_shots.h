// The Sound Trimmer's screenshots: its window driven through the states a user meets (no file,
// a file playing with a selection, join mode, the two settings dialogs, a running join; on request
// the waveforms of a song, of speech and of a 2-hour file, zoomed out and in), each
// window saved with QWidget::grab() of its top-level widget. The desktop's dialogs (files, message
// boxes, the shell) are answered by the tool; nothing outside the scratch folder is touched.
// User-interface thread only; a QApplication must exist.
#pragma once

#include <string>
#include <vector>

namespace quandle::shots {

// The media the shots load, made by the ffmpeg command line.
struct ShotMedia {
  std::string song;       // MP3 of kSongSeconds: the cut shots and a join row
  std::string interview;  // short WAV: the first file of the running join, done almost at once
  std::string birdsong;   // OGG
  std::string lectureA;   // long WAVs: the running join spends long enough in them to be caught
  std::string lectureB;   //   with both bars part-way
  std::string show;       // a 2-hour recording, made only for the waveform shots
};

// Makes the media in `folder` (which must exist), the 2-hour show only with `waveforms`. False,
// after a line on stderr, when ffmpeg fails or is missing.
bool MakeShotMedia(const std::string& folder, bool waveforms, ShotMedia* media);

struct SoundShotSetup {
  std::string resDir;   // the repository's res/ (languages, images, setting.ini are copied)
  std::string workDir;  // scratch folder: the program folder and the jobs' output go below it
  std::string outDir;   // where the pictures go
  bool waveforms = false;  // also the waveform pictures (wave-...)
  ShotMedia media;
};

// sound-<language>-<name>.png in `outDir`.
std::string SoundShotPath(const std::string& outDir, const std::string& language, const std::string& name);

// Takes the pictures of the Sound Trimmer with the language file `language` (its name in
// res/sound/languages without ".ini"). Returns the paths written; each picture that could not be
// taken adds a line to *failures.
std::vector<std::string> ShootSoundTrimmer(const SoundShotSetup& setup, const std::string& language,
                                           std::vector<std::string>* failures);

}  // namespace quandle::shots
