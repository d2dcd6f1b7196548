#pragma once
// The genome section of a saved baby as text, for fixtures and for reading a
// section back by eye.
//
// One block per chromosome, in the section's order (set 1 sprite, behavior,
// looks, then set 2), each a header line and one line per allele:
//
//   set 1 sprite
//   0 Type states=1,3 range=0 weight=100 weighttype=1 combine=0
//   8 Size center=50 range=10 weight=100 weighttype=1 combine=0
//
// An allele line starts with its position (0, 1, ... in order) and may name
// it (the printer does; the reader skips a word without '='). Then fields,
// any missing one taking the default allele's value:
//   center=N or center=dontcare   a number (dontcare is -1)
//   states=K,K,... | none | dontcare   a state set (bit K for state K)
//   range=N   weight=N   (32-bit, signed or, for range, unsigned)
//   weighttype=N   combine=N   (0 to 255)
// For damaged fixtures, a header may end in count=N (written in place of the
// number of lines that follow) and a line may give flag=N (0 to 255, the
// multi-state byte written as is). '#' starts a comment; blank lines are
// skipped.

#include <cstdint>
#include <string>

// The section the text describes. False, with a message naming the line, when
// the text cannot be read.
bool GenomeTextToSection(const std::string& text, std::string& section, std::string& error);

// The text of a section, each position named. False, with a message, when the
// bytes are not one whole genome section.
bool GenomeSectionToText(const std::string& section, std::string& text, std::string& error);

// The name printed for a position of a chromosome kind (0 sprite, 1 behavior,
// 2 looks); "-" for a position without a name.
const char* GenomePositionName(int32_t kind, int32_t position);
