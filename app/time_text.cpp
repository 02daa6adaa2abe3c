#include "app/time_text.h"

#include <cinttypes>
#include <cstdio>
#include <limits>

namespace quandle {

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t r;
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
  const int64_t hours = ms / 3600000;
  const int64_t secondsInHour = ms / 1000 % 3600;
  char text[48];
  std::snprintf(text, sizeof text, "%02" PRId64 ":%02d:%02d.%03d", hours,
                static_cast<int>(secondsInHour / 60), static_cast<int>(secondsInHour % 60),
                static_cast<int>(ms % 1000));
  return text;
}

int64_t ParseTimeText(std::string_view text) {
  const size_t firstColon = text.find(':');
  int64_t hours = 0;
  int64_t minutes = 0;
  if (firstColon != std::string_view::npos) {
    hours = LeadingNumber(text.substr(0, firstColon));
    minutes = LeadingNumber(text.substr(firstColon + 1, 2));
  }
  const size_t lastColon = text.rfind(':');
  const int64_t seconds =
      LeadingNumber(lastColon == std::string_view::npos ? text : text.substr(lastColon + 1));
  const size_t point = text.find('.');
  const int64_t millis = point == std::string_view::npos ? 0 : LeadingNumber(text.substr(point + 1));

  const int64_t totalSeconds =
      SaturatingAdd(SaturatingAdd(SaturatingMul(hours, 3600), SaturatingMul(minutes, 60)), seconds);
  return SaturatingAdd(SaturatingMul(totalSeconds, 1000), millis);
}

}  // namespace quandle
