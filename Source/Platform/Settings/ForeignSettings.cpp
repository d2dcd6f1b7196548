/*
 * Lookups go to one in-memory map, filled by planting, and each access to it is made under
 * s_ForeignLock.
 */
#include "Platform/Settings/ForeignSettings.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "Platform/System/TextCase.h"

namespace plat {

namespace {

std::mutex s_ForeignLock;

std::map<std::string, std::string>& Planted()
{
    static std::map<std::string, std::string> values;
    return values;
}

std::string KeyOf(std::string_view key, std::string_view name)
{
    // The line break keeps the pairs apart: "AB" with "C" and "A" with "BC" would otherwise both
    // become "abc".
    return LowerCase(key) + '\n' + LowerCase(name);
}

} // namespace

bool ReadForeignSetting(std::string_view key, std::string_view name, char* buffer, size_t size)
{
    std::lock_guard<std::mutex> hold(s_ForeignLock);
    const auto found = Planted().find(KeyOf(key, name));
    // The terminator counts too: a value of three characters needs a size of at least 4, and a
    // size of 0 fails even for an empty value.
    if (found == Planted().end() || buffer == nullptr || found->second.size() + 1 > size)
        return false;
    std::memcpy(buffer, found->second.c_str(), found->second.size() + 1);
    return true;
}

void PlantForeignSettingForTesting(std::string_view key, std::string_view name, std::string_view value)
{
    std::lock_guard<std::mutex> hold(s_ForeignLock);
    Planted()[KeyOf(key, name)] = std::string(value);
}

void ForgetForeignSettingsForTesting()
{
    std::lock_guard<std::mutex> hold(s_ForeignLock);
    Planted().clear();
}

} // namespace plat
