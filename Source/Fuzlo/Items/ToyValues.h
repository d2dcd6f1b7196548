#pragma once
// Instance values of toys: state an item keeps for itself in the settings
// store under keys printed from its name and its session identifier
// ("<name> <id>'s Paint Color"), read back when it is made again.
//
// The save rule: while the game may save (start-up done, not the system
// screen saver, the item saveable and not marked "do not save"), an item
// destroyed during shut-down writes its values, and one destroyed at any
// other time (deleted in play) deletes their keys, so that a later item
// given the same identifier does not inherit them. Otherwise nothing is
// written or deleted.

#include <cstdint>
#include <string>

class ZuraSprite;

namespace toyvalues {

enum class Step { eNothing, eWrite, eDelete };

// What the save rule asks of an item being destroyed now.
Step SaveStep(const ZuraSprite& item);

// "<name> <session id>'s <what>", the name from the item's own load record.
std::string Key(const ZuraSprite& item, const char* what);

// A binary value of exactly `size` bytes; false (buffer untouched) when it
// is missing or of another size.
bool Read(const std::string& key, void* buffer, uint32_t size);
void Write(const std::string& key, const void* data, uint32_t size);
void Delete(const std::string& key);
// The save rule for one binary value: written during shut-down, its key
// deleted at other times, nothing when the game may not save.
void SaveByRule(const ZuraSprite& item, const std::string& key, const void* data, uint32_t size);

} // namespace toyvalues
