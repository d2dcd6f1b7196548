#pragma once
// Session identifiers: every object of the world carries a 16-bit number,
// unique among the world's objects and the records of the adopted babies, in
// the first field of its catalogue record.

#include <cstdint>

// The smallest identifier at or above `start` that no object of the world and
// no adopted-baby record uses. Passes over both lists repeat until one
// changes nothing; the arithmetic is 16-bit (after 32767 comes -32768).
int16_t GetNewSessionID(int16_t start);

// The index of the adopted-baby record whose session identifier is `id`, or
// -1 when there is none.
int GetAdoptedRecordIndex(int16_t id);
