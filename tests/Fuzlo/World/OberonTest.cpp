// The world manager: the area list and the requests between areas, adding
// and moving objects, and the limit on toys in an area.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Foundation/XApex.h"
#include "Items/Zeduzozad_Frog.h"
#include "World/Sprite_Case.h"
#include "Objects/Match.h"
#include "Sound/CDxSound.h"
#include "WorldFixture.h"
#include "WorldLog.h"

namespace {

using OberonTest = WorldFixture;

int Entries(const ZuraSprite& sprite)
{
    int n = 0;
    for (int32_t i = 0; i < g_Oberon.GetFastList().GetSize(); ++i)
        n += g_Oberon.GetFastList()[i] == &sprite ? 1 : 0;
    return n;
}

TEST_F(OberonTest, AddingTwiceLeavesOneEntryAndTheSpriteInLimbo)
{
    Area* limbo = g_Oberon.GetArea("Limbo");
    auto* sprite = new LogZura("s", nullptr);
    g_Oberon.AddZura(*sprite);
    EXPECT_TRUE(sprite->GetHasBeenAdded());
    EXPECT_EQ(sprite->GetInHost(), limbo);
    g_Oberon.MoveZuraToHere(*sprite, -1);
    EXPECT_EQ(sprite->GetInHost(), &g_Oberon.GetHere());

    g_Oberon.AddZura(*sprite);
    EXPECT_EQ(Entries(*sprite), 1);
    EXPECT_EQ(sprite->GetInHost(), limbo);
    // Out of the world: out of its host and off the list.
    g_Oberon.RemZura(*sprite);
    EXPECT_EQ(Entries(*sprite), 0);
    EXPECT_EQ(sprite->GetInHost(), nullptr);
    delete sprite;
}

TEST_F(OberonTest, RequestsByNameAreExactAndAnUnknownNameClearsTheRequest)
{
    Area* playroom = &g_Oberon.GetHere();
    ASSERT_STREQ(playroom->GetAreaName(), "Playroom");
    EXPECT_TRUE(g_Oberon.GetHere("Playroom"));
    EXPECT_FALSE(g_Oberon.GetHere("playroom"));

    // Asking for the current area leaves nothing pending.
    EXPECT_EQ(g_Oberon.SetHere("Playroom"), playroom);
    EXPECT_FALSE(g_Oberon.RunTransitions());
    EXPECT_EQ(g_Oberon.GetLast(), nullptr);

    // An unknown name (the case counts) clears a pending request.
    EXPECT_NE(g_Oberon.SetHere("Fullscreen"), nullptr);
    EXPECT_EQ(g_Oberon.SetHere("fullscreen"), nullptr);
    EXPECT_EQ(g_Oberon.GetMove(), nullptr);
    EXPECT_FALSE(g_Oberon.RunTransitions());
    EXPECT_EQ(&g_Oberon.GetHere(), playroom);

    // With nothing pending the answer is whether the window is minimised.
    g_ShlGlobals->m_minimized = true;
    EXPECT_TRUE(g_Oberon.RunTransitions());
    EXPECT_EQ(&g_Oberon.GetHere(), playroom);
    g_ShlGlobals->m_minimized = false;
}

TEST_F(OberonTest, AreasRegisterOnceAndLeaveTheListInOrder)
{
    const int32_t before = g_Oberon.GetAreaList().GetSize();
    auto* a = new DownloadArea;
    auto* b = new DownloadArea;
    a->SetAreaName("A");
    b->SetAreaName("B");
    g_Oberon.AddArea(*a);
    g_Oberon.AddArea(*b);
    g_Oberon.AddArea(*a);
    ASSERT_EQ(g_Oberon.GetAreaList().GetSize(), before + 2);
    g_Oberon.RemArea(*a);
    EXPECT_EQ(g_Oberon.GetAreaList().GetSize(), before + 1);
    EXPECT_EQ(g_Oberon.GetAreaList()[before].Get(), b);
    EXPECT_EQ(g_Oberon.GetArea("A"), nullptr);
    delete a;
    // A deleted area reads null in the list and is skipped by name.
    delete b;
    EXPECT_EQ(g_Oberon.GetArea("B"), nullptr);
}

TEST_F(OberonTest, TheIconOfAnUnknownAreaComesFromLimbo)
{
    WorldLogLines log;
    Area* limbo = g_Oberon.GetArea("Limbo");
    g_Oberon.RemArea(*limbo);
    auto* iconLimbo = new LogArea("Limbo", &log);
    auto* kitchen = new LogArea("Kitchen", &log);
    g_Oberon.AddArea(*iconLimbo);
    g_Oberon.AddArea(*kitchen);
    g_Oberon.LoadAreaIcon("Kitchen");
    g_Oberon.LoadAreaIcon("Attic");
    EXPECT_EQ(log, (WorldLogLines{"Kitchen icon Kitchen", "Limbo icon Attic"}));
    g_Oberon.RemArea(*iconLimbo);
    g_Oberon.AddArea(*limbo);
    delete iconLimbo;
}

TEST_F(OberonTest, TheBabyListIsAppendedToInWorldOrder)
{
    auto* first = new LogZura("first", nullptr, LogKind{.baby = true});
    auto* toy = new LogZura("toy", nullptr, LogKind{.voda = true});
    auto* second = new LogChrz("second", nullptr, LogKind{.baby = true});
    for (ZuraSprite* s : {static_cast<ZuraSprite*>(first), static_cast<ZuraSprite*>(toy),
                          static_cast<ZuraSprite*>(second)})
        g_Oberon.AddZura(*s);
    LogChrz earlier("earlier", nullptr);
    zqvector<CharacterSprite*> babies;
    babies.Append(&earlier);
    g_Oberon.get_baby_list(babies);
    // Only characters can be listed: the first baby is a plain sprite.
    ASSERT_EQ(babies.GetSize(), 2);
    EXPECT_EQ(babies[0], &earlier);
    EXPECT_EQ(babies[1], second);

    EXPECT_TRUE(g_Oberon.toy_instance_exists("toy"));
    EXPECT_FALSE(g_Oberon.toy_instance_exists("Toy"));
}

TEST_F(OberonTest, AModuleThatGivesNoAreaRaisesError6WithItsPathAndRegistersNothing)
{
    const int32_t before = g_Oberon.GetAreaList().GetSize();
    const std::string path = (m_Sandbox.Program() / "Area" / "Missing.env").string();
    try {
        g_Oberon.NewArea(path.c_str());
        ADD_FAILURE() << "no error";
    } catch (ErrorType error) {
        EXPECT_EQ(error, eErrFileNotFound);
        EXPECT_EQ(std::string(XApex::theirErrorParamString1), path);
    }
    EXPECT_EQ(g_Oberon.GetAreaList().GetSize(), before);
    XApex::ClearError();
    // The catalogue walk reports nothing for it.
    g_Oberon.LoadArea();
    EXPECT_EQ(g_Oberon.GetAreaList().GetSize(), before);
}

std::vector<std::string>* g_DebugLines = nullptr;

TEST_F(OberonTest, SeeHostListsNestedContentsIndented)
{
    std::vector<std::string> lines;
    g_DebugLines = &lines;
    SetDsPrintHookForTesting([](const char* text) { g_DebugLines->push_back(text); });
    auto* box = new LogZura("box", nullptr);
    auto* ball = new LogZura("ball", nullptr);
    g_Oberon.AddZura(*box);
    g_Oberon.AddZura(*ball);
    g_Oberon.MoveZuraToHere(*box, -1);
    box->InitHost(eOpen_Full, false, 0);
    g_Oberon.MoveZuraToHost(*ball, *box, -1);
    Area& here = g_Oberon.GetHere();
    g_Oberon.SeeHost(here);
    SetDsPrintHookForTesting(nullptr);
    g_DebugLines = nullptr;

    const std::string room = here.GetHostName();
    const std::string boxName = box->GetHostName();
    // The hand and the button bar, made at start-up, came into the room
    // first, in that order.
    const std::vector<std::string> expected{
        "\nHost " + room + ":",
        "Host " + room + " contains Cursor",
        "Host " + room + " contains BBar_X1",
        "Host " + room + " contains box",
        "\n\tHost " + boxName + ":",
        "\tHost " + boxName + " contains ball",
        "\tHost " + boxName + " complete!\n",
        "Host " + room + " complete!\n",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(Host::GetHostNest(), 0);
}

// ---- the limit on toys ----

class ToyLimitTest : public WorldFixture {
protected:
    // A toy (or other object) of the world, moved into the current area.
    LogZura* Here(const char* name, LogKind kind = {.voda = true})
    {
        auto* sprite = new LogZura(name, &m_Log, kind);
        g_Oberon.AddZura(*sprite);
        g_Oberon.MoveZuraToHere(*sprite, -1);
        return sprite;
    }
    void Fill(int toys)
    {
        for (int i = 0; i < toys; ++i)
            Here("filler");
    }
    // Moves the sprite in as a frame would: the warning is deferred.
    ZuraSprite& MoveInDuringFrame(ZuraSprite& sprite)
    {
        g_FuzloApp.m_InDrawFrame = true;
        g_Oberon.MoveZuraToHere(sprite, -1);
        g_FuzloApp.m_InDrawFrame = false;
        return sprite;
    }
    size_t Boxes() const { return m_Backend->MessageBoxLog().size(); }

    WorldLogLines m_Log;
};

TEST_F(ToyLimitTest, AToyBeyondTheLimitArrivesMarkedWithWarning90AndIsGoneAfterTheSweep)
{
    Fill(Oberon::cToyLimit - 1);
    // A marked toy does not count.
    auto* marked = new LogZura("marked", nullptr, LogKind{.voda = true});
    g_Oberon.AddZura(*marked);
    marked->SetShouldIBeDeleted(true);
    g_Oberon.MoveZuraToHost(*marked, g_Oberon.GetHere(), -1);
    // The 50th toy is still accepted.
    LogZura* last = Here("last");
    EXPECT_FALSE(last->GetShouldIBeDeleted());
    EXPECT_EQ(XApex::theirError, eErrNone);

    auto* refused = new LogZura("refused", &m_Log, LogKind{.voda = true});
    g_Oberon.AddZura(*refused);
    const size_t boxes = Boxes();
    MoveInDuringFrame(*refused);
    EXPECT_TRUE(refused->GetShouldIBeDeleted());
    EXPECT_EQ(refused->GetInHost(), &g_Oberon.GetHere());
    EXPECT_EQ(XApex::theirError, eErrTooManyToys);
    EXPECT_EQ(Boxes(), boxes); // deferred while the frame runs

    // While warning 90 is pending a further toy comes in unmarked.
    LogZura* unwarned = Here("unwarned");
    EXPECT_FALSE(unwarned->GetShouldIBeDeleted());

    g_FuzloApp.HandleShlRequests();
    ASSERT_EQ(Boxes(), boxes + 1);
    EXPECT_NE(m_Backend->MessageBoxLog().back().text.find("too many voda"), std::string::npos);

    m_Log.clear();
    g_FuzloApp.DoDrawFrame();
    EXPECT_EQ(std::count(m_Log.begin(), m_Log.end(), "refused deleted"), 1);
    EXPECT_EQ(Entries(*unwarned), 1);
}

// A toy chest that counts as a toy, to show that the chest is exempt.
class ToyChest : public Zeduzozad_Frog {
public:
    bool GetIsVoda() const override { return true; }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

TEST_F(ToyLimitTest, TheChestExemptItemTypesAndNonToysAreNeverRefused)
{
    Fill(Oberon::cToyLimit);
    struct Case {
        const char* what;
        int voda;
        bool toy;
    } cases[] = {
        {"item type 5", 5, true},
        {"item type 12", 12, true},
        {"not a toy", 1, false},
        {"item type 4", 4, true}, // the control: refused
    };
    for (const Case& c : cases) {
        XApex::ClearError();
        auto* sprite = new LogZura(c.what, nullptr, LogKind{.voda = c.toy});
        sprite->SetAdjValue(eAdjVoda, c.voda);
        g_Oberon.AddZura(*sprite);
        MoveInDuringFrame(*sprite);
        EXPECT_EQ(sprite->GetShouldIBeDeleted(), c.voda == 4) << c.what;
    }
    XApex::ClearError();
    auto* chest = new ToyChest;
    g_Oberon.AddZura(*chest);
    g_Case = chest;
    MoveInDuringFrame(*chest);
    EXPECT_FALSE(chest->GetShouldIBeDeleted());
    EXPECT_EQ(XApex::theirError, eErrNone);
}

TEST_F(ToyLimitTest, ToysInFullyOpenContainersCountThoseInClosedOnesDoNot)
{
    for (EOpen mode : {eOpen_Full, eOpen_Closed}) {
        LogZura* box = Here("box", {});
        box->InitHost(mode, false, 0);
        Fill(Oberon::cToyLimit - 10);
        for (int i = 0; i < 10; ++i) {
            auto* inside = new LogZura("inside", nullptr, LogKind{.voda = true});
            g_Oberon.AddZura(*inside);
            g_Oberon.MoveZuraToHost(*inside, *box, -1);
        }
        LogZura* toy = Here("toy");
        EXPECT_EQ(toy->GetShouldIBeDeleted(), mode == eOpen_Full) << mode;
        XApex::ClearError();
        g_FuzloApp.HandleShlRequests();
        // A fresh room for the next mode.
        zqvector<ZuraSprite*> all;
        g_Oberon.GetHere().GetHostList(all, Match(), cHostRecurse);
        for (int32_t i = 0; i < all.GetSize(); ++i)
            all[i]->SetShouldIBeDeleted(true);
        g_Oberon.FixShouldIBeDeleted();
    }
}

} // namespace
