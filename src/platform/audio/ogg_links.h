#pragma once
// How many links a chained Ogg file holds, read from its page headers alone. The decoder opens a
// seekable file by walking every link (each a recursion and a set of codec tables of its own), so a
// file of tens of thousands of links would take seconds and hundreds of megabytes, or the whole
// stack. A real song has one link, a few at most; a file past the bounds is refused before the
// decoder sees it.
#include <cstdio>

#include "platform/load_stop.h"

// More links than any song holds.
constexpr int kMaxOggLinks = 256;
// More logical streams started together in one link than any file multiplexes.
constexpr int kMaxOggStreamsPerLink = 16;

// Whether the file has at most maxLinks links of at most maxStreams streams each. A link starts
// with its streams' first pages (marked as beginnings of streams), or wherever a page belongs to no
// stream of the link before it, as the decoder finds links. Bytes between pages are stepped over as
// the decoder does. The scan stops at the first bound passed and leaves the file at its start. It
// also gives up (false) when `stop` asks, looking between the blocks it reads.
bool OggLinksWithinBounds(std::FILE* file, int maxLinks = kMaxOggLinks, int maxStreams = kMaxOggStreamsPerLink,
                          tLoadStop stop = nullptr);
