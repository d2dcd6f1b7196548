// The starter toy Plinkbell: a little hand bell. The module's one item is a
// toy whose art, sound list and event banner all come from this module's
// resources by its art tag (string 1002, "Plinkbell_X1"); its class only
// says what kind of thing it is.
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

#define PLINKBELL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The item's class: private to this module (internal linkage, hidden).
class PlinkbellToy : public ToySprite {
public:
    void InitToyExtraCode(bool, Host*) override
    {
        SetAdjValue(eAdjVoda, 1);
        SetAdjValue(eAdjColor, 84);
        SetAdjValue(eAdjFlavor, 8);
        SetAdjValue(eAdjSize, 30);
        SetAdjValue(eAdjMass, 35);
        SetAdjValue(eAdjFriction, 40);
        SetAdjValue(eAdjDensity, 70);
        SetAdjValue(eAdjThickness, 10);
        SetAdjValue(eAdjBounce, 25);
        SetAdjValue(eAdjNiceNoisy, 80);
    }
};

// The class of each item index, in item-table order; unused entries make a
// bare download object, which no caller takes for a toy.
constexpr int cNumClasses = 5;
constexpr const char* cClassName[cNumClasses] = {
    "Sprite_Plinkbell_X1", "XDownload", "XDownload", "XDownload", "XDownload"};
constexpr uint32_t cVersion = 0x11000000;

} // namespace

PLINKBELL_EXPORT uint32_t GetDLLVersion()
{
    return cVersion;
}

// The list is this call's to delete, whatever the outcome.
PLINKBELL_EXPORT bool GetLoadInfo(DownloadInfo& catalogue, ELoadType type, const char* dllName, XLibraryList* list)
{
    const bool added = XDownload::GetDefaultLoadInfoFromDLL(catalogue, type, dllName, list);
    delete list;
    return added;
}

// An index outside the table (taken unsigned) makes nothing and leaves the
// list with the caller; otherwise the object owns the list.
PLINKBELL_EXPORT XDownload* GetSprite(const LoadInfo* info, XLibraryList* list)
{
    if (info == nullptr)
        return nullptr;
    const auto index = static_cast<uint32_t>(info->itsItemIndex);
    if (index >= cNumClasses)
        return nullptr;
    XDownload* object = nullptr;
    if (index == 0)
        object = new PlinkbellToy;
    else
        object = new XDownload;
    object->InitDownload(*info, list);
    return object;
}

// The away strip of an item's class; the list dies in the call. An index
// outside the table gives null and leaves the list with the caller.
PLINKBELL_EXPORT Filmstrip* GetFilmstrip(const LoadInfo* info, XLibraryList* list)
{
    if (info == nullptr)
        return nullptr;
    const auto index = static_cast<uint32_t>(info->itsItemIndex);
    if (index >= cNumClasses)
        return nullptr;
    // The bare entries have no strip to read.
    if (index != 0) {
        delete list;
        return nullptr;
    }
    return XDownload::GetFilmstripFromDLL(cClassName[index], list);
}
