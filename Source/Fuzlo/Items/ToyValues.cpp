/*
 * Builds the keys of per-item values and passes reads, writes and deletes on to the settings
 * store. SaveByRule asks SaveStep what an item's destruction calls for, then writes the value,
 * deletes its key or leaves the store alone.
 */
#include "Items/ToyValues.h"

#include <cstdio>

#include "Foundation/CDataFile.h"
#include "Foundation/CShlGlobals.h"
#include "Objects/Host.h"
#include "Objects/ZuraSprite.h"

namespace toyvalues {

Step SaveStep(const ZuraSprite& item)
{
    if (!item.GetSaveOkay())
        return Step::eNothing;
    return g_ShlGlobals->m_shuttingDown ? Step::eWrite : Step::eDelete;
}

std::string Key(const ZuraSprite& item, const char* what)
{
    const char* name = item.GetSName() != nullptr ? item.GetSName() : "";
    char key[512];
    // A missing name leaves the key starting with a space, as in " 12's Paint Color". A key over
    // 511 characters loses its end.
    std::snprintf(key, sizeof key, "%s %d's %s", name, static_cast<int>(item.GetSessionID()), what);
    return key;
}

bool Read(const std::string& key, void* buffer, uint32_t size)
{
    return Host::ReadExactValue(key, buffer, size);
}

void Write(const std::string& key, const void* data, uint32_t size)
{
    g_DataFile.SetInstData(key.c_str(), data, size, cRegBinary);
}

void Delete(const std::string& key)
{
    g_DataFile.DelInstData(key.c_str());
}

void SaveByRule(const ZuraSprite& item, const std::string& key, const void* data, uint32_t size)
{
    switch (SaveStep(item)) {
    case Step::eWrite:
        Write(key, data, size);
        break;
    case Step::eDelete:
        Delete(key);
        break;
    case Step::eNothing:
        break;
    }
}

} // namespace toyvalues
