#pragma once
// The baby feeding demo's scene: a baby of the program folder in the
// starter playroom with the toy chest (two toys inside, open), loose toys
// and the starter food, the Crumblet. The script holds the food near the
// baby's face until it reaches for it (the reach goal shows in the
// overlay), then starts the hand-feeding state: the mouth opens as the food
// comes near, the baby bites (a food blob from "\Resource\Voda\Food
// Blob.toy" waits in "Limbo" while it chews) and swallows; a second Crumblet
// it has come to hate is spat out across the room. Then it knocks a toy out
// of the chest, bumps the toys near it, shows its hoard point and each toy
// finder's pick, throws a toy along a flight, and follows the player into
// the nursery and back. The overlay lists the baby's state, goals, feeding
// fields, its body and the finders' picks; the program draws it as text,
// the test reads it as data (its checksums carry no text). The marks (the
// hoard point, the picks) are drawn as small squares, text or not.
// Last comes the kitchen, in the family room: the baby seated in the
// feeding chair with a jar of food on its tray, a bowl of food on the floor
// with two more babies put down at it (they fight with its food), a milk
// bottle and a medicine bottle, and a treat. The script holds the treat out
// to the seated baby, then the milk bottle to its mouth. Then the boxed
// food: a cracker box, a cookie jar and a second bottle on the floor; the
// jar's lid clicked open, a cracker and the cookie taken out and fed (the
// blobs in their colours), a cracker put back, the bottle held to the
// mouth and tugged at. Last it scoops from the jar, and the floor bowl runs
// empty while the babies eat from it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DemoScript.h"
#include "Foundation/XTSmartPtr.h"
#include "Foundation/XTRect.h"

class BabySprite;
class BabyFeedingDemoOverlay;
class DownloadArea;
class ZuraSprite;
class XDrawPort;
class XStage;

constexpr int cBabyFeedingDemoWidth = 1024;
constexpr int cBabyFeedingDemoHeight = 768;

class BabyFeedingDemoScene {
public:
    using Segment = DemoScript<BabyFeedingDemoScene>::Segment;

    // A mark of the overlay: a point and what it shows.
    struct Mark {
        XTPoint<int> at;
        std::string what;
    };

    // Needs the shell settings with the main window (as BabyDemoScene) and
    // the starter content in the program folder. Throws std::runtime_error
    // when a piece of the content is missing.
    explicit BabyFeedingDemoScene(uint32_t seed = 77);
    ~BabyFeedingDemoScene();
    BabyFeedingDemoScene(const BabyFeedingDemoScene&) = delete;
    BabyFeedingDemoScene& operator=(const BabyFeedingDemoScene&) = delete;

    // One step of the script, then one frame of the world.
    void Step();
    bool ShowFrame();

    // ---- what the script and the keys do ----
    // Holds a new Crumblet near the baby's face (the user's grab).
    void OfferFood();
    // Lets go of what the user holds.
    void LetGo();
    // Starts the hand-feeding state with the Crumblet held; `hated` makes
    // the baby hate it once it has bitten.
    void HandFeed(bool hated);
    // Brings the held food one step nearer the mouth.
    void BringFoodNearer();
    void KnockToyOutOfChest();
    void BumpToys();
    void MarkPicks();
    void ThrowToy();
    // Moves the player to the nursery, or back to the playroom.
    void ChangeRoom();
    void SetText(bool on);
    // ---- the kitchen ----
    // Moves into the family room and sets the kitchen out there.
    void SetUpKitchen();
    // Puts the baby into the feeding chair.
    void SeatBaby();
    // The seated baby takes to the jar on its tray.
    void ScoopFromJar();
    // Holds the treat, or the milk bottle, out to the seated baby.
    void HoldTreatOut();
    void HoldBottleOut();
    // ---- the boxed food ----
    // Sets a cracker box, a cookie jar and a second bottle on the floor.
    void SetOutBoxedFood();
    // Clicks the jar's upper half on the next frame (its lid opens).
    void ClickJarLid();
    // Takes the treat out of `box` and holds it out to the seated baby.
    void HoldOutFromBox(ZuraSprite* box);
    // Takes a cracker out and puts it straight back.
    void PutCrackerBack();
    void HoldPackageBottleOut();
    // Starts the floor bowl's timed emptying while the babies eat from it.
    void EmptyBowlWhileEaten();

    // ---- what the test looks at ----
    BabySprite& Baby() { return *m_Baby; }
    ZuraSprite* Food() const { return m_Food.Get(); }
    ZuraSprite* ThrownToy() const { return m_Thrown.Get(); }
    int ToysInChest() const;
    XStage& Stage() { return *m_Stage; }
    DownloadArea& Playroom() { return *m_Playroom; }
    const std::vector<Mark>& Marks() const { return m_Marks; }
    // Whether a reach goal (reactToCursorHeldSprite or playWithSprite) was
    // seen, a bite made a blob, the blob waited in "Limbo", the baby ate,
    // and a spat blob landed in the room.
    bool SawReach() const { return m_SawReach; }
    bool SawBlobInLimbo() const { return m_SawBlobInLimbo; }
    int Meals() const { return m_Meals; }
    bool SawSpit() const { return m_SawSpit; }
    // The balls of the last blob's figure (0 without one).
    int BlobBalls() const { return m_BlobBalls; }
    // The kitchen's pieces (null before it is set out).
    ZuraSprite* Chair() const { return m_Chair.Get(); }
    ZuraSprite* Jar() const { return m_Jar.Get(); }
    ZuraSprite* Bowl() const { return m_Bowl.Get(); }
    ZuraSprite* MilkBottle() const { return m_Milk.Get(); }
    ZuraSprite* MedicineBottle() const { return m_Medicine.Get(); }
    ZuraSprite* Treat() const { return m_Treat.Get(); }
    ZuraSprite* CrackerBox() const { return m_CrackerBox.Get(); }
    ZuraSprite* CookieJar() const { return m_CookieJar.Get(); }
    ZuraSprite* PackageBottle() const { return m_PackageBottle.Get(); }
    // The first thing inside `box` (null when empty or not a host).
    static ZuraSprite* InsideOf(const ZuraSprite* box);
    bool JarOpen() const;
    int TakenFromBoxes() const { return m_TakenFromBoxes; }
    // The food colour of the last blob the baby chewed.
    int BlobColour() const { return m_BlobColour; }
    // Whether the baby was seen tugging at the bottle the hand holds.
    bool SawTug() const { return m_SawTug; }
    const std::vector<BabySprite*>& BowlBabies() const { return m_BowlBabies; }
    // Whether a baby at the bowl was seen in its food fight.
    bool SawFoodFight() const { return m_SawFoodFight; }
    // The overlay's lines, as drawn.
    std::vector<std::string> Overlay() const;
    int Frame() const { return m_Frame; }
    uint32_t Seed() const { return m_Seed; }
    bool Done() const { return m_Script.Done(); }
    const Segment* Current() const { return m_Script.Current(); }
    int SegmentFrame() const { return m_Script.SegmentFrame(); }

private:
    ZuraSprite* MakeToy(const char* module, XTPoint<int> at);
    void RunFrame();
    void Watch();
    void WatchKitchen();
    // Holds `item` out, `distance` below the seated baby's mouth.
    void HoldOut(ZuraSprite& item, int distance);
    ZuraSprite* TakeFrom(ZuraSprite* box);

    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XStage> m_Stage;
    DownloadArea* m_Playroom = nullptr;
    DownloadArea* m_Nursery = nullptr;
    DownloadArea* m_Kitchen = nullptr;
    std::vector<BabySprite*> m_BowlBabies;
    XTSmartPtr<ZuraSprite*> m_Chair;
    XTSmartPtr<ZuraSprite*> m_Jar;
    XTSmartPtr<ZuraSprite*> m_Bowl;
    XTSmartPtr<ZuraSprite*> m_Milk;
    XTSmartPtr<ZuraSprite*> m_Medicine;
    XTSmartPtr<ZuraSprite*> m_Treat;
    XTSmartPtr<ZuraSprite*> m_CrackerBox;
    XTSmartPtr<ZuraSprite*> m_CookieJar;
    XTSmartPtr<ZuraSprite*> m_PackageBottle;
    XTPoint<int> m_ClickPoint{0, 0};
    bool m_ClickFrame = false;
    bool m_SawTug = false;
    int m_TakenFromBoxes = 0;
    int m_PutBack = 0;
    int m_BlobColour = -1;
    BabySprite* m_Baby = nullptr;
    XTSmartPtr<ZuraSprite*> m_Food;
    XTSmartPtr<ZuraSprite*> m_Thrown;
    XTSmartPtr<ZuraSprite*> m_Blob;
    BabyFeedingDemoOverlay* m_Overlay = nullptr;
    DemoScript<BabyFeedingDemoScene> m_Script;
    std::vector<Mark> m_Marks;
    int m_FoodDistance = 0;
    XTPoint<int> m_FoodPoint{0, 0};
    bool m_PressFrame = false;
    bool m_HateAfterBite = false;
    bool m_BlobWasChewed = false;
    bool m_SawReach = false;
    bool m_SawBlobInLimbo = false;
    bool m_SawSpit = false;
    bool m_SawFoodFight = false;
    int m_Meals = 0;
    int m_BlobBalls = 0;
    int m_Frame = 0;
    uint32_t m_Seed = 0;
};
