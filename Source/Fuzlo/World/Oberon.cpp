#include "World/Oberon.h"

#include <cstring>

#include "Characters/CharacterSprite.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/WarnErr.h"
#include "Foundation/XApex.h"
#include "Foundation/XDownload.h"
#include "Items/Sprite_Case.h"
#include "Objects/CursorSprite.h"
#include "Objects/Host.h"
#include "Objects/Match.h"
#include "Objects/ZuraSprite.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Shell/FuzloApp.h"
#include "Shell/WinMenu.h"
#include "Sound/CDxSound.h"
#include "Sound/DirectMusicEngine.h"
#include "World/Area.h"
#include "World/Sprite_BBar_X1.h"

// Defined before g_Oberon so that they are constructed first: the world
// manager's constructor clears them.
XTSmartPtr<Sprite_BBar_X1*> g_BBar_X1;
const uint8_t* g_RecordColorTable = nullptr;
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
    m_Here = nullptr;
    m_Move = nullptr;
    m_Last = nullptr;
}

void Oberon::KillOberon()
{
    // The current area gives back what it took over (a window of its own,
    // the pointer) before the areas go.
    Area* current = m_Here.Get();
    m_Move = nullptr;
    if (current != nullptr)
        current->ExitArea();
    m_Here = nullptr;
    m_Last = nullptr;
    // At program end the rooms go first: each saves what it holds and then
    // deletes it, containers saving their own contents in turn, so the next
    // start finds the world as it was left.
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_shuttingDown)
        DeleteAreas();
    // Otherwise the world's objects go before the rooms that hold them; each
    // takes itself out of its host and out of the list as it goes.
    while (m_FastList.GetSize() > 0) {
        const int32_t last = m_FastList.GetSize() - 1;
        ZuraSprite* zura = m_FastList[last];
        m_FastList.RemoveAt(last);

        delete zura;
    }
    g_EmptySprite = nullptr;
    m_SortList.RemoveAll();
    DeleteAreas();
    m_FastList.Compact();
}

void Oberon::DeleteAreas()
{
    while (m_AreaList.GetSize() > 0) {
        const int32_t last = m_AreaList.GetSize() - 1;
        Area* area = m_AreaList[last].Get();
        m_AreaList.RemoveAt(last);
        delete area;
    }
    m_AreaList.Compact();
}

void Oberon::InitOberon()
{
    if (g_CursorSprite != nullptr)
        return;
    auto* cursor = new CursorSprite;
    g_CursorSprite = cursor;
    cursor->InitCursorSprite(GetNewSessionID(1000));
    // The sprite of no behaviour that events needing one are given: in the
    // world, untouchable.
    if (g_EmptySprite == nullptr) {
        auto* empty = new ZuraSprite;
        empty->SetGrabable(false);
        empty->SetPhysical(false);
        empty->SetSaveable(false);
        g_EmptySprite = &AddZura(*empty);
    }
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

void Oberon::LoadArea()
{
    DownloadInfo& catalogue = DownloadInfo::GetAreaInfo();
    for (int32_t i = 0; i < catalogue.GetSize(); ++i) {
        const LoadInfo& record = catalogue[i];
        if (GetArea(record.itsName) == nullptr)
            XDownload::DLLNew(eLoadType_Area, record.itsDLLName, record.itsItemIndex);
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
    plat::Point screen{point.x, point.y};
    plat::ClientToScreenPoint(shl.m_hMainWindow, screen);
    shl.m_popupPoint = XPoint(screen.x, screen.y);
    plat::MenuHandle menu = WinMenu::s_Self != nullptr ? WinMenu::s_Self->GetGoToMenu() : nullptr;
    g_FuzloApp.DoNextFrame(ShellRequest(eShlRequest_PopupMenu, shl.m_popupPoint, menu, false));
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
    return sprite;
}

ZuraSprite& Oberon::RemZura(ZuraSprite& sprite)
{
    if (Host* host = sprite.GetInHost())
        host->RemZura(sprite);
    RemoveEvery(m_FastList, &sprite);
    RemoveEvery(m_SortList, &sprite);
    return sprite;
}

ZuraSprite& Oberon::MoveZuraToHost(ZuraSprite& sprite, Host& host, int slot)
{
    if (Host* old = sprite.GetInHost())
        old->RemZura(sprite);
    host.AddZura(sprite, slot);
    SetZOrdinals();
    return sprite;
}

ZuraSprite& Oberon::MoveZuraToHere(ZuraSprite& sprite, int slot)
{
    if (!HasHere())
        return sprite;
    Area& here = GetHere();
    // Toys lying in the area and in its fully open containers count; marked
    // toys do not (no match accepts them).
    if (sprite.GetIsVoda() && &sprite != g_Case.Get() && XApex::theirError != eErrTooManyToys) {
        const int voda = sprite.GetAdjValue(eAdjVoda);
        if (voda != cUnlimitedVodaA && voda != cUnlimitedVodaB &&
            here.GetHostSize(VodaMatch(), cHostOpenOnly) >= cToyLimit) {
            WarnErr::WarningMessage(eErrTooManyToys, cWarningCaptionId, cWarningPrologId);
            // The toy still arrives below, carrying the mark: the sweep at
            // the end of the frame deletes it.
            sprite.SetShouldIBeDeleted(true);
        }
    }
    return MoveZuraToHost(sprite, here, slot);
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
