/*
 * Runs a room in which the visible character and its mind are two objects: the figure on screen,
 * and a hidden baby that holds attitudes, memory, biorhythms, chances and drama. Each Step lets
 * the holder blink and copies its eyelids to the figure, turns the head, plays the script and then
 * runs one world frame. ShowFrame draws bars, traces and places into the stage's saved background
 * before the room is shown. Keys and script go through the same methods, many of which act on the
 * toy under the pointer. The holder borrows the chance table and the sleep flag from the scene,
 * which sets the order of destruction.
 */
#include "CharacterDemoScene.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "Baby/BabySprite.h"
#include "Characters/AssociationMatrix.h"
#include "Characters/BehaviorDescriptor.h"
#include "Characters/BehaviorTokens.h"
#include "Characters/CharacterVoiceFocus.h"
#include "Characters/MMouseDriver.h"
#include "Characters/Sprite_Tears.h"
#include "Characters/EmotionManager.h"
#include "Characters/Personality.h"
#include "Characters/SBehaviorRegistry.h"
#include "Characters/StochasticsManager.h"
#include "Characters/XBrain.h"
#include "DemoCharacter.h"
#include "DemoCharacterRoom.h"
#include "DemoWorld.h"
#include "Figure/Linez.h"
#include "Graphics/Vertex4List.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XDownload.h"
#include "Foundation/FuzloMath.h"
#include "GenomeText.h"
#include "Items/Sprite_Perchlet_X1.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "MindText.h"
#include "Objects/CursorSprite.h"
#include "Objects/SessionID.h"
#include "Objects/ToySprite.h"
#include "Platform/System/Random.h"
#include "Records/FuzloInfo.h"
#include "Shell/DiagnosticWindows.h"
#include "World/Oberon.h"
#include "support/FixtureWorld.h"
#include "support/ScreenPort.h"

namespace {

constexpr const char* cCharacterDemoToys[CharacterDemoScene::cToyCount] = {
    "\\Resource\\Voda\\Plinkbell.toy", "\\Resource\\Voda\\Chirpet.toy", "\\Resource\\Voda\\Nubbin.toy"};
constexpr int cCharacterDemoToyX[CharacterDemoScene::cToyCount] = {330, 440, 550};
constexpr int cCharacterDemoToyY = 330;
// The other baby the character has met (its matrix listing's character).
constexpr unsigned char cCharacterDemoFriend[16] = {0x5a, 0x1e, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
// Together with the identifier above this names the other baby when it is to be forgotten.
constexpr int16_t cCharacterDemoFriendClass = 700;
// Looked up among the registered goals by this label, as Reinforce needs the goal's index.
constexpr const char* cCharacterDemoGoal = "playWithSprite";

// The place in this list is the emotion's number, which AddEmotion also uses to work out strength
// and length. The count below has to follow the list.
constexpr const char* const cCharacterDemoEmotions[] = {"happy", "proud", "scared", "curious"};
constexpr int cCharacterDemoEmotionCount = 4;

// A light wall over a wooden floor; the bars' colours.
constexpr int cCharacterDemoWall = cFirstRampIndex + cShadesPerRamp * 20 + 1;
constexpr int cCharacterDemoFloor = cFirstRampIndex + cShadesPerRamp * 16 + 3;
// These indexes are built from a ramp number and a shade: ramp 0, shade 8 here.
constexpr int cCharacterDemoScale = cFirstRampIndex + cShadesPerRamp * 0 + 8;
constexpr int cCharacterDemoInherited = cFirstRampIndex + cShadesPerRamp * 12 + 5;
constexpr int cCharacterDemoLiked = cFirstRampIndex + cShadesPerRamp * 8 + 5;
constexpr int cCharacterDemoDisliked = cFirstRampIndex + cShadesPerRamp * 3 + 5;
constexpr int cCharacterDemoBarLeft = CharacterDemoScene::cBarLeft;
constexpr int cCharacterDemoBarTop = CharacterDemoScene::cBarTop;
constexpr int cCharacterDemoBarRow = CharacterDemoScene::cBarRow;
constexpr int cCharacterDemoBarHeight = CharacterDemoScene::cBarHeight;
constexpr int cCharacterDemoTrace = cFirstRampIndex + cShadesPerRamp * 12 + 5;
constexpr int cCharacterDemoTraceScale = cFirstRampIndex + cShadesPerRamp * 0 + 2;

// The places' colours: marks, holes, the chair and the pillow, and the
// frame around what a query answers; the focus and the held mark.
constexpr int cCharacterDemoMark = cFirstRampIndex + cShadesPerRamp * 3 + 4;
constexpr int cCharacterDemoHole = cFirstRampIndex + cShadesPerRamp * 16 + 7;
constexpr int cCharacterDemoChair = cFirstRampIndex + cShadesPerRamp * 8 + 4;
constexpr int cCharacterDemoPillow = cFirstRampIndex + cShadesPerRamp * 12 + 2;
constexpr int cCharacterDemoAnswer = 244; // white
constexpr int cCharacterDemoFocus = cFirstRampIndex + cShadesPerRamp * 10 + 4;
constexpr int cCharacterDemoHeld = cFirstRampIndex + cShadesPerRamp * 3 + 6;
// The two marks of other characters: owner, point, strength.
struct CharacterDemoMark {
    int16_t owner;
    XPoint point;
    int strength;
};
// The first mark is the stronger one. The two points must differ, because DrawPlaces tells the
// marks apart by their point alone.
constexpr CharacterDemoMark cCharacterDemoMarks[2] = {{9001, {60, 370}, 80}, {9002, {250, 300}, 30}};

// A place of the room: drawn into the background by the scene, so it has
// no picture of its own.
template <class Base>
class CharacterDemoPlace : public Base {
public:
    explicit CharacterDemoPlace(const XRect& rect)
    {
        // Base is a template parameter, so its members are found only through this->.
        this->PlaceDrawRect(rect);
        this->SetPhysical(false);
        this->SetGrabable(false);
    }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

// The holder of the character's mind: a baby of the character's identity,
// asleep when the demo says so.
class CharacterDemoBaby : public BabySprite {
public:
    // Keeps a reference to the scene's flag, not a copy, so a change made by ToggleAsleep is seen
    // at once. The flag has to outlive the baby.
    explicit CharacterDemoBaby(const bool& asleep) : m_AsleepFlag(asleep) {}
    // The chance table is the scene's: a baby deletes its own.
    ~CharacterDemoBaby() override { m_Stochastics = nullptr; }
    bool AreWeAsleep() override { return m_AsleepFlag; }
    // Lends the table without giving it away. The destructor clears the pointer before the base
    // class is destroyed, which leaves the scene as the one owner.
    void UseChances(StochasticsManager* chances) { m_Stochastics = chances; }

private:
    const bool& m_AsleepFlag;
};

const char* CharacterDemoSoundName(BabySoundType sound)
{
    // Without a default case a compiler can warn about a sound missing here; a value outside the
    // list comes out as a question mark.
    switch (sound) {
    case eBabySound_Burp: return "burp";
    case eBabySound_EyesClosed: return "eyes closed";
    case eBabySound_Hiccup: return "hiccup";
    case eBabySound_EyesClosedLong: return "eyes closed, long";
    case eBabySound_SnoreIn: return "snore in";
    case eBabySound_SnoreOut: return "snore out";
    }
    return "?";
}

// Sets one of the baby's biorhythms to `on` unless it is there already,
// else to `off`.
void CharacterDemoToggleBiorhythm(BabySprite& baby, BabyBiorhythm which, int on, int off)
{
    zqvector<XBrain>& brains = baby.GetBiorhythms();
    const int i = static_cast<int>(which);
    // A baby without this brain is left alone. Only the exact value `on` switches back: with 100
    // and 50, a value of 70 goes to 100 and the next call takes it to 50.
    if (i < brains.GetSize())
        brains[i].SetVal(brains[i].GetVal() == on ? off : on);
}

std::string CharacterDemoReadFile(const std::string& path)
{
    // Opened in binary mode so that the bytes arrive unchanged. An empty file is no error here and
    // gives an empty string.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads a record into an object of the mind; throws when it is refused.
template <class Record>
void CharacterDemoLoad(Record& into, const std::string& bytes, const char* what)
{
    std::istringstream in(bytes);
    into.StreamIn(in);
    // The fail state of the stream is the only sign that a record was not accepted, so it is
    // tested after the whole read.
    if (in.fail())
        throw std::runtime_error(std::string("the demo character's ") + what + " was refused");
}

XGUID CharacterDemoFriendID()
{
    XGUID id;
    // The length is given because the third byte is already zero; without it the string would end
    // after two bytes.
    std::istringstream in(std::string(reinterpret_cast<const char*>(cCharacterDemoFriend), 16));
    id.StreamIn(in);
    return id;
}

} // namespace

CharacterDemoScene::CharacterDemoScene(const std::string& mindFolder, bool scripted, uint32_t seed)
    : m_Scripted(scripted)
{
    XPoint toyPoints[cToyCount];
    for (int i = 0; i < cToyCount; ++i)
        toyPoints[i] = XPoint(cCharacterDemoToyX[i], cCharacterDemoToyY);
    // Fills in screen, stage, background and room, and returns the toys in the order of their
    // paths. That order is the toy number used by bars, keys and script.
    demoworld::OpenCharacterRoom({m_Screen, m_Stage, m_Background, m_Room}, cCharacterDemoFloor, cCharacterDemoWall,
        cCharacterDemoToys, toyPoints, cToyCount, m_Toys);

    m_Figure = std::make_unique<Linez>(nullptr);
    m_Character = DemoCharacter::MakeStarterBaby(*m_Figure, XPoint(140, 330), 100);
    m_Character->SetEmotionNames(cCharacterDemoEmotions, cCharacterDemoEmotionCount);
    m_Room->FixZOrder(true);

    // The mind: a record holder standing for the character (the same
    // session identifier, so the character itself is "self" to it), its
    // attitudes from the genome listing and its memory from the matrix
    // listing, both through the record tools.
    auto holder = std::make_unique<CharacterDemoBaby>(m_Asleep);
    // Made ready before the holder borrows it, and released only after the holder in the
    // destructor.
    m_Chances = std::make_unique<StochasticsManager>();
    m_Chances->InitStochasticsManager();
    holder->UseChances(m_Chances.get());
    // The local pointer is empty after the move, so the setup goes on through the member.
    m_MindHolder = std::move(holder);
    m_MindHolder->InitDramaManager();
    m_MindHolder->GetLoadInfo().itsClassID = m_Character->GetSessionID();
    FuzloInfo& record = *m_MindHolder->GetFuzloInfo();
    std::string section, sprite, goal, matrix, error;
    // The genome listing becomes a section and then two attitude records; the matrix listing
    // becomes one record. The first conversion that fails stops the chain, and its message ends up
    // in the exception.
    if (!GenomeTextToSection(CharacterDemoReadFile(mindFolder + "/character-genome.txt"), section, error) ||
        !GenomeSectionToAttitudes(section, sprite, goal, error) ||
        !MatrixTextToRecord(CharacterDemoReadFile(mindFolder + "/character-matrix.txt"), matrix, error))
        throw std::runtime_error("the demo character's mind: " + error);
    CharacterDemoLoad(*record.GetSpriteAttitudes(), sprite, "sprite attitudes");
    CharacterDemoLoad(*record.GetGoalAttitudes(), goal, "goal attitudes");
    CharacterDemoLoad(*record.GetAssociationMatrix(), matrix, "learned memory");
    // Reads the mind through the holder, so it is made after the records are loaded and destroyed
    // before the holder.
    m_Personality = std::make_unique<Personality>(XTSmartPtr<ZuraSprite*>(m_MindHolder.get()));

    m_Watch = std::make_unique<WatchWindow>();
    m_Watch->InitWatchWindow(1, 40);
    m_Character->SetEmotionWatchWindow(m_Watch.get());
    m_Emotions = std::make_unique<EmotionManager>();
    // The emotions belong to the visible character, unlike the attitudes and the memory, which
    // belong to the holder.
    m_Emotions->InitEmotions(m_Character);
    m_ChanceWatch = std::make_unique<WatchWindow>();
    m_ChanceWatch->InitWatchWindow(2, 40);

    // The traced brains: a centering one from 0 to 50 a step a second, a
    // sine wave of 4 seconds and a square wave of 3 seconds, high 30
    // percent of it.
    m_TraceBrains.resize(cTraceCount);
    m_TraceBrains[0].InitBrain(eBrainCentering, 0);
    m_TraceBrains[0].SetCenterVal(50);
    m_TraceBrains[0].SetCenteringRate(1);
    m_TraceBrains[0].SetVal(0);
    m_TraceBrains[1].InitBrain(eBrainSine, 1);
    m_TraceBrains[1].SetPeriodicity(4);
    m_TraceBrains[1].SetPeriodicityWeight(50);
    m_TraceBrains[1].SetVal(50);
    m_TraceBrains[2].InitBrain(eBrainSquare, 2);
    m_TraceBrains[2].SetPeriodicity(3);
    m_TraceBrains[2].SetPeriodicityWeight(30);

    // The holder's eyes start as the figure's.
    m_MindHolder->InitBlinking();
    // StepBody copies the holder's eyelids onto the figure in each frame. Without this start value
    // the figure's eyes would jump to the holder's own setting in the first frame.
    m_MindHolder->GetNextBallState().m_LeftEyelidHeight = m_Character->GetNextBallState().m_LeftEyelidHeight;
    m_MindHolder->GetNextBallState().m_RightEyelidHeight = m_Character->GetNextBallState().m_RightEyelidHeight;

    // Gives the pointer a place just above the first toy's point, so that the keys have a position
    // to work with before the mouse has moved.
    m_Pointer = XPoint(cCharacterDemoToyX[0], cCharacterDemoToyY - 10);

    // The tears, made and parked as a baby makes its own.
    for (Sprite_Tears*& tear : m_Tears) {
        // The unique pointer keeps the sprite until InitTears has succeeded, so a failure frees
        // it. Only a finished tear is released into the raw pointer.
        auto made = std::make_unique<Sprite_Tears>();
        try {
            // The library's own error type is turned into std::runtime_error, the type the other
            // setup steps here throw.
            made->InitTears(GetNewSessionID(1000));
        } catch (ErrorType) {
            throw std::runtime_error("the tears' film strip could not be read");
        }
        tear = made.release();
    }
    // Needs the finished character, since chair and pillow are placed by its point and rectangle.
    MakePlaces();
    // The driver the held baby slows the pointer through (absent: the
    // pointer keeps its speed).
    if (MMouseDriver* driver = g_ShlGlobals->m_mouseDriver; driver != nullptr && !driver->IsOpen())
        driver->Open(nullptr);
    Vertex4List::ForgetRaggedShifts();
    // Comes last, so random numbers used up during the setup have no effect on the run that
    // follows from a given seed.
    plat::SeedRandom(seed);
}

void CharacterDemoScene::MakePlaces()
{
    for (int i = 0; i < 2; ++i) {
        // The table of marks is static and shared by all characters, so these entries outlast the
        // scene unless its destructor clears them.
        TerritoryMarking& mark = CharacterSprite::s_TerritoryMarkings[i];
        mark.m_owner = cCharacterDemoMarks[i].owner;
        mark.m_point = cCharacterDemoMarks[i].point;
        mark.m_strength = cCharacterDemoMarks[i].strength;
        mark.m_marked = true;
        mark.m_frameSet = 0;
    }
    const XRect feet = m_Character->GetDrawRect();
    const XPoint at = m_Character->GetDrawPoint();
    const int cx = (feet.left + feet.right) / 2;
    // Two holes: the first full and holding a toy's worth, the second with
    // room; a feeding chair whose sit point is beside the character (its
    // window reaches 40 below and 170 above the character's place, which
    // moves a little as the head turns); a pillow under its feet.
    auto* full = new CharacterDemoPlace<ZuraSprite>(XRect(250, 372, 280, 384));
    auto* open = new CharacterDemoPlace<ZuraSprite>(XRect(290, 372, 320, 384));
    full->SetAdjValue(eAdjVoda, 31);
    full->SetAdjValue(eAdjSize, 0);
    open->SetAdjValue(eAdjVoda, 31);
    open->SetAdjValue(eAdjSize, 20);
    // With the character at (140, 330) the chair covers x 200 to 236 and y 370 to 450.
    auto* chair = new CharacterDemoPlace<Sprite_Perchlet_X1>(XRect(at.x + 60, at.y + 40, at.x + 96, at.y + 120));
    chair->SetAdjValue(eAdjVoda, Sprite_Perchlet_X1::cItemType);
    // Centred under the character and begun 12 pixels above the bottom of its rectangle, so the
    // two overlap.
    auto* pillow = new CharacterDemoPlace<ZuraSprite>(XRect(cx - 40, feet.bottom - 12, cx + 40, feet.bottom + 30));
    pillow->SetAdjValue(eAdjSize, 100);
    pillow->SetAdjValue(eAdjSoft, 90);
    // The same order as the colours in DrawPlaces: hole, hole, chair, pillow. A change here has to
    // be made there too.
    ZuraSprite* made[] = {full, open, chair, pillow};
    for (int i = 0; i < 4; ++i) {
        m_Places[i] = made[i];
        g_Oberon.AddZura(*made[i]);
        g_Oberon.MoveZuraToHere(*made[i], -1);
    }
    // The full hole has to be set up as a host before anything can be moved into it.
    full->InitHost(eOpen_Full, false, 0);
    // This rectangle lies inside that of the full hole. The sprite is not kept in m_Places and so
    // is never drawn by DrawPlaces.
    auto* buried = new CharacterDemoPlace<ZuraSprite>(XRect(260, 374, 266, 380));
    g_Oberon.AddZura(*buried);
    g_Oberon.MoveZuraToHost(*buried, *full, -1);
    // Sorted once more because the places joined the room after the first sorting.
    m_Room->FixZOrder(true);
}

CharacterSprite& CharacterDemoScene::Character()
{
    return *m_Character;
}

CharacterDemoScene::Places CharacterDemoScene::QueryPlaces()
{
    // Asked anew on each call, so the answers follow the character as it moves. The mark's point
    // has a meaning only if `marked` is true, and the sprite pointers are borrowed.
    Places places;
    places.marked = m_Character->GetStrongestTerritoryMarking(&places.mark);
    places.bury = m_Character->GetHoleToBuryInto();
    places.dig = m_Character->GetHoleToDigUp();
    places.chair = m_Character->GetChairNearby();
    places.pillow = m_Character->GetPillowWeAreDroppedOn();
    return places;
}

void CharacterDemoScene::Talk()
{
    g_CharacterVoiceFocus.SetCharacter(m_Character);
}

void CharacterDemoScene::HoldBaby(bool held)
{
    // A held key sends its key-down again and again, and only the first may act. The same test
    // makes the call in the destructor harmless when nothing is held.
    if (held == m_Holding)
        return;
    m_Holding = held;
    MMouseDriver* driver = g_ShlGlobals->m_mouseDriver;
    if (held) {
        // The character becomes the current one even if there is no mouse driver; only the slower
        // pointer depends on the driver.
        g_ShlGlobals->m_currentCharacter = m_Character;
        if (driver != nullptr)
            driver->SetSpeedScale(&cHeldScale);
        return;
    }
    // As the held state ends: normal speed, then the driver switched off.
    if (driver != nullptr) {
        const float normal = 1.0f;
        driver->SetSpeedScale(&normal);
        driver->Deactivate();
    }
}

void CharacterDemoScene::StepTears()
{
    // A triangle wave from -cHeadSwing to cHeadSwing and back.
    const int phase = m_Frame % cHeadPeriod;
    // The phase climbs for half a period and falls for the other half. The period must be even:
    // with 5, half would be 2 and phase 2 would give a rise of 3, past the peak.
    const int half = cHeadPeriod / 2;
    const int rise = phase < half ? phase : cHeadPeriod - phase;
    // A rise of 0 gives -cHeadSwing, half the way gives 0 and the full way gives cHeadSwing.
    // Multiplying before dividing keeps the whole-number steps fine.
    m_HeadAngle = -cHeadSwing + 2 * cHeadSwing * rise / half;
    m_Character->SetXYZRotation(666, m_HeadAngle, 666, true);
    // The tears' points are taken from the figure on each frame, after the head's angle is set, so
    // that the tears go along with the head.
    const XPoint left = m_Character->GetBallPoint(m_Character->MapFromUBall(11));
    const XPoint right = m_Character->GetBallPoint(m_Character->MapFromUBall(12));
    m_Tears[0]->Animate(left, true, m_HeadAngle, m_Character);
    m_Tears[1]->Animate(right, false, m_HeadAngle, m_Character);
}

CharacterDemoScene::~CharacterDemoScene()
{
    // The window goes further down, so the character must let go of it first. The test covers a
    // scene without a character.
    if (m_Character != nullptr)
        m_Character->SetEmotionWatchWindow(nullptr);
    // Emotions and personality refer to the character and the holder, so they go while both still
    // exist.
    m_Emotions.reset();
    m_Personality.reset();
    // Brings the pointer back to normal speed if the baby is still held; the driver is global and
    // would otherwise stay slowed.
    HoldBaby(false);
    // The focus names the character, which does not outlive the next call.
    g_CharacterVoiceFocus.Clear();
    g_Oberon.KillOberon();
    // Resets the whole static table, so that the marks do not turn up in a later scene.
    for (int i = 0; i < CharacterSprite::s_TerritoryMarkings.GetSize(); ++i)
        CharacterSprite::s_TerritoryMarkings[i] = TerritoryMarking();
    DownloadInfo::GetToyInfo().RemoveAll();
    // The holder goes before the chance table it borrows.
    m_MindHolder.reset();
    m_Chances.reset();
    m_ChanceWatch.reset();
    m_Watch.reset();
    SBehaviorRegistry::Finalize();
    // Cleared only if the global still names this stage, so that it does not point to a destroyed
    // object and another stage is not lost.
    if (g_Stage == m_Stage.get())
        g_Stage = nullptr;
    m_Stage.reset();
    m_Background.reset();
    m_Screen.reset();
}

int CharacterDemoScene::InheritedColour()
{
    return cCharacterDemoInherited;
}

int CharacterDemoScene::ToyUnderPointer() const
{
    // Left and top edges count as inside, right and bottom edges do not. Where toys overlap, the
    // lower number wins; -1 means no toy.
    for (int i = 0; i < cToyCount; ++i) {
        const XRect at = m_Toys[i]->GetGrabRect();
        if (m_Pointer.x >= at.left && m_Pointer.x < at.right && m_Pointer.y >= at.top && m_Pointer.y < at.bottom)
            return i;
    }
    return -1;
}

void CharacterDemoScene::Reinforce(bool reward)
{
    const int toy = ToyUnderPointer();
    int goal = -1;
    // The index is looked up on each call and so does not depend on the order of registration. The
    // loop runs to the end, so the last goal with this label is taken.
    for (int i = 0; i < SBehaviorRegistry::GetGoalCount(); ++i) {
        const char* label = SBehaviorRegistry::GetGoalStringName(i);
        if (label != nullptr && std::string(label) == cCharacterDemoGoal)
            goal = i;
    }
    // Without a toy under the pointer or a goal of that label nothing is learned.
    if (toy < 0 || goal < 0)
        return;
    m_Personality->ReinforceAssociation(GoalToken(goal, 50, m_Character, m_Toys[toy], 0, 0, 0), reward, false);
}

void CharacterDemoScene::RelaxFears()
{
    m_Personality->RelaxAssociations();
}

void CharacterDemoScene::ForgetOtherBaby()
{
    m_Personality->ForgetAboutSprite(SpriteIdentifier(CharacterDemoFriendID(), cCharacterDemoFriendClass));
}

void CharacterDemoScene::AddEmotion()
{
    // Goes round the list: happy, proud, scared, curious and happy again.
    const int id = m_NextEmotion++ % cCharacterDemoEmotionCount;
    const int toy = ToyUnderPointer();
    // An emotion without a toy gets the shared empty sprite as its object, not a null pointer.
    ZuraSprite* object = toy >= 0 ? static_cast<ZuraSprite*>(m_Toys[toy]) : g_EmptySprite;
    // The number shapes the token: emotion 0 gets 50, 40 and 10 seconds' worth of frames, emotion
    // 2 gets 75, 60 and 12 seconds' worth.
    m_Emotions->AddEmotion(EmotionToken(id, m_Character, object, id == 2 ? 75 : 50, 40 + 10 * id,
        CharacterSprite::cFramesPerSecond * (10 + id), 2, false));
}

void CharacterDemoScene::DeleteCurrentEmotion()
{
    // Picked by its unique number and not by its kind, since the same kind may have been added
    // more than once.
    m_Emotions->DeleteEmotionByID(m_Emotions->GetCurrentEmotion().m_UniqueID);
}

CharacterDemoScene::Bar CharacterDemoScene::GetBar(int toy) const
{
    const XTSmartPtr<ZuraSprite*> sprite(m_Toys[toy]);
    Bar bar{};
    // Inherited and learned parts are asked for separately, and the attitude comes from the
    // personality itself instead of being added up here. DrawBars uses it as the end of the bar.
    bar.inherited = m_Personality->GetSpriteAttitudes()->Similarity(SpriteDescriptor(sprite));
    XTimestamp time(0);
    bar.learned = m_Personality->GetMatrix()->GetAssociation(sprite, time);
    bar.attitude = m_Personality->GetAttitudeTowardsSprite(sprite);
    return bar;
}

void CharacterDemoScene::StartHiccups()
{
    // Only sets the flag; the holder's body step, called from StepBody in each frame, deals with
    // it.
    m_MindHolder->m_internals.m_hiccuping = true;
}

void CharacterDemoScene::ToggleFull()
{
    // Changes between 100 and 50, whereas ToggleUnwell goes back to 0.
    CharacterDemoToggleBiorhythm(*m_MindHolder, BabyBiorhythm::Fullness, 100, 50);
}

void CharacterDemoScene::ToggleUnwell()
{
    CharacterDemoToggleBiorhythm(*m_MindHolder, BabyBiorhythm::Sickness, 100, 0);
}

void CharacterDemoScene::ToggleAsleep()
{
    // The holder sees the change through its reference and needs no call.
    m_Asleep = !m_Asleep;
}

bool CharacterDemoScene::RollChance()
{
    // The roll goes through the holder under a label, so WriteChanceLines can show that label from
    // the shared table. Rolls and hits are counted here for the same window.
    const bool hit = m_MindHolder->percentChance(cChanceDefault, cChanceLabel);
    ++m_Rolls;
    m_Hits += hit ? 1 : 0;
    return hit;
}

void CharacterDemoScene::ReportOccurrence()
{
    m_MindHolder->GetDramaManager().SetJustOccured(static_cast<DramaVariableIndex>(cReportedDrama));
}

XBrain& CharacterDemoScene::TraceBrain(int i)
{
    return m_TraceBrains[static_cast<size_t>(i)];
}

int CharacterDemoScene::ShownEyelid() const
{
    // Read from the figure and not from the holder, so it tells what StepBody has copied.
    return m_Character->GetNextBallState().m_LeftEyelidHeight;
}

void CharacterDemoScene::StepBody()
{
    if (m_Scripted) {
        int action = 0;
        // Finds the action by the place of the current frame in the table. The table's order must
        // match the cases below; without a match the index equals the table's size and the default
        // case does nothing.
        while (action < static_cast<int>(std::size(cBodyScriptFrames)) && cBodyScriptFrames[action] != m_Frame)
            ++action;
        switch (action) {
        case 0: ToggleUnwell(); break;
        case 1: StartHiccups(); break;
        case 2: RollChance(); break;
        case 3: ReportOccurrence(); break;
        case 4: ToggleFull(); break;
        case 5: ToggleAsleep(); break;
        default: break;
        }
    }
    // The holder blinks; the figure shows its eyelids.
    m_MindHolder->HandleBlinkingHiccupingBurping();
    const BallState& eyes = m_MindHolder->GetNextBallState();
    BallState& shown = m_Character->GetNextBallState();
    shown.m_LeftEyelidHeight = eyes.m_LeftEyelidHeight;
    shown.m_RightEyelidHeight = eyes.m_RightEyelidHeight;
    for (int i = 0; i < cTraceCount; ++i) {
        m_TraceBrains[static_cast<size_t>(i)].Update();
        std::vector<int>& trace = m_Traces[i];
        // A full trace loses its oldest value before the new one is added, so it never grows past
        // the width drawn and appears to move left.
        if (static_cast<int>(trace.size()) == cTraceLength)
            trace.erase(trace.begin());
        trace.push_back(m_TraceBrains[static_cast<size_t>(i)].GetVal());
    }
    // The first frame is number 1, so subtracting 1 writes the lines at once and then once every
    // cFramesPerSecond frames.
    if ((m_Frame - 1) % CharacterSprite::cFramesPerSecond == 0)
        WriteChanceLines();
}

void CharacterDemoScene::WriteChanceLines()
{
    static constexpr int cShownSounds = 4;
    const std::vector<BabyVocalizationRequest>& sounds = m_MindHolder->GetVocalizationRequests();
    int line = 0;
    m_ChanceWatch->SetLine(line++, "SOUNDS (%d)%s%s", static_cast<int>(sounds.size()),
        m_MindHolder->m_internals.m_hiccuping ? " hiccuping" : "", m_Asleep ? " asleep" : "");
    for (int i = 0; i < cShownSounds; ++i) {
        // Counts back from the newest request: with 6 sounds the entries 5, 4, 3 and 2 are shown.
        // With 2 sounds the index turns negative after two lines, and blank lines cover old text
        // and hold the next heading in place.
        const int at = static_cast<int>(sounds.size()) - 1 - i;
        if (at >= 0)
            m_ChanceWatch->SetLine(line++, "  %s, drama %d", CharacterDemoSoundName(sounds[static_cast<size_t>(at)].sound),
                static_cast<int>(sounds[static_cast<size_t>(at)].drama));
        else
            m_ChanceWatch->SetLine(line++, "%s", "");
    }
    m_ChanceWatch->SetLine(line++, "CHANCES (%d rolled, %d hit)", m_Rolls, m_Hits);
    zqvector<char*> labels;
    const int count = m_Chances->GetAllLabelStrings(labels);
    // The number of labels may grow during the run, which moves the lines after them down.
    for (int i = 0; i < count; ++i)
        m_ChanceWatch->SetLine(line++, "  %s %d", labels[i], m_Chances->GetLabelValue(labels[i]));
    m_ChanceWatch->SetLine(line++, "%s", "DRAMA urgencies");
    DramaManager& drama = m_MindHolder->GetDramaManager();
    std::string urgencies;
    // All urgencies go into one line in index order, so a place in the line stands for a drama
    // variable.
    for (int i = 0; i < drama.GetN(); ++i)
        urgencies += " " + std::to_string(drama.GetUrgencyOfOccuring(static_cast<DramaVariableIndex>(i)));
    m_ChanceWatch->SetLine(line++, " %s", urgencies.c_str());
}

void CharacterDemoScene::Step()
{
    ++m_Frame;
    // As the game module does before the world runs.
    g_CharacterVoiceFocus.Update();
    // Body and head are settled before the world frame below, so that frame already works with the
    // new eyelids and head angle.
    StepBody();
    StepTears();
    if (m_Scripted) {
        if (m_Frame == cTalkFrame)
            Talk();
        // The first frame of the pair picks the baby up, the second lets it go.
        if (m_Frame == cHoldFrames[0] || m_Frame == cHoldFrames[1])
            HoldBaby(m_Frame == cHoldFrames[0]);
    }
    if (m_Scripted) {
        int action = 0;
        // The same search as in StepBody, with its own table: the place of the frame selects the
        // case.
        while (action < static_cast<int>(std::size(cScriptFrames)) && cScriptFrames[action] != m_Frame)
            ++action;
        // Each toy's middle in turn is under the pointer.
        const XRect toy = m_Toys[action == 1 || action == 2 ? 1 : 0]->GetGrabRect();
        // Set before the switch, because Reinforce and AddEmotion ask which toy is under the
        // pointer. It happens on scripted frames without an action too, so the script overrides
        // the real mouse; cases 1 and 2 use the second toy, all others the first.
        PointAt(XPoint((toy.left + toy.right) / 2, (toy.top + toy.bottom) / 2));
        switch (action) {
        case 0: Reinforce(true); break;
        case 1:
        case 2: Reinforce(false); break;
        case 3: RelaxFears(); break;
        case 4:
        case 5:
        case 6: AddEmotion(); break;
        case 7: ForgetOtherBaby(); break;
        case 8: DeleteCurrentEmotion(); break;
        default: break;
        }
    }
    // The script may have moved the pointer in this step, so the world frame comes last.
    demoworld::RunFrameWithMouse(m_Pointer, false);
}

void CharacterDemoScene::DrawBars()
{
    XDrawPort& port = *m_Stage->GetSavePort();
    for (int i = 0; i < cToyCount; ++i) {
        const Bar bar = GetBar(i);
        const int top = cCharacterDemoBarTop + i * cCharacterDemoBarRow;
        const int bottom = top + cCharacterDemoBarHeight;
        const int left = cCharacterDemoBarLeft;
        // The scale 0..100, then the inherited part, then the learned part
        // from its end: to the right when liked, back over it when not.
        port.XFillRect(XRect(left - 1, top - 1, left + 201, bottom + 1), cCharacterDemoScale);
        // Two pixels stand for one point: an inherited value of 60 ends 120 pixels from the left.
        port.XFillRect(XRect(left, top, left + 2 * bar.inherited, bottom), cCharacterDemoInherited);
        // With 60 inherited, an attitude of 75 adds green from 120 to 150. An attitude of 40 lays
        // red from 80 to 120, three pixels lower at the top and higher at the bottom, so that blue
        // still shows around it.
        const int end = left + 2 * bar.attitude;
        if (bar.learned > 0)
            port.XFillRect(XRect(left + 2 * bar.inherited, top, end, bottom), cCharacterDemoLiked);
        else if (bar.learned < 0)
            port.XFillRect(XRect(end, top + 3, left + 2 * bar.inherited, bottom - 3),
                cCharacterDemoDisliked);
    }
}

void CharacterDemoScene::DrawTraces()
{
    XDrawPort& port = *m_Stage->GetSavePort();
    const int left = cCharacterDemoBarLeft;
    for (int i = 0; i < cTraceCount; ++i) {
        const int top = cTraceTop + i * cTraceRow;
        // Room for values from 0 to 100 at a third of a pixel each, 33 rows, and 2 more for the
        // dot: 35 rows.
        const int bottom = top + 100 / 3 + 2;
        port.XFillRect(XRect(left - 1, top - 1, left + cTraceLength + 1, bottom + 1), cCharacterDemoTraceScale);
        const std::vector<int>& trace = m_Traces[i];
        // The oldest value is at the left, one column for each frame.
        for (size_t x = 0; x < trace.size(); ++x) {
            // The value 0 lies just above the lower edge, and 100 lies 33 rows higher, where the
            // dot of two rows still fits inside.
            const int y = bottom - 1 - trace[x] / 3;
            port.XFillRect(XRect(left + static_cast<int>(x), y - 1, left + static_cast<int>(x) + 1, y + 1),
                cCharacterDemoTrace);
        }
    }
}

void CharacterDemoScene::DrawPlaces()
{
    XDrawPort& port = *m_Stage->GetSavePort();
    const Places places = QueryPlaces();
    // Draws four strips, 2 pixels wide, around the outside of the rectangle, so the picture inside
    // is not covered.
    const auto frame = [&](const XRect& r, int colour) {
        port.XFillRect(XRect(r.left - 2, r.top - 2, r.right + 2, r.top), colour);
        port.XFillRect(XRect(r.left - 2, r.bottom, r.right + 2, r.bottom + 2), colour);
        port.XFillRect(XRect(r.left - 2, r.top, r.left, r.bottom), colour);
        port.XFillRect(XRect(r.right, r.top, r.right + 2, r.bottom), colour);
    };
    for (const CharacterDemoMark& mark : cCharacterDemoMarks) {
        const XPoint p = mark.point;
        port.XFillRect(XRect(p.x - 6, p.y - 1, p.x + 7, p.y + 2), cCharacterDemoMark);
        port.XFillRect(XRect(p.x - 1, p.y - 6, p.x + 2, p.y + 7), cCharacterDemoMark);
        // The query gives back a point and no index, so the mark is recognised by its position.
        if (places.marked && places.mark == p)
            frame(XRect(p.x - 8, p.y - 8, p.x + 9, p.y + 9), cCharacterDemoAnswer);
    }
    const int colours[4] = {cCharacterDemoHole, cCharacterDemoHole, cCharacterDemoChair, cCharacterDemoPillow};
    for (int i = 0; i < 4; ++i) {
        const XRect r = m_Places[i]->GetDrawRect();
        // Colour and place belong together by index, in the order set by MakePlaces.
        port.XFillRect(r, colours[i]);
        const ZuraSprite* place = m_Places[i];
        // A query without an answer gives a null pointer, which matches none of the four places.
        if (place == places.bury || place == places.dig || place == places.chair || place == places.pillow)
            frame(r, cCharacterDemoAnswer);
    }
    // The focus over the head while it stands; the held mark beside it.
    const XRect body = m_Character->GetDrawRect();
    const int cx = (body.left + body.right) / 2;
    const XRect focus(cx - 8, body.top - 20, cx + 8, body.top - 8);
    // Painted over with the wall colour first, since the marks of the last frame are still in the
    // saved background. The patch reaches 22 pixels further right to cover the held mark as well.
    port.XFillRect(XRect(focus.left - 2, focus.top - 2, focus.right + 22, focus.bottom + 2), cCharacterDemoWall);
    if (g_CharacterVoiceFocus.AmITheFocus(m_Character))
        port.XFillRect(focus, cCharacterDemoFocus);
    if (m_Holding)
        port.XFillRect(XRect(focus.right + 6, focus.top, focus.right + 18, focus.bottom), cCharacterDemoHeld);
    // The lower part of the room holds all marks and places. The patch over the head may lie above
    // it, so it is marked separately below.
    m_Stage->SetDirty(XRect(0, 240, cCharacterDemoWidth, cCharacterDemoHeight), false);
    m_Stage->SetDirty(XRect(focus.left - 2, focus.top - 2, focus.right + 22, focus.bottom + 2), false);
}

bool CharacterDemoScene::ShowFrame()
{
    // The bars go into the stage's saved background (each row's scale
    // covers the last frame's bar), and their strip is marked for the
    // stage to redraw and show with the room.
    DrawBars();
    DrawTraces();
    DrawPlaces();
    m_Stage->SetDirty(XRect(0, 0, cCharacterDemoBarLeft + cTraceLength + 20, cTraceTop + cTraceCount * cTraceRow),
        false);
    return demoworld::ShowRoom(*m_Room, *m_Stage);
}
