// The user's tags and cover picture carried from the first input to the output: the container
// tags (and the audio stream's, where a format keeps its tags there, as Ogg does), and the cover
// picture of an MP3 or FLAC source. Conversion thread only; works on the job's EngineState.
#pragma once

#include "engine/engine_internal.h"

namespace quandle::engine {

// Copies every tag of `from` into `to` except those that describe the source file rather than
// its content (its length, gapless counts, the brands and encoder of its container, Matroska
// statistics): those would be wrong for a cut or a join. Existing entries of `to` stay unless
// `overwrite`.
void CopyUserTags(const AVDictionary* from, AVDictionary** to, bool overwrite);

// MP4, MOV and their kin: an edit list hides sound before the start, and "mdta" keys exist.
bool IsQuickTimeFamily(const AVFormatContext* output);

// Direct mode, first input, before the header: the input's container tags go into the output.
// An MP4/MOV output that must keep reverse-DNS keys (a phone's
// "com.apple.quicktime.location.ISO6709") writes its tags as "mdta" keys, the only place such keys
// have. Into an MP3 or FLAC file the input's cover picture comes too (see AddCoverPicture).
Status CopyTagsForCopy(EngineState& state);

// Re-encoding set-up, called once at the first input before the header: the input's container
// tags plus the first audio stream's own tags (Ogg and Opus keep theirs there), and into an MP3
// or FLAC file the cover picture.
Status CopyTagsForReencode(EngineState& state);

// Writes the cover picture waiting in state.coverPacket, once the header is written and before
// the first media packet (MP3 and FLAC muxers hold the sound back until the pictures came).
Status WritePendingCover(EngineState& state);

}  // namespace quandle::engine
