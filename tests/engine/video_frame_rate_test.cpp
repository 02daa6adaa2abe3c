// Time bases of the re-encoded video: the table, normalisation and the per-input choice.
#include "engine/video_frame_rate.h"

#include <gtest/gtest.h>

namespace quandle::video {
namespace {

struct RateCase {
  const char* name;
  FrameRateInputs in;
  AVRational timeBase;
  double stored;
};

class ChooseFrameRateTest : public ::testing::TestWithParam<RateCase> {};

TEST_P(ChooseFrameRateTest, GivesTimeBaseAndStoredRate) {
  const RateCase& c = GetParam();
  FrameRateChoice got = ChooseFrameRate(c.in);
  EXPECT_EQ(got.timeBase.num, c.timeBase.num);
  EXPECT_EQ(got.timeBase.den, c.timeBase.den);
  EXPECT_DOUBLE_EQ(got.storedFrameRate, c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseFrameRateTest,
    ::testing::Values(
        // Kept rate: 29.97 inverts its average rate, stores 29, which the table does not know.
        RateCase{"ntsc_kept", {{30000, 1001}, {30000, 1001}, 0, false, true}, {1001, 30000}, 29},
        // Kept 25: stored 25, then the table's time base.
        RateCase{"pal_kept", {{25, 1}, {25, 1}, 0, false, true}, {1001, 25025}, 25},
        // No average rate: the decoder's rate.
        RateCase{"no_average", {{24, 1}, {0, 0}, 0, false, true}, {1001, 24024}, 24},
        RateCase{"chosen_15", {{25, 1}, {25, 1}, 15, false, true}, {1001, 15015}, 15},
        RateCase{"chosen_23_975", {{25, 1}, {25, 1}, 23.975, false, true}, {1001, 24000}, 23.975},
        // A rate outside the table (command line): exactly that rate.
        RateCase{"chosen_7", {{25, 1}, {25, 1}, 7, false, true}, {1, 7}, 7},
        // Joins keep the source's rate whatever was chosen.
        RateCase{"join_ignores_choice", {{30000, 1001}, {30000, 1001}, 10, true, false}, {1001, 30000}, 10},
        // Above 100 fps at the first input: the inverse of the average rate.
        RateCase{"fast_source", {{120, 1}, {120, 1}, 25, false, true}, {1, 120}, 25},
        RateCase{"fast_source_later_input", {{120, 1}, {120, 1}, 25, false, false}, {1001, 25025}, 25},
        // Fractions MPEG-4 cannot carry become two-decimal rates.
        RateCase{"odd_fraction", {{982057, 32768}, {982057, 32768}, 0, false, true}, {100, 2997}, 29},
        RateCase{"odd_fraction_decoder", {{785645, 32768}, {0, 0}, 0, false, true}, {100, 2398}, 23}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameRateTable, KnowsTheOfferedRatesOnly) {
  struct Row {
    double fps;
    int num, den;
  };
  for (Row r : {Row{8, 1001, 8008}, Row{14.985, 1001, 15000}, Row{18, 1, 18}, Row{29.97, 1001, 30000},
                Row{50, 1, 50}, Row{60, 1, 60}}) {
    auto tb = TableTimeBase(r.fps);
    ASSERT_TRUE(tb) << r.fps;
    EXPECT_EQ(tb->num, r.num);
    EXPECT_EQ(tb->den, r.den);
  }
  EXPECT_FALSE(TableTimeBase(29));
  EXPECT_FALSE(TableTimeBase(0));
}

TEST(Normalise, LargeFractionsBecomeTwoDecimalRates) {
  AVRational r = NormaliseRate({300000, 10010});
  EXPECT_EQ(r.num, 2997);
  EXPECT_EQ(r.den, 100);
  r = NormaliseRate({25, 1});
  EXPECT_EQ(r.num, 25);
  r = NormaliseTimeBase({1001, 120000});
  EXPECT_EQ(r.num, 100);
  EXPECT_EQ(r.den, 11988);
  r = NormaliseTimeBase({1001, 30000});
  EXPECT_EQ(r.den, 30000);
}

}  // namespace
}  // namespace quandle::video
