#include "Dialogs/PopupMenus.h"

#include <string>

#include "Foundation/CShlGlobals.h"
#include "Foundation/FindFiles.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XApex.h"
#include "Objects/FuzloIcons.h"
#include "Objects/Match.h"
#include "Objects/ZuraSprite.h"
#include "Platform/Widgets/Menu.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Records/FuzloInfo.h"
#include "World/Oberon.h"

namespace {

[[noreturn]] void MenuFailure()
{
    // The platform keeps no last-error number for menus.
    RaiseEngineErrorNumber(eErrBuildingMenu, 0);
}

// Items per column: the screen's height over an item's height.
int32_t ItemsPerColumn()
{
    int32_t itemHeight = plat::SystemMetric(plat::sm::MenuHeight) + 1;
    if (plat::SystemMetric(plat::sm::MenuCheckHeight) == 13)
        itemHeight -= 3;
    const XRect& screen = g_ShlGlobals->m_displayRect;
    const int32_t perColumn = itemHeight > 0 ? (screen.bottom - screen.top) / itemHeight : 0;
    return perColumn > 0 ? perColumn : 1;
}

// Item base + k of a submenu that held `held` items before.
void SetItem(plat::MenuHandle menu, int32_t base, int32_t k, int32_t held, int32_t perColumn, const char* text,
             bool enabled, plat::BitmapHandle bitmap)
{
    uint32_t flags = plat::mf::String | (enabled ? plat::mf::Enabled : plat::mf::Grayed);
    if (k != 0 && k % perColumn == 0)
        flags |= plat::mf::MenuBarBreak;
    const uint32_t id = static_cast<uint32_t>(base + k);
    const bool done = k < held ? plat::ModifyMenuEntry(menu, id, flags | plat::mf::ByCommand, id, text)
                               : plat::AppendMenuEntry(menu, flags, id, text);
    if (!done)
        MenuFailure();
    if (bitmap == nullptr)
        return;
    plat::MenuEntryInfo info;
    info.mask = plat::mim::CheckMarks;
    info.uncheckedBitmap = bitmap;
    if (!plat::SetMenuEntryInfo(menu, id, false, info))
        MenuFailure();
}

void RemoveSurplus(plat::MenuHandle menu, int32_t base, int32_t from, int32_t held)
{
    for (int32_t k = from; k < held; ++k)
        plat::RemoveMenuEntry(menu, static_cast<uint32_t>(base + k), plat::mf::ByCommand);
}

int32_t HeldItems(plat::MenuHandle menu)
{
    const int count = plat::MenuItemCount(menu);
    if (count < 0)
        MenuFailure();
    return count;
}

} // namespace

void PreparePopupMenu(plat::MenuHandle menu, int32_t base, bool allEnabled)
{
    const int32_t held = HeldItems(menu);
    zqvector<ZuraSprite*> pets;
    if (g_Oberon != nullptr)
        FuzloMatch().ScreenList(g_Oberon->GetAllSprites(), pets, false);
    const int32_t perColumn = ItemsPerColumn();
    const int32_t babies = FuzloInfo::s_AdoptedPetLoadInfo.GetSize();
    for (int32_t i = 0; i < babies; ++i) {
        const LoadInfo& header = FuzloInfo::s_AdoptedPetLoadInfo[i];
        bool enabled = true;
        if (!allEnabled) {
            const FuzloInfo* record =
                i < FuzloInfo::s_AdoptedPetFuzloInfo.GetSize() ? FuzloInfo::s_AdoptedPetFuzloInfo[i].Get() : nullptr;
            if (record != nullptr && record->GetIsDependent())
                enabled = false;
            for (int32_t p = 0; p < pets.GetSize() && enabled; ++p) {
                if (pets[p]->GetSessionID() != -1 && pets[p]->GetSessionID() == header.itsClassID)
                    enabled = false;
            }
        }
        SetItem(menu, base, i, held, perColumn, header.itsName, enabled, FuzloIcons::self().GetIcon(header));
    }
    RemoveSurplus(menu, base, babies, held);
}

void PrepareGrandmasHousePopupMenu(plat::MenuHandle menu, int32_t base)
{
    const int32_t held = HeldItems(menu);
    char folder[cMaxPath];
    SafeStringCopy(folder, (std::string(g_ShlGlobals->m_programFolder) + "\\Rizeziz'a Razur\\").c_str(),
                   sizeof folder);
    FindFiles files;
    files.Find(folder, "*.baby", 0);
    const int32_t perColumn = ItemsPerColumn();
    const int32_t found = files.GetNumFoundFiles();
    for (int32_t k = 0; k < found; ++k) {
        char name[cMaxPath];
        files.GetFoundFileName(k, name);
        RemoveExtension(name);
        SetItem(menu, base, k, held, perColumn, name, true, nullptr);
    }
    RemoveSurplus(menu, base, found, held);
}
