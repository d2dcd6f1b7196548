#include "World/Oberon.h"

#include <cstring>

#include "Characters/CharacterSprite.h"
#include "Foundation/CShlGlobals.h"
#include "Objects/Host.h"
#include "Objects/CursorSprite.h"
#include "Objects/Match.h"
#include "Objects/ZuraSprite.h"
#include "World/Area.h"

Oberon* g_Oberon = nullptr;
ZuraSprite* g_EmptySprite = nullptr;

std::deque<PushedEvent>& PushedEventLog()
{
    static std::deque<PushedEvent> log;
    return log;
}

void PushEventToAllChrz(EventName event, ZuraSprite* object, ZuraSprite* other, ZuraSprite* excluded)
{
    std::deque<PushedEvent>& log = PushedEventLog();
    if (log.size() >= cPushedEventLogSize)
        log.pop_front();
    log.push_back(PushedEvent{event, object, other, excluded});
    if (g_Oberon == nullptr)
        return;
    // The list is copied: a character may add or remove objects.
    zqvector<ZuraSprite*> characters;
    ChrzMatch().ScreenList(g_Oberon->GetAllSprites(), characters, false);
    for (int32_t i = 0; i < characters.GetSize(); ++i) {
        if (characters[i] == excluded)
            continue;
        if (auto* character = dynamic_cast<CharacterSprite*>(characters[i]))
            character->PushEvent(event, object, other);
    }
}

Oberon::Oberon() = default;

Oberon::~Oberon()
{
    // The current area gives back what it took over (a window of its own,
    // the pointer) before the areas go.
    Area* current = m_CurrentArea.Get();
    m_RequestedArea = nullptr;
    if (current != nullptr)
        current->RealExitArea();
    m_CurrentArea = nullptr;
    m_LastArea = nullptr;
    // At program end the rooms go first: each saves what it holds and then
    // deletes it, containers saving their own contents in turn, so the next
    // start finds the world as it was left.
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_shuttingDown) {
        for (int32_t i = m_Areas.GetSize() - 1; i >= 0; --i)
            delete m_Areas[i];
        m_Areas.RemoveAll();
    }
    // Otherwise the world's objects go before the rooms that hold them; each
    // takes itself out of its host and out of the list as it goes.
    while (m_AllSprites.GetSize() > 0) {
        const int32_t last = m_AllSprites.GetSize() - 1;
        ZuraSprite* zura = m_AllSprites[last];
        m_AllSprites.RemoveAt(last);
        delete zura;
    }
    g_EmptySprite = nullptr;
    for (int32_t i = m_Areas.GetSize() - 1; i >= 0; --i)
        delete m_Areas[i];
    m_Areas.RemoveAll();
}

void Oberon::InitOberon()
{
    if (g_CursorSprite != nullptr)
        return;
    auto* cursor = new CursorSprite;
    g_CursorSprite = cursor;
    cursor->InitCursorSprite(GetNewSessionID(1000));
    // The sprite of no behaviour that events needing one are given: in the
    // world, in no host, untouchable.
    if (g_EmptySprite == nullptr) {
        auto* empty = new ZuraSprite;
        empty->SetGrabable(false);
        empty->SetPhysical(false);
        empty->SetSaveable(false);
        g_EmptySprite = &AddZura(*empty);
    }
}

void Oberon::AddArea(Area* area)
{
    if (area != nullptr)
        m_Areas.Append(area);
}

Area* Oberon::GetArea(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (int32_t i = 0; i < m_Areas.GetSize(); ++i) {
        if (std::strcmp(m_Areas[i]->GetAreaName(), name) == 0)
            return m_Areas[i];
    }
    return nullptr;
}

void Oberon::SetRequestedArea(Area* area)
{
    m_RequestedArea = area;
}

bool Oberon::RunTransitions()
{
    Area* requested = m_RequestedArea.Get();
    Area* current = m_CurrentArea.Get();
    if (requested == nullptr || requested == current)
        return g_ShlGlobals != nullptr && g_ShlGlobals->m_minimized;
    if (current != nullptr)
        current->RealExitArea();
    m_LastArea = current;
    m_CurrentArea = requested;
    // The request stays aimed at the new current area: nothing is pending.
    requested->RealGoToArea();
    return true;
}

int Oberon::HandleWindozMessage(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                intptr_t& result)
{
    if (m_CurrentArea.Get() == nullptr)
        return 0;
    for (int32_t i = 0; i < m_Areas.GetSize(); ++i) {
        if (m_Areas[i]->HandleWindozMessage(window, message, wParam, lParam, result) != 0)
            return 1;
    }
    return 0;
}

void Oberon::FixSpritesOffscreen()
{
    Area* current = m_CurrentArea.Get();
    if (current == nullptr || g_ShlGlobals == nullptr)
        return;
    const XRect& shell = g_ShlGlobals->m_shlRect;
    zqvector<ZuraSprite*> sprites;
    current->GetHostList(sprites, Match(), 0);
    for (int32_t i = 0; i < sprites.GetSize(); ++i) {
        ZuraSprite* sprite = sprites[i];
        if (sprite == nullptr)
            continue;
        // The sprite keeps its size and is moved the least distance that
        // brings it inside; one larger than the shell keeps its top left
        // corner in view.
        XRect r = sprite->GetDrawRect();
        int32_t dx = 0;
        int32_t dy = 0;
        if (r.right > shell.right)
            dx = shell.right - r.right;
        if (r.left + dx < shell.left)
            dx = shell.left - r.left;
        if (r.bottom > shell.bottom)
            dy = shell.bottom - r.bottom;
        if (r.top + dy < shell.top)
            dy = shell.top - r.top;
        if (dx == 0 && dy == 0)
            continue;
        r.Offset(XPoint(dx, dy));
        sprite->SetDrawRect(r);
    }
}

ZuraSprite& Oberon::AddZura(ZuraSprite& zura)
{
    bool listed = false;
    for (int32_t i = 0; i < m_AllSprites.GetSize() && !listed; ++i)
        listed = m_AllSprites[i] == &zura;
    if (!listed)
        m_AllSprites.Append(&zura);
    zura.SetHasBeenAdded(true);
    return zura;
}

void Oberon::RemZura(ZuraSprite& zura)
{
    if (Host* host = zura.GetInHost())
        host->RemZura(zura);
    for (int32_t i = 0; i < m_AllSprites.GetSize(); ++i) {
        if (m_AllSprites[i] == &zura) {
            m_AllSprites.RemoveAt(i);
            break;
        }
    }
}

ZuraSprite& Oberon::MoveZuraToHost(ZuraSprite& zura, Host* host, int position)
{
    if (Host* old = zura.GetInHost())
        old->RemZura(zura);
    if (host != nullptr)
        host->AddZura(zura, position);
    RenumberZOrdinals();
    return zura;
}

ZuraSprite& Oberon::MoveZuraToHere(ZuraSprite& zura, int position)
{
    return MoveZuraToHost(zura, m_CurrentArea.Get(), position);
}

void Oberon::RenumberZOrdinals()
{
    Area* here = m_CurrentArea.Get();
    if (here == nullptr)
        return;
    zqvector<ZuraSprite*> all;
    here->GetHostList(all, Match(), cHostRecurse);
    for (int32_t i = 0; i < all.GetSize(); ++i)
        all[i]->SetZOrdinal(i);
}

void Oberon::Run()
{
    if (Area* here = m_CurrentArea.Get()) {
        here->RunClicks();
        here->RunAlways();
        here->RunUpdate();
        here->FixZOrder(false);
    }
    ZuraSprite::SetUserStop(nullptr);
    // A grab whose release the object never saw (it left the room or its
    // host closed) ends once both buttons are up.
    ZuraSprite* held = ZuraSprite::GetUserGrab();
    if (held != nullptr && g_ShlGlobals != nullptr && !g_ShlGlobals->m_leftButtonHistory[0] &&
        !g_ShlGlobals->m_rightButtonHistory[0]) {
        if (g_CursorSprite != nullptr && held->GetGrabbing() == g_CursorSprite)
            held->SetGrabbing(nullptr, nullptr);
        ZuraSprite::SetUserGrab(nullptr);
    }
}

void Oberon::DeleteMarkedSprites()
{
    for (int32_t i = m_AllSprites.GetSize() - 1; i >= 0; --i) {
        if (i >= m_AllSprites.GetSize())
            continue;
        ZuraSprite* zura = m_AllSprites[i];
        if (zura != nullptr && zura->GetShouldIBeDeleted()) {
            // Its last drawing is handed back for the stage to repaint.
            zura->FixStage();
            delete zura;
        }
    }
}
