// The Flowers package "\Resource\Voda\Flowers.toy": item 0 the bowl of
// flowers, item 1 the butterfly (FlowersItems.h), and its entry points.

#include "FlowersItems.h"
#include "Objects/ToyModuleEntries.h"

// ---- the entry points ----

namespace {

constexpr moduleentries::PackageClassTable c_ClassName = {
    {"Sprite_Bowl_F1", "Sprite_BFly_X1", "XDownload", "XDownload", "XDownload"}, 0x11000000u};

} // namespace

CUBBIT_MODULE_VERSION_AND_LOAD_INFO(c_ClassName.m_Version)

extern "C" __attribute__((visibility("default"))) XDownload* GetSprite(const LoadInfo* info, XLibraryList* list)
{
    if (info == nullptr)
        return nullptr;
    switch (info->itsItemIndex) {
    case 0:
        return moduleentries::MakeByTable<Sprite_Bowl_F1>(c_ClassName, info, list);
    case 1:
        return moduleentries::MakeByTable<Sprite_BFly_X1>(c_ClassName, info, list);
    default:
        return moduleentries::MakeByTable<XDownload>(c_ClassName, info, list);
    }
}

extern "C" __attribute__((visibility("default"))) Filmstrip* GetFilmstrip(const LoadInfo* info, XLibraryList* list)
{
    return moduleentries::TableFilmstrip(c_ClassName, info, list);
}
