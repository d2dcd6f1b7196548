// The Surprise package "\Resource\Voda\Surprise.toy": item 0 the present
// box (Sprite_Pres_W1), item 1 its lid (Sprite_PLid_W1), which the present
// makes of this same package; indexes 2 to 4 make bare download objects.
// Away strips by the class table: the present's "Pres_W1_Away"; the lid's
// "PLid_W1_Away" is not carried, so the lid shows no picture in closets.

#include "SurpriseItems.h"
#include "Objects/ToyModuleEntries.h"

static constexpr moduleentries::PackageClassTable c_ClassName = {
    {"Sprite_Pres_W1", "Sprite_PLid_W1", "XDownload", "XDownload", "XDownload"}, 0x11000000u};

CUBBIT_MODULE_VERSION_AND_LOAD_INFO(c_ClassName.m_Version)

extern "C" __attribute__((visibility("default"))) XDownload* GetSprite(const LoadInfo* info, XLibraryList* list)
{
    if (info == nullptr)
        return nullptr;
    const auto index = static_cast<uint32_t>(info->itsItemIndex);
    if (index >= moduleentries::cItemTableEntries)
        return nullptr;
    XDownload* object = index == 0   ? static_cast<XDownload*>(new Sprite_Pres_W1)
                        : index == 1 ? static_cast<XDownload*>(new Sprite_PLid_W1)
                                     : new XDownload;
    // An object whose files are damaged is not left half made.
    try {
        object->InitDownload(*info, list);
    } catch (...) {
        delete object;
        throw;
    }
    return object;
}

extern "C" __attribute__((visibility("default"))) Filmstrip* GetFilmstrip(const LoadInfo* info, XLibraryList* list)
{
    return moduleentries::TableFilmstrip(c_ClassName, info, list);
}
