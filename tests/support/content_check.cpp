#include "tests/support/content_check.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace quandle::test {

namespace {

// A picture whose mean luma (0..255) is above this is white: the pattern's mean stays near 125.
constexpr double kWhiteLuma = 200;
// A 16-bit sample above this (about 0.3 of full scale) is the beep (amplitude 0.8); a lossy
// codec's pre-echo before the beep stays well below it.
constexpr int kBeepLevel = 10000;
// A beep ends after this long without a loud sample (it has many per 1 kHz period).
constexpr double kBeepGapSeconds = 0.05;

double Number(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  return end == text.c_str() ? NAN : value;
}

// Where the first sound stream starts in the file, seconds after the file's start.
double SoundStartInFile(const std::string& path) {
  const double stream = Number(ProbeValue(path, "stream=start_time", "a:0"));
  const double file = Number(ProbeValue(path, "format=start_time"));
  if (std::isnan(stream) || std::isnan(file)) return 0;
  return stream - file;
}

int SoundRate(const std::string& path) {
  return std::atoi(ProbeValue(path, "stream=sample_rate", "a:0").c_str());
}

// Decoded samples of the first sound stream mixed to mono, 16 bit, at its own rate.
std::vector<int16_t> MonoSamples(const std::string& path) {
  std::string raw;
  RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-map", "0:a:0", "-ac", "1", "-f", "s16le",
              "-acodec", "pcm_s16le", "pipe:1"},
             &raw);
  std::vector<int16_t> samples(raw.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<int16_t>(static_cast<uint8_t>(raw[2 * i]) | (static_cast<uint8_t>(raw[2 * i + 1]) << 8));
  }
  return samples;
}

}  // namespace

Args FlashBeepClip(double seconds, const std::vector<double>& events, int w, int h, double fps, int sampleRate) {
  const double frame = 1.0 / fps;
  std::ostringstream video;
  video << "testsrc2=s=" << w << "x" << h << ":r=" << fps << ":d=" << seconds;
  std::ostringstream beeps;
  beeps << "0";
  for (double t : events) {
    // Two frames from t: up to just before the third frame's time.
    video << ",drawbox=c=white:t=fill:enable='between(t," << t << "," << t + 1.9 * frame << ")'";
    beeps << "+between(t," << t << "," << t + 0.1 << ")";
  }
  std::ostringstream sound;
  sound << "aevalsrc='0.8*sin(2*PI*1000*t)*(" << beeps.str() << ")':s=" << sampleRate << ":c=stereo:d=" << seconds;
  return {"-f", "lavfi", "-i", video.str(), "-f", "lavfi", "-i", sound.str()};
}

std::vector<double> FlashTimes(const std::string& path) {
  char name[] = "/tmp/quandle-luma-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return {};
  close(fd);
  const std::string filter = std::string("scale=16:16,format=gray,signalstats,metadata=mode=print:key=lavfi.signalstats.YAVG:file=") + name;
  RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-map", "0:v:0", "-vf", filter, "-fps_mode",
              "passthrough", "-f", "null", "-"});
  std::ifstream in(name);
  std::vector<double> flashes;
  std::string line;
  double time = NAN;
  bool white = false;
  while (std::getline(in, line)) {
    const size_t at = line.find("pts_time:");
    if (at != std::string::npos) {
      time = Number(line.substr(at + 9));
      continue;
    }
    const size_t eq = line.find("YAVG=");
    if (eq == std::string::npos) continue;
    const bool now = Number(line.substr(eq + 5)) > kWhiteLuma;
    if (now && !white) flashes.push_back(time);
    white = now;
  }
  unlink(name);
  return flashes;
}

std::vector<double> BeepTimes(const std::string& path) {
  const int rate = SoundRate(path);
  if (rate <= 0) return {};
  const std::vector<int16_t> samples = MonoSamples(path);
  const double start = SoundStartInFile(path);
  const auto gap = static_cast<int64_t>(kBeepGapSeconds * rate);
  std::vector<double> beeps;
  int64_t lastLoud = -gap - 1;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (std::abs(static_cast<int>(samples[i])) < kBeepLevel) continue;
    const auto index = static_cast<int64_t>(i);
    if (index - lastLoud > gap) beeps.push_back(start + static_cast<double>(index) / rate);
    lastLoud = index;
  }
  return beeps;
}

double DecodedSoundSeconds(const std::string& path) {
  const int rate = SoundRate(path);
  if (rate <= 0) return -1;
  return static_cast<double>(MonoSamples(path).size()) / rate;
}

int DecodeErrorLines(const std::string& path) {
  // ffmpeg writes its messages to standard error: a shell sends them to the captured output.
  std::string out;
  RunProgram({"sh", "-c", "ffmpeg -nostdin -v error -i \"$0\" -f null - 2>&1", path}, &out);
  int lines = 0;
  for (char c : out) lines += c == '\n';
  return lines;
}

std::vector<std::string> FrameHashes(const std::string& path, const std::string& pixelFormat) {
  std::vector<std::string> hashes;
  for (TimedHash& frame : TimedFrameHashes(path, pixelFormat)) hashes.push_back(std::move(frame.hash));
  return hashes;
}

std::vector<TimedHash> TimedFrameHashes(const std::string& path, const std::string& pixelFormat) {
  std::string out;
  RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-map", "0:v:0", "-pix_fmt", pixelFormat,
              "-fps_mode", "passthrough", "-f", "framemd5", "pipe:1"},
             &out);
  // framemd5 rounds times to its own time base: the decoder's times come from ffprobe, picture
  // for picture in the same (presentation) order.
  std::string times;
  RunProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "frame=best_effort_timestamp_time",
              "-of", "csv=p=0", path},
             &times);
  const double start = Number(ProbeValue(path, "format=start_time"));
  std::istringstream timeLines(times);
  std::vector<TimedHash> frames;
  std::istringstream lines(out);
  std::string line, time;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t comma = line.find_last_of(',');
    if (comma == std::string::npos) continue;
    std::string hash = line.substr(comma + 1);
    while (!hash.empty() && hash.front() == ' ') hash.erase(hash.begin());
    while (std::getline(timeLines, time) && time.empty()) {
    }
    frames.push_back({Number(time) - (std::isnan(start) ? 0 : start), hash});
  }
  return frames;
}

std::vector<std::string> GreyPictures(const std::string& path) {
  const std::string w = ProbeValue(path, "stream=width", "v:0");
  const std::string h = ProbeValue(path, "stream=height", "v:0");
  const size_t size = static_cast<size_t>(std::atoi(w.c_str())) * static_cast<size_t>(std::atoi(h.c_str()));
  std::string raw;
  RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-noautorotate", "-i", path, "-map", "0:v:0", "-fps_mode",
              "passthrough", "-pix_fmt", "gray", "-f", "rawvideo", "pipe:1"},
             &raw);
  std::vector<std::string> pictures;
  for (size_t at = 0; size > 0 && at + size <= raw.size(); at += size) pictures.push_back(raw.substr(at, size));
  return pictures;
}

double Psnr(const std::string& a, const std::string& b) {
  if (a.size() != b.size() || a.empty()) return NAN;
  double squares = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const double d = static_cast<double>(static_cast<uint8_t>(a[i])) - static_cast<uint8_t>(b[i]);
    squares += d * d;
  }
  if (squares == 0) return INFINITY;
  return 10 * std::log10(255.0 * 255.0 / (squares / static_cast<double>(a.size())));
}

}  // namespace quandle::test
