#pragma once

// A small world for the object tests: the settings objects, a settings store
// and program folder in a sandbox, a world manager with a fully open room
// "Room" (current) and "Limbo", and test objects that the world owns and
// that count the passes they get.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Foundation/CDataFile.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Objects/Host.h"
#include "Objects/Match.h"
#include "Objects/ZuraSprite.h"
#include "Platform/Files/Module.h"
#include "World/Area.h"
#include "World/Area_Limbo.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "support/TestSandbox.h"

// An object that remembers the passes it was given, in order, in a log the
// test shares.
class TestZura : public ZuraSprite {
public:
    TestZura(std::string name, const XRect& rect, std::vector<std::string>* log = nullptr)
        : m_Name(std::move(name)), m_Log(log)
    {
        PlaceDrawRect(rect);
    }

    void RunClicks() override
    {
        Note("click");
        ZuraSprite::RunClicks();
    }
    void RunAlways() override
    {
        Note("always");
        ZuraSprite::RunAlways();
    }
    void RunUpdate() override
    {
        Note("update");
        ZuraSprite::RunUpdate();
    }
    void FixRects(bool all) override { m_FixRects += all ? 1 : 0; }
    // Places the rectangle without the steps of SetDrawRect (no clipping).
    void PlaceRect(const XRect& rect) { PlaceDrawRect(rect); }

    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}

    const std::string m_Name;
    int m_FixRects = 0;

private:
    void Note(const char* pass)
    {
        if (m_Log != nullptr)
            m_Log->push_back(m_Name + " " + pass);
    }

    std::vector<std::string>* m_Log;
};

// Answers what a test sets.
class KindZura : public TestZura {
public:
    using TestZura::TestZura;
    bool GetIsChrz() const override { return m_Chrz; }
    bool GetIsBaby() const override { return m_Baby; }
    bool GetIsFuzlo() const override { return m_Fuzlo; }
    bool IsBasketLike() const override { return m_Basket; }
    bool m_Chrz = false;
    bool m_Baby = false;
    bool m_Fuzlo = false;
    bool m_Basket = false;
};

class ObjectsTest : public ::testing::Test {
protected:
    ObjectsTest() : m_Sandbox("objects") {}

    void SetUp() override
    {
        NewGlobals(plat::ProgramModule());
        SafeStringCopy(g_ShlGlobals->m_programFolder, m_Sandbox.Program().string().c_str(),
            sizeof g_ShlGlobals->m_programFolder);
        g_ShlGlobals->SetShlRect(XRect(0, 0, 640, 480));
        BuildWorld();
    }

    // The world manager with "Room" (current) and "Limbo".
    void BuildWorld()
    {
        g_Oberon.KillOberon();
        m_Room = NewRoom();

        m_Room->SetAreaName("Room");
        m_Room->RealInitArea();
        // The objects' room is the window: its playable rectangle reaches
        // no further (a room's own reaches past the window's edges).
        m_Room->SetWorldBoundary(g_ShlGlobals->GetShlRect());
        m_Limbo = new Area_Limbo;
        m_Limbo->InitArea();
        g_Oberon.SetHere(*m_Room);
        g_Oberon.RunTransitions();

    }

    // The room the tests play in.
    virtual Area* NewRoom() { return new DownloadArea; }

    void TearDown() override
    {
        g_Oberon.KillOberon();
        DeleteGlobals();
    }

    // A new object of the world, moved into the host (none: in no host).
    template <class T = TestZura>
    T* Make(const char* name, const XRect& rect, Host* host)
    {
        T* zura = new T(name, rect, &m_Log);
        g_Oberon.AddZura(*zura);
        if (host != nullptr)
            g_Oberon.MoveZuraToHost(*zura, *host, -1);
        return zura;
    }

    // A container object: an initialised host of the given mode.
    TestZura* MakeHost(const char* name, const XRect& rect, Host* host, EOpen open, bool deep = false,
        int slots = 0)
    {
        TestZura* zura = Make(name, rect, host);
        zura->InitHost(open, deep, slots);
        return zura;
    }

    // Objects made at random in the room and in hosts made on the way (each
    // host of a random open mode), some marked for deletion, some taken out
    // again: the room and the hosts.
    std::vector<Host*> RandomNesting(std::mt19937& random, int count)
    {
        const EOpen opens[] = {eOpen_Closed, eOpen_Front, eOpen_Clicks, eOpen_Full};
        std::vector<Host*> hosts{m_Room};
        for (int i = 0; i < count; ++i) {
            Host* into = hosts[random() % hosts.size()];
            const int kind = static_cast<int>(random() % 4);
            TestZura* zura = kind == 0 ? MakeHost("h", XRect(0, 0, 5, 5), into, opens[random() % 4])
                                       : Make("z", XRect(0, 0, 5, 5), into);
            if (kind == 0)
                hosts.push_back(zura);
            else if (kind == 1)
                zura->XSprite::SetShouldIBeDeleted(true);
            else if (kind == 2 && random() % 2 == 0)
                into->RemZura(*zura);
        }
        return hosts;
    }

    static std::vector<ZuraSprite*> List(const Host& host, int flags, const Match& match = Match())
    {
        zqvector<ZuraSprite*> out;
        host.GetHostList(out, match, flags);
        return std::vector<ZuraSprite*>(out.GetData(), out.GetData() + out.GetSize());
    }

    static std::vector<ZuraSprite*> Contents(const Host& host)
    {
        const zqvector<ZuraSprite*>& c = host.GetHostContents();
        return std::vector<ZuraSprite*>(c.GetData(), c.GetData() + c.GetSize());
    }

    TestSandbox m_Sandbox;
    Area* m_Room = nullptr;
    Area* m_Limbo = nullptr;
    std::vector<std::string> m_Log;
};
