// Which of the two programs a piece of shared code serves. The engine's acceptance rules, the
// language list and the window layouts differ between them; everything else is shared.
#pragma once

namespace quandle {

enum class Program {
  Sound,  // Quandle Sound Trimmer: audio files only
  Clip,   // Quandle Clip Trimmer: files with a video stream
};

}  // namespace quandle
