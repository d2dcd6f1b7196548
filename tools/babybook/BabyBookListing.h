#pragma once
// A baby book as a text listing, for writing books by hand (fixtures, fuzz
// seeds) and reading them back. One record a line:
//   photo <full path>        a page whose picture is a file anywhere
//   snapshot <file name>     a page whose picture is a snapshot of the
//                            baby's folder (stored with its mark byte)
//   caption <text>           the page's caption (empty when absent)
//   + <text>                 a further caption line (joined with CR LF)
// A page begins at each photo or snapshot line; lines starting with '#' and
// empty lines are skipped. Bytes are taken as they are.

#include <string>
#include <string_view>

#include "Dialogs/BabyBookFile.h"

// Fills the first slots of `pages` from a listing: the number of pages, or
// -1 with `error` naming the line that is neither of the records above or
// the page past the hundredth.
int ParseBabyBookListing(std::string_view listing, BabyBookPages& pages, std::string& error);
// The listing of the first `count` pages.
std::string BabyBookListing(const BabyBookPages& pages, int count);
