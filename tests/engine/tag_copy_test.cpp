// The user's tags and cover pictures survive cuts and joins, copied or re-encoded: checked by
// reading the outputs back with ffprobe.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/conversion.h"
#include "tests/engine/engine_fixtures.h"
#include "tests/engine/video_fixtures.h"
#include "tests/support/temp_dir.h"

namespace quandle::test {
namespace {

// Builds small tagged sound and video files with ffmpeg, runs each through a cut or a join in the
// engine, and reads the output's tags and attached picture back with ffprobe. Each TagCase chooses
// a fixture maker, the program, whether to re-encode or join, an output name whose extension picks
// the container, the Tag rows to compare and the codec of the cover. A Tag row reads either the
// container's tags or one stream's, because an Ogg output keeps its comments on the audio stream
// while the others show them as format tags. kUserTags writes the same eight container tags into
// each sound fixture.
const Args kUserTags = {"-metadata", "title=Night Tone",  "-metadata", "artist=Test Artist",
                        "-metadata", "album=Fixture Album", "-metadata", "date=2021-06-01",
                        "-metadata", "genre=Ambient",       "-metadata", "comment=made by a test",
                        "-metadata", "album_artist=Various", "-metadata", "track=3/9"};

// Two lavfi inputs: a stereo 440 Hz sine lasting `seconds`, and one 64x64 red frame stored as PNG
// with the attached_pic disposition. The cover's own title and comment tags let the test check
// that a stream's tags travel with the picture.
Args ToneWithCover(double seconds) {
  return Args{"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=" + std::to_string(seconds),
              "-f", "lavfi", "-i", "color=c=red:s=64x64:d=1", "-map", "0:a", "-map", "1:v", "-ac", "2",
              "-frames:v", "1", "-c:v", "png", "-disposition:v", "attached_pic", "-metadata:s:v",
              "title=Front", "-metadata:s:v", "comment=Cover (front)"};
}

std::string TaggedCoverMp3() {
  // TSRC is written as a raw key and must come back under the same name (see kMp3Tags); the FLAC
  // and Ogg makers write ISRC instead.
  return MakeMedia("t-cover.mp3", ToneWithCover(2) + kUserTags +
                                      Args{"-metadata", "TSRC=USQ4E2100001", "-c:a", "libmp3lame", "-b:a", "128k"});
}
std::string TaggedCoverFlac() {
  return MakeMedia("t-cover.flac", ToneWithCover(2) + kUserTags + Args{"-metadata", "ISRC=USQ4E2100001", "-c:a", "flac"});
}
std::string TaggedOgg() {
  // Tone has no picture, so the Ogg cases expect no attached picture.
  return MakeMedia("t-comments.ogg", Tone(2) + kUserTags + Args{"-metadata", "ISRC=USQ4E2100001", "-c:a", "libvorbis"});
}
// -g 25 puts a key frame every 25 frames, so the Clip cases' 0 to 1 s cut starts on one.
const Args kPhoneVideo = {"-c:v", "libx264", "-preset", "veryfast", "-g", "25", "-c:a", "aac"};
// As an iPhone writes it: reverse-DNS "mdta" keys.
std::string IphoneMp4() {
  // -movflags use_metadata_tags makes the MP4 muxer store the arbitrary reverse-DNS keys as mdta
  // entries, which kIphoneTags then reads back as written.
  return MakeMedia("t-iphone.mp4", PatternWithTone(2, 160, 120) + kPhoneVideo +
                                       Args{"-metadata", "com.apple.quicktime.location.ISO6709=+48.8577+002.2950+035.000/",
                                            "-metadata", "com.apple.quicktime.make=Phone Maker", "-metadata",
                                            "creation_time=2021-06-01T10:00:00Z", "-movflags", "use_metadata_tags"});
}
// As many Android phones write it: the location in the "©xyz" user-data atom.
std::string AndroidMp4() {
  // Without use_metadata_tags, the muxer writes location, title and creation_time as its standard
  // atoms.
  return MakeMedia("t-android.mp4", PatternWithTone(2, 160, 120) + kPhoneVideo +
                                        Args{"-metadata", "location=+48.8577+002.2950/", "-metadata", "title=Walk",
                                             "-metadata", "creation_time=2021-06-01T10:00:00Z"});
}

// One expected tag: the ffprobe section to read, the key, and the exact text ffprobe must print.
struct Tag {
  const char* stream;  // "" for the container's tags, else an ffprobe stream specifier
  const char* key;
  const char* value;
};

// All eight user tags plus TSRC, read as container tags from any MP3 output.
const std::vector<Tag> kMp3Tags = {{"", "title", "Night Tone"},  {"", "artist", "Test Artist"},
                                   {"", "album", "Fixture Album"}, {"", "date", "2021-06-01"},
                                   {"", "genre", "Ambient"},       {"", "comment", "made by a test"},
                                   {"", "album_artist", "Various"}, {"", "track", "3/9"},
                                   {"", "TSRC", "USQ4E2100001"}};
// The five Vorbis-comment keys checked when they appear as container tags: FLAC kept as FLAC, and
// MP3 written from FLAC or Ogg.
const std::vector<Tag> kVorbisCommentsAsContainer = {{"", "title", "Night Tone"}, {"", "date", "2021-06-01"},
                                                     {"", "album_artist", "Various"}, {"", "track", "3/9"},
                                                     {"", "ISRC", "USQ4E2100001"}};
// The same five keys, read from the first audio stream, which is where an Ogg output shows them.
const std::vector<Tag> kVorbisCommentsAsStream = {{"a:0", "title", "Night Tone"}, {"a:0", "date", "2021-06-01"},
                                                  {"a:0", "album_artist", "Various"}, {"a:0", "track", "3/9"},
                                                  {"a:0", "ISRC", "USQ4E2100001"}};
const std::vector<Tag> kIphoneTags = {
    {"", "com.apple.quicktime.location.ISO6709", "+48.8577+002.2950+035.000/"},
    {"", "com.apple.quicktime.make", "Phone Maker"},
    {"", "creation_time", "2021-06-01T10:00:00Z"}};  // an "mdta" value is kept as written
// creation_time is compared in the microsecond form ffprobe prints for this file, not in the form
// it was written.
const std::vector<Tag> kAndroidTags = {{"", "location", "+48.8577+002.2950/"},
                                       {"", "title", "Walk"},
                                       {"", "creation_time", "2021-06-01T10:00:00.000000Z"}};

struct TagCase {
  const char* name;
  std::string (*input)();
  // Clip takes the video cut path; any other program takes a sound cut or join.
  Program program;
  // Not read when join is set, since FillJoin is given no such flag.
  bool reencode;
  bool join;  // the input joined with a plain tone after it
  const char* output;
  std::vector<Tag> tags;
  const char* cover;  // codec of the attached picture the output must hold; "" for none
};
// gtest calls this to print a parameter in failure messages; only the case name is shown.
void PrintTo(const TagCase& c, std::ostream* os) { *os << c.name; }

class TagsAndCover : public ::testing::TestWithParam<TagCase> {};

TEST_P(TagsAndCover, AreKept) {
  const TagCase& c = GetParam();
  TempDir dir;
  const std::string out = dir.file(c.output);
  ConversionJob job;
  // Clip cases cut from 0 to 1 s, and sound cuts from 0.5 to 1.5 s. A join takes the whole of both
  // inputs.
  if (c.program == Program::Clip) {
    FillVideoCut(job, c.input(), out, 0.0, 1.0, c.reencode);
  } else if (c.join) {
    // MonoMp3 comes after the tagged input, so the expected tags and cover must be the first
    // input's.
    FillJoin(job, {c.input(), MonoMp3()}, out);
  } else {
    FillCut(job, c.input(), out, 0.5, 1.5, c.reencode);
  }
  runConversion(job);
  // A join is judged by the state at index 1, its second input; a cut has only index 0.
  ASSERT_EQ(job.fileState[c.join ? 1 : 0].load(), FileState::Done) << FailureStepText(job.failureStep);

  for (const Tag& tag : c.tags) {
    // An empty stream specifier selects format_tags; any other selects stream_tags of that stream.
    const bool container = tag.stream[0] == '\0';
    EXPECT_EQ(ProbeValue(out, std::string(container ? "format_tags=" : "stream_tags=") + tag.key, tag.stream),
              tag.value)
        << tag.key;
  }
  if (c.cover[0] != '\0') {
    // With two entries ffprobe prints codec_name and then the attached_pic flag on its own line,
    // so a kept PNG cover reads "png\n1".
    EXPECT_EQ(ProbeValue(out, "stream=codec_name:stream_disposition=attached_pic", "v:0"),
              std::string(c.cover) + "\n1");
    // The comment tag set in ToneWithCover must survive along with the picture.
    EXPECT_EQ(ProbeValue(out, "stream_tags=comment", "v:0"), "Cover (front)");
  }
}

// The lambda names each generated test after its case name. flac_to_mp3 and ogg_to_mp3 expect the
// Vorbis keys to land as MP3 container tags.
INSTANTIATE_TEST_SUITE_P(
    Engine, TagsAndCover,
    ::testing::Values(
        TagCase{"mp3_copy", TaggedCoverMp3, Program::Sound, false, false, "cut.mp3", kMp3Tags, "png"},
        TagCase{"mp3_reencode", TaggedCoverMp3, Program::Sound, true, false, "cut.mp3", kMp3Tags, "png"},
        TagCase{"mp3_join", TaggedCoverMp3, Program::Sound, true, true, "joined.mp3", kMp3Tags, "png"},
        TagCase{"flac_copy", TaggedCoverFlac, Program::Sound, false, false, "cut.flac", kVorbisCommentsAsContainer,
                "png"},
        TagCase{"flac_to_mp3", TaggedCoverFlac, Program::Sound, true, false, "cut.mp3", kVorbisCommentsAsContainer,
                "png"},
        TagCase{"ogg_copy", TaggedOgg, Program::Sound, false, false, "cut.ogg", kVorbisCommentsAsStream, ""},
        TagCase{"ogg_to_mp3", TaggedOgg, Program::Sound, true, false, "cut.mp3", kVorbisCommentsAsContainer, ""},
        TagCase{"iphone_direct", IphoneMp4, Program::Clip, false, false, "cut.mp4", kIphoneTags, ""},
        TagCase{"android_direct", AndroidMp4, Program::Clip, false, false, "cut.mp4", kAndroidTags, ""},
        TagCase{"android_to_mov", AndroidMp4, Program::Clip, false, false, "cut.mov", kAndroidTags, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quandle::test
