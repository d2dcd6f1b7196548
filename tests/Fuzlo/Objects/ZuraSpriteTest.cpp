// The interactive object base: initial state, identity and session ids,
// depth relations, dirt, points and rectangles, clipping, the deletion mark,
// destruction and the film-strip step.

#include <cstring>
#include <filesystem>

#include "Baby/BabySprite.h"
#include "Foundation/CSSvGlobals.h"
#include "Graphics/Filmstrip.h"
#include "Items/Zeduzozad_Frog.h"
#include "World/Sprite_Case.h"
#include "ObjectsFixture.h"
#include "Objects/SpriteHolders.h"
#include "Objects/ToySprite.h"
#include "Records/FuzloInfo.h"
#include "Sound/CDxSound.h"

namespace fs = std::filesystem;

namespace {

class ZuraTestBaby : public BabySprite {
public:
    ZuraTestBaby(const char*, const XRect& rect, std::vector<std::string>*) { PlaceDrawRect(rect); }
};

class TestToy : public ToySprite {
public:
    TestToy(const char*, const XRect& rect, std::vector<std::string>*) { PlaceDrawRect(rect); }
    int16_t GetClassID() const override { return 10010; }
};

class TestChest : public Zeduzozad_Frog {
public:
    TestChest(const char*, const XRect& rect, std::vector<std::string>*) { PlaceDrawRect(rect); }
};

std::vector<std::string>* g_DebugLines = nullptr;
void CaptureDebug(const char* text)
{
    if (g_DebugLines != nullptr)
        g_DebugLines->push_back(text);
}

TEST(ZuraSpriteState, NewObjectStartsWithTheDocumentedValues)
{
    TestZura zura("z", XRect());
    for (int a = 0; a < cNumAdj; ++a) {
        const int expected = a == eAdjDensity ? 50 : (a == eAdjThickness || a == eAdjReflective) ? 0 : -1;
        EXPECT_EQ(zura.GetAdjValue(EAdj(a)), expected) << a;
    }
    EXPECT_EQ(zura.GetGrabCurs(), 4);
    EXPECT_EQ(zura.GetPhysicsMode(), ePhysicsMode_Floor);
    EXPECT_EQ(zura.GetCleanUpOrder(), 1);
    EXPECT_EQ(zura.GetZOrdinal(), -1);
    EXPECT_EQ(zura.GetSessionID(), -1);
    EXPECT_EQ(zura.GetClassID(), -1);
    EXPECT_EQ(zura.GetZFixType(), eZFix_None);
    EXPECT_EQ(zura.m_FoodColor, 153);
    EXPECT_EQ(zura.GetWordConceptIndex(), eWordConcept_None);
    EXPECT_EQ(zura.GetDrawRectLog().GetSize(), 0);
    EXPECT_EQ(zura.GetDrawRectLog().GetCapacity(), ZuraSprite::cDrawRectLogSize);
    EXPECT_EQ(zura.m_RectHistory.GetSize(), ZuraSprite::cRectHistorySize);
    EXPECT_TRUE(zura.GetCleanable() && zura.GetClipable() && zura.GetGrabable() && zura.GetSaveable());
    EXPECT_TRUE(zura.get_auto_offset() && zura.GetMoved() && zura.GetBumpable());
    EXPECT_FALSE(zura.GetCaseable() || zura.GetDodgeable() || zura.GetHasBeenAdded());
    EXPECT_EQ(zura.GetHoldMagic(), XPoint(128, 90));
    EXPECT_TRUE(zura.GetIsHostZuraSprite());
    EXPECT_EQ(zura.GetHostOpen(), eOpen_Closed);
    EXPECT_FALSE(zura.GetHostInit());
    EXPECT_STREQ(ToyTraitStrings[eAdjReflective], "Reflective");
    EXPECT_STREQ(ToyTraitStrings[c_NumToyTraitStrings - 1], "Positive");
}

// Adjective indices come from AdjMatch tables and add-on data: outside 0..38
// they read -1 and write nothing.
TEST(ZuraSpriteState, AdjectiveIndexOutsideTheTableIsRefused)
{
    std::vector<std::string> lines;
    g_DebugLines = &lines;
    SetDsPrintHookForTesting(CaptureDebug);
    TestZura zura("z", XRect());
    for (EAdj bad : {EAdj(-1), EAdj(39), EAdj(1 << 30), EAdj(-100000)}) {
        EXPECT_EQ(zura.SetAdjValue(bad, 7), 7);
        EXPECT_EQ(zura.GetAdjValue(bad), -1);
    }
    EXPECT_EQ(lines.size(), 8u);
    for (int a = 0; a < cNumAdj; ++a)
        EXPECT_NE(zura.GetAdjValue(EAdj(a)), 7);
    SetDsPrintHookForTesting(nullptr);
    g_DebugLines = nullptr;
}

TEST(ZuraSpriteState, LoadFlagsAndNamesStayInTheirBounds)
{
    TestZura zura("z", XRect());
    zura.GetLoadInfo().itsFlags = 0x5;
    // Clearing a mask that shares only some bits clears those, sets none.
    EXPECT_EQ(zura.RemLoadFlag(ELoadFlag(0x6)), 0x1u);
    EXPECT_EQ(zura.AddLoadFlag(eLoadFlag_DontSave), 0x201u);
    EXPECT_EQ(zura.RemLoadFlag(eLoadFlag_DontSave), 0x1u);
    const std::string longName(1000, 'q');
    zura.SetSName(longName.c_str());
    EXPECT_EQ(std::strlen(zura.GetSName()), size_t(cLoadInfoNameSize - 1));
    zura.SetSName(nullptr);
    EXPECT_STREQ(zura.GetSName(), "");
}

TEST_F(ObjectsTest, SetLoadInfoCopiesIdentityOnceAndNamesOfCharactersEveryTime)
{
    LoadInfo first(-1, "First");
    first.itsClassID = 500;
    first.itsFlags = 0x40;
    first.itsValue = 9;
    std::strcpy(first.itsText, "text one");
    LoadInfo second(-1, "Second");
    second.itsClassID = 600;
    second.itsFlags = 0x80;
    std::strcpy(second.itsText, "text two");

    TestToy* toy = Make<TestToy>("toy", XRect(), m_Room);
    toy->InitZuraSprite(first, 6);
    EXPECT_STREQ(toy->GetSName(), "First");
    EXPECT_EQ(toy->GetSessionID(), 500);
    EXPECT_EQ(toy->GetLoadFlag(), 0x40u);
    EXPECT_EQ(toy->GetClassID(), 10010);
    EXPECT_EQ(toy->GetAdjValue(eAdjType), 6);
    toy->SetLoadInfo(second);
    EXPECT_STREQ(toy->GetSName(), "First");
    EXPECT_EQ(toy->GetLoadFlag(), 0x40u);
    EXPECT_EQ(toy->GetSessionID(), 600);
    EXPECT_STREQ(toy->GetLoadInfo().itsText, "text two");

    ZuraTestBaby* baby = Make<ZuraTestBaby>("baby", XRect(), m_Room);
    baby->SetLoadInfo(first);
    baby->SetLoadInfo(second);
    EXPECT_STREQ(baby->GetSName(), "Second");
    // The toy holds 600 already: the baby gets the next free identifier.
    EXPECT_EQ(baby->GetSessionID(), 601);

    // In the screen-saver room a character gets a fresh identifier from 4000.
    g_ShlGlobals->m_inScreenSaver = true;
    baby->SetLoadInfo(first);
    EXPECT_GE(baby->GetSessionID(), 4000);
    toy->SetLoadInfo(first);
    EXPECT_EQ(toy->GetSessionID(), 500);
}

TEST_F(ObjectsTest, NewSessionIDIsTheSmallestFreeOneWhateverTheOrder)
{
    auto withIDs = [&](std::initializer_list<int16_t> ids) {
        while (g_Oberon.GetFastList().GetSize() > 0)
            delete g_Oberon.GetFastList()[0];
        for (int16_t id : ids)
            Make("z", XRect(), nullptr)->GetLoadInfo().itsClassID = id;
    };
    withIDs({100, 101, 103});
    EXPECT_EQ(GetNewSessionID(100), 102);
    // 101 is met before 100 is passed: a second pass is needed.
    withIDs({101, 100});
    EXPECT_EQ(GetNewSessionID(100), 102);
    withIDs({32767});
    EXPECT_EQ(GetNewSessionID(32767), -32768);
    // The adopted babies' records count as taken.
    LoadInfo adopted(-1, "adopted");
    adopted.itsClassID = 102;
    FuzloInfo::s_AdoptedPetLoadInfo.Append(adopted);
    withIDs({100, 101, 103});
    EXPECT_EQ(GetNewSessionID(100), 104);
    FuzloInfo::s_AdoptedPetLoadInfo.RemoveAll();
}

// An object that counts what it is asked about its deletion and its kind.
struct Counted : TestZura {
    using TestZura::TestZura;
    bool GetShouldIBeDeleted() const override
    {
        ++s_Asked;
        return TestZura::GetShouldIBeDeleted();
    }
    bool GetIsChrz() const override
    {
        ++s_Asked;
        return false;
    }
    static inline int s_Asked = 0;
};

// The world's identifiers are kept in an index as they change: an object
// marked for deletion or gone frees its identifier, one changed by any path
// is seen, and the smallest free one is found without looking at the
// objects. An event to all characters looks at the characters and the mice
// only.
TEST_F(ObjectsTest, IdentifiersAndEventsLookAtNoObjectButTheCharacters)
{
    std::vector<Counted*> objects;
    for (int i = 0; i < 300; ++i) {
        objects.push_back(Make<Counted>("z", XRect(), m_Room));
        EXPECT_EQ(objects.back()->SetSessionID(GetNewSessionID(100)), 100 + i);
    }
    Counted::s_Asked = 0;
    EXPECT_EQ(GetNewSessionID(100), 400);
    EXPECT_EQ(objects[7]->FixSessionID(), 107);
    PushEventToAllChrz(eEvent_PutDown, objects[0], nullptr, nullptr);
    EXPECT_EQ(Counted::s_Asked, 0);

    objects[5]->SetShouldIBeDeleted(true);
    EXPECT_EQ(GetNewSessionID(100), 105);
    delete objects[3];
    EXPECT_EQ(GetNewSessionID(100), 103);
    objects[9]->SetSessionID(103);
    EXPECT_EQ(GetNewSessionID(100), 105);
    objects[4]->GetLoadInfo().itsClassID = 105;
    EXPECT_EQ(GetNewSessionID(100), 104);
    objects[6]->SetSessionID(50);
    EXPECT_EQ(objects[6]->GetSessionID(), 104);
    EXPECT_EQ(GetNewSessionID(100), 106);
}

TEST_F(ObjectsTest, FixSessionIDRaisesLowAndSharedIdentifiers)
{
    TestZura* a = Make("a", XRect(), nullptr);
    TestZura* b = Make("b", XRect(), nullptr);
    TestZura* c = Make("c", XRect(), nullptr);
    b->GetLoadInfo().itsClassID = 100;
    c->GetLoadInfo().itsClassID = 101;
    // Unique but below the floor: the smallest free one from 100.
    EXPECT_EQ(a->SetSessionID(50), 102);
    // Shared: the one that fixes moves to the smallest free one from there;
    // the other keeps it.
    b->GetLoadInfo().itsClassID = 150;
    c->GetLoadInfo().itsClassID = 150;
    EXPECT_EQ(c->FixSessionID(), 151);
    EXPECT_EQ(b->FixSessionID(), 150);
    EXPECT_EQ(b->SetSessionID(200), 200);
}

TEST_F(ObjectsTest, InsideClimbsTheChainOfHolders)
{
    TestZura* chest = MakeHost("chest", XRect(0, 0, 50, 50), m_Room, eOpen_Full);
    TestZura* box = MakeHost("box", XRect(0, 0, 20, 20), chest, eOpen_Full);
    TestZura* toy = Make("toy", XRect(0, 0, 5, 5), box);
    EXPECT_TRUE(toy->GetIsInside(*box));
    EXPECT_TRUE(toy->GetIsInside(*chest));
    EXPECT_FALSE(chest->GetIsInside(*toy));
    EXPECT_FALSE(toy->GetIsInHere());
    EXPECT_TRUE(chest->GetIsInHere());
    EXPECT_EQ(toy->GetInHostZura(), box);
    EXPECT_EQ(chest->GetInHostArea(), m_Room);
    EXPECT_STREQ(chest->GetInHostName(), "Room");
    EXPECT_FALSE(chest->GetContainsChrz());
    Make<KindZura>("kid", XRect(), chest)->m_Chrz = true;
    EXPECT_TRUE(chest->GetContainsChrz());
}

TEST_F(ObjectsTest, DirtOfANestedObjectReachesTheObjectInTheRoom)
{
    TestZura* chest = MakeHost("chest", XRect(0, 0, 50, 50), m_Room, eOpen_Full);
    TestZura* box = MakeHost("box", XRect(0, 0, 20, 20), chest, eOpen_Full);
    TestZura* toy = Make("toy", XRect(0, 0, 5, 5), box);
    chest->SetClean();
    box->SetClean();
    toy->SetClean();
    toy->SetDirty(XRect(1, 2, 3, 4), true);
    EXPECT_TRUE(chest->GetDirty());
    EXPECT_TRUE(chest->GetDrawDirt().Contains(XRect(1, 2, 3, 4)));
    EXPECT_FALSE(box->GetDirty());
    EXPECT_FALSE(toy->GetDirty());
    // Putting something in or taking it out makes the holder recompute its
    // rectangles.
    const int before = chest->m_FixRects;
    TestZura* more = Make("more", XRect(), box);
    EXPECT_EQ(chest->m_FixRects, before + 1);
    g_Oberon.MoveZuraToHere(*more, -1);
    EXPECT_EQ(chest->m_FixRects, before + 2);
}

TEST_F(ObjectsTest, HoldAndGrabPoints)
{
    TestZura* toy = Make("toy", XRect(10, 20, 50, 60), m_Room);
    // Without a film strip the hold point is the script sprite's.
    EXPECT_EQ(toy->GetHoldPoint(), XPoint(30, 40));
    EXPECT_EQ(toy->SetHoldPoint(XPoint(100, 100)), XPoint(100, 100));
    EXPECT_EQ(toy->GetDrawRect(), XRect(80, 80, 120, 120));
    EXPECT_EQ(toy->GetGrabRect(), toy->GetDrawRect());
    toy->SetGrabRect(XRect(0, 0, 10, 10));
    EXPECT_EQ(toy->GetGrabRect(), XRect(0, 0, 10, 10));
    EXPECT_EQ(toy->SetGrabPoint(XPoint(50, 50)), XPoint(50, 50));
    EXPECT_EQ(toy->GetGrabRect(), XRect(45, 45, 55, 55));
    EXPECT_EQ(toy->GetGrabPoint(), XPoint(50, 50));
    // A move resets the grab rectangle to the draw rectangle.
    toy->SetDrawRect(XRect(1, 1, 11, 11));
    EXPECT_EQ(toy->GetGrabRect(), XRect(1, 1, 11, 11));
    EXPECT_EQ(toy->SetDrawPoint(XPoint(100, 200)), XPoint(100, 200));
    EXPECT_EQ(toy->GetDrawRect(), XRect(95, 195, 105, 205));
}

TEST_F(ObjectsTest, ClipToPlaypenKeepsObjectsInTheRoom)
{
    // Right and bottom first, then left and top: one larger than the room
    // keeps its left and top edges.
    TestZura* big = Make("big", XRect(0, 0, 10, 10), m_Room);
    big->SetDrawRect(XRect(-100, -50, 800, 600));
    EXPECT_EQ(big->GetDrawRect(), XRect(0, 0, 900, 650));
    TestZura* toy = Make("toy", XRect(0, 0, 10, 10), m_Room);
    toy->SetDrawPoint(XPoint(700, 500));
    EXPECT_EQ(toy->GetDrawRect(), XRect(630, 470, 640, 480));
    // Its own grab rectangle moves along with it.
    toy->SetGrabRect(XRect(631, 471, 633, 473));
    toy->PlaceRect(XRect(635, 470, 645, 480));
    toy->ClipToPlaypen();
    EXPECT_EQ(toy->GetDrawRect(), XRect(630, 470, 640, 480));
    EXPECT_EQ(toy->GetGrabRect(), XRect(626, 471, 628, 473));
    // Not clipable, or not in a room: nothing.
    TestZura* box = MakeHost("box", XRect(0, 0, 10, 10), m_Room, eOpen_Full);
    TestZura* inside = Make("inside", XRect(0, 0, 10, 10), box);
    inside->SetDrawRect(XRect(-20, -20, -10, -10));
    EXPECT_EQ(inside->GetDrawRect(), XRect(-20, -20, -10, -10));
    toy->SetClipable(false);
    toy->SetDrawRect(XRect(-20, -20, -10, -10));
    EXPECT_EQ(toy->GetDrawRect(), XRect(-20, -20, -10, -10));
    // Nothing is clipped while the screen-saver room is shown.
    big->SetClipable(true);
    g_ShlGlobals->m_inScreenSaver = true;
    big->SetDrawRect(XRect(-5, -5, 5, 5));
    EXPECT_EQ(big->GetDrawRect(), XRect(-5, -5, 5, 5));
    g_ShlGlobals->m_inScreenSaver = false;
}

TEST_F(ObjectsTest, ToyChestIsClippedToTheScreenRatherThanTheRoom)
{
    TestChest* chest = Make<TestChest>("chest", XRect(0, 0, 10, 10), m_Room);
    g_Case = chest;
    // The stand-in room's boundary is the shell rectangle; the chest stays
    // inside it whatever the room says.
    chest->SetDrawRect(XRect(630, 0, 650, 10));
    EXPECT_EQ(chest->GetDrawRect(), XRect(620, 0, 640, 10));
    delete chest;
    EXPECT_EQ(g_Case.Get(), nullptr);
}

TEST_F(ObjectsTest, DeletionMarkMovesWorldObjectsIntoLimbo)
{
    TestZura* added = Make("added", XRect(), m_Room);
    EXPECT_TRUE(added->SetShouldIBeDeleted(true));
    EXPECT_EQ(added->GetInHost(), m_Limbo);
    EXPECT_TRUE(added->GetShouldIBeDeleted());
    // Never added to the world: only the flag.
    TestZura loose("loose", XRect());
    loose.SetShouldIBeDeleted(true);
    EXPECT_EQ(loose.GetInHost(), nullptr);
    EXPECT_TRUE(loose.GetShouldIBeDeleted());
}

TEST_F(ObjectsTest, DeletionMarkWithoutLimboOnlySetsTheFlag)
{
    // A world without "Limbo".
    g_Oberon.KillOberon();
    m_Room = new DownloadArea;
    m_Room->SetAreaName("Room");
    m_Room->RealInitArea();
    g_Oberon.SetHere(*m_Room);
    g_Oberon.RunTransitions();
    TestZura* added = Make("added", XRect(), m_Room);
    added->SetShouldIBeDeleted(true);
    EXPECT_EQ(added->GetInHost(), m_Room);
    EXPECT_TRUE(added->GetShouldIBeDeleted());
    g_Oberon.FixShouldIBeDeleted();
    EXPECT_EQ(g_Oberon.GetFastList().GetSize(), 0);
    EXPECT_EQ(Contents(*m_Room), (std::vector<ZuraSprite*>{nullptr}));
}

TEST_F(ObjectsTest, DestructionTellsTheCharactersUnlessQuitting)
{
    auto* kid = Make<KindZura>("kid", XRect(), m_Room);
    kid->m_Chrz = true;
    TestZura* toy = Make("toy", XRect(), m_Room);
    ZuraSprite::SetUserGrab(toy);
    PushedEventLog().clear();
    delete toy;
    EXPECT_EQ(ZuraSprite::GetUserGrab(), nullptr);
    ASSERT_EQ(PushedEventLog().size(), 1u);
    const PushedEvent& event = PushedEventLog()[0];
    EXPECT_EQ(event.event, eEvent_Destroyed);
    EXPECT_EQ(event.object, toy);
    EXPECT_EQ(event.other, toy);
    EXPECT_EQ(event.excluded, toy);
    // Gone from its host and from the world.
    EXPECT_EQ(Contents(*m_Room), (std::vector<ZuraSprite*>{kid, nullptr}));
    EXPECT_EQ(g_Oberon.GetFastList().GetSize(), 1);

    g_ShlGlobals->m_shuttingDown = true;
    PushedEventLog().clear();
    delete Make("other", XRect(), m_Room);
    EXPECT_TRUE(PushedEventLog().empty());
    g_ShlGlobals->m_shuttingDown = false;
}

TEST_F(ObjectsTest, SaveOkayNeedsASaveableObjectWithoutTheDontSaveFlag)
{
    TestZura* toy = Make("toy", XRect(), m_Room);
    EXPECT_FALSE(toy->GetSaveOkay());
    g_ShlGlobals->m_started = true;
    EXPECT_TRUE(toy->GetSaveOkay());
    toy->AddLoadFlag(eLoadFlag_DontSave);
    EXPECT_FALSE(toy->GetSaveOkay());
    toy->RemLoadFlag(eLoadFlag_DontSave);
    toy->SetSaveable(false);
    EXPECT_FALSE(toy->GetSaveOkay());
}

TEST_F(ObjectsTest, FrameKeepsTheDrawRectangleLog)
{
    TestZura* toy = Make("toy", XRect(), m_Room);
    for (int frame = 0; frame < 10; ++frame) {
        toy->SetDrawPoint(XPoint(100 + frame, 100));
        g_Oberon.Run();
    }
    EXPECT_EQ(toy->GetDrawRectLog().GetSize(), ZuraSprite::cDrawRectLogSize);
    EXPECT_EQ(toy->GetDrawPointLog(0), XPoint(109, 100));
    EXPECT_EQ(toy->GetDrawPointLog(7), XPoint(102, 100));
    EXPECT_EQ(toy->GetDrawRectLog(8), XRect());
}

TEST_F(ObjectsTest, SpriteHoldingThisIsTheCursorOrACharacterOfTheRoom)
{
    struct Holder : KindZura {
        using KindZura::KindZura;
        void Hold(ScriptSprite* held) { m_ControlSprite = held; }
    };
    TestZura* toy = Make("toy", XRect(), m_Room);
    TestZura* cursor = Make("cursor", XRect(), nullptr);
    EXPECT_EQ(GetSpriteHoldingThis(toy), nullptr);
    EXPECT_EQ(GetSpriteHoldingThis(nullptr), nullptr);
    auto* kid = Make<Holder>("kid", XRect(), m_Room);
    kid->m_Chrz = true;
    kid->Hold(toy);
    EXPECT_EQ(GetSpriteHoldingThis(toy), kid);
    // One listing of the room answers as the look-up does for each object.
    TestZura* other = Make("other toy", XRect(), m_Room);
    EXPECT_EQ(SpriteHolders().HolderOf(toy), kid);
    EXPECT_EQ(SpriteHolders().HolderOf(other), nullptr);
    EXPECT_EQ(SpriteHolders().HolderOf(nullptr), nullptr);
    // Each look-up sees the room as it is at that moment, as a later baby
    // of the same frame must: a hand-over, a holder marked for deletion, a
    // holder put into a box (the room's own characters only).
    auto* otherKid = Make<Holder>("other kid", XRect(), m_Room);
    otherKid->m_Chrz = true;
    kid->Hold(nullptr);
    otherKid->Hold(toy);
    EXPECT_EQ(GetSpriteHoldingThis(toy), otherKid);
    kid->Hold(toy);
    EXPECT_EQ(GetSpriteHoldingThis(toy), kid) << "the first in the room's order";
    kid->SetShouldIBeDeleted(true);
    EXPECT_EQ(GetSpriteHoldingThis(toy), otherKid);
    EXPECT_EQ(SpriteHolders().HolderOf(toy), otherKid);
    kid->SetShouldIBeDeleted(false);
    TestZura* box = MakeHost("box", XRect(), m_Room, eOpen_Full);
    g_Oberon.MoveZuraToHost(*kid, *box, -1);
    g_Oberon.MoveZuraToHost(*otherKid, *box, -1);
    EXPECT_EQ(GetSpriteHoldingThis(toy), nullptr);
    EXPECT_EQ(SpriteHolders().HolderOf(toy), nullptr);
    g_Oberon.MoveZuraToHost(*kid, *m_Room, -1);
    EXPECT_EQ(GetSpriteHoldingThis(toy), kid);
    g_CursorSprite = cursor;
    EXPECT_EQ(GetSpriteHoldingThis(cursor), cursor);
    EXPECT_EQ(SpriteHolders().HolderOf(cursor), cursor);
    toy->SetGrabbing(cursor, nullptr);
    EXPECT_EQ(GetSpriteHoldingThis(toy), cursor);
    EXPECT_EQ(SpriteHolders().HolderOf(toy), cursor);
    g_CursorSprite = nullptr;
}

TEST_F(ObjectsTest, HostCopyListsTheSameObjects)
{
    TestZura* box = MakeHost("box", XRect(), m_Room, eOpen_Clicks);
    TestZura* inside = Make("inside", XRect(), box);
    Host copy(*box);
    EXPECT_EQ(Contents(copy), (std::vector<ZuraSprite*>{inside}));
    EXPECT_EQ(copy.GetHostOpen(), eOpen_Clicks);
    EXPECT_STREQ(copy.GetHostName(), box->GetHostName());
    Host assigned;
    assigned = copy;
    EXPECT_TRUE(assigned.GetHostInit());
    // The copies are not the objects' hosts: leaving them behind changes
    // nothing for the objects.
    EXPECT_EQ(inside->GetInHost(), box);
    copy.SetHostSave(true);
    assigned.SetHostSave(true);
}

class FilmstripStepTest : public ObjectsTest {
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        const fs::path built(CUBBIT_STARTER_CONTENT_DIR);
        for (const char* name : {"Art/palette.bmp", "Art/pal.out", "Art/Sprites/Ball/Ball.flm",
                 "Art/Sprites/Ball/Ball.flh"}) {
            fs::create_directories((m_Sandbox.Program() / name).parent_path());
            fs::copy_file(built / name, m_Sandbox.Program() / name);
        }
    }
};

TEST_F(FilmstripStepTest, OneStepAFrameWhileAStepIsDue)
{
    TestZura* toy = Make("toy", XRect(100, 100, 148, 164), m_Room);
    auto* strip = new Filmstrip;
    strip->LoadFilmstrip("\\Art\\Sprites\\Ball\\Ball.flm");
    ASSERT_TRUE(strip->GetFilmstripLoaded());
    toy->SetFilmstrip(strip);
    strip->PushGroup("Bounce", false);
    toy->UpdateFilmstripAndRect();
    const short first = strip->GetCurIndex();
    toy->UpdateFilmstripAndRect();
    EXPECT_EQ(strip->GetCurIndex(), first);
    // The next frame makes a step due again.
    g_Oberon.Run();
    toy->UpdateFilmstripAndRect();
    EXPECT_EQ(strip->GetCurIndex(), first + 1);
    // The hold point of a film-strip object: draw point plus the hold magic
    // minus the centre of the current frame's bounds.
    const XRect bounds = strip->GetBounds(strip->GetCurIndex());
    const XPoint draw = toy->GetDrawPoint();
    EXPECT_EQ(toy->GetHoldPoint(),
        XPoint(draw.x + 128 - (bounds.left + bounds.right) / 2, draw.y + 90 - (bounds.top + bounds.bottom) / 2));
    toy->SetAdjValue(eAdj3D, 100);
    EXPECT_EQ(toy->GetHoldPoint(), draw);
}

} // namespace
