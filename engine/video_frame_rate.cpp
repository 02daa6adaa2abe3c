#include "engine/video_frame_rate.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quandle::video {

namespace {

constexpr int kLargestFraction = 65535;

struct TableRow {
  double framesPerSecond;
  AVRational timeBase;
};

// Rates the settings dialogs offer, with the time base each is encoded in.
constexpr TableRow kTable[] = {
    {8, {1001, 8008}},       {10, {1001, 10010}},  {12, {1001, 12012}}, {14.985, {1001, 15000}},
    {15, {1001, 15015}},     {18, {1, 18}},        {20, {1001, 20020}}, {23.975, {1001, 24000}},
    {24, {1001, 24024}},     {25, {1001, 25025}},  {29.97, {1001, 30000}}, {30, {1001, 30030}},
    {50, {1, 50}},           {60, {1, 60}},
};

// The rate as single precision, printed with two decimals, read back, times 100, truncated.
int HundredfoldTwoDecimals(double rate) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", static_cast<float>(rate));
  return static_cast<int>(std::strtod(text, nullptr) * 100);
}

bool Known(AVRational r) { return r.num > 0 && r.den > 0; }

// The source's time base as kept rates use it.
AVRational SourceTimeBase(const FrameRateInputs& in) {
  AVRational decoderRate = NormaliseRate(in.decoderFrameRate);
  return in.streamAverageRate.den != 0 && in.streamAverageRate.num != 0
                      ? NormaliseTimeBase(av_inv_q(in.streamAverageRate))
                      : av_inv_q(decoderRate);
}

}  // namespace

std::optional<AVRational> TableTimeBase(double framesPerSecond) {
  for (const TableRow& row : kTable) {
    if (std::fabs(row.framesPerSecond - framesPerSecond) < 1e-9) return row.timeBase;
  }
  return std::nullopt;
}

AVRational NormaliseRate(AVRational rate) {
  if (rate.num <= kLargestFraction || rate.den == 0) return rate;
  return {HundredfoldTwoDecimals(av_q2d(rate)), 100};
}

AVRational NormaliseTimeBase(AVRational timeBase) {
  if (timeBase.den <= kLargestFraction || timeBase.num == 0) return timeBase;
  return {100, HundredfoldTwoDecimals(av_q2d(av_inv_q(timeBase)))};
}

FrameRateChoice ChooseFrameRate(const FrameRateInputs& in) {
  FrameRateChoice choice;
  choice.timeBase = av_inv_q(in.decoderFrameRate);
  choice.storedFrameRate = in.chosenFrameRate;

  if (in.chosenFrameRate == 0) {
    choice.timeBase = SourceTimeBase(in);
    choice.storedFrameRate =
        choice.timeBase.num != 0 ? static_cast<double>(choice.timeBase.den / choice.timeBase.num) : 0;
    if (auto tb = TableTimeBase(choice.storedFrameRate)) choice.timeBase = *tb;
  } else if (auto tb = TableTimeBase(in.chosenFrameRate)) {
    choice.timeBase = *tb;
  } else if (in.chosenFrameRate > 0) {
    // A rate outside the table (only the command line can ask for one): exactly that rate.
    choice.timeBase = NormaliseTimeBase(av_inv_q(av_d2q(in.chosenFrameRate, kLargestFraction)));
  }

  if (in.join) choice.timeBase = SourceTimeBase(in);

  if (in.firstInput && in.decoderFrameRate.den != 0 &&
      in.decoderFrameRate.num / in.decoderFrameRate.den > 100 && in.streamAverageRate.num != 0 &&
      in.streamAverageRate.den != 0) {
    choice.timeBase = av_inv_q(in.streamAverageRate);
  }
  if (!Known(choice.timeBase)) choice.timeBase = {1, 25};  // a source that names no rate at all
  return choice;
}

}  // namespace quandle::video
