#include "World/Oberon.h"

#include <cstdio>
#include <cstring>

#include "Characters/CharacterSprite.h"
#include "Foundation/CDataFile.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/PathUtil.h"
#include "Foundation/WarnErr.h"
#include "Foundation/XApex.h"
#include "Foundation/XDownload.h"
#include "World/Sprite_Case.h"
#include "Objects/BannerSprite.h"
#include "Objects/CursorSprite.h"
#include "Objects/Host.h"
#include "Objects/Match.h"
#include "Objects/SessionID.h"
#include "Objects/Sprite_Util.h"
#include "Objects/ZuraSprite.h"
#include "Platform/Files/FileStatus.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Shell/FuzloApp.h"
#include "Shell/WinMenu.h"
#include "Sound/CDxSound.h"
#include "Sound/DirectMusicEngine.h"
#include "World/Area.h"
#include "World/Area_Limbo.h"
#include "World/Area_Playpen.h"
#include "World/Area_ScreenSaver.h"
#include "World/Area_Transitory.h"
#include "World/RecordColorTable.h"
#include "World/Sprite_BBar_X1.h"
#include "World/Sprite_Hand.h"
#include "World/Sprite_Hart.h"

// Defined before g_Oberon so that they are constructed first: the world
// manager's constructor clears them (the toy chest's pointer too, which is
// why it lives here and not beside its class).
XTSmartPtr<Sprite_Case*> g_Case;
XTSmartPtr<Sprite_BBar_X1*> g_BBar_X1;
RecordColorTable* g_RecordColorTable = nullptr;
ZuraSprite* g_EmptySprite = nullptr;

Oberon g_Oberon;

namespace {

// String ids of the toy-limit warning: caption and lead-in.
constexpr int cWarningCaptionId = 5539;
constexpr int cWarningPrologId = 5513;
// Item types (adjective 2) that the toy limit never refuses.
constexpr int cUnlimitedVodaA = 5;
constexpr int cUnlimitedVodaB = 12;

// Removes every entry equal to `value`, the others keeping their order.
template <class T, class V>
void RemoveEvery(zqvector<T>& list, const V* value)
{
    for (int32_t i = 0; i < list.GetSize();) {
        if (static_cast<const V*>(list[i]) == value)
            list.RemoveAt(i);
        else
            ++i;
    }
}

// The settings of start-up and shut-down.
constexpr const char* cStartAreaKey = "Oberon's Area";
constexpr const char* cChestKindKey = "Last Toy Chest Type";
constexpr const char* cScreenSaverAreaName = "Screen Saver";
// The buffers the two settings are read into.
constexpr size_t cStartAreaNameSize = 256;
constexpr size_t cChestNameSize = 64;
// The chest kind taken when the saved one is not installed.
constexpr const char* cPreferredChestKind = "Frog";

// A catalogue record whose module path is the given one, case ignored.
class MatchByModulePath : public DownloadInfo::_Match {
public:
    explicit MatchByModulePath(const char* path) : m_Path(path) {}
    bool IsEqual(const LoadInfo& info) const override { return SameTextNoCase(info.itsDLLName, m_Path); }

private:
    const char* m_Path;
};

} // namespace

Oberon::Oberon()
{
    g_Case = nullptr;
    g_BBar_X1 = nullptr;
    g_RecordColorTable = nullptr;
}

Oberon::~Oberon()
{
    if (g_ShlGlobals != nullptr) {
        if (DirectMusicEngine* music = g_ShlGlobals->get_direct_music_engine()) {
            music->stop();
            music->shut_down_music_engine();
        }
    }
    m_AreaList.RemoveAll();
    m_AreaList.Compact();
    m_FastList.RemoveAll();
    m_FastList.Compact();
    m_SortList.RemoveAll();
    m_SortList.Compact();
    m_Listeners.RemoveAll();
    m_SessionIDs.Clear();
    m_Here = nullptr;
    m_Move = nullptr;
    m_Last = nullptr;
}

void Oberon::KillOberon()
{
    // What must outlive the run goes to the settings first.
    if (g_RecordColorTable != nullptr) {
        g_RecordColorTable->Save();
        delete g_RecordColorTable;
        g_RecordColorTable = nullptr;
    }
    m_TakingDown = true;
    m_Move = nullptr;
    if (Area* current = m_Here.Get()) {
        current->ExitArea();
        char name[Area::cAreaNameSize];
        SafeStringCopy(name, current->GetAreaName(), sizeof name);
        // A run that ends in the screen saver starts next time where the
        // player was before it.
        if (std::strcmp(name, cScreenSaverAreaName) != 0)
            g_DataFile.SetInstCString(cStartAreaKey, name);
    }
    m_Here = nullptr;
    m_Last = nullptr;
    m_SortList.RemoveAll();
    // Each object takes itself out of its host and out of the list as it
    // goes.
    const auto deleteObjects = [this] {
        while (m_FastList.GetSize() > 0) {
            const int32_t last = m_FastList.GetSize() - 1;
            ZuraSprite* zura = m_FastList[last];
            m_FastList.RemoveAt(last);
            // Off the world list, it hears no event while it goes.
            RemoveEvery(m_Listeners, zura);
            delete zura;
        }
    };
    // At program end each area deletes what it holds as it goes ("Limbo"
    // first, with the once-only sprites), saving its contents. Otherwise
    // (a start-up that failed half-way) a host only marks its contents,
    // which would send them into a "Limbo" already gone: the world's
    // objects are deleted first, each leaving its host and the list.
    if (g_ShlGlobals == nullptr || !g_ShlGlobals->m_shuttingDown)
        deleteObjects();
    DeleteAreas();
    // Objects outside every area (none, normally) go with the world.
    deleteObjects();
    m_FastList.Compact();
    ClearOnceOnlyGlobals();
    m_TakingDown = false;
}

void Oberon::DeleteAreas()
{
    for (int32_t i = 0; i < m_AreaList.GetSize(); ++i) {
        Area* area = m_AreaList[i].Get();
        m_AreaList[i] = nullptr;
        delete area;
    }
    m_AreaList.RemoveAll();
    m_AreaList.Compact();
}

void Oberon::ClearOnceOnlyGlobals()
{
    g_Hart = nullptr;
    g_HandL = nullptr;
    g_HandR = nullptr;
    g_CursorSprite = nullptr;
    g_BannerSprite = nullptr;
    g_EmptySprite = nullptr;
    g_BBar_X1 = nullptr;
    g_Case = nullptr;
}

void Oberon::InitOberon()
{
    // 1. The off-screen area; its set-up names and registers it.
    (new Area_Limbo)->InitArea();
    // 2. The birds areas may show.
    Area::generate_bird_list();
    // 3. The toy chest.
    InitToyChest();
    // 4. The sprites that exist once in the whole game.
    InitOnceOnlySprites();
    // 5. The built-in rooms; a missing module raises error 6 from NewArea.
    // The playroom, where the game starts, is required; another built-in
    // room whose module is there but damaged is left out with a warning
    // naming it, as an add-on room is, and the game goes on.
    Area* playroom = NewArea(cBuiltInRooms[0]);
    for (int i = 1; i < cBuiltInRoomCount; ++i)
        NewBuiltInRoom(cBuiltInRooms[i]);
    // 6 to 8. The special areas; each registers itself.
    (new Area_ScreenSaver)->InitArea();
    (new Area_Fullscreen)->InitArea();
    (new Area_Playpen)->InitArea();
    // 9. The rooms of the other installed room modules.
    LoadArea();
    // 10. The go-to menu over the areas that now exist.
    WinMenu::BuildGotoMenu();
    // 11. Where the player was last.
    InitStartArea(playroom);
    // 12. The button bar, in the current area.
    auto* bar = new Sprite_BBar_X1;
    g_BBar_X1 = bar;
    bar->InitBBar_X1(GetNewSessionID(1000));
    MoveZuraToHere(*bar, -1);
    bar->FixRects(true);
    bar->Host::RunUpdate();
    bar->SetDirty(true);
    bar->set_draw_position();
    // 13. The record colour table, matched against the installed songs.
    g_RecordColorTable = new RecordColorTable;
    g_RecordColorTable->Load();
    g_RecordColorTable->AddNewSongs();
    // 14. The music, when the shell made an engine.
    if (g_ShlGlobals != nullptr) {
        if (DirectMusicEngine* music = g_ShlGlobals->get_direct_music_engine()) {
            music->initialize_direct_music_engine("");
            music->set_volume_percent(1.0);
            music->set_tempo_percent(50.0);
        }
    }
}

const char* const Oberon::cBuiltInRooms[cBuiltInRoomCount] = {
    "\\Resource\\Area\\Playroom.env", "\\Resource\\Area\\Garbstow.env", "\\Resource\\Area\\Attic.env",
    "\\Resource\\Area\\Nursery.env", "\\Resource\\Area\\Family Room.env",
};

bool Oberon::ChooseToyChestKind(const char* saved, char* kind, size_t size)
{
    if (kind == nullptr || size == 0)
        return false;
    kind[0] = '\0';
    DownloadInfo& chests = DownloadInfo::GetZedUzozadInfo();
    char path[cLoadInfoPathSize];
    if (saved != nullptr && Sprite_Case::IsPlainChestName(saved) && Sprite_Case::ChestModulePath(saved, path, sizeof path)) {
        const MatchByModulePath match(path);
        if (chests.FindLoadInfo(match) != nullptr) {
            SafeStringCopy(kind, saved, size);
            return true;
        }
    }
    if (Sprite_Case::ChestModulePath(cPreferredChestKind, path, sizeof path)) {
        const MatchByModulePath match(path);
        if (chests.FindLoadInfo(match) != nullptr) {
            SafeStringCopy(kind, cPreferredChestKind, size);
            return true;
        }
    }
    if (chests.GetSize() == 0)
        return false;
    SafeStringCopy(kind, chests[0].itsName, size);
    return true;
}

void Oberon::InitToyChest()
{
    char saved[cChestNameSize];
    const bool haveSaved = g_DataFile.GetInstCString(cChestKindKey, saved, sizeof saved, true);
    char kind[cLoadInfoNameSize];
    g_Case = nullptr;
    if (!ChooseToyChestKind(haveSaved ? saved : nullptr, kind, sizeof kind)) {
        // No chest installed: the world runs without one.
        CDxSound::dsprintf("Oberon: no toy chest is installed; the world has none\n");
        return;
    }
    Sprite_Case::set_case_instance_type(kind);
    Sprite_Case::do_idle_case_processing();
}

void Oberon::InitOnceOnlySprites()
{
    auto* hart = new Sprite_Hart;
    g_Hart = hart;
    hart->InitHart(GetNewSessionID(1000));
    auto* left = new Sprite_Hand;
    g_HandL = left;
    left->InitHand(GetNewSessionID(1000));
    auto* right = new Sprite_Hand;
    g_HandR = right;
    right->InitHand(GetNewSessionID(1000));
    auto* cursor = new CursorSprite;
    g_CursorSprite = cursor;
    cursor->InitCursorSprite(GetNewSessionID(1000));
    auto* banner = new BannerSprite;
    g_BannerSprite = banner;
    banner->InitBannerSprite(GetNewSessionID(1000));
    auto* empty = new Sprite_Util;
    g_EmptySprite = empty;
    empty->InitUtil(GetNewSessionID(1000), "Empty");
}

void Oberon::InitStartArea(Area* playroom)
{
    char name[cStartAreaNameSize];
    SafeStringCopy(name, cStartAreaDefault, sizeof name);
    // A value that does not fit the buffer names no area.
    if (!g_DataFile.GetInstCString(cStartAreaKey, name, sizeof name, true))
        SafeStringCopy(name, cStartAreaDefault, sizeof name);
    Area* start = GetArea(name);
    // Only a room is a place to start in: a saved name of the off-screen
    // area or of a passing place (screen saver, full screen) would start the
    // game where the go-to menu is disabled, and be written back at the end.
    if (start == nullptr || dynamic_cast<Area_Limbo*>(start) != nullptr
        || dynamic_cast<Area_Transitory*>(start) != nullptr)
        start = playroom;
    m_Here = start;
    m_Move = start;
    if (start != nullptr)
        start->GoToArea();
}

// ---- the areas ----

Area* Oberon::GetArea(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (int32_t i = 0; i < m_AreaList.GetSize(); ++i) {
        Area* area = m_AreaList[i].Get();
        if (area != nullptr && std::strcmp(area->GetAreaName(), name) == 0)
            return area;
    }
    return nullptr;
}

Area& Oberon::AddArea(Area& area)
{
    for (int32_t i = 0; i < m_AreaList.GetSize(); ++i) {
        if (m_AreaList[i].Get() == &area)
            return area;
    }
    m_AreaList.Append(XTSmartPtr<Area*>(&area));
    return area;
}

Area& Oberon::RemArea(Area& area)
{
    for (int32_t i = 0; i < m_AreaList.GetSize(); ++i) {
        if (m_AreaList[i].Get() == &area) {
            m_AreaList.RemoveAt(i);
            break;
        }
    }
    return area;
}

Area* Oberon::NewArea(const char* path)
{
    XDownload* made = XDownload::DLLNew(eLoadType_Area, path, 0);
    Area* area = dynamic_cast<Area*>(made);
    if (area == nullptr) {
        // Nothing half made stays registered.
        delete made;
        RaiseEngineError(eErrFileNotFound, path != nullptr ? path : "");
    }
    return area;
}

Area* Oberon::NewBuiltInRoom(const char* path)
{
    try {
        return NewArea(path);
    } catch (ErrorType code) {
        // Looked for where the loader looks for it.
        char full[cMaxPath];
        CShlGlobals::MakeFullPath(path, full);
        plat::FileStatus status;
        if (!plat::StatPath(full, status))
            throw;
        CDxSound::dsprintf("Oberon - built-in room \"%s\" is damaged and left out (error %d)", path,
            static_cast<int>(code));
        XDownload::WarnSkippedModule(eErrDataCorruption, path);
        return nullptr;
    }
}

void Oberon::LoadArea()
{
    DownloadInfo& catalogue = DownloadInfo::GetAreaInfo();
    for (int32_t i = 0; i < catalogue.GetSize(); ++i) {
        const LoadInfo& record = catalogue[i];
        if (GetArea(record.itsName) != nullptr)
            continue;
        // One damaged add-on room is left out with a warning naming its
        // module, like any add-on that fails to load; the others still come.
        // The record is copied: the warning may run the shell's messages.
        const LoadInfo copy = record;
        try {
            XDownload::DLLNew(eLoadType_Area, copy.itsDLLName, copy.itsItemIndex);
        } catch (ErrorType code) {
            CDxSound::dsprintf("Oberon::LoadArea - room module \"%s\" left out (error %d)", copy.itsDLLName,
                static_cast<int>(code));
            XDownload::WarnSkippedModule(code, copy.itsDLLName);
        }
    }
}

Area& Oberon::GetHere() const
{
    // Callers ask HasHere first; the frame runs only with a current area.
    return *m_Here.Get();
}

bool Oberon::GetHere(const char* name) const
{
    Area* area = GetArea(name);
    return area != nullptr && area == m_Here.Get();
}

Area* Oberon::SetHere(Area& area)
{
    m_Move = &area;
    return &area;
}

Area* Oberon::SetHere(const char* name)
{
    m_Move = GetArea(name);
    return m_Move.Get();
}

bool Oberon::GetAreaIsNeeded(const char* name) const
{
    Area* area = GetArea(name);
    return area != nullptr && area->GetIsNeeded();
}

void Oberon::LoadBackground()
{
    if (HasHere() && m_Here->UsesBackground())
        m_Here->LoadBackground();
}

plat::BitmapHandle Oberon::LoadAreaIcon(const char* name) const
{
    Area* area = GetArea(name);
    if (area == nullptr)
        area = GetArea("Limbo");
    return area != nullptr ? area->LoadAreaIcon(name) : nullptr;
}

void Oberon::PickArea(XTPoint<int> point)
{
    if (g_ShlGlobals == nullptr)
        return;
    CShlGlobals& shl = *g_ShlGlobals;
    // The current place is greyed before the menu shows.
    WinMenu* menus = WinMenu::self();
    if (menus != nullptr)
        menus->SetGotoMenuEnableState();
    plat::Point screen{point.x, point.y};
    plat::ClientToScreenPoint(shl.m_hMainWindow, screen);
    shl.m_popupPoint = XPoint(screen.x, screen.y);
    plat::MenuHandle menu = menus != nullptr ? menus->GetMenu() : nullptr;
    // The go-to menu shows in the owner-drawn scrolling menu window.
    g_FuzloApp.DoNextFrame(ShellRequest(eShlRequest_PopupMenu, shl.m_popupPoint, menu, true));
}

// ---- the objects of the world ----

ZuraSprite& Oberon::AddZura(ZuraSprite& sprite)
{
    sprite.SetHasBeenAdded(true);
    if (Area* limbo = GetArea("Limbo"))
        MoveZuraToHost(sprite, *limbo, -1);
    for (int32_t i = 0; i < m_FastList.GetSize(); ++i) {
        if (m_FastList[i] == &sprite)
            return sprite;
    }
    m_FastList.Append(&sprite);
    m_SessionIDs.Add(sprite);
    // Objects are added once made whole, so they say truly what they are.
    if (sprite.GetIsChrz() || sprite.GetIsMice())
        m_Listeners.Append(&sprite);
    return sprite;
}

ZuraSprite& Oberon::RemZura(ZuraSprite& sprite)
{
    if (Host* host = sprite.GetInHost())
        host->RemZura(sprite);
    RemoveEvery(m_FastList, &sprite);
    RemoveEvery(m_SortList, &sprite);
    // By address: in its destructor the object no longer says what it was.
    RemoveEvery(m_Listeners, &sprite);
    m_SessionIDs.Remove(sprite);
    return sprite;
}

ZuraSprite& Oberon::MoveZuraToHost(ZuraSprite& sprite, Host& host, int slot)
{
    Host* old = sprite.GetInHost();
    // The stage draws a room's own objects only: one that leaves the room
    // hands back where it was last drawn, or its picture would stay there.
    const bool leavesRoom = old != nullptr && old != &host && sprite.GetInHostArea() != nullptr;
    if (old != nullptr)
        old->RemZura(sprite);
    if (leavesRoom)
        sprite.FixStage();
    host.AddZura(sprite, slot);
    SetZOrdinals();
    return sprite;
}

ZuraSprite& Oberon::MoveZuraToHere(ZuraSprite& sprite, int slot)
{
    if (!HasHere())
        return sprite;
    Area& here = GetHere();
    if (WarnToyLimit(sprite)) {
        // The toy still arrives below, carrying the mark: the sweep at the
        // end of the frame deletes it.
        sprite.SetShouldIBeDeleted(true);
    }
    return MoveZuraToHost(sprite, here, slot);
}

bool Oberon::WarnToyLimit(const ZuraSprite& sprite)
{
    if (!HasHere())
        return false;
    // Toys lying in the area and in its fully open containers count; marked
    // toys do not (no match accepts them).
    if (!sprite.GetIsVoda() || &sprite == g_Case.Get() || XApex::theirError == eErrTooManyToys)
        return false;
    const int voda = sprite.GetAdjValue(eAdjVoda);
    if (voda == cUnlimitedVodaA || voda == cUnlimitedVodaB ||
        GetHere().GetHostSize(VodaMatch(), cHostOpenOnly) < cToyLimit)
        return false;
    WarnErr::WarningMessage(eErrTooManyToys, cWarningCaptionId, cWarningPrologId);
    return true;
}

ZuraSprite& Oberon::MoveZuraToArea(ZuraSprite& sprite, const char* name, int slot)
{
    // Every caller names an existing area; an unknown name moves nothing.
    if (Area* area = GetArea(name))
        MoveZuraToHost(sprite, *area, slot);
    return sprite;
}

void Oberon::MoveCase()
{
    Sprite_Case* chest = g_Case.Get();
    if (!HasHere() || chest == nullptr)
        return;
    chest->AreaMoveCode();
    MoveZuraToHere(*chest, -1);
    chest->SetSize(chest->GetSize());
}

void Oberon::MoveBBar_X1()
{
    if (Sprite_BBar_X1* bar = g_BBar_X1.Get())
        MoveZuraToHere(*bar, -1);
}

bool Oberon::toy_instance_exists(const char* name)
{
    if (name == nullptr)
        return false;
    for (int32_t i = 0; i < m_FastList.GetSize(); ++i) {
        if (m_FastList[i] != nullptr && std::strcmp(m_FastList[i]->GetSName(), name) == 0)
            return true;
    }
    return false;
}

void Oberon::get_baby_list(zqvector<CharacterSprite*>& out)
{
    for (int32_t i = 0; i < m_FastList.GetSize(); ++i) {
        ZuraSprite* sprite = m_FastList[i];
        if (sprite != nullptr && sprite->GetIsBaby()) {
            if (auto* baby = dynamic_cast<CharacterSprite*>(sprite))
                out.Append(baby);
        }
    }
}

Host& Oberon::SeeHost(Host& host) const
{
    CDxSound::dsprintf("\n%sHost %s:", host.GetHostTabs(), host.GetHostName());
    const zqvector<ZuraSprite*>& contents = host.GetHostContents();
    for (int32_t i = 0; i < contents.GetSize(); ++i) {
        ZuraSprite* sprite = contents[i];
        if (sprite == nullptr)
            continue;
        CDxSound::dsprintf("%sHost %s contains %s", host.GetHostTabs(), host.GetHostName(), sprite->GetSName());
        if (sprite->GetHostContents().GetSize() > 0) {
            Host::IncHostNest();
            SeeHost(*sprite);
            Host::DecHostNest();
        }
    }
    CDxSound::dsprintf("%sHost %s complete!\n", host.GetHostTabs(), host.GetHostName());
    return host;
}
