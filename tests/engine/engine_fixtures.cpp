/*
 * Builds the media fixtures the engine tests run on, and the helpers that fill, run and inspect
 * conversion jobs. Good fixtures come from MakeMedia with ffmpeg-style argument lists. Broken ones
 * are copies of a good file that Derived cuts short or overwrites and writes beside it. Requests
 * from CutRequest and JoinRequest go through FillJob by way of Fill. RunToEnd then starts the
 * job's thread and polls its running flag, and StopOnExit covers a test that leaves early.
 * DecodedSeconds, ProbePacketLines and ReadPacketTimes read results back through the ffmpeg and
 * ffprobe programs.
 */
#include "tests/engine/engine_fixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <thread>

#include "engine/conversion.h"
#include "tests/support/temp_dir.h"

extern "C" {
#include <libavutil/log.h>
}

namespace quandle::test {

namespace {

// The engine logs every input and output layout; keep test output to real problems.
const bool kQuietLog = (av_log_set_level(AV_LOG_ERROR), true);

// MP3 encoding arguments, appended after the source arguments by TaggedMp3, CoverArgs and MonoMp3.
const Args kMp3 = {"-c:a", "libmp3lame", "-b:a", "128k"};

// A fixture derived from another file's bytes, written next to it.
std::string Derived(const std::string& from, const std::string& name, size_t keep, size_t garbageAt, size_t garbage) {
  // An empty source path gives an empty result, so a fixture that came out empty passes on an
  // empty path instead of a written file.
  if (from.empty()) return "";
  std::string bytes = ReadFile(from);
  // A keep at or above the size leaves every byte (CorruptMp3 passes SIZE_MAX), while a keep of 0
  // gives a zero-byte file (EmptyFile).
  if (keep < bytes.size()) bytes.resize(keep);
  // Overwrites bytes [garbageAt, garbageAt + garbage), stopping at the end of the kept bytes; a
  // garbage of 0 writes nothing. Each byte is the low 8 bits of its index times 7919, so the
  // pattern is the same on every run.
  for (size_t i = garbageAt; i < garbageAt + garbage && i < bytes.size(); ++i) {
    bytes[i] = static_cast<char>((i * 7919) & 0xff);
  }
  const std::filesystem::path path = std::filesystem::path(from).parent_path() / name;
  WriteFile(path, bytes);
  return path.string();
}

}  // namespace

std::string TaggedMp3() {
  return MakeMedia("tagged.mp3", Tone(3.0) + kMp3 +
                                     Args{"-metadata", "title=Quandle Tone", "-metadata", "artist=Test Artist",
                                          "-metadata", "album=Fixture Album"});
}

// Two lavfi inputs, a 3 s 440 Hz sine and a 64x64 red clip; the sound is mapped from input 0 and
// exactly one picture from input 1, encoded with codec and marked as an attached picture.
static Args CoverArgs(const std::string& codec) {
  return Args{"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=3",
              "-f", "lavfi", "-i", "color=c=red:s=64x64:d=1",
              "-map", "0:a", "-map", "1:v", "-ac", "2", "-frames:v", "1", "-c:v", codec,
              "-disposition:v", "attached_pic"} +
         kMp3;
}

std::string PngCoverMp3() { return MakeMedia("png-cover.mp3", CoverArgs("png")); }
std::string MjpegCoverMp3() { return MakeMedia("mjpeg-cover.mp3", CoverArgs("mjpeg")); }
std::string AacM4a() { return MakeMedia("tone.m4a", Tone(3.0) + Args{"-c:a", "aac", "-b:a", "128k"}); }
// These three write ADTS, FLAC and WAV contents under a .mp3 name, so a file's contents and its
// extension disagree.
std::string AdtsAsMp3() { return MakeMedia("adts.mp3", Tone(3.0) + Args{"-c:a", "aac", "-f", "adts"}); }
std::string FlacAsMp3() { return MakeMedia("flac.mp3", Tone(3.0) + Args{"-c:a", "flac", "-f", "flac"}); }
std::string WavAsMp3() { return MakeMedia("wav.mp3", Tone(3.0) + Args{"-c:a", "pcm_s16le", "-f", "wav"}); }
std::string OggVorbis() { return MakeMedia("tone.ogg", Tone(2.0, 660) + Args{"-c:a", "libvorbis"}); }
std::string MonoMp3() { return MakeMedia("mono.mp3", Tone(2.0, 330, 22050, 1) + kMp3); }
std::string VideoMp4() {
  return MakeMedia("video.mp4", PatternWithTone(2.0, 160, 120) +
                                    Args{"-c:v", "libx264", "-preset", "veryfast", "-c:a", "aac"});
}
// The length is part of the name, so each length gets its own file; LongWav(90) writes
// long-90.wav.
std::string LongWav(double seconds) {
  std::ostringstream name;
  name << "long-" << seconds << ".wav";
  return MakeMedia(name.str(), Tone(seconds, 523) + Args{"-c:a", "pcm_s16le"});
}
// Keeps all bytes and overwrites 6000 of them from offset 20000; a tagged file shorter than 20000
// bytes would be copied unchanged.
std::string CorruptMp3() { return Derived(TaggedMp3(), "corrupt.mp3", SIZE_MAX, 20000, 6000); }
std::string TruncatedMp3() {
  const std::string full = TaggedMp3();
  return Derived(full, "truncated.mp3", ReadFile(full).size() / 2, 0, 0);
}
std::string TruncatedM4a() {
  const std::string full = AacM4a();
  return Derived(full, "truncated.m4a", ReadFile(full).size() * 3 / 4, 0, 0);
}
std::string TruncatedWav() {
  const std::string full = WavAsMp3();
  // Keeps 2/5 of the bytes; the WAV header at the front survives and still states the full length.
  return Derived(full, "truncated.wav", ReadFile(full).size() * 2 / 5, 0, 0);
}
std::string HeaderOnlyMp4() {
  // +faststart puts the index before the media data, so a cut where the data starts leaves only
  // the index.
  const std::string full = MakeMedia("index-first.mp4", PatternWithTone(2.0, 160, 120) +
                                                          Args{"-c:v", "libx264", "-c:a", "aac", "-movflags", "+faststart"});
  const size_t data = ReadFile(full).find("mdat");
  // Keeps the bytes up to and including the four-letter "mdat" box type; when it is not found,
  // keep is 0 and the file is empty.
  return Derived(full, "header-only.mp4", data == std::string::npos ? 0 : data + 4, 0, 0);
}
std::string EmptyFile() { return Derived(TaggedMp3(), "empty.mp3", 0, 0, 0); }
std::string TextFile() {
  // TaggedMp3 is made here only for its directory; the text is written beside it.
  const std::filesystem::path path = std::filesystem::path(TaggedMp3()).parent_path() / "notes.mp3";
  WriteFile(path, "These are notes about a song, not the song itself.\n");
  return path.string();
}

namespace {
EncodeSettings Mp3Settings() {
  EncodeSettings settings;
  settings.audioCodec = "MP3";
  settings.audioBitRate = 128000;
  settings.sampleRate = 44100;
  settings.channels = 2;
  return settings;
}
}  // namespace

// One input covering [start, end]; without reencode the request's reencode member is left as
// constructed.
JobRequest CutRequest(const std::string& input, const std::string& output, double start, double end,
                      bool reencode) {
  JobRequest request;
  request.inputs = {JobInput{input, "", start, end}};
  request.outputPath = output;
  if (reencode) request.reencode = Mp3Settings();
  return request;
}

JobRequest JoinRequest(const std::vector<std::string>& inputs, const std::string& output) {
  JobRequest request;
  request.join = true;
  // Each range runs from 0 to the duration ProbeDuration reports, so every input is taken whole.
  for (const std::string& in : inputs) request.inputs.push_back(JobInput{in, "", 0.0, ProbeDuration(in)});
  request.outputPath = output;
  request.reencode = Mp3Settings();
  return request;
}

void Fill(ConversionJob& job, const JobRequest& request) {
  // FillJob returns an empty string when it accepts and a refusal text otherwise; the check does
  // not stop the test.
  const std::string refusal = FillJob(request, job);
  EXPECT_EQ(refusal, "");
}

void FillCut(ConversionJob& job, const std::string& input, const std::string& output, double start, double end,
             bool reencode) {
  Fill(job, CutRequest(input, output, start, end, reencode));
}

void FillJoin(ConversionJob& job, const std::vector<std::string>& inputs, const std::string& output) {
  Fill(job, JoinRequest(inputs, output));
}

bool RunToEnd(ConversionJob& job) {
  if (!startConversionThread(job)) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  // Polls running every 5 ms until one minute after the start. On timeout it returns false with
  // the thread still running, which is what StopOnExit is for.
  while (job.running.load()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

double DecodedSeconds(const std::string& path) {
  constexpr double kRate = 48000;
  std::string pcm;
  // Decodes the first audio stream to mono 16-bit PCM at 48000 Hz on stdout, so kRate must match
  // -ar. One second is 96000 bytes, and 144000 bytes gives 1.5 s.
  if (RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-map", "0:a:0", "-ac", "1", "-ar", "48000", "-f",
                  "s16le", "pipe:1"},
                 &pcm) != 0) {
    return -1;
  }
  return static_cast<double>(pcm.size()) / 2.0 / kRate;
}

StopOnExit::~StopOnExit() {
  // A finished job needs nothing. Otherwise this sets cancelRequested and polls every 2 ms, with
  // no time limit, until running clears.
  if (!job_.running.load()) return;
  job_.cancelRequested = true;
  while (job_.running.load()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

std::vector<std::string> ProbePacketLines(const std::string& path, const std::string& stream,
                                          const std::string& entries) {
  std::string out;
  // csv=p=0 prints bare values, one line per packet. The exit status is ignored, so a failed probe
  // simply yields no lines.
  RunProgram({"ffprobe", "-v", "error", "-select_streams", stream, "-show_entries", "packet=" + entries, "-of",
              "csv=p=0", path},
             &out);
  std::vector<std::string> lines;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

PacketTimes ReadPacketTimes(const std::string& path) {
  PacketTimes times;
  for (const std::string& line : ProbePacketLines(path, "a:0", "pts_time,duration_time")) {
    const size_t comma = line.find(',');
    // Lines without a comma, such as the empty side-data lines, are skipped, so pts and duration
    // stay the same length; atof turns a non-numeric field into 0.
    if (comma == std::string::npos) continue;
    times.pts.push_back(std::atof(line.substr(0, comma).c_str()));
    times.duration.push_back(std::atof(line.substr(comma + 1).c_str()));
  }
  return times;
}

}  // namespace quandle::test
