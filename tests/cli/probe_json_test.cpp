// quandle-trim probe --json on real media: the object parses, carries what a script needs, and
// its "cut" says what a cut of the file then really does.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/cli/trim_run.h"
#include "tests/engine/engine_fixtures.h"
#include "tests/engine/video_fixtures.h"
#include "tests/support/temp_dir.h"

namespace quandle::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A two-second tone stored as 16-bit PCM in a mov container under an .m4a name. Its row expects
// probe to say a cut must re-encode.
std::string PcmM4a() { return MakeMedia("pcm.m4a", Tone(2.0) + Args{"-c:a", "pcm_s16le", "-f", "mov"}); }
// The rows expect the stored 320x240 for both rotations, with the rotation reported apart.
std::string Rotated90() { return RotatedMp4(90); }
std::string Rotated270() { return RotatedMp4(270); }
// An AVI named ".mpg": the MPEG muxer the name picks takes no Motion JPEG.
std::string MjpegNamedMpg() {
  const std::string avi = MjpegAvi();
  // The copy sits beside the AVI and is made only when it is missing, so later calls reuse it.
  const std::string mpg = (fs::path(avi).parent_path() / "probe-mjpeg-as.mpg").string();
  if (!fs::exists(mpg)) fs::copy_file(avi, mpg);
  return mpg;
}

// With allow_exceptions false, a parse failure yields a discarded value instead of throwing. The
// raw output is shown, and the discarded value then fails the caller's checks.
json ProbeJson(const std::string& file) {
  const TrimResult run = RunTrim({"probe", "--json", file});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  json parsed = json::parse(run.out, nullptr, false);
  EXPECT_FALSE(parsed.is_discarded()) << run.out;
  return parsed;
}

// Expected probe result for one file. input is a function, so the fixture is only built when its
// row runs.
struct ProbeCase {
  const char* name;
  std::string (*input)();
  const char* program;
  const char* cut;
  double duration;         // seconds, within 0.1
  // The media streams, in order: "audio codec rate channels" or "video codec WxH fps rotation".
  std::vector<std::string> streams;
};
// Names the row in gtest messages.
void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name; }

// Flattens one stream to the table's text form. %g drops trailing zeros, so 25.0 prints "25". at()
// throws on a missing key, failing the test.
std::string Describe(const json& s) {
  const std::string type = s.at("type");
  if (type == "audio") {
    return "audio " + s.at("codec").get<std::string>() + " " + std::to_string(s.at("sample_rate").get<int>()) +
           " " + std::to_string(s.at("channels").get<int>());
  }
  if (type == "video") {
    char fps[32];
    std::snprintf(fps, sizeof fps, "%g", s.at("frame_rate").get<double>());
    return "video " + s.at("codec").get<std::string>() + " " + std::to_string(s.at("width").get<int>()) + "x" +
           std::to_string(s.at("height").get<int>()) + " " + fps + " " +
           std::to_string(s.at("rotation").get<int>());
  }
  return type;
}

class TrimProbeJson : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(TrimProbeJson, CarriesWhatAScriptNeeds) {
  const ProbeCase& c = GetParam();
  const std::string file = c.input();
  const json j = ProbeJson(file);
  ASSERT_TRUE(j.is_object()) << j;
  EXPECT_EQ(j.at("file"), file);
  EXPECT_TRUE(j.at("format").is_string() && !j.at("format").get<std::string>().empty()) << j;
  EXPECT_EQ(j.at("program"), c.program);
  // reason must be null in every row, since each of these files probes.
  EXPECT_TRUE(j.at("reason").is_null());
  EXPECT_EQ(j.at("cut"), c.cut);
  EXPECT_NEAR(j.at("duration").get<double>(), c.duration, 0.1);
  EXPECT_TRUE(j.at("start").is_number());
  std::vector<std::string> streams;
  // Every stream must carry an integer index, covers included. Cover streams are left out of the
  // compared list.
  for (const json& s : j.at("streams")) {
    EXPECT_TRUE(s.at("index").is_number_integer());
    if (!s.at("cover").get<bool>()) streams.push_back(Describe(s));
  }
  EXPECT_EQ(streams, c.streams) << j.dump(2);
}

// Each row's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Cli, TrimProbeJson,
    ::testing::Values(
        ProbeCase{"mp3", TaggedMp3, "sound", "copy", 3.0, {"audio mp3 44100 2"}},
        ProbeCase{"mono_mp3", MonoMp3, "sound", "copy", 2.0, {"audio mp3 22050 1"}},
        ProbeCase{"pcm_in_m4a", PcmM4a, "sound", "reencode", 2.0, {"audio pcm_s16le 44100 2"}},
        ProbeCase{"aac_named_mp3", AdtsAsMp3, "sound", "copy", 3.0, {"audio aac 44100 2"}},
        ProbeCase{"video", VideoMp4, "clip", "copy", 2.0, {"video h264 160x120 25 0", "audio aac 44100 1"}},
        ProbeCase{"phone_video_90", Rotated90, "clip", "copy", 4.0,
                  {"video h264 320x240 25 90", "audio aac 44100 1"}},
        ProbeCase{"phone_video_270", Rotated270, "clip", "copy", 4.0,
                  {"video h264 320x240 25 270", "audio aac 44100 1"}},
        ProbeCase{"mjpeg_named_mpg", MjpegNamedMpg, "clip", "reencode", 3.0,
                  {"video mjpeg 320x240 25 0", "audio pcm_s16le 44100 1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// What "cut" promises is what a cut does: "copy" keeps the codecs and the name, "reencode" ends
// in a re-encoded file.
TEST(TrimProbeJson, CutFieldMatchesWhatACutDoes) {
  // Each file is probed and then really cut from 0.5 to 1.5 seconds, so the promise is checked
  // against the result.
  for (std::string (*input)() : {TaggedMp3, PcmM4a, VideoMp4, MjpegNamedMpg}) {
    const std::string file = input();
    const json j = ProbeJson(file);
    TempDir dir;
    const TrimResult run = RunTrim({"cut", file, "--start", "0.5", "--end", "1.5", "--out-dir", dir.path().string()});
    ASSERT_EQ(run.status, 0) << file << "\n" << run.err;
    const std::string in = ProbeValue(file, "stream=codec_name");
    const std::string out = ProbeValue(run.lastLine(), "stream=codec_name");
    // A cut counts as a copy only when the output keeps the input's extension and the codec names
    // ProbeValue reads are equal. A changed extension or codec means "reencode".
    const bool copied = fs::path(run.lastLine()).extension() == fs::path(file).extension() && in == out;
    EXPECT_EQ(j.at("cut"), copied ? "copy" : "reencode") << file << ": " << in << " -> " << out;
  }
}

TEST(TrimProbeJson, FileThatIsNoMediaFailsWithoutOutput) {
  const TrimResult run = RunTrim({"probe", "--json", TextFile()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");  // nothing a script could take for the JSON
  // A refusal must be exactly one line on stderr.
  EXPECT_EQ(run.errLines().size(), 1u) << run.err;
}

TEST(TrimProbeJson, OddFileNamesStayValidJson) {
  TempDir dir;
  // The name mixes a quote, a backslash, a control byte and a byte that is not valid UTF-8.
  const fs::path odd = dir.path() / "say \"hi\"\\ \x01 \xff.mp3";
  fs::copy_file(MonoMp3(), odd);
  const TrimResult run = RunTrim({"probe", "--json", odd.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const json j = json::parse(run.out, nullptr, false);
  ASSERT_FALSE(j.is_discarded()) << run.out;
  // The quote, backslash and control byte must come back as they were, and the invalid byte as the
  // three bytes shown in its place, so the output still parses.
  EXPECT_EQ(j.at("file"), (dir.path() / "say \"hi\"\\ \x01 \xEF\xBF\xBD.mp3").string());
}

}  // namespace
}  // namespace quandle::test
