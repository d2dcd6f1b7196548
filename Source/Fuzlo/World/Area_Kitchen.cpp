/*
 * Runs the kitchen: stocks it with toys once, builds its doors, windows, sink, microwave and
 * cabinets in InitTempZura and deletes them again in DeleteTempZura, while toys and chairs stay
 * behind. Doors are built before the containers that point at them and deleted after them. In
 * between, RunUpdate drives two sound machines, the fridge compressor and the sink, from the frame
 * tick and the doors' and faucets' states. On a narrow window the art is shifted by a play offset
 * shared through the shell globals; it is set on entry, cleared on exit, and m_RoomOffset
 * remembers it so the toys are not shifted twice.
 */
#include "World/Area_Kitchen.h"

#include <iterator>

#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XDownload.h"
#include "Graphics/XStage.h"
#include "Items/Sprite_Fridgeling.h"
#include "Items/Sprite_Perchlet_X1.h"
#include "Objects/Match.h"
#include "Objects/SessionID.h"
#include "Objects/ToySprite.h"
#include "Platform/System/Random.h"
#include "Records/FuzloInfo.h"
#include "World/BuiltInRooms.h"
#include "World/KitchenDoors.h"
#include "World/Kitchen_Microwave.h"
#include "World/Ledge.h"
#include "World/Oberon.h"
#include "World/RoomArt.h"
#include "World/RoomClosets.h"
#include "World/RoomModuleEntries.h"
#include "World/SpriteCabinet.h"

// Static, so shared by all Area_Kitchen objects, and null except between InitTempZura and
// DeleteTempZura. The constructor clears them without deleting, so a kitchen must not be
// constructed while another one has its cabinets up.
SpriteCabinet* Area_Kitchen::s_FreezerCabinet = nullptr;
SpriteCabinet* Area_Kitchen::s_FridgeCabinet = nullptr;
SpriteCabinet* Area_Kitchen::s_LeftCabinet = nullptr;
SpriteCabinet* Area_Kitchen::s_MiddleCabinet = nullptr;

namespace kitchenroom {

constexpr int16_t cKitchenFurnitureID = 1000;
constexpr const char* cChairModule = "\\Resource\\Voda\\Perchlet.toy";
constexpr const char* cMagnetModule = "\\Resource\\Voda\\Fridgeling.toy";

constexpr builtinrooms::FillToy cKitchenLargeFill[] = {
    {"Crunchbin", 848, 407}, {"Flopsel", 799, 536}, {"Lactobot", 387, 518}, {"Sunbloom", 343, 190}};
constexpr builtinrooms::FillToy cKitchenSmallFill[] = {{"Crunchbin", 287, 364}, {"Lactobot", 364, 383}};

// The letter is cast straight to EFridgelingLetterType, so it must be one of that enum's values;
// the point becomes the magnet's draw point.
struct Magnet {
    int letter;
    XPoint at;
};
constexpr Magnet cMagnets[] = {{0, XPoint(136, 159)}, {2, XPoint(160, 171)}, {1, XPoint(189, 167)},
    {3, XPoint(219, 145)}, {4, XPoint(239, 186)}};

constexpr XPoint cFirstChairPoint(583, 421);
constexpr XPoint cSecondChairPoint(200, 550);

constexpr XRect cLedges[] = {XRect(712, 54, 832, 74), XRect(641, 164, 704, 184), XRect(295, 170, 437, 190)};
// The three rectangles are stacked and meet edge to edge: the lowest starts at y 423, the next
// spans 395 to 423, and the top one 370 to 395. Moving one edge without its neighbour opens a gap
// or an overlap.
constexpr XRect cRegion11[] = {XRect(16, 423, 1011, 753), XRect(297, 395, 991, 423), XRect(679, 370, 921, 395)};
constexpr XRect cRegion10[] = {XRect(303, 228, 400, 360), XRect(443, 228, 545, 347), XRect(594, 223, 762, 336),
    XRect(810, 215, 887, 331), XRect(924, 210, 1012, 343), XRect(96, 15, 238, 362), XRect(239, 205, 274, 364),
    XRect(747, 92, 806, 160), XRect(296, 0, 497, 127), XRect(545, 0, 674, 124), XRect(856, 0, 1023, 126)};

// The containers' spots, relative to the top-left corner of their
// "EntireArea" frame, row by row.
const int cClosetLeft[6] = {17, 70, 123, 15, 68, 121};
// Three columns by two rows, so entries 0 to 2 are the upper row and 3 to 5 the lower. Each slot
// sits 3 pixels higher than the one on its left, following the slant of the picture: 10, 7, 4,
// then 74, 71, 68. Slot 0 covers x 17 to 70 and y 10 to 54.
const int cClosetTop[6] = {10, 7, 4, 74, 71, 68};
const int cClosetRight[6] = {70, 123, 176, 68, 121, 174};
const int cClosetBottom[6] = {54, 51, 48, 119, 116, 113};
const int cFreezerLeft[3] = {67, 130, 201};
const int cFreezerTop[3] = {3, 3, 3};
const int cFreezerRight[3] = {129, 200, 267};
const int cFreezerBottom[3] = {77, 77, 77};
// Three columns by three rows: the slot at row r, column c is entry r * 3 + c. The middle slot is
// entry 4, covering x 140 to 209 and y 110 to 181.
const int cFridgeLeft[9] = {76, 137, 207, 79, 140, 210, 85, 145, 215};
const int cFridgeTop[9] = {20, 20, 19, 112, 110, 108, 208, 204, 200};
const int cFridgeRight[9] = {136, 206, 268, 139, 209, 271, 144, 214, 278};
const int cFridgeBottom[9] = {92, 91, 90, 183, 181, 179, 275, 271, 267};
const int cLeftCabLeft[1] = {40};
const int cLeftCabTop[1] = {26};
const int cLeftCabRight[1] = {110};
const int cLeftCabBottom[1] = {128};
const int cMiddleCabLeft[1] = {120};
const int cMiddleCabTop[1] = {55};
const int cMiddleCabRight[1] = {222};
const int cMiddleCabBottom[1] = {125};
// The away-frame offsets by row.
int cFreezerAway[1] = {0};
// One entry per shelf: 1 for the top row, 2 for the two below it. Left non-const because the
// cabinet is handed a plain int pointer.
int cFridgeAway[3] = {1, 2, 2};
int cLeftCabAway[1] = {2};
int cMiddleCabAway[1] = {2};

constexpr int cAnyItem = -1;
constexpr bool cNotClothes = false;
constexpr int cAwayByRow = -1;

// The first fill index of the fridge, the left and the middle cabinet; the
// freezer's fills nothing.
constexpr int cNoFill = -1;

// Whether the stage is large (more than 1000 by 680).
bool KitchenLargeStage()
{
    return !builtinrooms::SmallShell();
}

// Without the shell globals the tick reads 0, which AdjustToyClipping and AdjustClipping treat as
// one of the first frames.
int32_t KitchenNow()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->m_frameTick : 0;
}

void SetKitchenPlayOffset(const XPoint& offset)
{
    // An unchanged offset returns early, so repeated size messages do not force a redraw of the
    // whole stage.
    if (g_ShlGlobals == nullptr || g_ShlGlobals->m_clipOffset == offset)
        return;
    g_ShlGlobals->m_clipOffset = offset;
    if (g_Stage != nullptr)
        g_Stage->SetDirty(true);
}

template <class T>
void DeleteKitchenPart(T*& pointer)
{
    // The pointer is cleared before the delete, so code reached from the destructor finds null
    // rather than a half-destroyed object. A null pointer passes through harmlessly, which lets
    // DeleteTempZura run twice.
    T* doomed = pointer;
    pointer = nullptr;
    delete doomed;
}

// Builds one cabinet behind its door, initializes it, then moves it into the room. The door must
// already exist, and the slot arrays need columns times rows entries, the away array one per row.
// The caller keeps the pointer, and DeleteTempZura deletes the cabinet.
SpriteCabinet* MakeKitchenCabinet(DownloadArea& room, int columns, int rows, const char* art, const int* l, const int* t,
    const int* r, const int* b, Sprite_Bi_State_Zura* door, int* away, int fill)
{
    auto* cabinet = new SpriteCabinet(columns, rows, art, Area_Kitchen::cCabinetSounds, l, t, r, b, cAnyItem,
        cNotClothes, door, eSpriteContainerJustification_StandOnBottom, cAwayByRow, away);
    cabinet->initialize_container(GetNewSessionID(cKitchenFurnitureID), room.GetLibraryList(), fill);
    room.MoveZuraInside(*cabinet, nullptr);
    return cabinet;
}

// A toy of the module (item 0) or null; anything else the module makes is
// deleted.
template <class T>
T* NewKitchenItem(const char* module)
{
    XDownload* made = XDownload::DLLNew(eLoadType_Voda, module, 0);
    if (made == nullptr)
        return nullptr;
    auto* item = dynamic_cast<T*>(made);
    if (item == nullptr)
        delete made;
    return item;
}

} // namespace kitchenroom

using namespace kitchenroom;

Area_Kitchen::Area_Kitchen()
{
    g_kitchen_food_closet = nullptr;
    s_FreezerCabinet = nullptr;
    s_FridgeCabinet = nullptr;
    s_LeftCabinet = nullptr;
    s_MiddleCabinet = nullptr;
}

// Goes straight to DeleteTempZura rather than through KillTempZura, so no food is moved out of the
// microwave into a room that is being destroyed.
Area_Kitchen::~Area_Kitchen()
{
    // A kitchen deleted while current (the end of the run) takes its
    // decorations with it.
    DeleteTempZura();
}

template <class F>
void Area_Kitchen::ForEachDecoration(F&& f) const
{
    // A new decoration has to be added here as well as in DeleteTempZura, or it will miss the
    // offset correction. Nulls are skipped, so the walk is harmless between visits, when none of
    // them exist.
    Sprite_Bi_State_Zura* const all[] = {m_Freezer, m_Fridge, m_FarRightWindow, m_MiddleWindow, m_LeftWindow,
        m_RightFaucet, m_LeftFaucet, m_LeftCabinetDoor, m_RightCabinetDoor, m_MiddleCabinetDoor, m_Water,
        m_Microwave};
    for (Sprite_Bi_State_Zura* d : all) {
        if (d != nullptr)
            f(*d);
    }
}

// ---- set-up ----

void Area_Kitchen::RealInitArea()
{
    DownloadArea::RealInitArea();
    for (const XRect& r : cLedges)
        AddLedge(new Ledge(r, true, false));
}

void Area_Kitchen::SetAdjRegion()
{
    for (const XRect& r : cRegion11)
        m_AdjRegions[11].RealAppend(r);
    for (const XRect& r : cRegion10)
        m_AdjRegions[10].RealAppend(r);
}

void Area_Kitchen::RealFillOnce()
{
    const bool large = KitchenLargeStage();
    if (large)
        builtinrooms::FillToys(*this, cKitchenLargeFill, int(std::size(cKitchenLargeFill)));
    else
        builtinrooms::FillToys(*this, cKitchenSmallFill, int(std::size(cKitchenSmallFill)));
    // The small stage ends here with its two toys and gets no magnets.
    if (!large)
        return;
    // The letter magnets, stuck to the fridge. No door exists yet: the
    // magnet finds it when the kitchen is first entered.
    for (const Magnet& m : cMagnets) {
        auto* magnet = NewKitchenItem<Sprite_Fridgeling>(cMagnetModule);
        if (magnet == nullptr)
            continue;
        magnet->initialize(static_cast<EFridgelingLetterType>(m.letter), this);
        // Clipping is off only while the point is set, so the magnet lands exactly where the table
        // says, and the flag then goes back to whatever it was.
        const bool clipable = magnet->GetClipable();
        magnet->SetClipable(false);
        magnet->SetDrawPoint(m.at);
        magnet->SetClipable(clipable);
        MoveZuraInside(*magnet, nullptr);
        // Comes after the move, so the magnet already has its place in the room when it is treated
        // as dropped on the fridge.
        magnet->on_drop_onto_fridge();
    }
}

// Runs at each entry and makes only the chairs whose smart pointer is null, so a chair that has
// gone, or whose module failed to load, is tried again next time. The count is at least 1: with no
// pets there is still one chair, with two or more pets a second on the large stage, and never a
// third.
void Area_Kitchen::create_necessary_perchlets()
{
    const int babies = std::max(1, int(FuzloInfo::s_AdoptedPetFuzloInfo.GetSize()));
    // The chairs go into the kitchen that g_Oberon knows by name, and into this object only if it
    // knows none.
    Area* kitchen = g_Oberon.GetArea(cName);
    auto makeChair = [&](bool reversed, const XPoint& at) -> ToySprite* {
        auto* chair = NewKitchenItem<Sprite_Perchlet_X1>(cChairModule);
        if (chair == nullptr)
            return nullptr;
        chair->init(reversed);
        chair->InitToy(true, nullptr);
        g_Oberon.MoveZuraToHost(*chair, kitchen != nullptr ? *kitchen : static_cast<Area&>(*this), -1);
        chair->SetDrawPoint(at);
        return chair;
    };
    if (m_FirstChair.Get() == nullptr)
        m_FirstChair = makeChair(false, cFirstChairPoint);
    if (babies > 1 && m_SecondChair.Get() == nullptr && KitchenLargeStage())
        m_SecondChair = makeChair(true, cSecondChairPoint);
}

// The order matters. The faucets come before the water, which is given both of them, and the doors
// come before the containers, which keep to the doors they are given. Faucet states are read only
// after both faucets have been through Init.
void Area_Kitchen::InitTempZura()
{
    create_necessary_perchlets();
    const XLibraryList* list = GetLibraryList();
    // Initializes a new decoration, loads its sounds and puts it in the current place, then hands
    // back the same pointer with its own type, so it can be assigned directly to its member.
    auto place = [&](auto* decoration, const char* film, const char* sounds) {
        decoration->Init(GetNewSessionID(cKitchenFurnitureID), list, film, sounds);
        decoration->XSoundInit(sounds);
        g_Oberon.MoveZuraToHere(*decoration, -1);
        return decoration;
    };
    m_Microwave = place(new Kitchen_Microwave, "Kitchen\\Kitchen_MWave.flm", cMicrowaveSounds);
    m_Freezer = place(new Kitchen_Freezer, "Kitchen\\Kitchen_Freezer.flm", cFridgeSounds);
    m_Fridge = place(new Kitchen_Fridge, "Kitchen\\Kitchen_Fridge.flm", cFridgeSounds);
    m_FarRightWindow = place(new Sprite_Window("FR_Wind", nullptr, nullptr, false, true, true),
        "Kitchen\\Kitchen_FR_Wind.flm", cWindowSounds);
    m_MiddleWindow = place(new Sprite_Kitchen_Middle_Right_Window("R_Wind", nullptr, nullptr, false, true, true),
        "Kitchen\\Kitchen_R_Wind.flm", cWindowSounds);
    m_LeftWindow = place(new Sprite_Window("L_Wind", nullptr, nullptr, false, true, true),
        "Kitchen\\Kitchen_L_Wind.flm", cWindowSounds);
    const int32_t noShift = 0;
    // Both taps use the same film; only the name passed here tells left from right.
    auto faucet = [&](const char* name) {
        return new Sprite_Bi_State_Zura(name, nullptr, nullptr, nullptr, nullptr, false, true, "", "", "", "", true,
            noShift, noShift, false, false, "", "");
    };
    m_LeftFaucet = place(faucet("LFaucet"), "Kitchen\\Kitchen_Faucet.flm", cSinkSounds);
    m_RightFaucet = place(faucet("RFaucet"), "Kitchen\\Kitchen_Faucet.flm", cSinkSounds);
    // A faucet left open: the water runs from the start, without the tap.
    m_WaterRunning = FaucetOpen();
    if (m_WaterRunning) {
        m_FlowHandle = PlaySoundIndexMaybe(cSoundFlow, true, 100, 0, 0);
        // No start is pending, because the loop is already playing; any other value would make
        // RunSink start a second one.
        m_FlowStartFrame = -1;
    }
    m_LeftCabinetDoor = place(new Kitchen_Left_Cabinet, "Kitchen\\Kitchen_L_Cab.flm", cCabinetSounds);
    m_MiddleCabinetDoor = place(new Kitchen_Middle_Cabinet, "Kitchen\\Kitchen_M_Cab.flm", cCabinetSounds);
    m_Water = place(new Sprite_Bi_State_Zura("Water", nullptr, nullptr, m_LeftFaucet, m_RightFaucet, true, false,
                        "Water_Start", "", "Water_Stop", "Water_Dripping", true, noShift, noShift, true, false, "",
                        "Water_Fix"),
        "Kitchen\\Kitchen_Faucet_Water.flm", cSinkSounds);
    // Must exist before the food closet below, whose constructor takes it by reference.
    m_RightCabinetDoor = place(new Area_Right_Cabinet, "Kitchen\\Kitchen_R_Cab.flm", cCabinetSounds);

    // The containers behind the doors.
    g_kitchen_food_closet =
        new SpriteKitchenFoodCloset(cClosetLeft, cClosetTop, cClosetRight, cClosetBottom, *m_RightCabinetDoor);
    g_kitchen_food_closet->initialize_container(GetNewSessionID(cKitchenFurnitureID), list);
    MoveZuraInside(*g_kitchen_food_closet, nullptr);
    g_kitchen_food_closet->initialize_buttons(nullptr, nullptr, 0, 3, 0, 0, 3, 0, 0, 0);
    s_FreezerCabinet = MakeKitchenCabinet(*this, 3, 1, "\\Art\\Sprites\\Area\\Kitchen\\Kitchen_Freezer_Cabinet.flm",
        cFreezerLeft, cFreezerTop, cFreezerRight, cFreezerBottom, m_Freezer, cFreezerAway, cNoFill);
    s_FridgeCabinet = MakeKitchenCabinet(*this, 3, 3, "\\Art\\Sprites\\Area\\Kitchen\\Kitchen_Fridge_Cabinet.flm",
        cFridgeLeft, cFridgeTop, cFridgeRight, cFridgeBottom, m_Fridge, cFridgeAway, 0);
    s_LeftCabinet = MakeKitchenCabinet(*this, 1, 1, "\\Art\\Sprites\\Area\\Kitchen\\Kitchen_L_Cabinet.flm", cLeftCabLeft,
        cLeftCabTop, cLeftCabRight, cLeftCabBottom, m_LeftCabinetDoor, cLeftCabAway, 1);
    s_MiddleCabinet = MakeKitchenCabinet(*this, 1, 1, "\\Art\\Sprites\\Area\\Kitchen\\Kitchen_M_Cabinet.flm",
        cMiddleCabLeft, cMiddleCabTop, cMiddleCabRight, cMiddleCabBottom, m_MiddleCabinetDoor, cMiddleCabAway, 2);
}

// Must run while the microwave still exists, since both the food and the spot for it come from
// there. Does nothing without a microwave or with an empty one.
void Area_Kitchen::TakeFoodOutOfMicrowave()
{
    if (m_Microwave == nullptr)
        return;
    ZuraSprite* food = m_Microwave->ReleaseFood();
    if (food == nullptr)
        return;
    // Set on the floor below the microwave, cooling.
    const XRect& r = m_Microwave->GetDrawRect();
    // The food goes under the middle of the microwave, 20 pixels below its bottom edge or the
    // horizon there, whichever is lower on the screen. With a bottom edge at 300 and a horizon at
    // 380 it lands at y 400; with the edge at 450, at 470.
    const XPoint below((r.left + r.right) / 2, r.bottom);
    g_Oberon.MoveZuraToHost(*food, *this, -1);
    food->SetDrawPoint(XPoint(below.x, std::max(below.y, GetHorizonAt(below)) + 20));
    // Only toys have a temperature to lower; other sprites are just set down.
    if (auto* toy = dynamic_cast<ToySprite*>(food))
        toy->set_temperature_delta(-1);
}

void Area_Kitchen::KillTempZura()
{
    // Comes first, because the next call deletes the microwave.
    TakeFoodOutOfMicrowave();
    DeleteTempZura();
}

void Area_Kitchen::DeleteTempZura()
{
    // The containers first: they refer to their doors.
    DeleteKitchenPart(g_kitchen_food_closet);
    DeleteKitchenPart(s_FreezerCabinet);
    DeleteKitchenPart(s_FridgeCabinet);
    DeleteKitchenPart(s_LeftCabinet);
    DeleteKitchenPart(s_MiddleCabinet);
    DeleteKitchenPart(m_Freezer);
    DeleteKitchenPart(m_Fridge);
    DeleteKitchenPart(m_FarRightWindow);
    DeleteKitchenPart(m_MiddleWindow);
    DeleteKitchenPart(m_LeftWindow);
    DeleteKitchenPart(m_RightFaucet);
    DeleteKitchenPart(m_LeftFaucet);
    DeleteKitchenPart(m_LeftCabinetDoor);
    DeleteKitchenPart(m_RightCabinetDoor);
    DeleteKitchenPart(m_MiddleCabinetDoor);
    DeleteKitchenPart(m_Water);
    DeleteKitchenPart(m_Microwave);
}

// ---- redraws ----

void Area_Kitchen::AwfulSetDirtyHack()
{
    // Marks the four cabinets and their doors for redrawing together, so a cabinet and the door
    // over it are repainted in the same pass. The food closet and its door are not included.
    ++m_DirtyHackCalls;
    ZuraSprite* const all[] = {s_LeftCabinet, m_LeftCabinetDoor, s_MiddleCabinet, m_MiddleCabinetDoor,
        s_FridgeCabinet, m_Fridge, s_FreezerCabinet, m_Freezer};
    for (ZuraSprite* sprite : all) {
        if (sprite != nullptr)
            sprite->SetDirty(true);
    }
}

// ---- the ambience ----

bool Area_Kitchen::FaucetOpen() const
{
    // One open tap is enough. A missing faucet counts as shut, so the answer is false between
    // visits.
    return (m_LeftFaucet != nullptr && m_LeftFaucet->GetState() == e_bi_state_zura_non_default)
        || (m_RightFaucet != nullptr && m_RightFaucet->GetState() == e_bi_state_zura_non_default);
}

// One step of the compressor, taken every cCompressorCheck frames. While off, it may start by
// chance once a minimum gap has passed since its last start, with separate odds and gaps for an
// open and a shut door. While on, it starts the hum late and may stop by chance once it has run
// long enough.
void Area_Kitchen::RunCompressor(int32_t now)
{
    if (!m_FridgeRunning) {
        const bool doorOpen = (m_Freezer != nullptr && m_Freezer->GetState() == e_bi_state_zura_non_default)
            || (m_Fridge != nullptr && m_Fridge->GetState() == e_bi_state_zura_non_default);
        // A percentage roll from 0 to 99, so a chance of 30 would succeed on 0 to 29.
        const int r = (plat::NextRandom() >> 2) % 100;
        const bool start = doorOpen ? r < cOpenChance && now > m_LastCompressorStart + cOpenGap
                                    : r < cShutChance && now > m_LastCompressorStart + cShutGap;
        if (start) {
            m_FridgeRunning = true;
            // The hum loop waits until the switch-on sound has had its time. It starts at the
            // first check after this frame, not on it: with checks every 10 frames, a hum due at
            // 25 would start at 30.
            m_HumStartFrame = now + cHumDelay;
            m_LastCompressorStart = now;
            PlaySoundIndexMaybe(cSoundCompressorOn, false, 100, cFridgePan, 0);
        }
        return;
    }
    // For the first cLeastRun frames it keeps running whatever the roll; after that each check
    // stops it with a chance of 100 minus cKeepChance percent.
    const bool keep = (plat::NextRandom() >> 2) % 100 < cKeepChance || now < m_LastCompressorStart + cLeastRun;
    // The value -1 means no hum is waiting, so the loop is started once per run.
    if (m_HumStartFrame != -1 && m_HumStartFrame < now) {
        m_HumStartFrame = -1;
        m_HumHandle = PlaySoundIndexMaybe(cSoundHum, true, 100, cFridgePan, 0);
    }
    if (keep)
        return;
    m_FridgeRunning = false;
    PlaySoundIndexMaybe(cSoundCompressorOff, false, 100, cFridgePan, 0);
    if (m_HumHandle.IsValid())
        XSoundStop(m_HumHandle);
}

// One step of the sink, taken every frame. Opening a tap plays the tap sound and schedules the
// flow loop; shutting the last one stops the loop and schedules a single drip.
void Area_Kitchen::RunSink(int32_t now)
{
    if (m_Water == nullptr)
        return;
    if (m_WaterRunning) {
        m_WaterRunning = FaucetOpen();
        if (m_FlowStartFrame != -1 && m_FlowStartFrame < now) {
            m_FlowHandle = PlaySoundIndexMaybe(cSoundFlow, true, 100, 0, 0);
            m_FlowStartFrame = -1;
        }
        if (m_WaterRunning)
            return;
        // The offset from rand2 picks among neighbouring sounds, so the variants must keep
        // consecutive indexes in the sound list; the drip below relies on the same.
        PlaySoundIndexMaybe(cSoundSinkOff + rand2(0, 1), false, 100, 0, 0);
        if (m_FlowHandle.IsValid())
            XSoundStop(m_FlowHandle);
        // Cancels a loop still waiting to start when the tap was shut again before cFlowDelay had
        // passed.
        m_FlowStartFrame = -1;
        m_DripFrame = now + cDripDelay;
        return;
    }
    m_WaterRunning = FaucetOpen();
    if (m_WaterRunning) {
        m_FlowStartFrame = now + cFlowDelay;
        // Cancels a drip still to come. With a drip due at frame 1050 and the tap reopened at
        // 1020, the drip frame becomes 1020, which no later frame can equal.
        m_DripFrame = now;
        PlaySoundIndexMaybe(cSoundTap, false, 100, 0, 0);
    } else if (m_DripFrame == now) {
        PlaySoundIndexMaybe(cSoundDrip + rand2(0, 1), false, 100, 0, 0);
    }
}

void Area_Kitchen::RunUpdate()
{
    DownloadArea::RunUpdate();
    const int32_t now = KitchenNow();
    if (now % cCompressorCheck == 0)
        RunCompressor(now);
    RunSink(now);
}

// ---- the play offset ----

void Area_Kitchen::AdjustClipping(int32_t width, int32_t height)
{
    // A window of no size at all leaves the offset as it was.
    if (width == 0 && height == 0)
        return;
    // The offset is the width the window lacks: 200 pixels short of cOffsetWidth gives (200, 0),
    // and a window at least that wide gives (0, 0). The height never shifts the art. It must be
    // set before correct_prop_offsets, which reads it back.
    SetKitchenPlayOffset(XPoint(width < cOffsetWidth ? cOffsetWidth - width : 0, 0));
    correct_prop_offsets();
    if (KitchenNow() <= 1)
        AdjustToyClipping();
}

// Containers recompute their rectangles, while decorations are given the negated play offset.
// Nulls are skipped, so this may be called when the room is not set up.
void Area_Kitchen::correct_prop_offsets()
{
    SpriteContainer* const containers[] = {g_kitchen_food_closet, s_FreezerCabinet, s_FridgeCabinet, s_LeftCabinet,
        s_MiddleCabinet};
    for (SpriteContainer* c : containers) {
        if (c != nullptr)
            c->FixRects(true);
    }
    const XPoint offset = roomart::NegatedClipOffset();
    ForEachDecoration([&](Sprite_Bi_State_Zura& d) { d.correct_draw_offset(offset); });
}

// Shifts the room's toys to match the play offset and records it so that a repeated call moves
// nothing. In the first frames the record is negated: offset 200 from a record of 0 shifts by 200
// and stores -200, and the second call adds -200 and 200 to get 0.
void Area_Kitchen::AdjustToyClipping()
{
    const XPoint offset = g_ShlGlobals != nullptr ? g_ShlGlobals->m_clipOffset : XPoint();
    const bool firstFrames = KitchenNow() <= 1;
    const XPoint shift = firstFrames ? XPoint(m_RoomOffset.x + offset.x, m_RoomOffset.y + offset.y)
                                     : XPoint(m_RoomOffset.x - offset.x, m_RoomOffset.y - offset.y);
    if (shift.x != 0 || shift.y != 0) {
        // The toys are gathered into a list first and moved afterwards, so the room's own list is
        // not walked while draw points change.
        zqvector<ZuraSprite*> toys;
        GetHostList(toys, VodaMatch(), 0);
        for (int32_t i = 0; i < toys.GetSize(); ++i) {
            const XPoint p = toys[i]->GetDrawPoint();
            toys[i]->SetDrawPoint(XPoint(p.x + shift.x, p.y + shift.y));
        }
    }
    m_RoomOffset = firstFrames ? XPoint(-offset.x, -offset.y) : offset;
}

// The offset is settled before the base enters the room. In the first frames AdjustClipping has
// already moved the toys, and the second AdjustToyClipping then finds a shift of zero.
void Area_Kitchen::RealGoToArea()
{
    if (g_ShlGlobals != nullptr) {
        const XRect& shell = g_ShlGlobals->GetShlRect();
        AdjustClipping(shell.right - shell.left, shell.bottom - shell.top);
    }
    AdjustToyClipping();
    Area::RealGoToArea();
}

void Area_Kitchen::RealExitArea()
{
    // Saved before the offset is cleared on the next line. On return with the same window size,
    // the saved and the new offset cancel out and the toys stay where they were.
    m_RoomOffset = g_ShlGlobals != nullptr ? g_ShlGlobals->m_clipOffset : XPoint();
    SetKitchenPlayOffset(XPoint(0, 0));
    DownloadArea::RealExitArea();
}

#ifdef CUBBIT_ROOM_MODULE
CUBBIT_ROOM_MODULE_ENTRIES(Area_Kitchen)
#endif
