#pragma once
// The baby files the game wrote during a test: the path of each file
// FuzloInfo::SaveAnAdoptedPet wrote (relative to the program folder, in
// order) and, for each, the number of calls in StandInCallLog() before it,
// so a test sees whether a write came between the watcher's lock and
// unlock. Emptied after every test by the global reset.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class FuzloInfo;
class XDib;

namespace testsupport {

std::vector<std::string>& SavedBabyFiles();
std::vector<size_t>& SavedBabyCallCounts();
// Starts the log (the global reset calls it) and empties it.
void ResetSavedBabies();

// A small packed picture in the game's palette, as a record's thumbnail
// holds one; empty if it cannot be made.
std::unique_ptr<XDib> SmallPicture();

// Gives the record that picture as its thumbnail.
void GiveThumbnail(FuzloInfo& record);

} // namespace testsupport
