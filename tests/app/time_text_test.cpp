// Time texts: formatting, parsing, and the defined results for text that is not a time.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "app/time_text.h"

namespace quandle {
namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

TEST(TimeText, Formats) {
  struct Row {
    int64_t ms;
    const char* text;
  } rows[] = {
      {0, "00:00:00.000"},           {5, "00:00:00.005"},           {45, "00:00:00.045"},
      {999, "00:00:00.999"},         {1000, "00:00:01.000"},        {59999, "00:00:59.999"},
      {60000, "00:01:00.000"},       {3599999, "00:59:59.999"},     {3600000, "01:00:00.000"},
      {3723004, "01:02:03.004"},     {90061001, "25:01:01.001"},    {359999999, "99:59:59.999"},
      {360000000, "100:00:00.000"},  {-1, "00:00:00.000"},          {-90061001, "00:00:00.000"},
      {std::numeric_limits<int64_t>::min(), "00:00:00.000"},
      {kMax, "2562047788015:12:55.807"},
  };
  for (const Row& row : rows) EXPECT_EQ(FormatTimeMs(row.ms), row.text) << row.ms;
}

TEST(TimeText, Parses) {
  struct Row {
    const char* text;
    int64_t ms;
  } rows[] = {
      {"00:00:00.000", 0},
      {"00:00:01.5", 1500},          // a decimal fraction, as quandle-trim reads it
      {"00:00:01.500", 1500},
      {"01:02:03.004", 3723004},
      {"25:01:01.001", 90061001},
      {"100:00:00.000", 360000000},  // hours have no upper bound
      {"00:00:00.045", 45},
      {"00:90:00.000", 5400000},     // fields are not range-checked
      {"00:00:75.000", 75000},
      {"00:00:01", 1000},            // no milliseconds
      {"00:00:01.1234", 1123},       // rounded to whole milliseconds
      {"7.250", 7250},               // no ':' at all: seconds only
      {"42", 42000},
      {"1:30", 90000},               // minutes:seconds
      {"00:5:07.000", 5 * 60000 + 7000},       // minutes are the two characters after ':'
      {"", 0},
      {"abc", 0},
      {"::.", 0},
      {"-01:00:00.000", 0},          // a sign is not a digit
      {"xx:yy:zz.www", 0},
      {" 01:00:00.000", 0},  // leading blank: the hours piece does not start with a digit
  };
  for (const Row& row : rows) EXPECT_EQ(ParseTimeText(row.text), row.ms) << "'" << row.text << "'";
}

TEST(TimeText, ParseGivesBackWhatFormatWrote) {
  for (int64_t ms : {int64_t{0}, int64_t{1}, int64_t{999}, int64_t{3723004}, int64_t{90061001},
                     int64_t{86399999}, int64_t{123456789012}}) {
    EXPECT_EQ(ParseTimeText(FormatTimeMs(ms)), ms) << ms;
  }
}

TEST(TimeText, HugeNumbersSaturateInsteadOfWrapping) {
  struct Row {
    const char* text;
    int64_t ms;
  } rows[] = {
      {"2562047788015:12:55.807", kMax},                 // exactly the largest value
      {"2562047788015:12:55.808", kMax},
      {"99999999999999999999:00:00.000", kMax},          // hours beyond int64
      {"00:00:99999999999999999999.000", kMax},          // seconds beyond int64
      {"00:00:00.99999999999999999999", kMax},           // milliseconds beyond int64
      {"9223372036854775:00:00.000", kMax},              // hours * 3600 * 1000 overflows
      {"00:00:9223372036854775.808", kMax},              // seconds * 1000 + ms overflows
      {"00:00:00.9223372036854775807", kMax},
  };
  for (const Row& row : rows) EXPECT_EQ(ParseTimeText(row.text), row.ms) << row.text;
  EXPECT_EQ(ParseTimeText(FormatTimeMs(kMax)), kMax);
}

// The exact reading: what FormatTimeMs writes reads back; a decimal fraction is not taken for
// whole milliseconds; a text that is only partly a time is refused instead of read as 0 or less.
TEST(ExactTimeText, ReadsFormattedTimesBack) {
  for (int64_t ms : {int64_t{0}, int64_t{1}, int64_t{999}, int64_t{3723004}, int64_t{90061001},
                     int64_t{359999999}, int64_t{360000000}, int64_t{123456789012}}) {
    int64_t read = -1;
    EXPECT_TRUE(ParseExactTimeText(FormatTimeMs(ms), read)) << ms;
    EXPECT_EQ(read, ms);
  }
}

TEST(ExactTimeText, Forms) {
  struct Row {
    const char* text;
    bool valid;
    int64_t ms;
  } rows[] = {
      {"00:00:01.5", true, 1500},  {"00:00:01.1234", true, 1123}, {"00:01.000", true, 1000},
      {".5", true, 500},           {"1.", true, 1000},            {"7.250", true, 7250},
      {"1:30", true, 90000},       {"00:00:01", true, 1000},      {"0.9996", true, 1000},
      {"", false, 0},              {"abc", false, 0},             {"::.", false, 0},
      {" 1", false, 0},            {"00:90:00.000", false, 0},    {"00:00:75.000", false, 0},
      {"00:5:07.000", false, 0},   {"-1", false, 0},              {"9999999999", false, 0},
  };
  for (const Row& row : rows) {
    int64_t ms = -1;
    EXPECT_EQ(ParseExactTimeText(row.text, ms), row.valid) << "'" << row.text << "'";
    if (row.valid) EXPECT_EQ(ms, row.ms) << row.text;
  }
}

}  // namespace
}  // namespace quandle
