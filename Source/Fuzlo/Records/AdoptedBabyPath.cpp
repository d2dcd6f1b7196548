/*
 * Turns baby names into file paths and settles which name a baby gets. Both path makers pass the
 * name through IsSafeBabyFileName before BabyPathIn joins folder, name and extension, and
 * ChooseAdoptedBabyName uses the same check to decide whether a wanted name can stay. Nothing here
 * touches the disk: whether a default name is in use is answered by the caller's callback.
 */
#include "Records/AdoptedBabyPath.h"

const char* const c_AdoptedBabyFolder = "Adopted Cubbit";
const char* const c_GrandmasHouseFolder = "Rizeziz'a Razur";

namespace {

// Does not check the name, so callers must do that first. "C:\Game" and "C:\Game\" give the same
// path, and an empty program folder gives a relative one.
std::string BabyPathIn(std::string_view programFolder, const char* folder, std::string_view fileName)
{
    std::string made(programFolder);
    if (!made.empty() && made.back() != '\\' && made.back() != '/')
        made += '\\';
    made += folder;
    made += '\\';
    made += fileName;
    made += ".baby";
    return made;
}

} // namespace

bool IsSafeBabyFileName(std::string_view name)
{
    if (name.empty() || name.size() > cMaxBabyFileNameLength)
        return false;
    // A name of dots only ("." would make the hidden "..baby" and a baby
    // book at the root of the books' folder, ".." a step out of it). Dots
    // inside a name ("Mr..Fluffy") stay in one path part: the separators
    // are refused below.
    if (name.find_first_not_of('.') == std::string_view::npos)
        return false;
    for (char c : name) {
        // Where char is signed, a byte such as 0xE9 is negative and would count as below 0x20, so
        // accented names would be refused without the cast.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\' || c == '/' || u < 0x20 || u == 0x7f)
            return false;
    }
    return true;
}

bool MakeAdoptedBabyPath(std::string_view programFolder, std::string_view name, std::string& path)
{
    if (!IsSafeBabyFileName(name))
        return false;
    path = BabyPathIn(programFolder, c_AdoptedBabyFolder, name);
    return true;
}

bool MakeGrandmasHouseBabyPath(std::string_view programFolder, std::string_view name, int number,
                               std::string& path)
{
    if (!IsSafeBabyFileName(name))
        return false;
    std::string fileName(name);
    if (number >= 2)
        fileName += std::to_string(number);
    // The number can push a valid name over the limit: 250 bytes pass the first check, but with
    // "2" added they are 251.
    if (fileName.size() > cMaxBabyFileNameLength)
        return false;
    path = BabyPathIn(programFolder, c_GrandmasHouseFolder, fileName);
    return true;
}

std::string UniqueDefaultBabyName(const std::function<bool(const std::string&)>& taken)
{
    for (unsigned n = 1;; ++n) {
        std::string name = "Baby " + std::to_string(n);
        // An empty callback claims no name, so the result is then "Baby 1"; calling it would
        // throw.
        if (!taken || !taken(name))
            return name;
    }
}

std::string ChooseAdoptedBabyName(std::string_view pending, std::string_view own,
                                  const std::function<bool(const std::string&)>& taken)
{
    // The own name stands in only for an empty pending name. A pending "a/b" leads to a default
    // name even when the own name is usable.
    const std::string_view wanted = pending.empty() ? own : pending;
    if (IsSafeBabyFileName(wanted))
        return std::string(wanted);
    return UniqueDefaultBabyName(taken);
}
