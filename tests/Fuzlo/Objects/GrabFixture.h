#pragma once
// A world with the cursor sprite and a mouse that tests drive frame by frame
// through the shell's mouse history, and objects that record their foley
// calls, right clicks, bounces and what they take in.

#include <utility>
#include <vector>

#include "ObjectsFixture.h"
#include "support/FixtureWorld.h"
#include "Objects/CursorSprite.h"

class PlayZura : public TestZura {
public:
    using TestZura::TestZura;

    void PlayFoleySound(EFoleySound kind, EFlavor) override { m_Foley.push_back(kind); }
    void RunClicksClicked() override { ++m_RightClicks; }
    void FixBounce() override { ++m_Bounces; }
    EDrop GetDropTest(const ZuraSprite& dropped) const override
    {
        ++m_DropTestsAsked;
        return m_DropAnswer < 0 ? ZuraSprite::GetDropTest(dropped) : m_DropAnswer;
    }
    void on_move_into_zura_sprite(ZuraSprite& into) override { m_MovedInto = &into; }
    bool GetRooted() const override { return m_Rooted; }
    // With m_OwnDepthOrder the same order as the base's, answered without
    // calling it (room physics then cannot take the order from its index).
    using ZuraSprite::GetIsBefore;
    bool GetIsBefore(const ZuraSprite& other) const override
    {
        return m_OwnDepthOrder ? other.GetZOrdinal() < GetZOrdinal() : ZuraSprite::GetIsBefore(other);
    }

    std::vector<EFoleySound> m_Foley;
    int m_RightClicks = 0;
    int m_Bounces = 0;
    bool m_OwnDepthOrder = false;
    mutable int m_DropTestsAsked = 0;
    // -1: the base class's answer.
    EDrop m_DropAnswer = -1;
    ZuraSprite* m_MovedInto = nullptr;
    bool m_Rooted = false;
};

class GrabTest : public ObjectsTest {
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        testsupport::MakeHandAndEmptySprite();
        g_ShlGlobals->m_wantBannerHelp = false;
        PushedEventLog().clear();
        ZuraSprite::SetUserGrab(nullptr);
        ZuraSprite::SetUserStop(nullptr);
    }

    // One frame: the mouse state enters the history as entry 0, the cursor
    // stands at the mouse, and the world runs its frame.
    void Frame(XPoint mouse, bool left, bool right = false)
    {
        CShlGlobals& shl = *g_ShlGlobals;
        shl.ShiftMouseHistory();
        shl.m_mouseHistory[0] = mouse;
        shl.m_leftButtonHistory[0] = left;
        shl.m_rightButtonHistory[0] = right;
        static_cast<CursorSprite*>(g_CursorSprite)->SetDrawPointForSpriteOnly(mouse);
        ++shl.m_frameTick;
        g_Oberon.Run();
    }

    // Mouse held still for a frame with the button up, so that the next
    // press is a new one.
    void Rest(XPoint mouse) { Frame(mouse, false); }

    std::vector<std::pair<EventName, ZuraSprite*>> Events(ZuraSprite* object) const
    {
        std::vector<std::pair<EventName, ZuraSprite*>> out;
        for (const PushedEvent& e : PushedEventLog()) {
            if (e.object == object)
                out.emplace_back(e.event, e.other);
        }
        return out;
    }

    PlayZura* MakePlay(const char* name, const XRect& rect, Host* host)
    {
        PlayZura* z = Make<PlayZura>(name, rect, host);
        z->SetPhysical(false);
        return z;
    }
};
