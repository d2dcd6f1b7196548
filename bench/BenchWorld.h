#pragma once
// A headless world for the benchmarks: "Limbo" and two rooms, the first
// current, filled with objects that move a few pixels and ask for a re-sort
// every update; some lie inside fully open containers. The world is ended
// with the object.

#include <vector>

#include "Foundation/CShlGlobals.h"
#include "Objects/ZuraSprite.h"
#include "Platform/Files/Module.h"
#include "World/Area_Limbo.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"

namespace benchworld {

// Moves a step along a small loop each update, asking for a re-sort.
class WalkingObject : public ZuraSprite {
public:
    explicit WalkingObject(int index) : m_Index(index)
    {
        const int x = 20 + (index * 97) % 700;
        const int y = 20 + (index * 53) % 500;
        SetDrawRect(XRect(x, y, x + 40, y + 30 + index % 20));
    }

    void RunUpdate() override
    {
        ZuraSprite::RunUpdate();
        ++m_Step;
        XRect r = GetDrawRect();
        r.Offset(XPoint((m_Step + m_Index) % 8 < 4 ? 3 : -3, (m_Step + 2 * m_Index) % 6 < 3 ? 2 : -2));
        SetDrawRect(r);
        SetZNow(true);
    }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    void InitFillOnce() override {}

private:
    int m_Index;
    int m_Step = 0;
};

class WorldRoom : public DownloadArea {
public:
    explicit WorldRoom(const char* name)
    {
        SetAreaName(name);
        RealInitArea();
    }
    void InitFillOnce() override {}
    void load_contained_sprites() override {}
};

class BenchWorld {
public:
    // roomObjects lie in the room, the first `containers` of them fully open
    // hosts that share `nested` more objects.
    BenchWorld(int roomObjects, int containers, int nested)
    {
        if (g_ShlGlobals == nullptr) {
            NewGlobals(plat::ProgramModule());
            m_OwnGlobals = true;
        }
        g_ShlGlobals->SetShlRect(XRect(0, 0, 800, 600));
        (new Area_Limbo)->InitArea();
        m_Rooms[0] = new WorldRoom("Bench Room");
        m_Rooms[1] = new WorldRoom("Other Room");
        g_Oberon.SetHere(*m_Rooms[0]);
        g_Oberon.RunTransitions();
        std::vector<ZuraSprite*> hosts;
        for (int i = 0; i < roomObjects; ++i) {
            auto* object = new WalkingObject(i);
            g_Oberon.AddZura(*object);
            g_Oberon.MoveZuraToHere(*object, -1);
            if (i < containers) {
                object->InitHost(eOpen_Full, false, 0);
                hosts.push_back(object);
            }
        }
        for (int i = 0; i < nested && !hosts.empty(); ++i) {
            auto* object = new WalkingObject(roomObjects + i);
            g_Oberon.AddZura(*object);
            g_Oberon.MoveZuraToHost(*object, *hosts[i % hosts.size()], -1);
        }
    }
    ~BenchWorld()
    {
        // As at program end: the hosts touch no settings.
        const bool ending = g_ShlGlobals->m_shuttingDown;
        g_ShlGlobals->m_shuttingDown = true;
        g_Oberon.KillOberon();
        g_ShlGlobals->m_shuttingDown = ending;
        if (m_OwnGlobals)
            DeleteGlobals();
    }
    BenchWorld(const BenchWorld&) = delete;
    BenchWorld& operator=(const BenchWorld&) = delete;

    WorldRoom* m_Rooms[2] = {};

private:
    bool m_OwnGlobals = false;
};

} // namespace benchworld
