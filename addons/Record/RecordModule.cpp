// The record module "\Resource\Voda\Record.toy", a stand-in of the toys and
// items: its one item is the program's record class, Sprite_Record_X1, made
// here and given its adjectives. Its art (art tag "Record_X1") carries a
// sleeve per record colour in the away strip, which the record closet draws.
//
// The four entry points are those every toy module offers: its version, its
// catalogue records (from its item table, resource 1003), the item of a
// table index, and an item's away film strip.

#include <cstdint>

#include "Graphics/Filmstrip.h"

#include "Foundation/DownloadInfo.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Items/Sprite_Record_X1.h"

#define RECORD_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class RecordToy : public Sprite_Record_X1 {
public:
    void InitToyExtraCode(bool fresh, Host*) override
    {
        if (!fresh)
            return;
        SetAdjValue(eAdjVoda, 48);
        SetAdjValue(eAdjColor, 5);
        SetAdjValue(eAdjFlavor, 8);
        SetAdjValue(eAdjSize, 100);
        SetAdjValue(eAdjMass, 50);
        SetAdjValue(eAdjFriction, 50);
        SetAdjValue(eAdjBounce, 10);
    }
};

constexpr const char* cClassName = "Sprite_Record_X1";
constexpr uint32_t cVersion = 0x11000000;

} // namespace

RECORD_EXPORT uint32_t GetDLLVersion()
{
    return cVersion;
}

// The list is this call's to delete, whatever the outcome.
RECORD_EXPORT bool GetLoadInfo(DownloadInfo& catalogue, ELoadType type, const char* dllName, XLibraryList* list)
{
    const bool added = XDownload::GetDefaultLoadInfoFromDLL(catalogue, type, dllName, list);
    delete list;
    return added;
}

// Only item 0 exists: another index makes nothing and leaves the list with
// the caller; otherwise the record owns the list.
RECORD_EXPORT XDownload* GetSprite(const LoadInfo* info, XLibraryList* list)
{
    if (info == nullptr || info->itsItemIndex != 0)
        return nullptr;
    XDownload* record = new RecordToy;
    record->InitDownload(*info, list);
    return record;
}

// The away strip of item 0 (the sleeves); the list dies in the call. Another
// index gives null and leaves the list with the caller.
RECORD_EXPORT Filmstrip* GetFilmstrip(const LoadInfo* info, XLibraryList* list)
{
    if (info == nullptr || info->itsItemIndex != 0)
        return nullptr;
    return XDownload::GetFilmstripFromDLL(cClassName, list);
}
