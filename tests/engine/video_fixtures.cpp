/*
 * Builds the video fixtures with ffmpeg through MakeMedia and provides the tests' video job
 * requests and ffprobe readers. Each fixture maker joins a lavfi source (PatternWithTone, or
 * Pattern and Tone) with codec arguments, and CoverMp4 and RotatedMp4 copy H264AacBFrames' streams
 * into a new file. AsVideo turns a request from CutRequest or JoinRequest into a Clip request,
 * adding H.264 and AAC settings only for an indirect job, and the Fill helpers pass that request
 * to Fill. The readers parse ffprobe text, with Number turning any field that is not a number into
 * NaN.
 */
#include "tests/engine/video_fixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "tests/engine/engine_fixtures.h"

namespace quandle::test {

namespace {

// -g 25 with -keyint_min 25 and -sc_threshold 0 puts a key frame exactly every 25 frames, one per
// second at 25 fps, which the direct cut cases count on. -bf 2 adds reordered B-frames.
const Args kH264 = {"-c:v", "libx264", "-preset", "veryfast", "-g", "25", "-keyint_min", "25",
                    "-sc_threshold", "0", "-bf", "2", "-pix_fmt", "yuv420p"};
const Args kAac = {"-c:a", "aac", "-b:a", "96k"};

// Reads the leading number with strtod. Text with none, such as an empty field or ffprobe's "N/A",
// gives NaN, so callers can tell it apart from zero.
double Number(const std::string& text) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  return end == text.c_str() ? NAN : v;
}

}  // namespace

std::string H264AacBFrames() {
  return MakeMedia("v-h264-aac.mp4", PatternWithTone(4, 320, 240, 25) + kH264 + kAac);
}
std::string Mpeg4Mp3Avi() {
  return MakeMedia("v-mpeg4-mp3.avi", PatternWithTone(4, 320, 240, 25) +
                                          Args{"-c:v", "mpeg4", "-g", "25", "-c:a", "libmp3lame"});
}
std::string MjpegAvi() {
  return MakeMedia("v-mjpeg.avi", PatternWithTone(3, 320, 240, 25) + Args{"-c:v", "mjpeg", "-c:a", "pcm_s16le"});
}
std::string CoverMp4() {
  // One 64x64 blue frame, encoded as the image format the .jpg name selects.
  const std::string cover = MakeMedia("v-cover.jpg", {"-f", "lavfi", "-i", "color=blue:s=64x64", "-frames:v", "1"});
  // -map 0 -map 1 with -c copy keeps every stream, and the picture, which is the second video
  // stream, is marked attached_pic.
  return MakeMedia("v-cover.mp4", {"-i", H264AacBFrames(), "-i", cover, "-map", "0", "-map", "1", "-c", "copy",
                                   "-disposition:v:1", "attached_pic"});
}
// E.g. clockwise 90 writes rotate=270, and 0 writes rotate=0 because of the % 360.
std::string RotatedMp4(int clockwise) {
  // This FFmpeg's command line reads "rotate" counter-clockwise.
  return MakeMedia("v-rot" + std::to_string(clockwise) + ".mp4",
                   {"-i", H264AacBFrames(), "-c", "copy", "-metadata:s:v:0",
                    "rotate=" + std::to_string((360 - clockwise) % 360)});
}
std::string NtscMp4() {
  // -r 30000/1001 keeps the output at the NTSC rate that the probe and indirect tests expect.
  return MakeMedia("v-ntsc.mp4", PatternWithTone(3, 320, 240, 30000.0 / 1001) +
                                     Args{"-r", "30000/1001", "-c:v", "libx264", "-preset", "veryfast"} + kAac);
}
std::string FastMp4() {
  return MakeMedia("v-fast.mp4", PatternWithTone(2, 160, 120, 120) +
                                     Args{"-c:v", "libx264", "-preset", "veryfast"} + kAac);
}
std::string StartTimeTs() {
  // -g 12 at 25 fps gives a key frame every 0.48 s, as the start-time test assumes.
  return MakeMedia("v-start.ts", PatternWithTone(3, 320, 240, 25) +
                                     Args{"-c:v", "mpeg2video", "-g", "12", "-c:a", "mp2"});
}
std::string PcmMp4() {
  // -f mov writes the file with the mov muxer although it is named .mp4; that is how pcm_s16le
  // sound gets into it.
  return MakeMedia("v-pcm.mp4", PatternWithTone(3, 320, 240, 25) +
                                    Args{"-c:v", "libx264", "-preset", "veryfast", "-c:a", "pcm_s16le", "-f", "mov"});
}
std::string TwoAudioMp4() {
  // With the 880 Hz sine as input 2, the maps take the video from input 0 and the first sound from
  // input 1, so PatternWithTone must supply the pattern and tone as inputs 0 and 1.
  return MakeMedia("v-two-audio.mp4",
                   PatternWithTone(3, 320, 240, 25) +
                       Args{"-f", "lavfi", "-i", "sine=frequency=880:sample_rate=44100:duration=3", "-map", "0:v",
                            "-map", "1:a", "-map", "2:a", "-c:v", "libx264", "-preset", "veryfast"} +
                       kAac);
}
// yuv444p lets libx264 take the odd 321x241 size, which 4:2:0 cannot hold.
std::string OddSizeMp4() {
  // testsrc2 keeps to even sizes; testsrc does not.
  return MakeMedia("v-odd.mp4", Args{"-f", "lavfi", "-i", "testsrc=size=321x241:rate=25:duration=2", "-f", "lavfi",
                                     "-i", "sine=frequency=440:sample_rate=44100:duration=2", "-c:v", "libx264",
                                     "-preset", "veryfast", "-pix_fmt", "yuv444p"} +
                                    kAac);
}

// Pictures last 3 s and sound 2 s; ShortPicturesMp4 is the reverse.
std::string ShortSoundMp4() {
  return MakeMedia("v-short-sound.mp4", Pattern(3) + Tone(2.0) + kH264 + kAac);
}
std::string ShortPicturesMp4() {
  return MakeMedia("v-short-pictures.mp4", Pattern(2) + Tone(3.0) + kH264 + kAac);
}
// This and the following makers all use 352x288 at 30 fps, each with its own codec pair and
// container.
std::string Vp8Webm() {
  return MakeMedia("v-vp8.webm", PatternWithTone(2, 352, 288, 30) + Args{"-c:v", "libvpx", "-deadline", "realtime", "-cpu-used",
                                                          "8", "-b:v", "500k", "-c:a", "libvorbis"});
}
std::string Vp9Webm() {
  return MakeMedia("v-vp9.webm", PatternWithTone(2, 352, 288, 30) + Args{"-c:v", "libvpx-vp9", "-deadline", "realtime",
                                                          "-cpu-used", "8", "-b:v", "500k", "-c:a", "libopus"});
}
std::string TheoraOgg() {
  return MakeMedia("v-theora.ogv", PatternWithTone(2, 352, 288, 30) + Args{"-c:v", "libtheora", "-q:v", "6", "-c:a", "libvorbis"});
}
std::string Wmv2Asf() {
  return MakeMedia("v-wmv2.asf", PatternWithTone(2, 352, 288, 30) + Args{"-c:v", "wmv2", "-b:v", "800k", "-c:a", "wmav2"});
}
std::string Msmpeg4Asf() {
  return MakeMedia("v-msmpeg4.asf", PatternWithTone(2, 352, 288, 30) + Args{"-c:v", "msmpeg4", "-b:v", "800k", "-c:a", "wmav2"});
}

namespace {
// `request` as the Clip program's, with the video settings when `indirect`.
JobRequest AsVideo(JobRequest request, bool indirect) {
  // reencode is cleared first so that a direct request carries no encode settings, whatever the
  // sound request held.
  request.program = Program::Clip;
  request.reencode.reset();
  if (indirect) {
    EncodeSettings settings;
    settings.videoCodec = "H.264";
    settings.videoBitRate = 500000;
    settings.audioCodec = "AAC";
    settings.audioBitRate = 128000;
    settings.sampleRate = 44100;
    settings.channels = 2;
    request.reencode = settings;
  }
  return request;
}
}  // namespace

JobRequest VideoCutRequest(const std::string& input, const std::string& output, double start, double end,
                           bool indirect) {
  // The request is built as a sound cut and then turned into a Clip request.
  return AsVideo(CutRequest(input, output, start, end, false), indirect);
}

JobRequest VideoJoinRequest(const std::vector<std::string>& inputs, const std::string& output, bool indirect) {
  return AsVideo(JoinRequest(inputs, output), indirect);
}

void FillVideoCut(ConversionJob& job, const std::string& input, const std::string& output, double start,
                  double end, bool indirect) {
  Fill(job, VideoCutRequest(input, output, start, end, indirect));
}

void FillVideoJoin(ConversionJob& job, const std::vector<std::string>& inputs, const std::string& output,
                   bool indirect) {
  Fill(job, VideoJoinRequest(inputs, output, indirect));
}

double StreamSeconds(const std::string& path, const std::string& stream) {
  // From the packets: containers such as AVI, FLV and Matroska keep no stream durations.
  double first = INFINITY, last = -INFINITY;
  for (const std::string& line : ProbePacketLines(path, stream, "pts_time,duration_time")) {
    const size_t comma = line.find(',');
    const double pts = Number(line.substr(0, comma));
    const double duration = comma == std::string::npos ? NAN : Number(line.substr(comma + 1));
    if (std::isnan(pts)) continue;
    first = std::min(first, pts);
    // A packet without a duration adds nothing past its pts. E.g. pts 0.00 to 0.96 with 0.04
    // durations gives 1.00 s.
    last = std::max(last, pts + (std::isnan(duration) ? 0 : duration));
  }
  return std::isfinite(first) ? last - first : -1;
}

double StreamStart(const std::string& path, const std::string& stream) {
  return Number(ProbeValue(path, "stream=start_time", stream));
}

StreamPackets ReadStreamPackets(const std::string& path, const std::string& stream) {
  StreamPackets packets;
  for (const std::string& line : ProbePacketLines(path, stream, "pts_time,dts_time,flags")) {
    if (line.empty()) continue;  // ffprobe's line for a packet's side data
    std::istringstream fields(line);
    std::string pts, dts, flags;
    std::getline(fields, pts, ',');
    std::getline(fields, dts, ',');
    std::getline(fields, flags, ',');
    packets.pts.push_back(Number(pts));
    packets.dts.push_back(Number(dts));
    // ffprobe's flags field starts with K on key-frame packets.
    packets.key.push_back(!flags.empty() && flags[0] == 'K');
  }
  return packets;
}

int CountFrames(const std::string& path) {
  std::string out;
  // -count_frames decodes the whole first video stream, so the count is frames actually read, not
  // the header's figure.
  RunProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
              "stream=nb_read_frames", "-of", "csv=p=0", path},
             &out);
  // atoi gives 0 when ffprobe printed nothing usable.
  return std::atoi(out.c_str());
}

int ProbedRotation(const std::string& path) {
  const std::string v = ProbeValue(path, "stream_side_data=rotation", "v:0");
  // A file without rotation side data counts as 0.
  return v.empty() ? 0 : std::atoi(v.c_str());
}

}  // namespace quandle::test
