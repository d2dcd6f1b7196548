#pragma once
// The whole program on the program folder as it ships: every room, closet,
// package and figure the content build leaves in the program folder is
// copied into the test's sandbox, and the tests start the game there and
// drive it as a player does, by the pointer and the keys. A test that needs
// a room of its own says why beside it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviours.h"
#include "Characters/GoalManager.h"
#include "Figure/Clothing.h"
#include "Figure/XOrbel.h"
#include "Foundation/CDataFile.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XDownload.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Items/Sprite_Block_Bucket_X1.h"
#include "Items/Sprite_Block_X1.h"
#include "Items/Sprite_Record_X1.h"
#include "Objects/BannerSprite.h"
#include "Objects/CursorSprite.h"
#include "Objects/Match.h"
#include "Objects/ToySprite.h"
#include "Platform/Files/Module.h"
#include "Platform/System/SingleInstance.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Records/FuzloInfo.h"
#include "Shell/FuzloApp.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/Sprite_Hand.h"
#include "support/BmpBuilder.h"
#include "support/FixtureWorld.h"
#include "support/PortPixels.h"
#include "support/TestSandbox.h"

namespace wholeprogram {
// The headless backend the running test installed.
inline plat::HeadlessBackend* g_Headless = nullptr;
} // namespace wholeprogram

class WholeProgramTest : public ::testing::Test {
protected:
    WholeProgramTest() : m_Sandbox("wholeprogram") {}

    void SetUp() override
    {
        // The program folder as the content build leaves it: the rooms, the
        // closets' packages, the figures, the resource and sound modules and
        // the new-baby profile.
        namespace fs = std::filesystem;
        const fs::path content(CUBBIT_STARTER_CONTENT_DIR);
        for (const fs::directory_entry& entry : fs::directory_iterator(content))
            if (entry.is_directory() || entry.path().filename() == "baby.dat")
                fs::copy(entry.path(), m_Sandbox.Program() / entry.path().filename(), fs::copy_options::recursive);
        wholeprogram::g_Headless = &plat::InstallHeadlessBackend();
        plat::SetSingleInstanceSuffixForTesting("_w" + std::to_string(std::random_device{}()));
    }

    // A test that stopped at a failed assertion before its clean-up is
    // cleaned up here: its window and frame timer left alive would keep the
    // next test's message loops busy. The lock file of this test's own
    // instance name is not left behind.
    void TearDown() override
    {
        if (g_FuzloApp.m_PetModule != nullptr)
            g_FuzloApp.Cleanup();
        std::error_code ignored;
        std::filesystem::remove(plat::InstanceLockPath(c_RunningSemaphoreName), ignored);
    }

    // The frame the stage composed last.
    static uint32_t FrameChecksum()
    {
        return testsupport::PortChecksum(*g_Stage->GetDrawPort(), testsupport::ChecksumRows::PictureFromTop);
    }

    // The pointer moved to a point of the play area, as the player moves it.
    static void MovePointerTo(XPoint at)
    {
        plat::Point origin;
        plat::ClientToScreenPoint(g_ShlGlobals->mHwndCurrent, origin);
        wholeprogram::g_Headless->SetCursorPosition(origin.x + g_ShlGlobals->m_stageOrigin.x + at.x,
            origin.y + g_ShlGlobals->m_stageOrigin.y + at.y);
    }

    // Frames run until the condition holds or the count is spent: whether it
    // held.
    static bool RunUntil(const std::function<bool()>& done, int frames)
    {
        for (int i = 0; i < frames && !done(); ++i)
            g_FuzloApp.DoWM_TIMER();
        return done();
    }

    // The player goes to the room; the baby follows and has come in.
    static void GoTo(BabySprite& baby, const char* room)
    {
        g_Oberon.SetHere(room);
        const auto arrived = [&] {
            return std::strcmp(g_Oberon.GetHere().GetAreaName(), room) == 0 && baby.GetInHost() == &g_Oberon.GetHere();
        };
        ASSERT_TRUE(RunUntil(arrived, 60)) << room;
        GoalManager& goals = *baby.GetGoalManager();
        ASSERT_TRUE(RunUntil(
            [&] {
                return baby.m_entryCountdown <= 0 && goals.GetActiveGoalToken()->m_Index != eBabyGoal_EnterPlayscene;
            },
            3000))
            << room;
    }

    // The held baby carried in steps of at most 12 pixels until the tracked
    // point of it is at the point, and let go there with the right button.
    static void CarryTheHeldBabyAndLetGo(BabySprite& baby, const std::function<XPoint()>& tracked, XPoint to)
    {
        ASSERT_EQ(baby.GetCurState(), eBabyState_Held);
        XPoint pointer = g_ShlGlobals->m_mouseHistory[0];
        for (int i = 0; i < 100; ++i) {
            const XPoint at = tracked();
            const int dx = std::clamp(to.x - at.x, -12, 12);
            const int dy = std::clamp(to.y - at.y, -12, 12);
            if (dx == 0 && dy == 0 && i > 20)
                break;
            pointer = XPoint(pointer.x + dx, pointer.y + dy);
            MovePointerTo(pointer);
            g_FuzloApp.DoWM_TIMER();
        }
        g_FuzloApp.DoWM_RBUTTONUP(g_ShlGlobals->m_hMainWindow);
        g_FuzloApp.DoWM_TIMER();
    }

    // The item put into the room at a point of the play area and taken
    // there into the hand with the left button down.
    static void HoldOutAt(ZuraSprite& item, XPoint at)
    {
        item.SetDrawPoint(at);
        g_Oberon.AddZura(item);
        g_Oberon.MoveZuraToHere(item, -1);
        MovePointerTo(at);
        item.SetGrabbing(g_CursorSprite, nullptr);
        g_FuzloApp.DoWM_LBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
    }

    // The player goes to the nursery; the baby follows and crawls in.
    static void GoToTheNursery(BabySprite& baby)
    {
        g_Oberon.SetHere("Nursery");
        const auto arrived = [&] {
            return std::string(g_Oberon.GetHere().GetAreaName()) == "Nursery" &&
                   baby.GetInHost() == &g_Oberon.GetHere();
        };
        for (int i = 0; i < 60 && !arrived(); ++i)
            g_FuzloApp.DoWM_TIMER();
        ASSERT_TRUE(arrived());
        GoalManager& goals = *baby.GetGoalManager();
        for (int i = 0; i < 3000 && goals.GetActiveGoalToken()->m_Index == eBabyGoal_EnterPlayscene; ++i)
            g_FuzloApp.DoWM_TIMER();
        ASSERT_NE(goals.GetActiveGoalToken()->m_Index, eBabyGoal_EnterPlayscene);
    }

    // The baby picked up with the right button, as the player does, and
    // carried until its seat ball (universal ball 17) is over the point.
    static void PickUpAndCarryOver(BabySprite& baby, XPoint over)
    {
        const auto body = [&] {
            return baby.GetOrbel()->GetBallPoint(baby.GetNextBallState(), baby.GetDrawRect(), baby.MapFromUBall(2));
        };
        MovePointerTo(body());
        g_FuzloApp.DoWM_TIMER();
        MovePointerTo(body());
        g_FuzloApp.DoWM_TIMER();
        g_FuzloApp.DoWM_RBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
        g_FuzloApp.DoWM_TIMER();
        ASSERT_EQ(baby.GetCurState(), eBabyState_Held);
        XPoint pointer = g_ShlGlobals->m_mouseHistory[0];
        for (int i = 0; i < 80; ++i) {
            const XPoint seat = baby.GetBallPoint(baby.MapFromUBall(static_cast<UBall>(17)));
            const int dx = std::clamp(over.x - seat.x, -12, 12);
            const int dy = std::clamp(over.y - seat.y, -12, 12);
            if (dx == 0 && dy == 0 && i > 20)
                break;
            pointer = XPoint(pointer.x + dx, pointer.y + dy);
            MovePointerTo(pointer);
            g_FuzloApp.DoWM_TIMER();
        }
    }

    // What a baby let go at the block bucket did while it built.
    struct BucketPlay {
        bool atBlocks = false;   // landed at the blocks
        bool building = false;   // the goal playBlocks active
        bool tookBlock = false;  // a block taken from the bucket
        bool heldUnseen = false; // a block in the hand without its frame's rectangle
        bool heldAway = false;   // a block held outside the baby's rectangle
        int baseLevel = -2;      // the level the base rests at, as the baby reads it
        std::set<ZuraSprite*> takenOnTower; // blocks held while the base stood
        int most = 0;            // the tallest structure out of the bucket and the hand
        int topLevel = -1;       // the highest level a block of the baby's tower stood at
    };

    // The block bucket set out in the middle of the playroom's floor, made
    // as the toy closet makes it, and the baby carried with the right button
    // and let go just above it, then left to play until `enough` holds. A
    // play may end early by chance (a block thrown into the tower, a stop):
    // the baby is carried back to the bucket, at most `attempts` times.
    static void BuildAtTheBucket(BabySprite& baby, const std::function<bool(const BucketPlay&)>& enough,
        int attempts, BucketPlay& play)
    {
        const XRect room = g_ShlGlobals->m_shlRect;
        const XPoint bucketAt((room.left + room.right) / 2, room.bottom - 120);
        auto* bucket = dynamic_cast<Sprite_Block_Bucket_X1*>(TakeOut("\\Resource\\Voda\\BlockBucket.toy", bucketAt));
        ASSERT_NE(bucket, nullptr);
        RunFrames(20);
        for (int attempt = 0; attempt < attempts && !enough(play); ++attempt) {
            int idle = 0;
            // The blocks of a play that ended are cleared away: left lying on
            // the floor they would join the next tower's base into their
            // structure.
            if (attempt > 0) {
                zqvector<ZuraSprite*> left;
                g_Oberon.GetHere().GetHostList(left, Match(), 0);
                for (int c = 0; c < left.GetSize(); ++c)
                    if (dynamic_cast<Sprite_Block_X1*>(left[c]) != nullptr &&
                        baby.GetSpriteHoldingSprite1(left[c]) == nullptr)
                        left[c]->SetShouldIBeDeleted(true);
            }
            // Picked up by the body and held while the pose settles.
            const auto body = [&] {
                return baby.GetOrbel()->GetBallPoint(baby.GetNextBallState(), baby.GetDrawRect(), baby.MapFromUBall(2));
            };
            // A cross baby at the end of a play may wriggle free: pressed again.
            for (int tries = 0; tries < 10 && baby.GetCurState() != eBabyState_Held; ++tries) {
                if (tries > 0) {
                    g_FuzloApp.DoWM_RBUTTONUP(g_ShlGlobals->m_hMainWindow);
                    RunFrames(30);
                }
                for (int i = 0; i < 2; ++i) {
                    MovePointerTo(body());
                    g_FuzloApp.DoWM_TIMER();
                }
                g_FuzloApp.DoWM_RBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
                RunFrames(30);
            }
            ASSERT_EQ(baby.GetCurState(), eBabyState_Held);
            // Carried in steps until its place is a little above the bucket's.
            XPoint pointer = body();
            for (int i = 0; i < 40; ++i) {
                const XPoint at = baby.GetSpriteLocation1(&baby);
                const int dx = bucketAt.x - at.x;
                const int dy = bucketAt.y - 100 - at.y;
                if (std::abs(dx) < 8 && std::abs(dy) < 8)
                    break;
                pointer = XPoint(pointer.x + std::clamp(dx, -20, 20), pointer.y + std::clamp(dy, -20, 20));
                MovePointerTo(pointer);
                g_FuzloApp.DoWM_TIMER();
            }
            // The play's draws from here on are the same whatever the tests
            // before drew (other sources of chance may still differ).
            plat::SeedRandom(7 + attempt);
            g_FuzloApp.DoWM_RBUTTONUP(g_ShlGlobals->m_hMainWindow);
            for (int i = 0; i < 14 * 60 && !enough(play); ++i) {
                g_FuzloApp.DoWM_TIMER();
                ZuraSprite* held = baby.GetWhatThisSpriteIsHolding1(&baby);
                play.tookBlock = play.tookBlock || dynamic_cast<Sprite_Block_X1*>(held) != nullptr;
                if (dynamic_cast<Sprite_Block_X1*>(held) != nullptr) {
                    const XRect r = held->GetDrawRect();
                    const XRect b = baby.GetDrawRect();
                    play.heldUnseen = play.heldUnseen || r.right <= r.left;
                    // Held in the hand: within the baby's rectangle.
                    const XPoint at = held->GetDrawPoint();
                    play.heldAway = play.heldAway || at.x < b.left || at.x > b.right || at.y < b.top || at.y > b.bottom;
                }
                auto* base = dynamic_cast<Sprite_Block_X1*>(baby.m_secondTargetSprite.Get());
                const bool seated = base != nullptr && baby.GetCurState() == eBabyState_PlayBlocks;
                // Where the base stands once it rests, as the baby's tower
                // places measure it.
                if (seated && play.baseLevel == -2 && base->GetSpeed() == 0.0 && !base->GetDropped())
                    play.baseLevel = baby.GetBlockTowerPositionForXPoint(base->GetDrawPoint());
                if (base != nullptr && held != nullptr && held != base && base->GetInHost() == &g_Oberon.GetHere())
                    play.takenOnTower.insert(held);
                // The levels the tower's blocks stand at, read while the baby
                // sits at it.
                if (seated && base->GetInHost() == &g_Oberon.GetHere()) {
                    const zqvector<ZuraSprite*>& members = base->GetHostContents();
                    play.topLevel = std::max(play.topLevel, baby.GetBlockTowerPositionForXPoint(base->GetDrawPoint()));
                    for (int c = 0; c < members.GetSize(); ++c)
                        play.topLevel = std::max(play.topLevel, baby.GetBlockTowerPositionForXPoint(members[c]->GetDrawPoint()));
                }
                play.atBlocks = play.atBlocks || baby.GetCurState() == eBabyState_DroppedAtBlocks;
                const GoalToken* active = baby.GetGoalManager()->GetActiveGoalToken();
                const bool playing = active != nullptr && active->m_Index == eBabyGoal_PlayBlocks;
                play.building = play.building || playing;
                idle = playing ? 0 : idle + 1;
                if (play.building && idle > 60)
                    break;
                // The tallest structure out of the bucket and the baby's hand.
                zqvector<ZuraSprite*> contents;
                g_Oberon.GetHere().GetHostList(contents, Match(), 0);
                for (int c = 0; c < contents.GetSize(); ++c)
                    if (auto* block = dynamic_cast<Sprite_Block_X1*>(contents[c]);
                        block != nullptr && block->GetInHost() == &g_Oberon.GetHere() &&
                        baby.GetSpriteHoldingSprite1(block) == nullptr)
                        play.most = std::max(play.most, 1 + block->GetHostSize(0));
            }
        }
    }

    // The toy list's record of the module (the last one of that path), or
    // null.
    static const LoadInfo* ToyRecord(const std::string& path)
    {
        const LoadInfo* record = nullptr;
        DownloadInfo& toys = DownloadInfo::GetToyInfo();
        for (int i = 0; i < toys.GetSize(); ++i)
            if (toys[i].itsDLLName == path)
                record = &toys[i];
        return record;
    }

    // An item of the module made as a closet hands one out, put in the
    // current room at the point. A record is bound to a starter tune and a
    // colour first, as the record closet binds each one: an unbound record
    // is discarded on its first frame.
    static ToySprite* TakeOut(const char* path, const XPoint& at)
    {
        auto* toy = dynamic_cast<ToySprite*>(XDownload::DLLNew(eLoadType_Voda, path, 0));
        if (auto* record = dynamic_cast<Sprite_Record_X1*>(toy)) {
            record->set_song_file("Pop Goes.mid");
            record->GetRecordInfo().m_ColorIndex = 0;
        }
        if (toy != nullptr) {
            toy->InitToy(true, nullptr);
            g_Oberon.MoveZuraToHere(*toy, -1);
            toy->SetDrawPoint(at);
            toy->FixRects(true);
        }
        return toy;
    }

    // The loose toys the room's first fill set out about the floor taken
    // away, for a test of what the baby does on bare floor.
    static void ClearTheFloor()
    {
        zqvector<ZuraSprite*> here;
        g_Oberon.GetHere().GetHostList(here, Match(), 0);
        for (int i = 0; i < here.GetSize(); ++i)
            if (auto* toy = dynamic_cast<ToySprite*>(here[i]); toy != nullptr && toy->GetIsVoda())
                toy->SetShouldIBeDeleted(true);
        RunFrames(1);
    }

    static void RunFrames(int n)
    {
        for (int i = 0; i < n; ++i)
            g_FuzloApp.DoWM_TIMER();
    }

    static XPoint Middle(const ZuraSprite& item)
    {
        const XRect r = item.GetDrawRect();
        return XPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    // The left button pressed over the item's middle: whether it is held.
    // The item may be gone after any frame (eaten, used up): it is watched.
    static bool PickUpByTheMiddle(ZuraSprite& item)
    {
        XTSmartPtr<ZuraSprite*> watched(&item);
        MovePointerTo(Middle(item));
        RunFrames(2);
        g_FuzloApp.DoWM_LBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
        RunFrames(2);
        return watched.Get() != nullptr && watched.Get()->GetGrabbing() == g_CursorSprite;
    }

    // The held item's middle carried to the point a few pixels a frame,
    // rested there, and let go.
    static void CarryAndLetGo(ZuraSprite& item, const XPoint& to)
    {
        CarryTo(item, to);
        RunFrames(10);
        g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
        RunFrames(2);
    }

    // The held item's middle carried to the point a few pixels a frame.
    // The carrying stops when the item is gone.
    static void CarryTo(ZuraSprite& item, const XPoint& to)
    {
        XTSmartPtr<ZuraSprite*> watched(&item);
        XPoint pointer = g_ShlGlobals->m_mouseHistory[0];
        for (int i = 0; i < 200 && watched.Get() != nullptr; ++i) {
            const XPoint at = Middle(*watched.Get());
            const int dx = std::clamp(to.x - at.x, -6, 6);
            const int dy = std::clamp(to.y - at.y, -6, 6);
            if (dx == 0 && dy == 0)
                break;
            pointer = XPoint(pointer.x + dx, pointer.y + dy);
            MovePointerTo(pointer);
            RunFrames(1);
        }
    }

    // Food held out at the baby's mouth with the left button down and kept
    // there by the hand until it is bitten (gone or marked for deletion) or
    // 40 seconds have passed: whether the eat goal took it up, whether
    // through hand-feeding, and whether it was bitten.
    struct HeldToTheMouth {
        bool eatGoal = false;
        bool handFed = false;
        bool bitten = false;
    };
    static HeldToTheMouth HoldToTheMouthUntilBitten(BabySprite& baby, ZuraSprite& item)
    {
        XTSmartPtr<ZuraSprite*> food(&item);
        HoldOutAt(item, baby.GetMouthPoint());
        HeldToTheMouth result;
        for (int i = 0; i < 14 * 40 && !result.bitten; ++i) {
            if (ZuraSprite* held = food.Get(); held != nullptr && !held->GetShouldIBeDeleted()) {
                held->SetDrawPoint(baby.GetMouthPoint());
                MovePointerTo(baby.GetMouthPoint());
            }
            g_FuzloApp.DoWM_TIMER();
            const GoalToken* active = baby.GetGoalManager()->GetActiveGoalToken();
            const bool eating = active != nullptr && active->m_Index == eBabyGoal_Eat;
            result.eatGoal |= eating;
            result.handFed |= eating && active->m_PlanToken.m_Index == eBabyPlan_HandFed;
            result.bitten = food.Get() == nullptr || food.Get()->GetShouldIBeDeleted();
        }
        return result;
    }

    // The item held out let go of and taken away, the baby's goals about it
    // deleted, before the next case.
    static void LetGoAndRemove(BabySprite& baby, ZuraSprite& item)
    {
        g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
        g_FuzloApp.DoWM_TIMER();
        baby.GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
        item.SetShouldIBeDeleted(true);
        g_FuzloApp.DoWM_TIMER();
    }

    // The program started, its window up and ten frames run: the one baby
    // the first frame made, out in the playroom.
    // The slot and module of each garment the record's set holds, sorted
    // (the file keeps them by slot, not in the order they went on).
    static std::vector<std::string> WornClothes(FuzloInfo& record)
    {
        zqvector<ClothingSpec> specs;
        record.GetClothing().GetClothesSpecs(specs);
        std::vector<std::string> worn;
        for (int32_t i = 0; i < specs.GetSize(); ++i)
            worn.push_back(std::to_string(specs[i].GetSlot()) + " " + specs[i].GetDLLFileName());
        std::sort(worn.begin(), worn.end());
        return worn;
    }

    static void StartWithTheBaby(BabySprite*& baby)
    {
        ASSERT_TRUE(g_FuzloApp.Init(plat::ProgramModule(), "", plat::show::ShowNormal));
        plat::ShowOrHideWindow(g_ShlGlobals->m_hMainWindow, plat::show::Restore);
        g_ShlGlobals->m_appActive = true;
        for (int i = 0; i < 10; ++i)
            g_FuzloApp.DoWM_TIMER();
        zqvector<ZuraSprite*> babies;
        g_Oberon.GetHere().GetHostList(babies, BabyMatch(), 0);
        ASSERT_EQ(babies.GetSize(), 1);
        baby = dynamic_cast<BabySprite*>(babies[0]);
        ASSERT_NE(baby, nullptr);
    }

    // The frame the stage composed last, written as a BMP in the game palette
    // to the file the environment variable names (for the documentation's
    // pictures); nothing when it is not set.
    static void ShotIfAsked(const char* variable)
    {
        const char* file = std::getenv(variable);
        if (file == nullptr)
            return;
        XDrawPort& port = *g_Stage->GetDrawPort();
        const XRect area = port.GetBounds();
        std::ofstream(file, std::ios::binary) << testsupport::GamePaletteBitmap(area.right, area.bottom,
            [&port](int x, int y) { return testsupport::PortPixel(port, x, y); });
    }

    // The banner strip's pixels in the frame the stage composed last.
    static std::vector<unsigned char> BannerStripPixels() { return FramePixels(g_BannerSprite->GetDrawRect()); }

    // The pixels of a rectangle of the play area in the frame the stage
    // composed last.
    static std::vector<unsigned char> FramePixels(const XRect& at)
    {
        XDrawPort& port = *g_Stage->GetDrawPort();
        const XPoint origin = port.GetOrigin();
        const XSize size = port.GetSize();
        std::vector<unsigned char> pixels;
        for (int y = std::max(0, at.top + origin.y); y < std::min<int>(size.cy, at.bottom + origin.y); ++y)
            for (int x = std::max(0, at.left + origin.x); x < std::min<int>(size.cx, at.right + origin.x); ++x)
                pixels.push_back(testsupport::PortPixel(port, x, y));
        return pixels;
    }

    // The hand's opaque pixels in its current frame, and how many of them
    // the frame the stage composed last shows where the hand stands.
    static std::pair<int, int> HandPixelsShown(Sprite_Hand& hand)
    {
        XDrawPort& port = *g_Stage->GetDrawPort();
        Filmstrip* strip = hand.GetFilmstrip();
        if (strip == nullptr)
            return {0, 0};
        const int frame = strip->GetCurIndex();
        const XRect b = strip->GetBounds(frame);
        const int w = b.right - b.left;
        const int h = b.bottom - b.top;
        const unsigned char* bits = strip->GetBits(frame);
        if (bits == nullptr)
            return {0, 0};
        const unsigned char clear = XDrawPort::ColorIndexTranslate(ZuraSprite::cFilmstripTransparentIndex);
        const XRect at = hand.GetDrawRect();
        const XPoint origin = port.GetOrigin();
        const XSize size = port.GetSize();
        int opaque = 0;
        int shown = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const unsigned char v = bits[static_cast<ptrdiff_t>(h - 1 - y) * strip->GetRowBytes(frame) + x];
                const int px = at.left + x + origin.x;
                const int py = at.top + y + origin.y;
                if (v == clear || px < 0 || py < 0 || px >= size.cx || py >= size.cy)
                    continue;
                ++opaque;
                shown += testsupport::PortPixel(port, px, py) == v ? 1 : 0;
            }
        }
        strip->CloseBits();
        return {opaque, shown};
    }

    static std::string StartAreaSetting()
    {
        char buffer[256] = "(unset)";
        g_DataFile.GetInstCString("Oberon's Area", buffer, sizeof buffer, true);
        return buffer;
    }

    TestSandbox m_Sandbox;
};
