// The world manager's frame: the area change between frames, the current
// area's passes, drawing and reflections, the deletion sweep, the repair of
// a stale grab, and its share of the main window's messages and of the
// characters' events.

#include "Characters/CharacterSprite.h"
#include "Characters/MouseSprite.h"
#include "Characters/PetSprite.h"
#include "Foundation/CShlGlobals.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "World/Sprite_Case.h"
#include "Objects/Match.h"
#include "Objects/ZuraSprite.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/Sprite_Adpt.h"

std::deque<PushedEvent>& PushedEventLog()
{
    static std::deque<PushedEvent> log;
    return log;
}

void PushEventToAllChrz(EventName event, ZuraSprite* about, ZuraSprite* other, ZuraSprite* except)
{
    std::deque<PushedEvent>& log = PushedEventLog();
    if (log.size() >= cPushedEventLogSize)
        log.pop_front();
    log.push_back(PushedEvent{event, about, other, except});
    // The lists are screened first: a listener may add or remove objects.
    if (event == eEvent_Destroyed) {
        zqvector<ZuraSprite*> mice;
        MiceMatch().ScreenList(g_Oberon.GetEventListeners(), mice, false);
        for (int32_t i = 0; i < mice.GetSize(); ++i) {
            if (mice[i] == except)
                continue;
            if (auto* mouse = dynamic_cast<MouseSprite*>(mice[i]))
                mouse->HandleSpriteDestroyed(about);
        }
    }
    zqvector<ZuraSprite*> characters;
    ChrzMatch().ScreenList(g_Oberon.GetEventListeners(), characters, false);
    for (int32_t i = 0; i < characters.GetSize(); ++i) {
        if (characters[i] == except)
            continue;
        if (auto* character = dynamic_cast<CharacterSprite*>(characters[i]))
            character->PushEvent(event, about, other);
    }
}

bool Oberon::RunTransitions()
{
    Area* requested = m_Move.Get();
    Area* current = m_Here.Get();
    if (requested == nullptr || requested == current)
        return g_ShlGlobals != nullptr && g_ShlGlobals->m_minimized;
    if (current != nullptr)
        current->ExitArea();
    FixShouldIBeDeleted();
    m_Last = current;
    m_Here = requested;
    // m_Move stays on the new current area: nothing is pending afterwards.
    requested->GoToArea();
    FixShouldIBeDeleted();
    return true;
}

void Oberon::Run()
{
    Sprite_Case::do_idle_case_processing();
    SetZOrdinals();
    if (!HasHere())
        return;
    // The current area is read afresh for each step: the house map may
    // switch rooms from inside the click pass, and the rest of the frame
    // then belongs to the new room.
    GetHere().RunClicks();
    GetHere().RunAlways();
    GetHere().RunUpdate();
    GetHere().FixZOrder(false);
    // The draw list: the area's direct contents in host order, without the
    // marked ones.
    m_SortList.RemoveAll();
    GetHere().GetHostList(m_SortList, Match(), 0);
    if (g_Stage != nullptr)
        g_Stage->DrawSprites(m_SortList);
    // Reflecting objects take what the screen shows under them now, for the
    // next frame.
    XDrawPort* screen = XDrawPort::theirScreenDrawPort;
    for (int32_t i = 0; i < m_SortList.GetSize() && screen != nullptr; ++i) {
        ZuraSprite* sprite = m_SortList[i];
        if (sprite == nullptr || sprite->GetAdjValue(eAdjReflective) != 100)
            continue;
        XDrawPort* port = nullptr;
        XRect rect;
        sprite->GetReflectInfo(port, rect);
        if (port == nullptr)
            continue;
        const XRect to(0, 0, rect.right - rect.left, rect.bottom - rect.top);
        screen->XCopyBits(port, &rect, &to, eBrushType_Copy);
        sprite->SetDirty(true);
    }
    // The user's stop lasts one frame.
    if (ZuraSprite::GetUserStop() != nullptr)
        ZuraSprite::SetUserStop(nullptr);
    FixShouldIBeDeleted();
    FixUglyZuraUserGrab();
}

void Oberon::SetZOrdinals()
{
    if (!HasHere())
        return;
    zqvector<ZuraSprite*> all;
    GetHere().GetHostList(all, Match(), cHostRecurse);
    for (int32_t i = 0; i < all.GetSize(); ++i)
        all[i]->SetZOrdinal(i);
}

void Oberon::FixShouldIBeDeleted()
{
    // Smart pointers: an object deleted through an earlier entry (a
    // dependent taken with its pet, or one a destructor took along) reads
    // null and is skipped.
    zqvector<XTSmartPtr<ZuraSprite*>> doomed;
    for (int32_t i = 0; i < m_FastList.GetSize(); ++i) {
        ZuraSprite* sprite = m_FastList[i];
        if (sprite == nullptr || !sprite->GetShouldIBeDeleted())
            continue;
        if (sprite->GetIsFuzlo()) {
            auto* pet = dynamic_cast<PetSprite*>(sprite);
            if (pet != nullptr && pet->HasDependent()) {
                for (int32_t j = 0; j < m_FastList.GetSize(); ++j) {
                    ZuraSprite* dependent = m_FastList[j];
                    if (dependent != nullptr && dependent->GetSessionID() == pet->GetDependentID()) {
                        if (!dependent->GetShouldIBeDeleted())
                            doomed.Append(XTSmartPtr<ZuraSprite*>(dependent));
                        break;
                    }
                }
            }
        }
        doomed.Append(XTSmartPtr<ZuraSprite*>(sprite));
    }
    for (int32_t i = 0; i < doomed.GetSize(); ++i) {
        if (ZuraSprite* sprite = doomed[i].Get()) {
            // Its last drawing is handed back for the stage to repaint.
            sprite->FixStage();
            delete sprite;
        }
    }
}

void Oberon::FixUglyZuraUserGrab()
{
    ZuraSprite* held = ZuraSprite::GetUserGrab();
    if (held == nullptr || g_ShlGlobals == nullptr)
        return;
    if (g_ShlGlobals->m_leftButtonHistory[0] || g_ShlGlobals->m_rightButtonHistory[0])
        return;
    held->SetGrabbing(nullptr, nullptr);
    ZuraSprite::SetUserGrab(nullptr);
}

void Oberon::FixSpritesOffscreen()
{
    if (!HasHere())
        return;
    zqvector<ZuraSprite*> sprites;
    GetHere().GetHostList(sprites, Match(), 0);
    for (int32_t i = 0; i < sprites.GetSize(); ++i) {
        if (sprites[i] != nullptr)
            sprites[i]->ClipToPlaypen();
    }
}

int Oberon::HandleWindozMessage(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                intptr_t& result)
{
    if (message == plat::msg::GetMinMaxInfo) {
        CDxSound::dsprintf("Handling WM_GETMINMAXINFO in Oberon");
        auto* info = reinterpret_cast<plat::MinMaxInfo*>(lParam);
        if (g_ShlGlobals != nullptr)
            g_ShlGlobals->SetWorkspaceRect();
        if (info != nullptr) {
            if (info->maxPosition.x < 0)
                info->maxPosition.x = 0;
            if (info->maxPosition.y < 0)
                info->maxPosition.y = 0;
            if (HasHere()) {
                Area& here = GetHere();
                int32_t width = info->minTrackSize.x;
                int32_t height = info->minTrackSize.y;
                here.GetMinWindowSize(width, height);
                info->minTrackSize = plat::Point{width, height};
                width = info->maxTrackSize.x;
                height = info->maxTrackSize.y;
                here.GetMaxWindowSize(width, height);
                info->maxTrackSize = plat::Point{width, height};
                info->maxSize = info->maxTrackSize;
                here.AdjustMaximizedOrigin(info->maxPosition.x, info->maxPosition.y, width, height);
            }
        }
        return 1;
    }
    if (message == plat::msg::Command) {
        const uint32_t command = static_cast<uint32_t>(wParam & 0xFFFFu);
        if (command >= cFirstConsumedCommand && command <= cLastConsumedCommand) {
            // The adoption centre's breed popup: the choice fills its tag.
            if (g_Adpt != nullptr && g_Adpt->GetCurrentTag() >= 0)
                g_Adpt->LoadFuzlo(static_cast<int>(command), true, true);
            return 1;
        }
    }
    if (!HasHere())
        return 0;
    for (int32_t i = 0; i < m_AreaList.GetSize(); ++i) {
        Area* area = m_AreaList[i].Get();
        if (area != nullptr && area->HandleWindozMessage(window, message, wParam, lParam, result) != 0)
            return 1;
    }
    return 0;
}
