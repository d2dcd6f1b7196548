#pragma once
// A character's mind records as text, for fixtures, fuzzing seeds and demo
// records: the association matrix record and the descriptor records
// (Characters/AssociationMatrix.h, Characters/BehaviorDescriptor.h).
//
// Matrix listing, one entry a line ('#' starts a comment, blank lines are
// skipped), keys numbered 0, 1, ... in the order they are listed:
//
//   sprite item 40                    an item class (all items of it)
//   sprite character <GUID> 700       a character: 32 hex digits, the
//                                     identifier's bytes in memory order
//   sprite none                       the empty identifier
//   goal 20001                        a goal class ID
//   goal eat                          a registered goal, by its label
//   cell <sprite key> <goal key> <association> <time>
//   affinity <GUID> <type> <modifier> <temporary type> <temporary modifier> on|off
//
// A cell is appended to the cell tables and listed by its two keys in the
// order the cells come. Affinity types and modifiers are given by name
// (AffinityStrings, AffinityModifierStrings) or number; associations and
// affinity numbers are taken as written, so damaged fixtures can be made.
// The printer writes this form back; a record whose key lists do not follow
// cell order is printed in cell order (with a note), so it writes back as an
// equivalent record rather than the same bytes.
//
// Descriptor listing: a header line "descriptor sprite" (43 values),
// "descriptor goal" (10) or "descriptor <count>", then one line per value
// that is not a default (don't-care) value, in any order:
//
//   <position> [name] field=value ...
//     center=N | center=dontcare   a number
//     states=K,K,... | states=none  a state set (bit K for state K)
//     range=N weight=N weighttype=N combine=N offset=N rate=N
//
// The printer names positions by ToyTraitStrings (sprite) and
// BehaviorTraitStrings (goal).
//
// Brain-value listing: the nine biorhythm values of a baby's record, as the
// saved baby stores them (each a 32-bit little-endian value), one line per
// brain in any order, by name or position; brains not listed keep 50:
//
//   Energy 40      (Energy Fullness Fatness Sickness Medicined Fever
//   3 100           ChickenPox Neglect Age, positions 0 to 8)
//
// Values are taken as written (any 32-bit number), so damaged fixtures can
// be made; the printer refuses a record the game would refuse (short, or a
// value outside 0 to 100) and a record with bytes after the ninth value.

#include <string>

// Each returns false with a message naming the line or the problem.
bool MatrixTextToRecord(const std::string& text, std::string& record, std::string& error);
bool MatrixRecordToText(const std::string& record, std::string& text, std::string& error);
bool DescriptorTextToRecord(const std::string& text, std::string& record, std::string& error);
// `kind` is "sprite" or "goal": it names the positions.
bool DescriptorRecordToText(const std::string& record, const std::string& kind, std::string& text,
    std::string& error);
bool BrainsTextToRecord(const std::string& text, std::string& record, std::string& error);
bool BrainsRecordToText(const std::string& record, std::string& text, std::string& error);
// The sprite and goal attitudes a genome section (genometool's) gives.
bool GenomeSectionToAttitudes(const std::string& section, std::string& sprite, std::string& goal,
    std::string& error);
