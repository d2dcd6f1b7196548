// A starter item module: one toy whose art, sound list and event banner come
// from the module's resources by its art tag (string 1002); its class only
// sets its adjectives. The build compiles this file once per item, with
// STARTER_ITEM_CLASS (the class name of the item table), STARTER_ITEM_COLOR
// and STARTER_ITEM_FLAVOR (its colour and material adjectives).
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
#include "Objects/ToySprite.h"

#define STARTER_ITEM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class StarterItem : public ToySprite {
public:
    void InitToyExtraCode(bool, Host*) override
    {
        SetAdjValue(eAdjVoda, 1);
        SetAdjValue(eAdjColor, STARTER_ITEM_COLOR);
        SetAdjValue(eAdjFlavor, STARTER_ITEM_FLAVOR);
        SetAdjValue(eAdjSize, 25);
        SetAdjValue(eAdjMass, 20);
        SetAdjValue(eAdjFriction, 50);
        SetAdjValue(eAdjBounce, 40);
        // Small enough for the toy chest, and so for cabinets.
        SetCaseable(true);
    }
};

constexpr uint32_t cVersion = 0x11000000;

} // namespace

STARTER_ITEM_EXPORT uint32_t GetDLLVersion()
{
    return cVersion;
}

// The list is this call's to delete, whatever the outcome.
STARTER_ITEM_EXPORT bool GetLoadInfo(DownloadInfo& catalogue, ELoadType type, const char* dllName, XLibraryList* list)
{
    const bool added = XDownload::GetDefaultLoadInfoFromDLL(catalogue, type, dllName, list);
    delete list;
    return added;
}

// Only item 0 exists; another index makes nothing and leaves the list with
// the caller. Otherwise the object owns the list.
STARTER_ITEM_EXPORT XDownload* GetSprite(const LoadInfo* info, XLibraryList* list)
{
    if (info == nullptr || info->itsItemIndex != 0)
        return nullptr;
    XDownload* object = new StarterItem;
    object->InitDownload(*info, list);
    return object;
}

// The away strip of item 0; the list dies in the call. Another index gives
// null and leaves the list with the caller.
STARTER_ITEM_EXPORT Filmstrip* GetFilmstrip(const LoadInfo* info, XLibraryList* list)
{
    if (info == nullptr || info->itsItemIndex != 0)
        return nullptr;
    return XDownload::GetFilmstripFromDLL(STARTER_ITEM_CLASS, list);
}
