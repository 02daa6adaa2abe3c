// Keeps re-encoded pictures in step with the sound when the output frame rate differs from the
// source's. The output is a row of frame slots (one unit of the encoder time base each); every
// slot shows the source picture visible at the slot's middle. So pictures are dropped (faster
// source) or repeated (slower source), and at the same rate each picture takes one slot,
// numbered 0, 1, 2, ...
//
// The caller holds the latest decoded picture: when the next one arrives, Advance says how many
// slots the held picture fills before the new one takes over (0 drops it); at the end of the
// input, SlotsUntil or SlotsUntilOutput says how many the last one fills. One pacer per
// re-encoding job, on the conversion thread; a join moves it on to each next input with
// StartInput.
#pragma once

#include <cstdint>

extern "C" {
#include <libavutil/rational.h>
}

namespace quandle::video {

class FramePacer {
 public:
  // `encoderTimeBase`: one unit is one output frame.
  explicit FramePacer(AVRational encoderTimeBase);

  // A picture shown from `seconds` (the input's own time; NaN when it has none) arrives: returns
  // the slots the held picture fills before it (0 for the first picture, which sets slot 0).
  // The caller sends the held picture that many times, then holds the new one.
  int Advance(double seconds);

  // A join's next input: its time `inputSeconds` is shown at output time `outputSeconds`. The
  // held picture (the previous input's last) fills the slots until the input's first picture.
  void StartInput(double inputSeconds, double outputSeconds);

  // Slots the held picture fills up to input time `seconds` (the end of the last picture).
  int SlotsUntil(double seconds) const;
  // Slots the held picture fills so the output lasts `outputSeconds` (e.g. as long as the sound).
  int SlotsUntilOutput(double outputSeconds) const;

  // Call for every picture sent to the encoder. nextFrame() is its pts in the encoder time base.
  void Sent(int frames) { next_ += frames; }
  int64_t nextFrame() const { return next_; }
  // Output seconds covered by the pictures sent so far.
  double coveredSeconds() const { return static_cast<double>(next_) / rate_; }
  bool started() const { return started_; }
  // Input seconds of output time 0 (the first picture's time).
  double originSeconds() const { return origin_; }

 private:
  int SlotsBefore(double seconds) const;

  double rate_;        // output frames per second
  bool started_ = false;
  double origin_ = 0;  // input seconds at output time 0
  int64_t next_ = 0;   // the next slot to fill
};

}  // namespace quandle::video
