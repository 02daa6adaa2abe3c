// The peak scan: every bucket equals what one long decode from the file's start gives (the scan
// decodes stretches side by side after a few packets of the stretch before), the shape of known
// sounds lands in the right columns at several zooms, channels stay apart or are mixed, a damaged
// stretch is a gap, and what is not sound fails without a table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "tests/support/temp_dir.h"
#include "tests/waveform/waveform_fixtures.h"
#include "waveform/sample_stretch.h"

namespace quandle::test {
namespace {

using waveform::Peak;
using waveform::ScanEnd;

struct CodecCase {
  const char* file;
  std::vector<std::string> encoder;
  int rate;  // Hz, as decoded
  // How far a peak may lie from one decode's: FFmpeg's AAC decoder fills some bands with noise
  // from a random generator that a flush does not reset, so the noise around the click differs
  // between any two decodes (by up to 0.06 of full scale: measured with one decoder, flushed).
  int tolerance = 1;
};

class ScanMatchesOneDecode : public ::testing::TestWithParam<CodecCase> {};

TEST_P(ScanMatchesOneDecode, EveryBucket) {
  const std::string path = MakeMedia(GetParam().file, ChangingStereo() + Args(GetParam().encoder));
  ASSERT_FALSE(path.empty());
  const Scanned scanned = ScanFile(path, 2);
  ASSERT_EQ(scanned.result.end, ScanEnd::Complete);
  ASSERT_TRUE(scanned.table);
  const waveform::PeakTable& table = *scanned.table;
  ASSERT_EQ(table.Channels(), 2);
  const int rate = GetParam().rate;
  ASSERT_EQ(table.SampleRate(), rate);
  ASSERT_EQ(table.SamplesPerBucket(), rate / 100);

  const std::vector<float> samples = DecodedSamples(path, 2);
  ASSERT_FALSE(samples.empty());
  EXPECT_EQ(table.LengthSamples(), static_cast<int64_t>(samples.size() / 2));
  const std::vector<Peak> expected = BucketsOf(samples, 2, rate / 100);
  const std::vector<Peak> got = table.Buckets(0, table.BucketCount());
  ASSERT_EQ(got.size(), expected.size());
  int off = 0;
  for (size_t i = 0; i < got.size(); ++i) {
    const int tolerance = GetParam().tolerance;
    if (std::abs(got[i].min - expected[i].min) > tolerance || std::abs(got[i].max - expected[i].max) > tolerance) {
      if (++off <= 5) {
        ADD_FAILURE() << "bucket " << i / 2 << " channel " << i % 2 << ": " << int(got[i].min) << ".."
                      << int(got[i].max) << ", one decode gives " << int(expected[i].min) << ".."
                      << int(expected[i].max);
      }
    }
  }
  EXPECT_EQ(off, 0) << "buckets that differ from one decode of the whole file";
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, ScanMatchesOneDecode,
    ::testing::Values(CodecCase{"changing.mp3", {"-c:a", "libmp3lame", "-b:a", "128k"}, 44100},
                      CodecCase{"changing.m4a", {"-c:a", "aac", "-b:a", "128k"}, 44100, 8},
                      CodecCase{"changing.flac", {"-c:a", "flac"}, 44100},
                      CodecCase{"changing.ogg", {"-c:a", "libvorbis"}, 44100},
                      CodecCase{"changing.opus", {"-c:a", "libopus"}, 48000}),
    [](const ::testing::TestParamInfo<CodecCase>& info) {
      std::string name = info.param.file;
      return name.substr(name.find('.') + 1);
    });

// The tone, the silence and the click of ToneSilenceClick, seen through columns of several widths.
TEST(PeakColumns, ToneSilenceAndClickLandInTheirColumns) {
  const std::string path = MakeMedia("tone-silence-click.flac", ToneSilenceClick() + Args{"-c:a", "flac"});
  ASSERT_FALSE(path.empty());
  const Scanned scanned = ScanFile(path);
  ASSERT_EQ(scanned.result.end, ScanEnd::Complete);
  const waveform::PeakTable& table = *scanned.table;
  ASSERT_EQ(table.Channels(), 1);
  EXPECT_EQ(table.LengthSamples(), 3 * 44100);

  struct Zoom {
    double first;      // samples
    double perColumn;  // samples
    int columns;
    int toneEnd;   // columns [0, toneEnd) hold the tone (from the view's start)
    int click;     // the column holding the click
  };
  const Zoom zooms[] = {
      {0, 441, 300, 100, 225},      // a bucket a column
      {0, 4410, 30, 10, 22},        // 100 ms a column
      {0, 44100, 3, 1, 2},          // a second a column
      {22050, 882, 120, 25, 87},    // from 0.5 s, 20 ms a column: (99225 - 22050) / 882 = 87.5
      {99000, 1000, 10, 0, 0},      // from 2.245 s, 1000 samples a column
      {88000, 2205.5, 20, 0, 5},    // a width that is no whole number of samples
  };
  for (const Zoom& z : zooms) {
    SCOPED_TRACE("first " + std::to_string(z.first) + ", per column " + std::to_string(z.perColumn));
    std::vector<Peak> columns;
    table.Columns(z.first, z.perColumn, z.columns, &columns);
    ASSERT_EQ(columns.size(), static_cast<size_t>(z.columns));
    for (int x = 0; x < z.columns; ++x) {
      const Peak p = columns[x];
      if (x < z.toneEnd) {
        EXPECT_NEAR(p.max, 64, 1) << "column " << x;
        EXPECT_NEAR(p.min, -64, 1) << "column " << x;
      } else if (x == z.click) {
        EXPECT_NEAR(p.max, 114, 1) << "column " << x;
        EXPECT_EQ(p.min, 0) << "column " << x;
      } else if (z.first + x * z.perColumn >= 44100) {
        EXPECT_EQ(p, (Peak{0, 0})) << "column " << x;
      }
    }
  }
}

TEST(PeakColumns, PastTheEndAndBeforeTheStartAreEmpty) {
  const std::string path = MakeMedia("tone-silence-click.flac", ToneSilenceClick() + Args{"-c:a", "flac"});
  const Scanned scanned = ScanFile(path);
  ASSERT_TRUE(scanned.table);
  std::vector<Peak> columns;
  scanned.table->Columns(3 * 44100 - 441, 441, 3, &columns);
  EXPECT_FALSE(columns[0].Empty());
  EXPECT_TRUE(columns[1].Empty());
  EXPECT_TRUE(columns[2].Empty());
  scanned.table->Columns(-882, 441, 3, &columns);
  EXPECT_TRUE(columns[0].Empty());
  EXPECT_TRUE(columns[1].Empty());
  EXPECT_NEAR(columns[2].max, 64, 1);
}

TEST(PeakScan, StereoKeepsItsChannelsAndMoreChannelsAreMixed) {
  const std::string stereo = MakeMedia(
      "left-only.flac", Args{"-f", "lavfi", "-i", "aevalsrc='0.5*sin(2*PI*440*t)|0':s=48000:d=1", "-c:a", "flac"});
  const Scanned two = ScanFile(stereo);
  ASSERT_EQ(two.result.end, ScanEnd::Complete);
  ASSERT_EQ(two.table->Channels(), 2);
  EXPECT_EQ(two.table->SamplesPerBucket(), 480);
  std::vector<Peak> columns;
  two.table->Columns(0, 4800, 10, &columns);
  for (int x = 0; x < 10; ++x) {
    EXPECT_NEAR(columns[2 * x].max, 64, 1);
    EXPECT_EQ(columns[2 * x + 1], (Peak{0, 0}));
  }
  // Six channels, sound in the first only: the mix is a sixth of it.
  const std::string six = MakeMedia(
      "first-of-six.flac", Args{"-f", "lavfi", "-i",
                                "aevalsrc='0.6*sin(2*PI*440*t)|0|0|0|0|0':s=44100:d=1:channel_layout=5.1",
                                "-c:a", "flac"});
  const Scanned mixed = ScanFile(six);
  ASSERT_EQ(mixed.result.end, ScanEnd::Complete);
  ASSERT_EQ(mixed.table->Channels(), 1);
  mixed.table->Columns(0, 4410, 10, &columns);
  for (int x = 0; x < 10; ++x) EXPECT_NEAR(columns[x].max, 13, 1) << "column " << x;
}

TEST(PeakScan, ADamagedStretchIsAGapAndTheRestIsThere) {
  TempDir dir;
  const std::string made = MakeMedia("tone-in.mka", Args{"-f", "lavfi", "-i", "sine=f=440:d=6:r=44100", "-c:a",
                                                         "libmp3lame", "-b:a", "128k"});
  ASSERT_FALSE(made.empty());
  std::string bytes = ReadFile(made);
  // Two tenths of the file from its middle on become zeros: whole MP3 frames lose their headers.
  const size_t from = bytes.size() * 4 / 10, count = bytes.size() / 5;
  std::fill(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(from + count), '\0');
  const std::string damaged = dir.file("damaged.mka");
  WriteFile(damaged, bytes);

  const Scanned scanned = ScanFile(damaged);
  ASSERT_EQ(scanned.result.end, ScanEnd::Complete);
  ASSERT_TRUE(scanned.table);
  std::vector<Peak> columns;
  scanned.table->Columns(0, 4410, 60, &columns);  // 100 ms a column
  int gaps = 0;
  for (int x = 1; x < 20; ++x) EXPECT_FALSE(columns[x].Empty()) << "column " << x << " (before the damage)";
  for (int x = 25; x < 45; ++x) gaps += columns[x].Empty() ? 1 : 0;
  for (int x = 50; x < 59; ++x) EXPECT_FALSE(columns[x].Empty()) << "column " << x << " (after the damage)";
  EXPECT_GE(gaps, 5) << "the zeroed stretch shows as a gap";
}

TEST(PeakScan, WhatHoldsNoSoundFailsWithoutATable) {
  TempDir dir;
  const std::string text = dir.file("notes.mp3");
  WriteFile(text, "these are not the sounds you are looking for\n");
  const std::string empty = dir.file("empty.wav");
  WriteFile(empty, "");
  const std::string silentFilm = MakeMedia("no-sound.mp4", Pattern(1) + Args{"-c:v", "mpeg4"});
  for (const std::string& path : {text, empty, silentFilm, dir.file("missing.flac"), dir.path().string()}) {
    SCOPED_TRACE(path);
    const Scanned scanned = ScanFile(path);
    EXPECT_EQ(scanned.result.end, ScanEnd::Failed);
    EXPECT_LT(scanned.result.error, 0);
    EXPECT_FALSE(scanned.table);
  }
}

TEST(PeakScan, AVideosFirstSoundStreamIsScanned) {
  const std::string film = MakeMedia(
      "film-two-sounds.mkv", Args{"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=2", "-f", "lavfi",
                                  "-i", "sine=f=440:d=2", "-f", "lavfi", "-i", "anullsrc=r=48000:cl=stereo", "-map",
                                  "0:v", "-map", "2:a", "-map", "1:a", "-shortest", "-c:v", "mpeg4", "-c:a", "flac"});
  const Scanned scanned = ScanFile(film);
  ASSERT_EQ(scanned.result.end, ScanEnd::Complete);
  // The first sound stream is the silent stereo one at 48 kHz.
  EXPECT_EQ(scanned.table->SampleRate(), 48000);
  EXPECT_EQ(scanned.table->Channels(), 2);
  std::vector<Peak> columns;
  scanned.table->Columns(0, 4800, 15, &columns);
  for (const Peak& p : columns) EXPECT_EQ(p, (Peak{0, 0}));
}

// Stretches for fine zooms: the samples themselves, at their exact places.
TEST(SampleStretch, HoldsTheSamplesWhereTheyAre) {
  const std::string flac = MakeMedia("tone-silence-click.flac", ToneSilenceClick() + Args{"-c:a", "flac"});
  const std::atomic<bool> stop{false};
  waveform::StretchReader reader(stop);
  waveform::SampleStretch stretch;
  ASSERT_GE(reader.Read(flac, 99000, 99400, &stretch), 0);
  EXPECT_EQ(stretch.first, 99000);
  ASSERT_EQ(stretch.Count(), 400);
  for (int64_t s = 99000; s < 99400; ++s) {
    const int expected = s >= 99225 && s <= 99313 ? 114 : 0;
    ASSERT_EQ(stretch.values[static_cast<size_t>(s - 99000)], expected) << "sample " << s;
  }
  // One sample over 16 columns: the click's first sample starts at column 16 * 225.
  std::vector<Peak> columns;
  stretch.Columns(99000, 1.0 / 16, 16 * 300, &columns);
  EXPECT_EQ(columns[16 * 225 - 1].max, 114) << "the column where the next sample begins joins it";
  EXPECT_EQ(columns[16 * 225 - 2], (Peak{0, 0}));
  EXPECT_EQ(columns[16 * 225 + 5], (Peak{114, 114}));

  // A compressed file, read again after reading elsewhere: the samples one decode gives.
  const std::string m4a = MakeMedia("changing.m4a", ChangingStereo() + Args{"-c:a", "aac", "-b:a", "128k"});
  const std::vector<float> reference = DecodedSamples(m4a, 2);
  for (const int64_t from : {int64_t{200000}, int64_t{3000}, int64_t{150000}}) {
    ASSERT_GE(reader.Read(m4a, from, from + 2000, &stretch), 0);
    ASSERT_EQ(stretch.channels, 2);
    int off = 0;
    for (int64_t s = from; s < from + 2000; ++s) {
      for (int c = 0; c < 2; ++c) {
        const int got = stretch.values[static_cast<size_t>((s - from) * 2 + c)];
        const int want = waveform::PeakValue(reference[static_cast<size_t>(s * 2 + c)]);
        if (std::abs(got - want) > 8) ++off;  // AAC's noise bands: see CodecCase
      }
    }
    EXPECT_EQ(off, 0) << "samples of the stretch from " << from << " that differ from one decode";
  }
}

}  // namespace
}  // namespace quandle::test
