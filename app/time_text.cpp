/*
 * Converts between millisecond counts and "HH:MM:SS.mmm" text. ParseTimeText tries the strict
 * ParseExactTimeText first, then falls back to a lenient reading of leading digits that uses
 * saturating arithmetic, so any text gives a non-negative value without overflow.
 */
#include "app/time_text.h"

#include <cinttypes>
#include <cstdio>
#include <limits>

namespace quandle {

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t r;
  // Every input here is non-negative, so an overflow can only go upward and becomes INT64_MAX.
  return __builtin_add_overflow(a, b, &r) ? kMax : r;
}

int64_t SaturatingMul(int64_t a, int64_t b) {
  int64_t r;
  return __builtin_mul_overflow(a, b, &r) ? kMax : r;
}

// The decimal digits at the start of `piece` (0 when none), saturating at INT64_MAX.
int64_t LeadingNumber(std::string_view piece) {
  int64_t n = 0;
  for (char c : piece) {
    if (c < '0' || c > '9') break;
    n = SaturatingAdd(SaturatingMul(n, 10), c - '0');
  }
  return n;
}

}  // namespace

std::string FormatTimeMs(int64_t ms) {
  if (ms < 0) ms = 0;
  // For 3723004 ms, hours is 1 and secondsInHour is 123, which gives "01:02:03.004"; hours are
  // padded to at least two digits, never cut.
  const int64_t hours = ms / 3600000;
  const int64_t secondsInHour = ms / 1000 % 3600;
  char text[48];
  std::snprintf(text, sizeof text, "%02" PRId64 ":%02d:%02d.%03d", hours,
                static_cast<int>(secondsInHour / 60), static_cast<int>(secondsInHour % 60),
                static_cast<int>(ms % 1000));
  return text;
}

int64_t ParseTimeText(std::string_view text) {
  int64_t exact = 0;
  if (ParseExactTimeText(text, exact)) return exact;
  const size_t firstColon = text.find(':');
  int64_t hours = 0;
  int64_t minutes = 0;
  if (firstColon != std::string_view::npos) {
    hours = LeadingNumber(text.substr(0, firstColon));
    // Minutes come from at most two characters after the first colon: "1:2x:3" gives hours 1,
    // minutes 2 and seconds 3.
    minutes = LeadingNumber(text.substr(firstColon + 1, 2));
  }
  const size_t lastColon = text.rfind(':');
  // With no colon the whole text counts as seconds, so "90" gives 90000 ms.
  const int64_t seconds =
      LeadingNumber(lastColon == std::string_view::npos ? text : text.substr(lastColon + 1));
  const size_t point = text.find('.');
  // The digits after the first '.' are taken as a count of milliseconds, not scaled by how many
  // there are.
  const int64_t millis = point == std::string_view::npos ? 0 : LeadingNumber(text.substr(point + 1));

  const int64_t totalSeconds =
      SaturatingAdd(SaturatingAdd(SaturatingMul(hours, 3600), SaturatingMul(minutes, 60)), seconds);
  return SaturatingAdd(SaturatingMul(totalSeconds, 1000), millis);
}

namespace {

// Digits only, at most `maxDigits` of them, none: false.
bool ReadDigits(std::string_view text, size_t maxDigits, int64_t& value) {
  // An empty piece fails, as does one longer than `maxDigits`.
  if (text.empty() || text.size() > maxDigits) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// Longest whole-number part accepted (seconds alone, hours): keeps every result far inside int64_t.
constexpr size_t kMaxLeadingDigits = 9;
// Digits read after the point; more carry no meaning at millisecond precision.
constexpr size_t kMaxFractionDigits = 9;

}  // namespace

bool ParseExactTimeText(std::string_view text, int64_t& ms) {
  int64_t fractionMs = 0;
  std::string_view whole = text;
  if (const size_t point = text.find('.'); point != std::string_view::npos) {
    const std::string_view fraction = text.substr(point + 1);
    whole = text.substr(0, point);
    if (fraction.size() > kMaxFractionDigits) return false;
    int64_t digits = 0;
    if (!fraction.empty() && !ReadDigits(fraction, kMaxFractionDigits, digits)) return false;
    // A lone "." has neither part and is rejected.
    if (fraction.empty() && whole.empty()) return false;
    // digits / 10^n seconds, rounded to the nearest millisecond.
    int64_t scale = 1;
    for (size_t i = 0; i < fraction.size(); ++i) scale *= 10;
    // Adding half a unit before dividing rounds to the nearest value: ".5" gives (10000+10)/20 =
    // 500 ms and ".0005" gives 1 ms; ".9996" rounds to 1000 ms, which simply adds to the seconds.
    fractionMs = (digits * 1000 * 2 + scale) / (scale * 2);
  }
  std::string_view pieces[3];
  size_t count = 0;
  for (;;) {
    const size_t colon = whole.find(':');
    // At most three pieces are allowed; a third colon rejects the text.
    if (count == 2 && colon != std::string_view::npos) return false;
    pieces[count++] = whole.substr(0, colon);
    if (colon == std::string_view::npos) break;
    whole = whole.substr(colon + 1);
  }
  int64_t seconds = 0;
  if (count == 1) {
    if (pieces[0].empty() && text.find('.') != std::string_view::npos) {
      seconds = 0;  // ".5"
    } else if (!ReadDigits(pieces[0], kMaxLeadingDigits, seconds)) {
      return false;
    }
  } else {
    int64_t lead = 0, minutes = 0, secs = 0;
    const std::string_view last = pieces[count - 1];
    // The last piece must be exactly two digits below 60, so "1:5" is rejected and "1:05" gives 65
    // s.
    if (last.size() != 2 || !ReadDigits(last, 2, secs) || secs >= 60) return false;
    if (count == 2) {
      if (!ReadDigits(pieces[0], kMaxLeadingDigits, lead)) return false;
      // Two pieces are minutes and seconds, and the minutes are not limited to 59: "90:00" gives
      // 5400 s.
      seconds = lead * 60 + secs;
    } else {
      if (!ReadDigits(pieces[0], kMaxLeadingDigits, lead)) return false;
      if (pieces[1].size() != 2 || !ReadDigits(pieces[1], 2, minutes) || minutes >= 60) return false;
      seconds = lead * 3600 + minutes * 60 + secs;
    }
  }
  ms = seconds * 1000 + fractionMs;
  return true;
}

}  // namespace quandle
