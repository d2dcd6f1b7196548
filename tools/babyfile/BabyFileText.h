#pragma once
// Saved baby files from a text description, and any baby file printed back
// as text. The file is made by the game's own writer (FuzloInfo::SaveAPet
// and MakeSavedFile), so a file made here is what the game would save.
//
// Description, one entry a line ('#' starts a comment, blank lines are
// skipped); every entry is optional:
//
//   name Rosie                 the baby's name (header, at most 255 bytes)
//   breed Baby                 the breed name (header)
//   adopter Pat                who adopted it (header text)
//   owner Pat                  the owner's name in the record
//   sex female | male
//   age 12                     the age biorhythm (0 to 100)
//   biorhythm Energy 40        a biorhythm by name (Energy Fullness Fatness
//                              Sickness Medicined Fever ChickenPox Neglect
//                              Age) or position (0 to 8), 0 to 100
//   word 5 60 1 7              a learned word: index, strength, syllables
//   comment Some words         the main comment first, then the list
//   unborn female | male       carries a child (the default genome and the
//                              baby's own figure)
//   ancestry mother Ava Baby   the unborn child's parents: name and breed
//   ancestry father Bo Baby
//   seed 7                     the figure's seed (0 draws one)
//   carries <description file> a second record (the carried baby's own
//                              description; it may not carry one itself)
//   thumbnail \Art\x.bmp       an 8-bit BMP of the program folder
//                              (default: the starter baby's skin picture)
//
// The figure is the starter baby's description (\FzlFiles\Baby\baby.lnz)
// read with the seed, the genome the default genome with its attitudes,
// both from the program folder the platform layer points at.
//
// The dump prints the header's fields, then each row of the body at its
// offset in the file, then the pictures; a file the reader refuses is
// dumped as far as it goes and ends with the line "stops at <offset>: ...".

#include <cstdint>
#include <memory>
#include <string>

#include "Foundation/LoadInfo.h"

class FuzloInfo;

namespace babyfile {

struct BabyDescription;

struct Baby {
    LoadInfo header;
    std::unique_ptr<FuzloInfo> record;
    Baby();
    ~Baby();
    Baby(Baby&&) noexcept;
    Baby& operator=(Baby&&) noexcept;
};

// Makes the header and record a description gives. `readFile` reads a
// description a "carries" line names (relative paths are the caller's
// business); false with `error` naming the line or the problem.
bool BabyFromText(const std::string& text, Baby& baby, std::string& error,
    bool (*readFile)(const std::string& path, std::string& text) = nullptr);

// The file's bytes, as SaveAPet writes them.
bool BabyFileBytes(Baby& baby, std::string& bytes, std::string& error);

// Writes the file through SaveAPet (atomically; the old file stays on failure).
bool WriteBabyFile(const std::string& path, Baby& baby, std::string& error);

// An older-format file (OlderBabyWriter.h) from the entries of a
// description that format holds: name, breed, sex (the header's sex bits;
// none without the entry), age, and the biorhythms Energy, Fullness,
// Fatness, Sickness and Neglect; its times are `now`. Any other entry is
// refused.
bool OlderFileFromText(const std::string& text, int32_t now, std::string& bytes, std::string& error);

// The file as text (see above); false when the reader refuses it (the text
// then shows how far it went).
bool DumpBabyFile(const std::string& bytes, std::string& text);

} // namespace babyfile
