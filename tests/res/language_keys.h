// Reference data for the language-file test: every key a program reads from its language files,
// and the languages each program offers, in drop-down order. Kept by hand beside the windows'
// use of the keys; the shipped files under res/<program>/languages/ are checked against it.
#pragma once

#include <string_view>

namespace quandle::test {

// Which programs read a key.
enum ProgramMask : unsigned {
  kSound = 1u,  // Quandle Sound Trimmer
  kClip = 2u,   // Quandle Clip Trimmer
  kBoth = kSound | kClip,
};

struct LanguageKey {
  std::string_view section;
  std::string_view key;
  unsigned programs;  // ProgramMask bits
};

inline constexpr LanguageKey kLanguageKeys[] = {
    // Product title, version and help page.
    {"APPLICATION", "name", kBoth},
    {"APPLICATION", "version", kBoth},
    {"APPLICATION", "url", kBoth},

    // Main window: labels, file-dialog filters, mode-button tool-tips, join-list headers.
    {"JIEMIAN", "yy", kBoth},       // language label
    {"JIEMIAN", "zysybrj", kBoth},  // help link text
    {"JIEMIAN", "zb", kBoth},       // join row status: waiting
    {"JIEMIAN", "ksjq", kBoth},     // start-time label
    {"JIEMIAN", "jsjq", kBoth},     // end-time label
    {"JIEMIAN", "jqsj", kBoth},     // clip-length label
    {"JIEMIAN", "symtwj", kBoth},   // filter: all supported media files
    {"JIEMIAN", "mp3wj", kSound},   // filter: MP3 files
    {"JIEMIAN", "sywj", kBoth},     // filter: all files
    {"JIEMIAN", "output", kSound},  // output-folder label
    {"JIEMIAN", "nykyzjsr", kSound},  // hint: times may be typed
    {"JIEMIAN", "mp3jq", kSound},   // cut-mode button tool-tip
    {"JIEMIAN", "mp3hb", kSound},   // join-mode button tool-tip
    {"JIEMIAN", "spjq", kClip},     // cut-mode button tool-tip
    {"JIEMIAN", "sphb", kClip},     // join-mode button tool-tip
    {"JIEMIAN", "ywj", kBoth},      // column: source file
    {"JIEMIAN", "kssj", kSound},    // column: start time
    {"JIEMIAN", "jssj", kSound},    // column: end time
    {"JIEMIAN", "scgs", kSound},    // column: output format
    {"JIEMIAN", "spgs", kClip},     // column and settings label: video format
    {"JIEMIAN", "spcd", kClip},     // column: video length
    {"JIEMIAN", "spdx", kClip},     // column and settings label: video size
    {"JIEMIAN", "spzl", kClip},     // column and settings label: video quality
    {"JIEMIAN", "zl", kClip},       // column and settings label: frame rate
    {"JIEMIAN", "zt", kBoth},       // column: status
    {"JIEMIAN", "tfwj", kBoth},     // join-list tool-tip: drop files here
    {"JIEMIAN", "scsywj", kBoth},   // Remove All tool-tip
    {"JIEMIAN", "up", kBoth},       // Up tool-tip
    {"JIEMIAN", "down", kBoth},     // Down tool-tip
    {"JIEMIAN", "zzjsbx", kBoth},   // waveform: note while it is computed

    // Dialogs: progress dialog and the output settings dialogs.
    {"JIEMIAN", "dqwj", kBoth},     // progress: current-file label
    {"JIEMIAN", "zgwj", kBoth},     // progress: total label
    {"JIEMIAN", "tz", kBoth},       // progress: Stop button
    {"JIEMIAN", "dkml", kBoth},     // progress: open folder when finished
    {"JIEMIAN", "yzfa", kBoth},     // settings: profile / preset label
    {"JIEMIAN", "bmq", kSound},     // join settings: encoder
    {"JIEMIAN", "ypzl", kBoth},     // settings: audio quality
    {"JIEMIAN", "cyl", kSound},     // join settings: sample rate
    {"JIEMIAN", "td", kSound},      // join settings: channels
    {"JIEMIAN", "qd", kBoth},       // join settings and message boxes: OK
    {"JIEMIAN", "qx", kBoth},       // join settings and message boxes: Cancel
    {"JIEMIAN", "cssz", kSound},    // join settings: caption
    {"JIEMIAN", "zjjq", kClip},     // cut settings: direct cut
    {"JIEMIAN", "jjjq", kClip},     // cut settings: indirect cut
    {"JIEMIAN", "jzjq", kClip},     // cut settings: exact cut
    {"JIEMIAN", "zjqdtq", kClip},   // under the range: where a direct cut starts (%1 seconds, %2 time)
    {"JIEMIAN", "zjhb", kClip},     // join settings: direct join
    {"JIEMIAN", "jjhb", kClip},     // join settings: indirect join
    {"JIEMIAN", "ypcyl", kClip},    // settings: sample rate
    {"JIEMIAN", "zyzjjq", kClip},   // cut settings: note recommending the indirect cut
    {"JIEMIAN", "zyzjhb", kClip},   // join settings: note recommending the indirect join
    {"JIEMIAN", "scml", kClip},     // settings: output folder label
    {"JIEMIAN", "ll", kClip},       // settings: Browse
    {"JIEMIAN", "wjm", kClip},      // settings: file name label
    {"JIEMIAN", "ksjq1", kBoth},    // cut settings: start button
    {"JIEMIAN", "kshb", kClip},     // join settings: start button and its tool-tip
    {"JIEMIAN", "ywjyy", kClip},    // list entry: keep the source's value
    {"JIEMIAN", "hbhwj", kClip},    // join settings: default output name
    {"JIEMIAN", "jq", kBoth},       // Convert: the word beside its icon
    {"JIEMIAN", "hb", kBoth},       // Merge: the word beside its icon
    {"JIEMIAN", "shi", kBoth},      // message boxes: Yes
    {"JIEMIAN", "fou", kBoth},      // message boxes: No
    {"JIEMIAN", "xzml", kBoth},     // folder browser: title
    {"JIEMIAN", "jqsz", kSound},    // cut settings: caption
    {"JIEMIAN", "fzsb", kSound},    // cut settings: why it appeared (the copy failed)
    {"JIEMIAN", "dsd", kSound},     // join settings: one channel
    {"JIEMIAN", "ssd", kSound},     // join settings: two channels

    // Messages and the words progress lines and messages are made of.
    {"TISHI", "wj", kBoth},      // unopenable file: text before the name
    {"TISHI", "wx", kBoth},      // unopenable file: text after the name
    {"TISHI", "wj1", kBoth},     // progress total line: last word
    {"TISHI", "wjwczg", kBoth},  // progress total line: word between the counts
    {"TISHI", "wjwc", kBoth},    // progress current line: word after the percentage
    {"TISHI", "qxtjsp", kBoth},  // no file loaded or listed
    {"TISHI", "mlbcz", kBoth},   // output folder missing
    {"TISHI", "zslgwj", kBoth},  // fewer than two files ticked
    {"TISHI", "xsrwjm", kClip},  // empty output file name
    {"TISHI", "bnzjhb", kClip},  // direct join impossible
    {"TISHI", "sb", kBoth},      // join row status: failed
    {"TISHI", "wc", kBoth},      // join row status: done
    {"TISHI", "jqcg", kBoth},    // cut finished
    {"TISHI", "jzsb", kClip},    // cut finished: the exact cut was re-encoded instead (the reason follows)
    {"TISHI", "jqsb", kBoth},    // cut failed
    {"TISHI", "hbcg", kBoth},    // join finished
    {"TISHI", "hbsb", kBoth},    // join failed
    {"TISHI", "jqtz", kBoth},    // cut stopped from the progress dialog
    {"TISHI", "hbtz", kBoth},    // join stopped from the progress dialog
    {"TISHI", "ybl", kBoth},     // an unfinished job's kept output: text before its name and length
    {"TISHI", "zzlb", kBoth},    // an action while files are still being listed
    {"TISHI", "gbzz", kBoth},    // closing the main window while a job runs
    {"TISHI", "zdwj", kBoth},    // more than 9999 files ticked
    {"TISHI", "sfqx", kBoth},    // progress dialog: stop the job?
    {"TISHI", "sjbd", kBoth},    // Convert: the end point is not after the start point
    {"TISHI", "sjkcw", kBoth},   // the time editors could not be made
    {"TISHI", "mlbkx", kBoth},   // output folder: no file can be made there
    {"TISHI", "kjbz", kBoth},    // output folder: not enough free space
    {"TISHI", "mlwx", kBoth},    // folder browser: the folder does not exist
    {"TISHI", "mlwqx", kBoth},   // folder browser: the folder cannot be written to
    {"TISHI", "wjbcz", kBoth},   // a file opened or dropped does not exist (%1 its name)
    {"TISHI", "wjbkd", kBoth},   // a file opened or dropped cannot be read (%1 its name)
    {"TISHI", "yywjsh", kBoth},  // the language file is missing or damaged (%1 its name)
    {"TISHI", "yysrgd", kBoth},  // job failures, one per failure step of the engine (%1 the file)
    {"TISHI", "yydksb", kBoth},
    {"TISHI", "yydlsb", kBoth},
    {"TISHI", "yyjmq", kBoth},
    {"TISHI", "yywgs", kBoth},
    {"TISHI", "yybjl", kBoth},
    {"TISHI", "yybmq", kBoth},
    {"TISHI", "yycjsb", kBoth},
    {"TISHI", "yybjls", kBoth},
    {"TISHI", "yyzhsb", kBoth},
    {"TISHI", "yybmsb", kBoth},
    {"TISHI", "yyxrsb", kBoth},
    {"TISHI", "yyncbz", kBoth},
    {"TISHI", "yywnr", kBoth},
    {"TISHI", "yywhb", kBoth},
    {"TISHI", "yytqjs", kBoth},  // the input ended early (%2 where, %3 where its range ends)
    {"TISHI", "yyjcsb", kBoth},
    {"TISHI", "yywz", kBoth},
    {"TISHI", "jsy", kBoth},     // join row status: the file ended early (%1 where)
    {"TISHI", "wkzm", kSound},   // Convert: no extension to name the cut with
    {"TISHI", "cylbzc", kClip},  // settings: the format cannot hold sound at that sample rate
    {"TISHI", "zcbzc", kClip},   // join settings: the frame size cannot be read
    {"TISHI", "zjrm", kClip},    // why a direct join is not possible, one per difference
    {"TISHI", "zjlx", kClip},
    {"TISHI", "zjdx", kClip},
    {"TISHI", "zjpz", kClip},
    {"TISHI", "zjll", kClip},
    {"TISHI", "zjspbm", kClip},
    {"TISHI", "zjxs", kClip},
    {"TISHI", "zjspsz", kClip},
    {"TISHI", "zjypbm", kClip},
    {"TISHI", "zjcyl", kClip},
    {"TISHI", "zjsd", kClip},
    {"TISHI", "zjypsz", kClip},

    // Tool-tips of the main windows' buttons.
    {"HINT", "kgj", kBoth},      // the Space key, named in the Play button's tool-tip
    {"HINT", "tjspwj", kBoth},   // Add / Open
    {"HINT", "ksjq", kBoth},     // Convert
    {"HINT", "bf", kBoth},       // Play (would start playing)
    {"HINT", "zanting", kBoth},  // Play (would pause)
    {"HINT", "bftz", kBoth},     // Stop
    {"HINT", "bfjqdl", kSound},  // Play Selection
    {"HINT", "szksjqd", kBoth},  // Start Point
    {"HINT", "szjsjqd", kBoth},  // End Point
    {"HINT", "djsbzj", kBoth},   // position slider
    {"HINT", "bxt", kBoth},      // waveform
    {"HINT", "hbcygwj", kBoth},  // Merge
    {"HINT", "sc", kBoth},       // delete the selected join row
    {"HINT", "cssz", kSound},    // Setting
    {"HINT", "szscml", kSound},  // Browse
    {"HINT", "dkml", kSound},    // Find Target
    {"HINT", "bz", kSound},      // About
    {"HINT", "zjsrsjd", kClip},  // time-entry boxes
};

// Drop-down entry i offers languages/<kXxxLanguages[i]>; setting.ini names it LANGUAGE/name<i+1>.
inline constexpr std::string_view kSoundLanguages[] = {
    "english.ini", "spanish.ini", "german.ini", "french.ini", "italian.ini", "japanese.ini",
    "hungarian.ini", "turkish.ini", "arabic.ini", "romanian.ini", "chinese_tradition.ini",
    "russian.ini",
};
inline constexpr std::string_view kClipLanguages[] = {
    "english.ini", "spanish.ini", "german.ini", "french.ini", "italian.ini", "japanese.ini",
    "arabic.ini", "russian.ini", "polish.ini", "romanian.ini", "tamil.ini",
    "chinese_tradition.ini",
};

}  // namespace quandle::test
