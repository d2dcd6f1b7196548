#include "Records/AdoptedBabyPath.h"

const char* const c_AdoptedBabyFolder = "Adopted Cubbit";

bool IsSafeBabyFileName(std::string_view name)
{
    if (name.empty() || name.size() > cMaxBabyFileNameLength)
        return false;
    if (name.find("..") != std::string_view::npos)
        return false;
    for (char c : name) {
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
    std::string made(programFolder);
    if (!made.empty() && made.back() != '\\' && made.back() != '/')
        made += '\\';
    made += c_AdoptedBabyFolder;
    made += '\\';
    made += name;
    made += ".baby";
    path = std::move(made);
    return true;
}

std::string UniqueDefaultBabyName(const std::function<bool(const std::string&)>& taken)
{
    for (unsigned n = 1;; ++n) {
        std::string name = "Baby " + std::to_string(n);
        if (!taken || !taken(name))
            return name;
    }
}

std::string ChooseAdoptedBabyName(std::string_view pending, std::string_view own,
                                  const std::function<bool(const std::string&)>& taken)
{
    const std::string_view wanted = pending.empty() ? own : pending;
    if (IsSafeBabyFileName(wanted))
        return std::string(wanted);
    return UniqueDefaultBabyName(taken);
}
