// The adoption door: opening while held, shutting with its animation and
// sound, the lock and its picture, code holding it open and shutting it at
// once, and a strip without a lock group.

#include "RoomArtFixture.h"

#include <algorithm>
#include <string>

#include "Graphics/Filmstrip.h"
#include "Objects/SessionID.h"
#include "World/Sprite_Door.h"

namespace {

// "TestDoor.flm" on a 200 x 200 canvas: the door spans 50..100 by 50..150
// (the open frames with the room behind it, colour 20), its lock 88..98 by
// 90..100; the lock group is given by the test.
std::string DoorStrip(int lockFrames)
{
    // The lettered colours let a pixel tell which frame was drawn: 30 is the shut door, 31 to 37
    // the moving and open frames. The forward frames start at x 40, ten left of the door, so the
    // drawn rectangle can differ from the door's own while it is open.
    std::string s = R"(canvas 200 200
group DoorA
frame
rect 50 50 100 150 30
end
group OpenBackA
frame
rect 50 50 100 150 20
rect 50 50 90 150 31
end
frame
rect 50 50 100 150 20
rect 50 50 80 150 32
end
group BackA
frame
rect 50 50 100 150 20
rect 50 50 60 150 33
end
group ShutBackA
frame
rect 50 50 100 150 20
rect 50 50 80 150 34
end
group OpenForwA
frame
rect 50 50 100 150 20
rect 40 50 100 150 35
end
group OpenA
frame
rect 50 50 100 150 20
rect 40 50 50 150 36
end
group ShutForwA
frame
rect 50 50 100 150 20
rect 40 50 100 150 37
end
)";
    // Lock frames go last, one colour each from 40 up, so three of them give 40, 41 and 42. The
    // group header is written with the first frame only, which means a count of 0 leaves the strip
    // without any LockA group.
    for (int i = 0; i < lockFrames; ++i) {
        if (i == 0)
            s += "group LockA\n";
        s += "frame\nrect 88 90 98 100 " + std::to_string(40 + i) + "\nend\n";
    }
    return s;
}

class RecordingDoor : public Sprite_Door {
public:
    // Stands in for real playback: the index is logged, the volume is checked on every call, and
    // an empty handle goes back to the door.
    DxSHandle PlaySoundIndex(int index, bool, int volume, int, int) const override
    {
        m_Played.push_back(index);
        EXPECT_EQ(volume, 100);
        return DxSHandle();
    }
    // Both ends of the range are included. The tests count 8 to 15 for opening and shutting, 20 to
    // 22 for locking and 23 to 25 for unlocking.
    int CountIn(int first, int last) const
    {
        return static_cast<int>(
            std::count_if(m_Played.begin(), m_Played.end(), [&](int i) { return i >= first && i <= last; }));
    }
    // Mutable because the sound override that fills it is const.
    mutable std::vector<int> m_Played;
};

// A sprite that notes whether the click pass had been stopped when it came.
class ClickProbe : public TestZura {
public:
    using TestZura::TestZura;
    void RunClicks() override
    {
        // Read before the base class runs its own click code, so the note shows what the sprites
        // ahead of this one left behind. Each pass overwrites it, so a test sees the latest frame
        // only.
        m_SawStop = ZuraSprite::GetUserStop() != nullptr;
        TestZura::RunClicks();
    }
    bool m_SawStop = false;
};

// Inside the door but left of the lock, which starts at x 88.
const XPoint cOnDoor(60, 70);

// The palette index at a point of a 300 x 300 port (rows are stored
// bottom-up).
int PixelAt(XDrawPort& port, XPoint p)
{
    // Works only for a port 300 high: y 95 is found in stored row 299 - 95 = 204.
    return port.GetBits()[(299 - p.y) * port.GetRowBytes() + p.x];
}
const XPoint cOnLock(92, 95);
const XPoint cOffDoor(150, 180);

class AdoptionDoorTest : public RoomArtTest {
protected:
    // A fresh world with its hand, for the next case of a table.
    void NewWorld()
    {
        BuildWorld();
        testsupport::MakeHandAndEmptySprite();
    }

    // The strip has to be on disk before InitDoor, which is given "Test" and works with
    // TestDoor.flm from that folder. A count of 0 makes a door without a lock.
    RecordingDoor* MakeDoor(int lockFrames = 4)
    {
        const std::filesystem::path dir = m_Sandbox.Program() / "Art" / "Sprites" / "Test";
        std::filesystem::create_directories(dir);
        filmstrip_tool::WriteStrip(filmstrip_tool::ParseDescription(DoorStrip(lockFrames), dir),
                                   dir / "TestDoor.flm");
        auto* door = new RecordingDoor;
        door->InitDoor(GetNewSessionID(1000), "Test");
        g_Oberon.MoveZuraToHere(*door, -1);
        return door;
    }

    // Frames with the button up until the door's strip has played out.
    void Settle(XPoint p, int frames = 8)
    {
        // The point matters as well as the count, since every one of these frames also tells the
        // door where the mouse is.
        for (int i = 0; i < frames; ++i)
            Rest(p);
    }
};

TEST_F(AdoptionDoorTest, InitPlacesTheDoorAndItsLock)
{
    RecordingDoor* door = MakeDoor(4);
    EXPECT_EQ(door->GetClassID(), 211);
    EXPECT_EQ(door->GetOpen(), eDoorOpen_Shut);
    EXPECT_EQ(door->GetDrawRect(), XRect(50, 50, 100, 150));
    EXPECT_EQ(door->GetDoorRect(), XRect(50, 50, 100, 150));
    // The centre of the door: (50 + 100) / 2 = 75 and (50 + 150) / 2 = 100.
    EXPECT_EQ(door->GetDoorPoint(), XPoint(75, 100));
    EXPECT_EQ(door->GetLockRect(), XRect(88, 90, 98, 100));
    // Lock frames are numbered within the whole strip, not from 0, so four of them run from the
    // group's index to that index + 3.
    const short first = door->GetFilmstrip()->GetCommentIndex("LockA");
    EXPECT_EQ(door->GetFirstLockFrame(), first);
    EXPECT_EQ(door->GetLastLockFrame(), first + 3);
    EXPECT_EQ(door->GetLockFrame(), first);
    EXPECT_EQ(door->GetHostOpen(), eOpen_Full);
    EXPECT_FALSE(door->GetGrabable());
    EXPECT_FALSE(door->GetSaveable());
}

TEST_F(AdoptionDoorTest, APressOpensItBackwardAndHoldingKeepsItOpen)
{
    RecordingDoor* door = MakeDoor();
    Rest(cOnDoor);
    Frame(cOnDoor, true);
    EXPECT_EQ(door->GetOpen(), eDoorOpen_Back);
    // The hold flag is the one set by code through SetOpen; keeping the mouse button down does not
    // set it.
    EXPECT_FALSE(door->GetHold());
    EXPECT_EQ(door->CountIn(8, 15), 1);
    // Ten frames outlast the opening's two, so the strip has come to rest on BackA by the check
    // below.
    for (int i = 0; i < 10; ++i)
        Frame(cOnDoor, true);
    EXPECT_EQ(door->GetOpen(), eDoorOpen_Back) << "held on the door, it stays open";
    EXPECT_EQ(door->GetFilmstrip()->GetCurIndex(), door->GetFilmstrip()->GetCommentIndex("BackA"));
    Rest(cOnDoor);
    // The state changes in the frame of the release, while the shutting pictures are still to
    // come; only after Settle is the strip back on DoorA.
    EXPECT_EQ(door->GetOpen(), eDoorOpen_Shut) << "letting go shuts it";
    EXPECT_EQ(door->CountIn(8, 15), 2);
    Settle(cOnDoor);
    EXPECT_EQ(door->GetFilmstrip()->GetCurIndex(), door->GetFilmstrip()->GetCommentIndex("DoorA"));
    EXPECT_EQ(door->GetDrawRect(), XRect(50, 50, 100, 150));
}

TEST_F(AdoptionDoorTest, MovingTheHeldMouseOffShutsItOnceTheOpeningHasPlayed)
{
    RecordingDoor* door = MakeDoor();
    Rest(cOnDoor);
    Frame(cOnDoor, true);
    // Off the door at once: the opening plays out before it shuts.
    Frame(cOffDoor, true);
    EXPECT_EQ(door->GetOpen(), eDoorOpen_Back);
    // The bound makes a door that stays open fail the check below instead of looping forever.
    for (int i = 0; i < 6 && door->GetOpen() != eDoorOpen_Shut; ++i)
        Frame(cOffDoor, true);
    EXPECT_EQ(door->GetOpen(), eDoorOpen_Shut);
    EXPECT_EQ(door->CountIn(8, 15), 2);
}

TEST_F(AdoptionDoorTest, PressesDuringItsAnimationsAreIgnored)
{
    RecordingDoor* door = MakeDoor();
    Rest(cOnDoor);
    Frame(cOnDoor, true);
    Rest(cOnLock);
    // The opening still plays: a press on the lock does nothing.
    Frame(cOnLock, true);
    EXPECT_FALSE(door->GetLock());
    EXPECT_EQ(door->CountIn(8, 15), 1);
    // Stops in the very frame the door turns shut, so its shutting animation is still running for
    // the next press. A fixed number of frames could run past it.
    for (int i = 0; i < 6 && door->GetOpen() != eDoorOpen_Shut; ++i)
        Rest(cOnDoor);
    ASSERT_EQ(door->GetOpen(), eDoorOpen_Shut);
    ASSERT_EQ(door->CountIn(8, 15), 2);
    // The shutting plays now: a press on the door does nothing.
    Frame(cOnDoor, true);
    EXPECT_EQ(door->GetOpen(), eDoorOpen_Shut);
    EXPECT_EQ(door->CountIn(8, 15), 2);
}

TEST_F(AdoptionDoorTest, ObjectsBehindGetNoClicksWhileTheMouseIsOverIt)
{
    // The probe covers the on-door point too, so only the door in front can account for the stop
    // it sees.
    auto* probe = Make<ClickProbe>("probe", XRect(55, 55, 95, 100), m_Room);
    RecordingDoor* door = MakeDoor();
    const zqvector<ZuraSprite*>& order = m_Room->GetHostContents();
    int32_t doorAt = -1, probeAt = -1;
    for (int32_t i = 0; i < order.GetSize(); ++i) {
        doorAt = order[i] == door ? i : doorAt;
        probeAt = order[i] == probe ? i : probeAt;
    }
    ASSERT_GT(doorAt, probeAt) << "the door stands in front, so its clicks come first";
    Rest(cOnDoor);
    EXPECT_TRUE(probe->m_SawStop);
    Rest(cOffDoor);
    EXPECT_FALSE(probe->m_SawStop);
}

TEST_F(AdoptionDoorTest, TheLockFlipsAndStepsOneFramePerUpdate)
{
    // Sounds play only on the step away from the frame next to the start:
    // never with a two-frame lock, once with three or more.
    struct Case {
        int frames;
        int lockSounds;
    };
    for (const Case c : {Case{2, 0}, Case{3, 1}, Case{4, 1}}) {
        SCOPED_TRACE(c.frames);
        NewWorld();
        // The door takes its lock from this flag, so it must be off for the walk to begin at the
        // first lock frame.
        g_ShlGlobals->m_wantDoorLocked = false;
        RecordingDoor* door = MakeDoor(c.frames);
        const int first = door->GetFirstLockFrame();
        Rest(cOnLock);
        Frame(cOnLock, true);
        EXPECT_TRUE(door->GetLock());
        EXPECT_TRUE(g_ShlGlobals->m_wantDoorLocked);
        EXPECT_EQ(door->GetOpen(), eDoorOpen_Shut) << "a press on the lock does not open the door";
        EXPECT_EQ(door->GetLockFrame(), first + 1) << "one step in the press's own frame";
        // Runs past the last frame to show that the lock stays there: with four frames the offsets
        // from the first are 2, 3, 3, 3, and with two frames 1, 1.
        for (int i = 2; i < c.frames + 2; ++i) {
            Rest(cOnLock);
            EXPECT_EQ(door->GetLockFrame(), std::min(first + i, first + c.frames - 1));
        }
        EXPECT_EQ(door->CountIn(20, 22), c.lockSounds);
        // Unlocking walks back, with the unlocking sounds.
        Frame(cOnLock, true);
        EXPECT_FALSE(door->GetLock());
        Settle(cOnLock, c.frames + 1);
        EXPECT_EQ(door->GetLockFrame(), first);
        EXPECT_EQ(door->CountIn(23, 25), c.lockSounds);
        EXPECT_EQ(door->CountIn(8, 15), 0);
    }
}

TEST_F(AdoptionDoorTest, ASecondPressHalfwaySendsTheLockBackFromWhereItIs)
{
    // Four frames are needed here, so that first + 2 is still short of the last one, first + 3.
    RecordingDoor* door = MakeDoor(4);
    const int first = door->GetFirstLockFrame();
    Rest(cOnLock);
    Frame(cOnLock, true); // first + 1
    Rest(cOnLock);        // first + 2
    Frame(cOnLock, true); // back to first + 1
    EXPECT_FALSE(door->GetLock());
    EXPECT_EQ(door->GetLockFrame(), first + 1);
    Rest(cOnLock);
    EXPECT_EQ(door->GetLockFrame(), first);
}

TEST_F(AdoptionDoorTest, TheLockFollowsTheOptionsFlag)
{
    RecordingDoor* door = MakeDoor(3);
    g_ShlGlobals->m_wantDoorLocked = true;
    // No press is involved: one update with the mouse elsewhere picks up the flag and already
    // takes the first step.
    Rest(cOffDoor);
    EXPECT_TRUE(door->GetLock());
    EXPECT_EQ(door->GetLockFrame(), door->GetFirstLockFrame() + 1);
    g_ShlGlobals->m_wantDoorLocked = false;
    Rest(cOffDoor);
    EXPECT_FALSE(door->GetLock());
    EXPECT_EQ(door->GetLockFrame(), door->GetFirstLockFrame());
}

TEST_F(AdoptionDoorTest, HeldOpenUntilReleasedByCode)
{
    RecordingDoor* door = MakeDoor();
    EXPECT_EQ(door->SetOpen(eDoorOpen_Forward, true), eDoorOpen_Forward);
    EXPECT_EQ(door->CountIn(8, 15), 1);
    // The button is up and the mouse is off the door, which would shut it if the hold were not
    // set.
    Settle(cOffDoor, 10);
    EXPECT_EQ(door->GetOpen(), eDoorOpen_Forward);
    EXPECT_EQ(door->GetFilmstrip()->GetCurIndex(), door->GetFilmstrip()->GetCommentIndex("OpenA"));
    // The call returns the state still in force; the shutting starts with the next frame's update.
    EXPECT_EQ(door->SetOpen(eDoorOpen_Shut, false), eDoorOpen_Forward) << "state 0 only clears the hold";
    Rest(cOffDoor);
    EXPECT_EQ(door->GetOpen(), eDoorOpen_Shut);
    EXPECT_EQ(door->CountIn(8, 15), 2);
    Settle(cOffDoor);
    EXPECT_EQ(door->GetFilmstrip()->GetCurIndex(), door->GetFilmstrip()->GetCommentIndex("DoorA"));
}

TEST_F(AdoptionDoorTest, SetDoneShutsAtOnceSilentlyAndKeepsTheLockPicture)
{
    RecordingDoor* door = MakeDoor(4);
    g_ShlGlobals->m_wantDoorLocked = true;
    // Five frames cover the three steps from the first lock frame to the last.
    Settle(cOffDoor, 5);
    const int lockFrame = door->GetLockFrame();
    ASSERT_EQ(lockFrame, door->GetLastLockFrame());
    door->SetOpen(eDoorOpen_Forward, true);
    Settle(cOffDoor, 3);
    // Counted after the opening sound, so any difference below could come only from SetDone.
    const size_t sounds = door->m_Played.size();
    door->SetDone();
    EXPECT_EQ(door->GetOpen(), eDoorOpen_Shut);
    EXPECT_FALSE(door->GetHold());
    EXPECT_EQ(door->GetFilmstrip()->GetCurIndex(), door->GetFilmstrip()->GetCommentIndex("DoorA"));
    EXPECT_EQ(door->GetDrawRect(), XRect(50, 50, 100, 150));
    EXPECT_EQ(door->m_Played.size(), sounds);
    EXPECT_EQ(door->GetLockFrame(), lockFrame);
}

TEST_F(AdoptionDoorTest, TheLockPictureIsDrawnOnlyWhileShutAndIdle)
{
    RecordingDoor* door = MakeDoor(3);
    XDrawPort port;
    const XRect size(0, 0, 300, 300);
    port.XInitPort(&size, 8, false, false, false);
    auto pixel = [&](XPoint p) { return PixelAt(port, p); };
    door->DrawStacked(&port, eStackDraw_Normal);
    EXPECT_EQ(pixel(cOnLock), 40) << "the first lock frame over the door";
    EXPECT_EQ(pixel(cOnDoor), 30);
    // Held by code, since otherwise the frame with the mouse off the door could start the
    // shutting.
    door->SetOpen(eDoorOpen_Back, true);
    Rest(cOffDoor);
    // A second port, so that the lock pixel drawn into the first cannot be mistaken for a new one.
    XDrawPort open;
    open.XInitPort(&size, 8, false, false, false);
    door->DrawStacked(&open, eStackDraw_Normal);
    EXPECT_NE(PixelAt(open, cOnLock), 40);
}

TEST_F(AdoptionDoorTest, AStripWithoutALockGroupHasNoLock)
{
    RecordingDoor* door = MakeDoor(0);
    EXPECT_FALSE(door->HasLockGroup());
    EXPECT_EQ(door->GetLockRect(), XRect());
    g_ShlGlobals->m_wantDoorLocked = true;
    Settle(cOffDoor, 3);
    EXPECT_EQ(door->GetLockFrame(), -1) << "no lock animation";
    EXPECT_EQ(door->CountIn(20, 25), 0);
    // Only the door's own frame is drawn.
    XDrawPort port;
    const XRect size(0, 0, 300, 300);
    port.XInitPort(&size, 8, false, false, false);
    door->DrawStacked(&port, eStackDraw_Normal);
    EXPECT_EQ(PixelAt(port, cOnLock), 30);
    // A press where the lock would be opens the door.
    Rest(cOnLock);
    // The lock flag set above is still on, and without a lock group it does not keep the door from
    // opening.
    Frame(cOnLock, true);
    EXPECT_EQ(door->GetOpen(), eDoorOpen_Back);
}

TEST_F(AdoptionDoorTest, ContentsMoveWithTheDoor)
{
    RecordingDoor* door = MakeDoor();
    TestZura* inside = Make("inside", XRect(60, 60, 70, 70), door);
    Rest(cOffDoor); // drawn once: the log has an entry
    // Same size, shifted by 20 and 10. The lock and the sprite inside must shift equally: the
    // lock's left edge goes from 88 to 108 and its top from 90 to 100.
    door->SetDrawRect(XRect(70, 60, 120, 160));
    door->SetMoved(true);
    door->FixRects(false);
    EXPECT_EQ(door->GetDoorRect(), XRect(70, 60, 120, 160));
    EXPECT_EQ(door->GetLockRect(), XRect(108, 100, 118, 110));
    EXPECT_EQ(inside->GetDrawRect(), XRect(80, 70, 90, 80));
}

} // namespace
