/*
 * Rebuilds three submenus in place just before they are shown. Each builder counts the items the
 * menu holds, then passes its entries to SetItem, which relabels or appends, and lets
 * RemoveSurplus take away what is left over. This depends on item k carrying the command base + k,
 * so the numbering must stay free of gaps. The on-stage builder also fills a file-level table of
 * session identifiers, which must be read together with the pet count and describes the menu only
 * until the next build.
 */
#include "Dialogs/PopupMenus.h"

#include <climits>
#include <cstdio>
#include <string>

#include "Foundation/CShlGlobals.h"
#include "Foundation/FindFiles.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XApex.h"
#include "Characters/MouseSprite.h"
#include "Platform/Files/ProgramStrings.h"
#include "Objects/FuzloIcons.h"
#include "Objects/Match.h"
#include "Objects/ZuraSprite.h"
#include "Platform/Widgets/Menu.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Records/FuzloInfo.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

// The restore-colour submenu's entries (see OnStageSessionIDs).
std::vector<int16_t> s_OnStage;
// Splits s_OnStage: entries below this count are pets, one per item, and the rest are mice sharing
// one item.
int32_t s_PetsOnStage = 0;

[[noreturn]] void MenuFailure()
{
    // The platform keeps no last-error number for menus.
    RaiseEngineErrorNumber(eErrBuildingMenu, 0);
}

// Items per column: the screen's height over an item's height.
int32_t ItemsPerColumn()
{
    // A menu height of 19 gives 20 per item, or 17 when the check mark height is 13; a screen 600
    // high then takes 30 or 35 items.
    int32_t itemHeight = plat::SystemMetric(plat::sm::MenuHeight) + 1;
    if (plat::SystemMetric(plat::sm::MenuCheckHeight) == 13)
        itemHeight -= 3;
    const XRect& screen = g_ShlGlobals->m_displayRect;
    // The result is at least 1, since SetItem divides by it.
    const int32_t perColumn = itemHeight > 0 ? (screen.bottom - screen.top) / itemHeight : 0;
    return perColumn > 0 ? perColumn : 1;
}

// Item base + k of a submenu that held `held` items before.
void SetItem(plat::MenuHandle menu, int32_t base, int32_t k, int32_t held, int32_t perColumn, const char* text,
             bool enabled, plat::BitmapHandle bitmap, bool checkedToo = false)
{
    uint32_t flags = plat::mf::String | (enabled ? plat::mf::Enabled : plat::mf::Grayed);
    // With 35 per column, items 35 and 70 open new columns. Item 0 is left out because the first
    // column needs no break.
    if (k != 0 && k % perColumn == 0)
        flags |= plat::mf::MenuBarBreak;
    const uint32_t id = static_cast<uint32_t>(base + k);
    // Both calls get the full flags, so an item reused from an earlier build has its greying and
    // column break set afresh.
    const bool done = k < held ? plat::ModifyMenuEntry(menu, id, flags | plat::mf::ByCommand, id, text)
                               : plat::AppendMenuEntry(menu, flags, id, text);
    if (!done)
        MenuFailure();
    if (bitmap == nullptr)
        return;
    plat::MenuEntryInfo info;
    // The icon is shown through the item's check mark slot: the unchecked one by default, and the
    // checked one too when asked for.
    info.mask = plat::mim::CheckMarks;
    info.uncheckedBitmap = bitmap;
    if (checkedToo)
        info.checkedBitmap = bitmap;
    if (!plat::SetMenuEntryInfo(menu, id, false, info))
        MenuFailure();
}

// Removal goes by command, so the commands of the other items do not shift. With 8 held and 5
// wanted, base + 5 to base + 7 go.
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
    FuzloMatch().ScreenList(g_Oberon.GetFastList(), pets, false);
    const int32_t perColumn = ItemsPerColumn();
    const int32_t babies = FuzloInfo::s_AdoptedPetLoadInfo.GetSize();
    for (int32_t i = 0; i < babies; ++i) {
        const LoadInfo& header = FuzloInfo::s_AdoptedPetLoadInfo[i];
        bool enabled = true;
        if (!allEnabled) {
            // The record table may be shorter than the header table; a baby without a record is
            // not treated as dependent.
            const FuzloInfo* record =
                i < FuzloInfo::s_AdoptedPetFuzloInfo.GetSize() ? FuzloInfo::s_AdoptedPetFuzloInfo[i].Get() : nullptr;
            if (record != nullptr && record->GetIsDependent())
                enabled = false;
            for (int32_t p = 0; p < pets.GetSize() && enabled; ++p) {
                // A session identifier of -1 means none, so a pet without one greys no baby, even
                // if a header also holds -1.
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
    // Every baby there is listed, even one whose name cannot come back.
    files.SetListBackslashNames(true);
    files.Find(folder, "*.baby", 0);
    const int32_t perColumn = ItemsPerColumn();
    const int32_t found = files.GetNumFoundFiles();
    for (int32_t k = 0; k < found; ++k) {
        char name[cMaxPath];
        files.GetFoundFileName(k, name);
        RemoveExtension(name);
        // Only file names are known here, so there is no header to take an icon from.
        SetItem(menu, base, k, held, perColumn, name, true, nullptr);
    }
    RemoveSurplus(menu, base, found, held);
}

void PreparePopupMenuOnStage(plat::MenuHandle menu, int32_t base)
{
    const int32_t held = HeldItems(menu);
    // Cleared before the early return below, so that without a current area no identifiers of an
    // earlier menu remain.
    s_OnStage.clear();
    s_PetsOnStage = 0;
    if (!g_Oberon.HasHere()) {
        RemoveSurplus(menu, base, 0, held);
        return;
    }
    Area& here = g_Oberon.GetHere();
    zqvector<ZuraSprite*> pets;
    here.GetHostList(pets, FuzloMatch(), cHostRecurse);
    char format[256] = "";
    // The loaded string becomes a printf format with exactly two string arguments, the name and
    // the breed, so it must not ask for more or for other types.
    plat::LoadProgramString(7001, format, sizeof format);
    // Without column breaks: a perColumn no index reaches.
    constexpr int32_t cOneColumn = INT32_MAX;
    int32_t k = 0;
    for (int32_t p = 0; p < pets.GetSize(); ++p) {
        const int16_t id = pets[p]->GetSessionID();
        int32_t i = 0;
        while (i < FuzloInfo::s_AdoptedPetLoadInfo.GetSize() && FuzloInfo::s_AdoptedPetLoadInfo[i].itsClassID != id)
            ++i;
        // Skipped pets do not advance k. Pets with identifiers 7, -1 and 9, where 7 and 9 are
        // adopted, become items 0 and 1, in step with s_OnStage.
        if (id == -1 || i == FuzloInfo::s_AdoptedPetLoadInfo.GetSize())
            continue;
        const LoadInfo& header = FuzloInfo::s_AdoptedPetLoadInfo[i];
        char text[600];
        std::snprintf(text, sizeof text, format, header.itsName, FuzloInfo::GetBreedText(i));
        s_OnStage.push_back(id);
        SetItem(menu, base, k, held, cOneColumn, text, true, FuzloIcons::self().GetIcon(header));
        ++k;
    }
    s_PetsOnStage = k;
    // Must come before the mice: their item takes the command base + k, which an old item might
    // still carry.
    RemoveSurplus(menu, base, k, held);

    zqvector<ZuraSprite*> mice;
    here.GetHostList(mice, MiceMatch(), 0);
    std::vector<int16_t> listed;
    for (int32_t m = 0; m < mice.GetSize(); ++m) {
        // A match that is not a MouseSprite is listed too; only a mouse that says it is a
        // cockroach is left out.
        const auto* mouse = dynamic_cast<const MouseSprite*>(mice[m]);
        if (mouse == nullptr || !mouse->IsCockroach())
            listed.push_back(mice[m]->GetSessionID());
    }
    if (!listed.empty()) {
        // Appended after the pets' items, which are all the submenu holds now.
        SetItem(menu, base, k, 0, cOneColumn, listed.size() == 1 ? "Mouse" : "Both Mice", true,
                FuzloIcons::self().GetMouseIcon(), true);
        // Two pets and two mice give four identifiers but three items, so item 2 stands for
        // entries 2 and 3.
        s_OnStage.insert(s_OnStage.end(), listed.begin(), listed.end());
    }
}

// Refers to the live table, so its contents change at the next build; copy it to keep it longer.
const std::vector<int16_t>& OnStageSessionIDs()
{
    return s_OnStage;
}

int32_t PetsOnStage()
{
    return s_PetsOnStage;
}
