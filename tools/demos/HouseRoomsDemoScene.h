#pragma once
// The house-rooms demo's scene: the playroom, the nursery and the attic from
// their starter room modules, in a program folder of the demo's own (the
// rooms' art and modules, the starter items for their closets, and three
// starter items under the names of toys the playroom lays out the first
// time it is filled, so the first fill shows). A fixed script drives the
// mouse through the world's own click passes: in the playroom it opens and
// shuts the window, takes an item from the toy closet and drops another back
// and opens the window again; in the nursery it opens both windows and spins
// the mobile (and clicks it again while it turns); in the attic it opens the
// window and scrolls the storage closet down and up; in the kitchen it opens
// and shuts the doors, heats a food in the microwave and takes it out
// cooling, runs both faucets, narrows the stage so that the fridge, the
// freezer and the left cabinet shut themselves, visits the attic, where the
// stage is widened again, and enters the kitchen again (its toys shifted by
// the new width); then it
// goes back to the playroom, where one closet, one window and its open
// state are back. The kitchen's letter magnets show when a "Fridgeling.toy"
// is installed.
// The attic's closet lists ten copies of the starter tin, so it scrolls.
// The demo program shows it in a window; a test runs it headless.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "Foundation/LoadInfo.h"
#include "Foundation/XTRect.h"
#include "Foundation/XTSmartPtr.h"
#include "Objects/ZuraSprite.h"

class Area;
class Area_Attic;
class Area_Kitchen;
class Area_Nursery;
class Area_Playroom;
class XDrawPort;
class XStage;

constexpr int cHouseRoomsDemoWidth = 1024;
constexpr int cHouseRoomsDemoHeight = 768;

class HouseRoomsDemoScene {
public:
    // The frames at which the script goes to the nursery, the attic and back
    // to the playroom, and after which it has nothing more to do.
    static constexpr int cNurseryFrame = 80;
    static constexpr int cAtticFrame = 150;
    static constexpr int cKitchenFrame = 200;
    // In the kitchen: the microwave switched on, the food taken out, the
    // stage narrowed, the visit to the attic (where the width is given back)
    // and the second entry.
    static constexpr int cMicrowaveOnFrame = cKitchenFrame + 77;
    static constexpr int cFoodOutFrame = cKitchenFrame + 242;
    static constexpr int cNarrowFrame = cKitchenFrame + 300;
    static constexpr int cAwayFrame = cKitchenFrame + 315;
    static constexpr int cWideFrame = cKitchenFrame + 317;
    static constexpr int cKitchenAgainFrame = cKitchenFrame + 320;
    static constexpr int cBackFrame = cKitchenFrame + 345;
    static constexpr int cLastFrame = cBackFrame + 15;
    // The narrow width the kitchen is given.
    static constexpr int cNarrowWidth = 900;
    // The toys the playroom's first fill finds: starter items renamed.
    static constexpr const char* cFillToys[][2] = {
        {"Wobbler", "Bouncestar"}, {"Chirpet", "Rattle"}, {"Nubbin", "Drum"}};
    // Copies of the tin in the attic's closet: four rows of three, so the
    // closet scrolls by two rows.
    static constexpr int cAtticTins = 10;

    // Fills `program` from the program folder `source` (the content build's
    // bin/): the palette, the three rooms' modules and art, the chest's
    // sound list, the rooms' closet items and the renamed fill toys. Throws
    // std::runtime_error naming what is missing.
    static void PrepareProgramFolder(const std::filesystem::path& source, const std::filesystem::path& program);

    // Needs the shell settings (g_ShlGlobals) with mHwndCurrent naming the
    // window, the shell rectangle 1024 by 768, a settings store of the
    // demo's own, and the program folder prepared as above. Seeds the
    // project's generator with `seed`. Throws std::runtime_error when a room
    // cannot be made.
    explicit HouseRoomsDemoScene(uint32_t seed = 47);
    ~HouseRoomsDemoScene();
    HouseRoomsDemoScene(const HouseRoomsDemoScene&) = delete;
    HouseRoomsDemoScene& operator=(const HouseRoomsDemoScene&) = delete;

    // One step of the script, then one world frame.
    void Step();
    // Draws the current room's objects over its background through the
    // stage.
    bool ShowFrame();

    XStage& Stage() { return *m_Stage; }
    Area_Playroom& Playroom() { return *m_Playroom; }
    Area_Nursery& Nursery() { return *m_Nursery; }
    Area_Attic& Attic() { return *m_Attic; }
    Area_Kitchen& Kitchen() { return *m_Kitchen; }
    int Frame() const { return m_Frame; }
    // The first row the attic's closet showed after its down button.
    int AtticScrolledRow() const { return m_AtticScrolledRow; }
    // Whether the mobile was turning after the first click, and whether
    // the second click left the turn as it was.
    bool MobileSpun() const { return m_MobileSpun; }
    // Items the playroom's closet took back.
    int ItemsPutBack() const { return m_PutBack; }
    // What the kitchen's script saw.
    struct KitchenSeen {
        int doorsOpened = 0;        // fridge, freezer, left and middle cabinet
        int doorsShutByClick = 0;
        int doorsShutByNarrowing = 0; // fridge, freezer, left cabinet
        bool foodTaken = false;       // into the microwave
        bool foodHeated = false;      // warming at the end of the cooking
        bool foodCooling = false;     // out in the hand, cooling
        bool bothFaucetsRan = false;
        int magnetsOnShutFridge = 0;
        XPoint toyAtFirstEntry;       // the chair, when leaving the narrow kitchen
        XPoint toyAtSecondEntry;      // and on entering it again, wide
    };
    const KitchenSeen& KitchenLog() const { return m_KitchenSeen; }

private:
    void GoTo(Area& room);
    void Mouse(XPoint at, bool down);
    // The kitchen's part of the script: where the pointer goes this frame.
    void KitchenStep(XPoint& at, bool& down);
    void SetStageWidth(int width);

    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XStage> m_Stage;
    Area_Playroom* m_Playroom = nullptr;
    Area_Nursery* m_Nursery = nullptr;
    Area_Attic* m_Attic = nullptr;
    Area_Kitchen* m_Kitchen = nullptr;
    int m_Frame = 0;
    int m_AtticScrolledRow = -1;
    bool m_MobileSpun = false;
    int m_PutBack = 0;
    KitchenSeen m_KitchenSeen;
    XTSmartPtr<ZuraSprite*> m_Carried; // the food taken out of the microwave
    bool m_DoorWasOpen = false;        // the door clicked last, before its click
    // The kitchen's chair, food and magnets, kept out of the item list (and
    // so out of the other rooms' closets) until the kitchen is entered.
    std::vector<LoadInfo> m_KitchenItems;
};
