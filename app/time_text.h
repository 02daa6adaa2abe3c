// Time texts of both main windows: hours ":" minutes ":" seconds "." milliseconds, written
// hh:mm:ss.mmm (hours with at least two digits and no upper bound). Pure functions, any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quandle {

// `ms` milliseconds as a time text: 90061001 -> "25:01:01.001", 45 -> "00:00:00.045".
// Negative values format as 0 ("00:00:00.000").
std::string FormatTimeMs(int64_t ms);

// Milliseconds of a time text, for texts the program wrote itself (labels, list cells): what
// ParseExactTimeText reads, when it reads the text; otherwise, leniently,
// ((hours * 3600 + minutes * 60 + seconds) * 1000) + milliseconds where
//   hours   = the number before the first ':',
//   minutes = the two characters after the first ':' read as a number,
//   seconds = the number after the last ':',
//   milliseconds = the number after the first '.', read as a whole number of milliseconds.
// Each number is the run of decimal digits at the start of its piece, 0 when the piece does not
// start with a digit or does not exist. A text without ':' has no hours or minutes and is read
// as seconds ("7.250" -> 7250); "" and text that is not a time give 0. Never negative; numbers
// and results too large for int64_t give INT64_MAX.
int64_t ParseTimeText(std::string_view text);

// A time a user types where a wrong reading must not pass unnoticed (quandle-trim's times):
//   seconds[.fraction]                  "12", "12.5", ".5", "1."  (seconds: up to 9 digits)
//   minutes:ss[.fraction]               "00:01.000", "1:02"
//   hours:mm:ss[.fraction]              "00:00:01.5", "25:01:01.001"  (hours: up to 9 digits)
// where mm and ss are two digits below 60. The fraction is decimal ("00:00:01.5" is 1500 ms)
// and is rounded to whole milliseconds; at least one digit
// stands before or after the point. Every text FormatTimeMs writes reads back unchanged. False,
// leaving `ms` alone, for anything else.
bool ParseExactTimeText(std::string_view text, int64_t& ms);

}  // namespace quandle
