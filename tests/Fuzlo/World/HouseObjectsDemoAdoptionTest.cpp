// The house-objects demo's adoption segments, run headless: the door opens
// while held and shuts when let go, the lock is pressed and steps shut, a
// tag is filled from the popup's first choice, and the centre leaves.

#include <cstring>
#include <filesystem>
#include <string>

#include "Characters/PetSprite.h"
#include "HouseObjectsDemoAdoption.h"
#include "HouseObjectsDemoFixture.h"
#include "World/Sprite_Adpt.h"
#include "World/Sprite_Door.h"

namespace {

TEST_F(HouseObjectsDemoTest, TheAdoptionCentresDoorOpensAndLocksAndATagIsFilled)
{
    HouseObjectsDemoScene scene;
    bool opened = false;
    bool shutAfterOpening = false;
    bool lockedAtDoorEnd = false;
    std::string candidate;
    // The cap keeps a script that doesn't finish from hanging the test; it fails at the Done()
    // check instead.
    for (int frame = 0; frame < 5000 && !scene.Done(); ++frame) {
        // Taken before Step, which may move on to the next segment. The frame is thus credited to
        // the segment that ran it, and ended marks that segment's last frame.
        const HouseObjectsDemoScene::Segment* segment = scene.Current();
        scene.Step();
        ASSERT_TRUE(scene.ShowFrame());
        const bool ended = scene.Current() != segment;
        // Looked up again every frame, since the centre isn't there for the whole script and the
        // handle is then null.
        Sprite_Adpt* centre = g_Adpt.Get();
        if (std::strcmp(segment->Name(), cAdoptionDoorSegment) == 0 && centre != nullptr) {
            const EDoorOpen open = centre->GetDoor()->GetOpen();
            opened = opened || open == eDoorOpen_Back;
            // Shut counts only after eDoorOpen_Back has been seen, so a door that simply starts
            // out shut doesn't satisfy the check.
            shutAfterOpening = shutAfterOpening || (opened && open == eDoorOpen_Shut);
            if (ended) {
                // Sampled on the segment's last frame: the lock must be on and its steps must have
                // reached the last lock frame.
                lockedAtDoorEnd = centre->GetDoor()->GetLock() &&
                                  centre->GetDoor()->GetLockFrame() == centre->GetDoor()->GetLastLockFrame();
            }
        }
        if (std::strcmp(segment->Name(), cAdoptionTagSegment) == 0 && ended && centre != nullptr &&
            centre->GetCandidate(0) != nullptr)
            candidate = centre->GetCandidate(0)->GetSName();
    }
    EXPECT_TRUE(scene.Done());
    EXPECT_TRUE(opened);
    EXPECT_TRUE(shutAfterOpening);
    EXPECT_TRUE(lockedAtDoorEnd);
    EXPECT_TRUE(g_ShlGlobals->m_wantDoorLocked);
    EXPECT_EQ(candidate, "Kitten");
    EXPECT_EQ(g_Adpt.Get(), nullptr) << "the centre has left the room";
    EXPECT_FALSE(std::filesystem::exists(sandbox.Program() / "Resource" / "Personalities" / "Kitten.pers"))
        << "the breed copied in for the run is taken out again";
}

} // namespace
