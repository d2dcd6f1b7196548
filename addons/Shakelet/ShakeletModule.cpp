// The starter figure toy Shakelet: a baby's rattle drawn as a ball figure.
// Its one item is a figure toy that names the handle's end as the ball a
// baby takes in its mouth and the head as the ball the player's hand holds,
// then loads its figure and script from "\FzlFiles\Shakelet\"; each frame
// it also runs the tugging step of a held toy. Its away
// strip, sound list and event banner come from this module's resources by
// its art name (string 1002, "Shakelet").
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
#include "Objects/ToySprite3D.h"

#define SHAKELET_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The figure's balls (addons/Shakelet/shakelet.txt).
constexpr int cHandleEnd = 0;
constexpr int cHead = 4;

// The item's class: private to this module (internal linkage, hidden).
class ShakeletToy : public ToySprite3D {
public:
    void InitToyExtraCode(bool, Host*) override
    {
        SetAdjValue(eAdjVoda, 1);
        SetAdjValue(eAdjColor, 84);
        SetAdjValue(eAdjFlavor, 11);
        SetAdjValue(eAdjSize, 25);
        SetAdjValue(eAdjMass, 20);
        SetAdjValue(eAdjFriction, cRestFriction);
        SetAdjValue(eAdjDensity, 40);
        SetAdjValue(eAdjBounce, 40);
        SetAdjValue(eAdjNiceNoisy, 70);
        m_MouthBall = cHandleEnd;
        m_HandBall = cHead;
        m_MaxLength = 70;
        InitToyLnzAndScp("Shakelet", sizeof(ShakeletToy), nullptr);
    }
    // In the player's hand it turns toward the nearest character, and goes
    // to a character that pulls at it.
    void RunUpdate() override
    {
        ToySprite3D::RunUpdate();
        RunUpdateTugging();
    }
};

// The class of each item index, in item-table order; unused entries make a
// bare download object, which no caller takes for a toy.
constexpr int cNumClasses = 5;
constexpr const char* cClassName[cNumClasses] = {"Sprite_Shakelet", "XDownload", "XDownload", "XDownload", "XDownload"};
constexpr uint32_t cVersion = 0x11000000;

} // namespace

SHAKELET_EXPORT uint32_t GetDLLVersion()
{
    return cVersion;
}

// The list is this call's to delete, whatever the outcome.
SHAKELET_EXPORT bool GetLoadInfo(DownloadInfo& catalogue, ELoadType type, const char* dllName, XLibraryList* list)
{
    const bool added = XDownload::GetDefaultLoadInfoFromDLL(catalogue, type, dllName, list);
    delete list;
    return added;
}

// An index outside the table (taken unsigned) makes nothing and leaves the
// list with the caller; otherwise the object owns the list.
SHAKELET_EXPORT XDownload* GetSprite(const LoadInfo* info, XLibraryList* list)
{
    if (info == nullptr)
        return nullptr;
    const auto index = static_cast<uint32_t>(info->itsItemIndex);
    if (index >= cNumClasses)
        return nullptr;
    XDownload* object = nullptr;
    if (index == 0)
        object = new ShakeletToy;
    else
        object = new XDownload;
    object->InitDownload(*info, list);
    return object;
}

// The away strip of an item's class; the list dies in the call. An index
// outside the table gives null and leaves the list with the caller.
SHAKELET_EXPORT Filmstrip* GetFilmstrip(const LoadInfo* info, XLibraryList* list)
{
    if (info == nullptr)
        return nullptr;
    const auto index = static_cast<uint32_t>(info->itsItemIndex);
    if (index >= cNumClasses)
        return nullptr;
    if (index != 0) {
        delete list;
        return nullptr;
    }
    return XDownload::GetFilmstripFromDLL(cClassName[index], list);
}
