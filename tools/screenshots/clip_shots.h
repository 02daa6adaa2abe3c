// The Clip Trimmer's screenshots: its window driven through the states a user meets (no file,
// a still of a loaded video, a video playing, join mode with rows, the two settings dialogs, a
// running join; on request the waveform strip of a short and of a 2-hour video, zoomed out and in),
// each window saved with QWidget::grab() of its top-level widget. The desktop's
// dialogs are answered by the tool; nothing outside the scratch folder is touched.
// User-interface thread only; a QApplication must exist.
#pragma once

#include <string>
#include <vector>

namespace quandle::shots {

struct ClipShotMedia {
  std::string holiday;  // wide MP4 with sound: the cut shots and a join row
  std::string phone;    // portrait MP4 (a turned phone video): a join row
  std::string partA;    // long MP4s of one size: the running join, caught part-way
  std::string partB;
  std::string film;     // a 2-hour video with a song's sound, made only for the waveform shots
};

// Makes the media in `folder` (which must exist), the 2-hour film only with `waveforms`. False,
// after a line on stderr, when ffmpeg fails or is missing.
bool MakeClipShotMedia(const std::string& folder, bool waveforms, ClipShotMedia* media);

struct ClipShotSetup {
  std::string resDir;   // the repository's res/
  std::string workDir;  // scratch folder: the program folder and the jobs' output go below it
  std::string outDir;   // where the pictures go
  bool waveforms = false;  // also the waveform pictures (wave-...)
  ClipShotMedia media;
};

// Takes the pictures clip-<language>-<state>.png of the Clip Trimmer with the language file
// `language` (its name in res/clip/languages without ".ini"). Returns the paths written; each
// picture that could not be taken adds a line to *failures.
std::vector<std::string> ShootClipTrimmer(const ClipShotSetup& setup, const std::string& language,
                                          std::vector<std::string>* failures);

}  // namespace quandle::shots
