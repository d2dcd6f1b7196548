// The house's items in the starter world, made through their modules.
//  - BM_ItemsTowerFrame: one whole DoDrawFrame of the starter world with
//    four towers of eight blocks, a knock under way (a ball rolled into the
//    first tower, sent again with the tower rebuilt every 90 frames, outside
//    the timing) and forty balls rolling about the room (the blocks'
//    update, the knock pass, the stability checks of the falls and the
//    structures' drawing);
//  - BM_ItemsStabilityCheck: one stability check of a thirty-block wall
//    (six blocks wide, five high) that stands;
//  - BM_ItemsMusicFrame: one whole DoDrawFrame with a record playing its
//    song on the record player, four babies, the floor piano played every
//    5 frames and the drum every 7;
//  - BM_ItemsFoodFightFrame: one whole DoDrawFrame of a food fight: four
//    babies, twelve food blobs in flight (thrown again outside the timing
//    as they land or leave), twenty stains on the playroom's wall and
//    floor, so that blobs test the room's wall and floor regions;
//  - BM_ItemsBasketFrame: one whole DoDrawFrame with the basket carried by
//    the cursor across the room (moved outside the timing), ten chew toys
//    riding in it, and the toy chest open with its slots full (beside
//    BM_StarterGameFrameChestFull, the chest alone);
//  - BM_ItemsBathFrame: one whole DoDrawFrame with the tub sloshing (used
//    again outside the timing as each slosh ends), a baby in it between two
//    floating toys, the bubble blower pumping beside it and the soap
//    bubbles at their cap (beside BM_BubbleFrame too);
//  - BM_ItemsSeatedBabyDraw/1: one draw of a baby seated in the feeding
//    chair, the chair's tray drawn from the figure's callback after the
//    baby's seat ball, beside /0, the same baby's draw out of the chair.
// Each beside BM_StarterGameFrame (WorldBench.cpp), the same frame without
// the items, and the 30 ms frame tick (counter "tick_ms").
// BM_ItemsBirdLandingChoice and BM_ItemsCreaturesFrame (the wild bird and
// the bunny, at the end) time their peers in the same run.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <vector>

#include "Baby/BabySprite.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/XDownload.h"
#include "Foundation/XTSmartPtr.h"
#include "Graphics/XDrawPort.h"
#include "Items/Sprite_Bask.h"
#include "Items/Sprite_Drum.h"
#include "Items/Sprite_BMachine_X1.h"
#include "Items/Sprite_FoodBlob.h"
#include "Items/Sprite_Perchlet_X1.h"
#include "Items/Sprite_Sudsvat_X1.h"
#include "World/Sprite_Bubble.h"
#include "Items/Sprite_Stain.h"
#include "Objects/SessionID.h"
#include "Items/Sprite_Piano.h"
#include "Items/Sprite_Record_Player_X1.h"
#include "Items/Sprite_Record_X1.h"
#include "Items/Sprite_Block_X1.h"
#include "Objects/CursorSprite.h"
#include "Objects/Match.h"
#include "Sound/SimpleSoundPlayer.h"
#include "BenchWorld.h"
#include "Foundation/FuzloMath.h"
#include "Graphics/XRegion.h"
#include "Items/Sprite_Bird.h"
#include "Items/Sprite_Bunny.h"
#include "PeerTiming.h"
#include "Platform/System/Random.h"
#include "StarterWorld.h"
#include "World/DownloadArea.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/Sprite_Case.h"
#include "support/BlockDrop.h"
#include "support/PlaceItem.h"

namespace {

constexpr double cItemsFrameTickMs = 30.0;
constexpr const char* cBlockModule = "\\Resource\\Voda\\Block.toy";
constexpr const char* cBallModule = "\\Resource\\Voda\\Ball.toy";
// The towers' floor levels, far enough apart that they stay apart.
constexpr int cTowerLevel = 560;
constexpr int cLevelStep = 40;
// A quarter turn, in radians.
constexpr double cQuarterTurn = 1.5707963267948966;

ToySprite* MakeItem(const char* module, const XPoint& at)
{
    return testsupport::PlaceNewItem(module, 0, at);
}

Sprite_Block_X1* MakeBlock(const XPoint& at)
{
    return dynamic_cast<Sprite_Block_X1*>(MakeItem(cBlockModule, at));
}

// A tower of `count` blocks standing at the point; its bottom block.
Sprite_Block_X1* BuildTower(const XPoint& at, int count)
{
    Sprite_Block_X1* bottom = MakeBlock(at);
    Sprite_Block_X1* top = bottom;
    for (int i = 1; i < count && top != nullptr; ++i) {
        Sprite_Block_X1* next = MakeBlock(XPoint(at.x, at.y - 40 * i));
        if (next == nullptr || !testsupport::DropBlockOnto(*top, *next, 1))
            break;
        top = next;
    }
    return bottom;
}

int StructureSize(const Sprite_Block_X1& host)
{
    int n = 1;
    for (int i = 0; i < host.GetHostSize(0); ++i)
        n += dynamic_cast<Sprite_Block_X1*>(host.GetHostContents()[i]) != nullptr ? 1 : 0;
    return n;
}

// Every block of the room goes (before a tower is built anew).
void RemoveBlocks(const std::vector<Sprite_Block_X1*>& blocks)
{
    for (Sprite_Block_X1* block : blocks)
        block->SetShouldIBeDeleted(true);
}

void RollInto(ToySprite& ball, const Sprite_Block_X1& tower)
{
    ball.SetDrawPoint(XPoint(tower.GetDrawPoint().x - 30, tower.GetBlockPhysicsRect().bottom - 12));
    ball.SetPhysicsMode(ePhysicsMode_Floor);
    ball.SetSpeed(9.0);
    ball.SetAngle(0.0);
}

void BM_ItemsTowerFrame(benchmark::State& state)
{
    benchworld::StarterWorld world;
    if (!g_Oberon.HasHere()) {
        state.SkipWithError("the starter world has no current room");
        return;
    }
    XDrawPort::ScreenPortScope port;
    world.Module().DoDrawFrame();
    std::vector<Sprite_Block_X1*> towers;
    // Each on a level of its own: structures standing on one level join.
    for (int t = 0; t < 4; ++t)
        towers.push_back(BuildTower(XPoint(200 + 160 * t, cTowerLevel + cLevelStep * t), 8));
    if (towers[0] == nullptr || StructureSize(*towers[0]) != 8) {
        state.SkipWithError("the Block module made no tower of eight");
        return;
    }
    // Held through smart pointers: the world may delete a toy (one lost
    // off screen).
    std::vector<XTSmartPtr<ToySprite*>> balls;
    for (int i = 0; i < 40; ++i)
        if (ToySprite* ball = MakeItem(cBallModule, XPoint(60 + (i * 97) % 880, 480 + (i * 53) % 200)))
            balls.emplace_back(ball);
    if (balls.size() < 2) {
        state.SkipWithError("the Ball module made no ball");
        return;
    }
    int frame = 0;
    long knocked = 0;
    XTSmartPtr<Sprite_Block_X1*> tower;
    for (auto _ : state) {
        if (frame % 90 == 0) {
            state.PauseTiming();
            // The first tower anew, and the first ball sent into it. The
            // room's own blocks go (a structure's members go with its host).
            std::vector<Sprite_Block_X1*> blocks;
            zqvector<ZuraSprite*> here;
            g_Oberon.GetHere().GetHostList(here, Match(), 0);
            for (int i = 0; i < here.GetSize(); ++i)
                if (auto* block = dynamic_cast<Sprite_Block_X1*>(here[i]))
                    if (block->GetDrawPoint().x < 280)
                        blocks.push_back(block);
            RemoveBlocks(blocks);
            world.Module().DoDrawFrame();
            towers[0] = BuildTower(XPoint(200, cTowerLevel), 8);
            tower = towers[0];
            if (balls[0].Get() != nullptr && towers[0] != nullptr)
                RollInto(*balls[0].Get(), *towers[0]);
            state.ResumeTiming();
        }
        // The other balls kept rolling about.
        if (frame % 30 == 0)
            for (size_t i = 1; i < balls.size(); ++i)
                if (ToySprite* ball = balls[i].Get()) {
                    ball->SetPhysicsMode(ePhysicsMode_Floor);
                    ball->SetSpeed(2.0 + static_cast<double>(i % 4));
                    ball->SetAngle(static_cast<double>((frame / 30 + static_cast<int>(i)) % 4) * cQuarterTurn);
                }
        world.Module().DoDrawFrame();
        if (frame % 90 == 60)
            knocked += tower.Get() != nullptr && StructureSize(*tower.Get()) < 8 ? 1 : 0;
        ++frame;
        benchmark::DoNotOptimize(g_Oberon.GetSortList().GetData());
    }
    state.counters["objects"] = g_Oberon.GetFastList().GetSize();
    state.counters["knocks"] = static_cast<double>(knocked);
    state.counters["tick_ms"] = cItemsFrameTickMs;
}
BENCHMARK(BM_ItemsTowerFrame)->Unit(benchmark::kMicrosecond);

void BM_ItemsStabilityCheck(benchmark::State& state)
{
    benchworld::StarterWorld world;
    if (!g_Oberon.HasHere()) {
        state.SkipWithError("the starter world has no current room");
        return;
    }
    // The base row side by side (2 pixels apart), joined into the first
    // block's structure; then the columns built up on it.
    constexpr int cColumns = 6;
    constexpr int cRows = 5;
    std::vector<Sprite_Block_X1*> column(cColumns, nullptr);
    column[0] = MakeBlock(XPoint(200, 560));
    if (column[0] == nullptr) {
        state.SkipWithError("the Block module made no block");
        return;
    }
    Sprite_Block_X1& host = *column[0];
    for (int c = 1; c < cColumns; ++c) {
        Sprite_Block_X1* block = MakeBlock(XPoint(200, 560));
        const XRect left = column[c - 1]->GetBlockPhysicsRect();
        const XRect own = block->GetBlockPhysicsRect();
        const XPoint at = block->GetDrawPoint();
        block->SetDrawPoint(XPoint(at.x + left.right + 2 - own.left, at.y + left.bottom - own.bottom));
        block->FixRects(true);
        if (host.GetDropTest(*block) == 2)
            host.MoveZuraInside(*block, g_CursorSprite);
        column[static_cast<size_t>(c)] = block;
    }
    for (int r = 1; r < cRows; ++r)
        for (int c = 0; c < cColumns; ++c) {
            Sprite_Block_X1* block = MakeBlock(XPoint(200, 200));
            if (testsupport::DropBlockOnto(*column[static_cast<size_t>(c)], *block, 1))
                column[static_cast<size_t>(c)] = block;
        }
    const int size = StructureSize(host);
    if (size != cColumns * cRows) {
        state.SkipWithError(("the wall holds " + std::to_string(size) + " blocks, not 30").c_str());
        return;
    }
    for (auto _ : state) {
        host.CheckStability(-1);
        benchmark::DoNotOptimize(host.GetHostContents().GetData());
    }
    state.counters["blocks"] = StructureSize(host);
    state.counters["tick_ms"] = cItemsFrameTickMs;
}
BENCHMARK(BM_ItemsStabilityCheck)->Unit(benchmark::kMicrosecond);

// Four babies in the room: the world's, then made up to four.
std::vector<BabySprite*> FourBabies(benchworld::StarterWorld& world)
{
    std::vector<BabySprite*> babies;
    for (int frame = 0; frame < 10 && babies.empty(); ++frame) {
        world.Module().DoDrawFrame();
        zqvector<ZuraSprite*> found;
        g_Oberon.GetHere().GetHostList(found, BabyMatch(), 0);
        for (int32_t i = 0; i < found.GetSize(); ++i)
            if (auto* baby = dynamic_cast<BabySprite*>(found[i]))
                babies.push_back(baby);
    }
    for (int i = static_cast<int>(babies.size()); i < 4; ++i) {
        auto* baby = new BabySprite;
        baby->InitBabySprite(LoadInfo(static_cast<int16_t>(2700 + i), "Bench"), nullptr, nullptr, nullptr, false, true);
        baby->SetDrawPoint(XPoint(200 + 180 * i, 560));
        babies.push_back(baby);
    }
    return babies;
}

void BM_ItemsMusicFrame(benchmark::State& state)
{
    benchworld::StarterWorld world;
    if (!g_Oberon.HasHere()) {
        state.SkipWithError("the starter world has no current room");
        return;
    }
    XDrawPort::ScreenPortScope port;
    std::vector<BabySprite*> babies = FourBabies(world);
    auto* player = dynamic_cast<Sprite_Record_Player_X1*>(MakeItem("\\Resource\\Voda\\Record Player.toy", XPoint(500, 520)));
    auto* record = dynamic_cast<Sprite_Record_X1*>(XDownload::NewVoda("\\Resource\\Voda\\Record.toy", 0));
    auto* piano = dynamic_cast<Sprite_Piano*>(MakeItem("\\Resource\\Voda\\Floor Piano.toy", XPoint(250, 600)));
    auto* drum = dynamic_cast<Sprite_Drum*>(MakeItem("\\Resource\\Voda\\Drum.toy", XPoint(760, 600)));
    if (player == nullptr || record == nullptr || piano == nullptr || drum == nullptr) {
        delete record;
        state.SkipWithError("a music module made no item");
        return;
    }
    // A frame for the player to take its place, then the record bound as
    // the record closet binds it and laid on the player.
    world.Module().DoDrawFrame();
    record->set_song_file("Music Box.wav");
    record->GetRecordInfo().m_ColorIndex = 0;
    record->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*record, -1);
    const XRect deck = player->GetDrawRect();
    record->SetDrawPoint(XPoint((deck.left + deck.right) / 2, (deck.top + deck.bottom) / 2));
    if (player->GetDropTest(*record) == 2)
        player->MoveZuraInside(*record, g_CursorSprite);
    int frame = 0;
    long playing = 0;
    for (auto _ : state) {
        if (frame % 5 == 0)
            piano->HitPiano(1 + frame / 5 % Sprite_Piano::cNumKeys, babies[0]);
        if (frame % 7 == 0)
            drum->BeatDrum(babies[1]);
        world.Module().DoDrawFrame();
        playing += player->GetPlaying() ? 1 : 0;
        ++frame;
        benchmark::DoNotOptimize(g_Oberon.GetSortList().GetData());
    }
    PurgeSimpleSound();
    state.counters["babies"] = static_cast<double>(babies.size());
    state.counters["playing"] = static_cast<double>(playing) / static_cast<double>(state.iterations());
    state.counters["tick_ms"] = cItemsFrameTickMs;
}
BENCHMARK(BM_ItemsMusicFrame)->Unit(benchmark::kMicrosecond);

void BM_ItemsFoodFightFrame(benchmark::State& state)
{
    benchworld::StarterWorld world;
    if (!g_Oberon.HasHere()) {
        state.SkipWithError("the starter world has no current room");
        return;
    }
    XDrawPort::ScreenPortScope port;
    std::vector<BabySprite*> babies = FourBabies(world);
    for (int i = 0; i < 20; ++i) {
        auto* stain = new Sprite_Stain;
        const bool floor = i % 2 == 1;
        stain->InitStain(GetNewSessionID(Sprite_Stain::cFirstSessionID), XPoint(60 + 45 * i, floor ? 640 : 200),
            floor, 150 + i % 8 * 10, -1);
        g_Oberon.MoveZuraToHere(*stain, -1);
    }
    std::vector<XTSmartPtr<ZuraSprite*>> blobs(12);
    int thrown = 0;
    const auto throwBlob = [&](XTSmartPtr<ZuraSprite*>& slot, int n) {
        auto* blob = dynamic_cast<Sprite_FoodBlob*>(MakeItem(Sprite_FoodBlob::cModule, XPoint(120 + 70 * n, 560)));
        if (blob == nullptr)
            return;
        blob->m_CheckBabyHits = true;
        blob->m_Thrower = babies[static_cast<size_t>(n) % babies.size()];
        blob->SetVelocity(XTPoint<int>(n % 2 == 0 ? 14 : -14, -20 - n));
        slot = blob;
        ++thrown;
    };
    for (size_t n = 0; n < blobs.size(); ++n)
        throwBlob(blobs[n], static_cast<int>(n));
    if (thrown == 0) {
        state.SkipWithError("the food blob module made no blob");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t n = 0; n < blobs.size(); ++n)
            if (blobs[n].Get() == nullptr || blobs[n]->GetShouldIBeDeleted())
                throwBlob(blobs[n], static_cast<int>(n));
        state.ResumeTiming();
        world.Module().DoDrawFrame();
        benchmark::DoNotOptimize(g_Oberon.GetSortList().GetData());
    }
    zqvector<ZuraSprite*> stains;
    g_Oberon.GetHere().GetHostList(stains, StainMatch(), 0);
    state.counters["babies"] = static_cast<double>(babies.size());
    state.counters["stains"] = static_cast<double>(stains.GetSize());
    state.counters["throws"] = static_cast<double>(thrown);
    state.counters["tick_ms"] = cItemsFrameTickMs;
}
BENCHMARK(BM_ItemsFoodFightFrame)->Unit(benchmark::kMicrosecond);

int BubblesInRoom()
{
    zqvector<ZuraSprite*> bubbles;
    g_Oberon.GetHere().GetHostList(bubbles, Match(), 0);
    int n = 0;
    for (int32_t i = 0; i < bubbles.GetSize(); ++i)
        n += dynamic_cast<Sprite_Bubble*>(bubbles[i]) != nullptr ? 1 : 0;
    return n;
}

void BM_ItemsBathFrame(benchmark::State& state)
{
    benchworld::StarterWorld world;
    if (!g_Oberon.HasHere()) {
        state.SkipWithError("the starter world has no current room");
        return;
    }
    XDrawPort::ScreenPortScope port;
    std::vector<BabySprite*> babies = FourBabies(world);
    auto* tub = dynamic_cast<Sprite_Sudsvat_X1*>(MakeItem("\\Resource\\Voda\\Sudsvat.toy", XPoint(520, 600)));
    auto* blower = dynamic_cast<Sprite_BMachine_X1*>(MakeItem("\\Resource\\Voda\\Frothomat.toy", XPoint(760, 620)));
    if (tub == nullptr || blower == nullptr) {
        state.SkipWithError("the tub or blower module made no item: build the content first");
        return;
    }
    // The others leave the room: the bath is the frame's work.
    for (size_t i = 1; i < babies.size(); ++i)
        babies[i]->SetShouldIBeDeleted(true);
    BabySprite& bather = *babies[0];
    bather.SetDrawPoint(tub->GetSitAlignPoint());
    tub->MoveZuraInside(bather, nullptr);
    for (int x : {-60, 60}) {
        ToySprite* toy = MakeItem(cBallModule, XPoint(520 + x, 560));
        if (toy != nullptr)
            tub->MoveZuraInside(*toy, nullptr);
    }
    for (int i = 0; i < 200; ++i)
        world.Module().DoDrawFrame();
    int sloshes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (tub->GetSloshFrame() < 0) {
            tub->SetUsed(nullptr);
            ++sloshes;
        }
        state.ResumeTiming();
        world.Module().DoDrawFrame();
        benchmark::DoNotOptimize(g_Oberon.GetSortList().GetData());
    }
    state.counters["in_tub"] = tub->GetHostSize(0);
    state.counters["bubbles"] = BubblesInRoom();
    state.counters["sloshes"] = sloshes;
    state.counters["tick_ms"] = cItemsFrameTickMs;
}
BENCHMARK(BM_ItemsBathFrame)->Unit(benchmark::kMicrosecond);

void BM_ItemsSeatedBabyDraw(benchmark::State& state)
{
    const bool seated = state.range(0) != 0;
    benchworld::StarterWorld world;
    if (!g_Oberon.HasHere()) {
        state.SkipWithError("the starter world has no current room");
        return;
    }
    XDrawPort::ScreenPortScope screen;
    std::vector<BabySprite*> babies = FourBabies(world);
    auto* chair = dynamic_cast<Sprite_Perchlet_X1*>(MakeItem("\\Resource\\Voda\\Perchlet.toy", XPoint(400, 600)));
    if (chair == nullptr) {
        state.SkipWithError("the feeding chair module made no chair: build the content first");
        return;
    }
    BabySprite& baby = *babies[0];
    if (seated) {
        baby.SetDrawPoint(chair->GetSitAlignPoint());
        if (!chair->MoveZuraInside(baby, nullptr)) {
            state.SkipWithError("the chair took no baby");
            return;
        }
    } else {
        baby.SetDrawPoint(XPoint(700, 600));
    }
    for (int i = 0; i < 20; ++i)
        world.Module().DoDrawFrame();
    const XRect all = g_ShlGlobals->GetShlRect();
    XDrawPort port;
    port.XInitPort(&all, 8, false, false, false);
    for (auto _ : state) {
        const XRect rect = baby.GetDrawRect();
        baby.Draw(&all, &rect, &port, eStackDraw_Normal);
        benchmark::ClobberMemory();
    }
    state.counters["seated"] = chair->GetOccupied() ? 1 : 0;
    state.counters["tick_ms"] = cItemsFrameTickMs;
}
BENCHMARK(BM_ItemsSeatedBabyDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

void BM_ItemsBasketFrame(benchmark::State& state)
{
    benchworld::StarterWorld world;
    Sprite_Case* chest = g_Case.Get();
    if (!g_Oberon.HasHere() || chest == nullptr) {
        state.SkipWithError("the starter world has no current room or no toy chest");
        return;
    }
    static const char* const toys[] = {"Plinkbell", "Wobbler", "Chirpet", "Nubbin", "Shakelet"};
    for (int i = 0; chest->get_number_of_empty_slots() > 0 && i < 4 * chest->GetSlotCount(); ++i)
        chest->InitFillVoda(toys[i % 5], 0, chest->GetDrawPoint());
    chest->SetSize(cCaseOpen);
    auto* basket = dynamic_cast<Sprite_Bask*>(MakeItem("\\Resource\\Voda\\Basket.toy", XPoint(300, 560)));
    if (basket == nullptr) {
        state.SkipWithError("the basket module made no basket");
        return;
    }
    basket->FixRects(true);
    int inside = 0;
    for (int i = 0; i < 10; ++i) {
        ToySprite* toy = MakeItem("\\Resource\\Voda\\Chew Toy.toy", XPoint(300, 560));
        if (toy != nullptr && basket->MoveZuraInside(*toy, g_CursorSprite))
            ++inside;
    }
    XDrawPort::ScreenPortScope port;
    basket->SetGrabbing(g_CursorSprite, nullptr);
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const XPoint at(200 + (frame++ * 7) % 600, 480);
        g_ShlGlobals->m_mouseHistory[1] = g_ShlGlobals->m_mouseHistory[0];
        g_ShlGlobals->m_mouseHistory[0] = at;
        basket->SetHoldPoint(at);
        state.ResumeTiming();
        world.Module().DoDrawFrame();
        benchmark::DoNotOptimize(g_Oberon.GetSortList().GetData());
    }
    state.counters["in_basket"] = basket->GetHostSize(0);
    state.counters["dropped_in"] = inside;
    state.counters["chest_toys"] = chest->GetSlotCount() - chest->get_number_of_empty_slots();
    state.counters["tick_ms"] = cItemsFrameTickMs;
}
BENCHMARK(BM_ItemsBasketFrame)->Unit(benchmark::kMicrosecond);

// ---- the wild bird and the bunny ----

namespace {

constexpr const char* cBirdModule = "\\Resource\\Voda\\Wren Bird.toy";
constexpr int cLandingRects = 50;
constexpr int cLandingWatchers = 12;

// The landing region at its worst: as many rectangles as a room's region
// list holds, each 3 x 3 pixels and placed so that no two merge, scattered
// over the 800 x 600 room. A random draw over the region's bounds hits one
// about once in a thousand.
XRect LandingRect(int i)
{
    const int x = 8 + 16 * i;
    const int y = 10 + (19 * i % cLandingRects) * 11;
    return XRect(x, y, x + 3, y + 3);
}

class LandingRoom : public DownloadArea {
public:
    LandingRoom()
    {
        SetAreaName("Landing Room");
        RealInitArea();
    }
    void SetAdjRegion() override
    {
        for (int i = 0; i < cLandingRects; ++i)
            m_AdjRegions[Sprite_Bird::cLandingRegion].RealAppend(LandingRect(i));
    }
    void InitFillOnce() override {}
    void load_contained_sprites() override {}
};

// A character standing still: twelve of them, 200 apart, leave no point of
// the room safe to land on.
class Watcher : public ZuraSprite {
public:
    explicit Watcher(const XPoint& at) { SetDrawRect(XRect(at.x - 10, at.y - 10, at.x + 10, at.y + 10)); }
    bool GetIsChrz() const override { return true; }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    void InitFillOnce() override {}
};

// A seed under which the bird's take-off draws its height's direction and
// then passes the landing die: the choice runs all its attempts.
uint32_t LandingSeed()
{
    for (uint32_t seed = 1;; ++seed) {
        plat::SeedRandom(seed);
        (void)rand2(0, 99);
        if (rand2(0, 99) < 40)
            return seed;
    }
}

} // namespace

// BM_ItemsBirdLandingChoice: a bird taking off far beyond the room's left
// edge with no passes left chooses where to land: a hundred attempts, each
// drawing up to a thousand points over the region's bounds, every hit
// unsafe. Beside it the same draws located by pixman in a region of the
// same rectangles, the draws alone (the floor), and the 30 ms tick.
void BM_ItemsBirdLandingChoice(benchmark::State& state)
{
    benchworld::BenchWorld world(0, 0, 0);
    auto* room = new LandingRoom;
    g_Oberon.SetHere(*room);
    g_Oberon.RunTransitions();
    for (int i = 0; i < cLandingWatchers; ++i) {
        auto* watcher = new Watcher(XPoint(100 + 200 * (i % 4), 100 + 200 * (i / 4)));
        g_Oberon.AddZura(*watcher);
        g_Oberon.MoveZuraToHere(*watcher, -1);
    }
    auto* bird = new Sprite_Bird(true);
    g_Oberon.AddZura(*bird);
    g_Oberon.MoveZuraToHere(*bird, -1);
    const XRegion& region = room->GetAdjRegion(static_cast<EAreaAdj>(Sprite_Bird::cLandingRegion));
    const uint32_t seed = LandingSeed();
    const auto ours = [&] {
        plat::SeedRandom(seed);
        bird->SetDrawPointUnclipped(XPoint(-300, 300));
        bird->m_passesLeft = 0;
        bird->on_fly_state(eBirdState_Stand);
        benchmark::DoNotOptimize(bird->m_landingPoint);
    };
    long landed = 0;
    for (auto _ : state) {
        ours();
        landed += bird->HasLandingPoint() ? 1 : 0;
    }

    std::vector<pixman_box32_t> boxes;
    for (int i = 0; i < region.GetN(); ++i)
        boxes.push_back({region[i].left, region[i].top, region[i].right, region[i].bottom});
    pixman_region32_t pix;
    pixman_region32_init_rects(&pix, boxes.data(), static_cast<int>(boxes.size()));
    const XRect bounds = region.GetBounds();
    const auto pixman = [&] {
        plat::SeedRandom(seed);
        int hits = 0;
        for (int attempt = 0; attempt < 100; ++attempt)
            for (int draw = 0; draw < 1000; ++draw) {
                const int x = rand2(bounds.left, bounds.right);
                const int y = rand2(bounds.top, bounds.bottom);
                if (pixman_region32_contains_point(&pix, x, y, nullptr)) {
                    ++hits;
                    break;
                }
            }
        benchmark::DoNotOptimize(hits);
    };
    const auto draws = [&] {
        plat::SeedRandom(seed);
        int sum = 0;
        for (int n = 0; n < 100 * 1000; ++n)
            sum += rand2(bounds.left, bounds.right) ^ rand2(bounds.top, bounds.bottom);
        benchmark::DoNotOptimize(sum);
    };
    const std::vector<double> micros = benchpeers::BestRoundMicros({ours, pixman, draws}, 5, 2);
    pixman_region32_fini(&pix);
    state.counters["rects"] = region.GetN();
    state.counters["landed"] = static_cast<double>(landed);
    state.counters["us_ours"] = micros[0];
    state.counters["us_pixman"] = micros[1];
    state.counters["us_draws_floor"] = micros[2];
    state.counters["x_pixman"] = micros[0] / micros[1];
    state.counters["of_tick"] = micros[0] / (cItemsFrameTickMs * 1000.0);
}
BENCHMARK(BM_ItemsBirdLandingChoice)->Unit(benchmark::kMicrosecond);

// BM_ItemsCreaturesFrame: one whole DoDrawFrame of the starter world with
// four babies, two wild birds crossing (a new one made, outside the
// timing, for each that is gone) and a bunny hopping in and watching (made
// again when it has run off). Beside it, after the loop: the same frame
// before the creatures came (the four babies alone, BM_StarterGameFrame's
// work with them), SDL drawing the frame's picture (the room's whole 8-bit
// picture copied, then every sprite drawn that frame blitted with a colour
// key at its rectangle), and the 30 ms tick.
void BM_ItemsCreaturesFrame(benchmark::State& state)
{
    benchworld::StarterWorld world;
    if (!g_Oberon.HasHere()) {
        state.SkipWithError("the starter world has no current room");
        return;
    }
    XDrawPort::ScreenPortScope port;
    const std::vector<BabySprite*> babies = FourBabies(world);
    const auto frame = [&world] {
        world.Module().DoDrawFrame();
        benchmark::DoNotOptimize(g_Oberon.GetSortList().GetData());
    };
    const double babiesOnly = benchpeers::BestRoundMicros({frame}, 5, 10)[0];

    std::vector<XTSmartPtr<ZuraSprite*>> birds(2);
    XTSmartPtr<ZuraSprite*> bunny;
    int made = 0;
    const auto gone = [](XTSmartPtr<ZuraSprite*>& slot) { return slot.Get() == nullptr || slot->GetShouldIBeDeleted(); };
    const auto restock = [&] {
        for (XTSmartPtr<ZuraSprite*>& slot : birds)
            if (gone(slot))
                if (ToySprite* bird = XDownload::NewVoda(cBirdModule, 0)) {
                    bird->InitToy(true, nullptr);
                    g_Oberon.MoveZuraToHere(*bird, -1);
                    slot = bird;
                    ++made;
                }
        if (gone(bunny)) {
            auto* rabbit = new Sprite_Bunny;
            rabbit->InitBunnyLnzAndScp("bunny", 0);
            rabbit->InitToy(true, nullptr);
            g_Oberon.MoveZuraToHere(*rabbit, -1);
            bunny = rabbit;
            ++made;
        }
    };
    restock();
    if (birds[0].Get() == nullptr) {
        state.SkipWithError("the bird module made no bird");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        restock();
        state.ResumeTiming();
        frame();
    }

    const XRect shell = g_ShlGlobals->GetShlRect();
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, shell.right - shell.left, shell.bottom - shell.top, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, shell.right - shell.left, shell.bottom - shell.top, 8, SDL_PIXELFORMAT_INDEX8);
    for (int y = 0; y < picture->h; ++y)
        for (int x = 0; x < picture->w; ++x)
            static_cast<uint8_t*>(picture->pixels)[y * picture->pitch + x] = static_cast<uint8_t>((x * 7 + y * 13) % 251);
    SDL_SetColorKey(picture, SDL_TRUE, 0);
    std::vector<SDL_Rect> drawn;
    for (int i = 0; i < g_Oberon.GetSortList().GetSize(); ++i) {
        const XRect r = g_Oberon.GetSortList()[i]->GetDrawRect();
        drawn.push_back(SDL_Rect{r.left - shell.left, r.top - shell.top, r.right - r.left, r.bottom - r.top});
    }
    const auto sdl = [&] {
        SDL_SetColorKey(picture, SDL_FALSE, 0);
        SDL_BlitSurface(picture, nullptr, screen, nullptr);
        SDL_SetColorKey(picture, SDL_TRUE, 0);
        for (SDL_Rect r : drawn) {
            SDL_Rect at = r;
            SDL_BlitSurface(picture, &r, screen, &at);
        }
        benchmark::DoNotOptimize(screen->pixels);
    };
    const std::vector<double> micros = benchpeers::BestRoundMicros({[&] { restock(); frame(); }, sdl}, 5, 10);
    SDL_FreeSurface(picture);
    SDL_FreeSurface(screen);
    state.counters["babies"] = static_cast<double>(babies.size());
    state.counters["creatures_made"] = made;
    state.counters["drawn"] = static_cast<double>(drawn.size());
    state.counters["us_ours"] = micros[0];
    state.counters["us_babies_only"] = babiesOnly;
    state.counters["us_sdl_picture"] = micros[1];
    state.counters["x_sdl"] = micros[0] / micros[1];
    state.counters["of_tick"] = micros[0] / (cItemsFrameTickMs * 1000.0);
}
BENCHMARK(BM_ItemsCreaturesFrame)->Unit(benchmark::kMicrosecond);
