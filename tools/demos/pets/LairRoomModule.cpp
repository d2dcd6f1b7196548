// The demo room module, made as the tests' fixture rooms are: a room module
// whose room is the starter playroom's picture and floor with two mouse
// holes in its skirting, allowing mice and cockroaches. The room makes its
// two lairs when its module sets it up; each lair's picture ("LairA" open,
// "LairB" covered) is a film strip of the module, drawn where the hole is in
// the room. On its floor it sets out what mice look for: a piece of cheese
// (food, small enough to carry), a jar (flavour 0) and an item of type 31,
// each drawn as a plain block. The module is built for the demos' program
// folders only: the program's room folder never holds it.

#include <algorithm>

#include "DemoModuleExports.h"
#include "Graphics/XDrawPort.h"
#include "Items/Sprite_Crum.h"
#include "Items/Sprite_Food.h"
#include "Objects/SessionID.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "World/Sprite_Lair.h"

namespace {

// The two holes' strips, resources of this module.
constexpr const char* cLairRoomStrips[] = {"\\Art\\Sprites\\Lair\\LairWest.flm", "\\Art\\Sprites\\Lair\\LairEast.flm"};

constexpr int LairRoomColour(int ramp, int shade)
{
    return cFirstRampIndex + cShadesPerRamp * ramp + shade;
}

// An object of the room drawn as a filled rectangle of one colour with a
// darker rim.
template <class Base>
class LairRoomBlock : public Base {
public:
    LairRoomBlock(int fill, int rim) : m_Fill(fill), m_Rim(rim) {}
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw) override
    {
        if (port == nullptr)
            return;
        const XRect at = spriteRect != nullptr ? *spriteRect : this->GetDrawRect();
        const XRect inner(at.left + 1, at.top + 1, at.right - 1, at.bottom - 1);
        FillClipped(at, clip, port, m_Rim);
        FillClipped(inner, clip, port, m_Fill);
    }
    void InitFillOnce() override {}

private:
    static void FillClipped(XRect r, const XRect* clip, XDrawPort* port, int colour)
    {
        if (clip != nullptr)
            r = XRect(std::max(r.left, clip->left), std::max(r.top, clip->top), std::min(r.right, clip->right),
                std::min(r.bottom, clip->bottom));
        if (r.left < r.right && r.top < r.bottom)
            port->XFillRect(r, colour);
    }

    int m_Fill;
    int m_Rim;
};

// What the room sets out on its floor.
enum class LairRoomKind { Cheese, Jar, Item31 };
struct LairRoomThing {
    LairRoomKind kind;
    const char* name;
    XRect rect;
    int fill;
    int rim;
};
constexpr LairRoomThing cLairRoomThings[] = {
    {LairRoomKind::Cheese, "Cheese", XRect(497, 502, 527, 520), LairRoomColour(6, 1), LairRoomColour(6, 6)},
    {LairRoomKind::Jar, "Jar", XRect(598, 462, 620, 492), LairRoomColour(12, 2), LairRoomColour(12, 7)},
    {LairRoomKind::Item31, "Thimble", XRect(868, 474, 884, 490), LairRoomColour(2, 3), LairRoomColour(2, 8)},
};
// The cheese is small enough for a mouse to carry home (size 10 or less).
constexpr int cLairRoomCheeseSize = 8;
constexpr int cLairRoomItemType = 31;

// A crumb of the cheese: small, edible, never saved.
class LairRoomCrumb : public Sprite_Crum {
public:
    LairRoomCrumb()
    {
        SetAdjValue(eAdjType, 6);
        SetAdjValue(eAdjEdible, 2);
        SetAdjValue(eAdjSize, 5);
    }
};

// The cheese: food (kind 27, edible) that gives crumbs.
class LairRoomCheese : public Sprite_Food {
public:
    LairRoomCheese()
    {
        SetAdjValue(eAdjVoda, cItemType);
        SetAdjValue(eAdjEdible, 2);
    }
    Sprite_Crum* NewNewCrum() override { return new LairRoomCrumb; }
};

// One of the things, made as the room's; none of them is a toy (kind 0), so
// pets pass them by.
ZuraSprite* MakeLairRoomThing(const LairRoomThing& thing)
{
    if (thing.kind == LairRoomKind::Cheese) {
        auto* cheese = new LairRoomBlock<LairRoomCheese>(thing.fill, thing.rim);
        cheese->InitZuraSprite(LoadInfo(GetNewSessionID(1000), thing.name), 0);
        cheese->SetAdjValue(eAdjSize, cLairRoomCheeseSize);
        return cheese;
    }
    auto* made = new LairRoomBlock<ZuraSprite>(thing.fill, thing.rim);
    made->InitZuraSprite(LoadInfo(GetNewSessionID(1000), thing.name), 0);
    if (thing.kind == LairRoomKind::Jar)
        made->SetAdjValue(eAdjFlavor, 0);
    else
        made->SetAdjValue(eAdjVoda, cLairRoomItemType);
    return made;
}

class LairRoom : public DownloadArea {
public:
    bool GetHasMice() const override { return true; }
    bool GetHasCockroaches() const override { return true; }

    void DoInitDownload(const LoadInfo& info, XLibraryList* list) override
    {
        DownloadArea::DoInitDownload(info, list);
        for (const char* strip : cLairRoomStrips) {
            auto* lair = new Sprite_Lair;
            // The room owns the lair once it is made; a strip that does not
            // load leaves no half-made lair behind.
            try {
                lair->InitLair(GetNewSessionID(1000), GetLibraryListForBanner(), strip, XRect());
            } catch (...) {
                delete lair;
                throw;
            }
            AddLair(lair);
            g_Oberon.MoveZuraToHost(*lair, *this, -1);
        }
        for (const LairRoomThing& thing : cLairRoomThings) {
            ZuraSprite* made = MakeLairRoomThing(thing);
            // Part of the room: made again with it, never saved.
            made->SetSaveable(false);
            made->SetPhysical(false);
            made->SetDrawRect(thing.rect);
            g_Oberon.AddZura(*made);
            g_Oberon.MoveZuraToHost(*made, *this, -1);
        }
    }
};

} // namespace

DEMO_MODULE_CATALOGUE_EXPORTS

DEMO_MODULE_EXPORT XDownload* GetSprite(const LoadInfo* info, XLibraryList* list)
{
    // Nothing made: the list stays with the caller.
    if (info->itsLoadType != eLoadType_Area)
        return nullptr;
    auto* room = new LairRoom;
    try {
        room->InitDownload(*info, list);
    } catch (...) {
        delete room;
        throw;
    }
    return room;
}
