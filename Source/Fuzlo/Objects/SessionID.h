#pragma once
// Session identifiers: the class-identifier field of an object's catalogue
// record holds, once the object exists, a number no other object of the
// session uses.
//
// Stand-in of the interactive objects: only the babies in the world and the
// adopted-baby records carry identifiers so far; every world sprite is
// checked once the interactive-object class carries its catalogue record.

#include <cstdint>

// The smallest identifier at or above start that no sprite in the world and
// no adopted-baby record uses; start itself when every identifier from there
// to the largest one is taken.
int16_t GetNewSessionID(int16_t start);
