#pragma once
// File names of adopted babies. A baby's name becomes the name of its file
// in the adopted-babies folder ("<program folder>\Adopted Cubbit\<name>.baby"),
// so every path is made here, from names that cannot leave that folder, and
// unnamed babies get distinct default names instead of sharing ".baby".

#include <functional>
#include <string>
#include <string_view>

// The folder of the adopted babies, under the program folder.
extern const char* const c_AdoptedBabyFolder;
// The longest name that still makes a file name the file systems take
// (the name plus ".baby" within 255 bytes).
constexpr size_t cMaxBabyFileNameLength = 250;

// Whether the name can name a baby's file: not empty, not dots only, no
// path separators ('\' or '/'), no control characters, at most
// cMaxBabyFileNameLength bytes.
bool IsSafeBabyFileName(std::string_view name);

// Makes "<programFolder>\Adopted Cubbit\<name>.baby"; false, with the path
// left alone, when the name is not safe.
bool MakeAdoptedBabyPath(std::string_view programFolder, std::string_view name, std::string& path);

// The folder babies are sent away to, under the program folder.
extern const char* const c_GrandmasHouseFolder;

// Makes "<programFolder>\Rizeziz'a Razur\<name>.baby", or with a number of 2
// or more "<name><number>.baby" (the names tried when the first is taken);
// false, with the path left alone, when the name is not safe or the
// numbered name would be too long to name a file.
bool MakeGrandmasHouseBabyPath(std::string_view programFolder, std::string_view name, int number,
                               std::string& path);

// The first of "Baby 1", "Baby 2", ... that `taken` does not claim.
std::string UniqueDefaultBabyName(const std::function<bool(const std::string&)>& taken);

// The name a baby taken into the family is to bear: the pending name when
// one is given, else the baby's own name (a dropped baby keeps its name when
// the adoption named none); a name that cannot name a file becomes a unique
// default name.
std::string ChooseAdoptedBabyName(std::string_view pending, std::string_view own,
                                  const std::function<bool(const std::string&)>& taken);
