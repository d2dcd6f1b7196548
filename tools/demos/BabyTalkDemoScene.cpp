#include "BabyTalkDemoScene.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourNames.h"
#include "Characters/CharacterVoiceFocus.h"
#include "Characters/GoalManager.h"
#include "Characters/Personality.h"
#include "Characters/SBehaviorRegistry.h"
#include "DemoSeed.h"
#include "DemoTextOverlay.h"
#include "DemoWindowPlacement.h"
#include "DemoWorld.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XDownload.h"
#include "Items/Sprite_Mirror.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Objects/ToySprite.h"
#include "Platform/Backend.h"
#include "Platform/System/Clock.h"
#include "Platform/System/Random.h"
#include "Platform/Speech/SpeechBackends.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Records/FuzloInfo.h"
#include "Speech/CustomDictionary.h"
#include "Speech/VoiceRec.h"
#include "World/Area_Limbo.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "support/FixtureWorld.h"
#include "support/ScreenPort.h"
#include "support/SpeechDispatch.h"

namespace {

constexpr const char* cTalkDemoPlayroom = "\\Resource\\Area\\Playroom.env";
constexpr const char* cTalkDemoToy = "\\Resource\\Voda\\Nubbin.toy";
constexpr const char* cTalkDemoBlock = "\\Resource\\Voda\\Tumblecube.toy";
constexpr int cTalkDemoTextColour = cFirstRampIndex + cShadesPerRamp * 16 + 9;
constexpr int cTalkDemoLineHeight = 16;
// The floor line the babies are set on: their figures show whole above
// the window's bottom.
constexpr int cTalkDemoFloorY = 590;
constexpr int cTalkDemoBabyX[2] = {380, 660};
constexpr const char* cTalkDemoNames[2] = {"Ava", "Pip"};
// Where the toy lies, and where the player holds it out.
constexpr XPoint cTalkDemoToyAt(520, cTalkDemoFloorY);
constexpr XPoint cTalkDemoHeldAt(520, 470);
constexpr XPoint cTalkDemoBlockAt(240, cTalkDemoFloorY);
// The toys picture book: its first page is the ball.
constexpr const char* cTalkDemoBook = "\\Resource\\Voda\\Playleaf.toy";
constexpr XPoint cTalkDemoBookAt(300, cTalkDemoFloorY - 60);
// The mirror stands at the right; a dressed baby crawls to a spot before it.
constexpr XPoint cTalkDemoMirrorAt(960, cTalkDemoFloorY);
constexpr int cTalkDemoMirrorSessionID = 101;
// The priority of what dressing and a run-out diaper start.
constexpr int cTalkDemoReactionPriority = 99;
// The block's word is known well enough to be said.
constexpr int cTalkDemoBlockWordStrength = 60;
// Game ticks (17 ms) per frame.
constexpr int cTalkDemoTicksPerFrame = 4;
// The babies' start: talking stage 4, the ball's word half learned.
constexpr int cTalkDemoTalkingStage = 4;
constexpr int cTalkDemoWordStrength = 40;

using TalkTimedSegment = SeededTimedSegment<BabyTalkDemoScene>;

// A segment step that hears one phrase on its first frame.
// While they talk about the toy, the babies' greetings of each other (goals
// whose bodies are stand-ins that never end) would take the conversation's
// place: they are dropped each frame.
void TalkDemoKeepBabiesOnTheConversation(BabyTalkDemoScene& scene)
{
    for (int i = 0; i < 2; ++i) {
        // They have met: noticing each other does not start another meeting.
        scene.Baby(i).SetWhenLastInteractedWithOtherBaby(&scene.Baby(1 - i), XTimestamp());
        if (GoalManager* goals = scene.Baby(i).GetGoalManager())
            goals->DeleteAllGoalsWithSprite(&scene.Baby(1 - i), true);
    }
}

// The goals earlier parts started end: the babies are free for the next.
void TalkDemoFreeTheBabies(BabyTalkDemoScene& scene)
{
    for (int i = 0; i < 2; ++i)
        scene.Baby(i).GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
}

template <const char* Words>
void TalkDemoSaying(BabyTalkDemoScene& scene, int f)
{
    TalkDemoKeepBabiesOnTheConversation(scene);
    if (f == 1)
        scene.Say(Words);
}

void AddBabyTalkDemoSegments(DemoScript<BabyTalkDemoScene>& script)
{
    script.Add(std::make_unique<TalkTimedSegment>("meeting", 20, [](BabyTalkDemoScene&, int) {}));
    // After their greeting the scene keeps the babies on the player.
    script.Add(std::make_unique<TalkTimedSegment>("held out", 120, [](BabyTalkDemoScene& scene, int f) {
        TalkDemoKeepBabiesOnTheConversation(scene);
        if (f == 1 || f == 120)
            scene.HoldToy(f == 1);
    }));
    script.Add(std::make_unique<TalkTimedSegment>("names", 20, [](BabyTalkDemoScene& scene, int f) {
        TalkDemoKeepBabiesOnTheConversation(scene);
        if (f == 1)
            scene.SayName(0);
    }));
    script.Add(std::make_unique<TalkTimedSegment>("praise", 20, &TalkDemoSaying<BabyTalkDemoScene::cPraiseWords>));
    script.Add(std::make_unique<TalkTimedSegment>("the ball's name", 20, [](BabyTalkDemoScene& scene, int f) {
        TalkDemoKeepBabiesOnTheConversation(scene);
        if (f != 1)
            return;
        // The goals the meeting and the toy gave them have no bodies yet
        // and would run for ever: the babies are free to talk.
        for (int i = 0; i < 2; ++i)
            scene.Baby(i).GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
        scene.Say(BabyTalkDemoScene::cBallWords);
    }));
    // The baby walks to the ball and says its word; each answer comes when
    // it listens again, two seconds after it spoke.
    script.Add(std::make_unique<TalkTimedSegment>("answers", 100, [](BabyTalkDemoScene& scene, int f) {
        TalkDemoKeepBabiesOnTheConversation(scene);
        if (f == 30)
            scene.Say(BabyTalkDemoScene::cPraiseWords);
        if (f == 70)
            scene.Say(BabyTalkDemoScene::cBallWords);
    }));
    script.Add(std::make_unique<TalkTimedSegment>("scolding", 20, &TalkDemoSaying<BabyTalkDemoScene::cScoldWords>));
    // Long enough for a conversation still running to end and its voice
    // focus to lapse.
    script.Add(std::make_unique<TalkTimedSegment>("hushing", 420, &TalkDemoSaying<BabyTalkDemoScene::cHushWords>));
    script.Add(std::make_unique<TalkTimedSegment>("another name", 20, [](BabyTalkDemoScene& scene, int f) {
        TalkDemoKeepBabiesOnTheConversation(scene);
        // The play with the ball the conversation started is over: the
        // babies listen again. The name comes a frame later, once the ended
        // goals have let go of their heads (as the "no" below).
        if (f == 1)
            TalkDemoFreeTheBabies(scene);
        if (f == 2)
            scene.SayName(1);
    }));
    script.Add(std::make_unique<TalkTimedSegment>("unrecognised", 20, &TalkDemoSaying<BabyTalkDemoScene::cUnrecognisedWords>));
    // The block held out: the babies, who know its word, name it.
    script.Add(std::make_unique<TalkTimedSegment>("the block", 150, [](BabyTalkDemoScene& scene, int f) {
        TalkDemoKeepBabiesOnTheConversation(scene);
        if (f == 1)
            TalkDemoFreeTheBabies(scene);
        if (f == 1 || f == 150)
            scene.HoldBlock(f == 1);
    }));
    // The ball named again; the baby's word for it is answered with "no",
    // which corrects it.
    script.Add(std::make_unique<TalkTimedSegment>("correction", 120, [](BabyTalkDemoScene& scene, int f) {
        TalkDemoKeepBabiesOnTheConversation(scene);
        if (f == 1) {
            TalkDemoFreeTheBabies(scene);
            scene.Say(BabyTalkDemoScene::cBallWords);
        }
        if (f == 50)
            scene.Say(BabyTalkDemoScene::cScoldWords);
    }));
    // A toy word for a toy not in the room: a sound the babies imitate.
    script.Add(std::make_unique<TalkTimedSegment>("imitation", 120, [](BabyTalkDemoScene& scene, int f) {
        TalkDemoKeepBabiesOnTheConversation(scene);
        if (f == 1) {
            TalkDemoFreeTheBabies(scene);
            scene.Say(BabyTalkDemoScene::cUnknownToyWords);
        }
    }));
    // A "no" while they are free: they stop and sulk.
    script.Add(std::make_unique<TalkTimedSegment>("no", 60, [](BabyTalkDemoScene& scene, int f) {
        TalkDemoKeepBabiesOnTheConversation(scene);
        if (f == 1)
            TalkDemoFreeTheBabies(scene);
        if (f == 2)
            scene.Say(BabyTalkDemoScene::cScoldWords);
    }));
    // Pip dressed and set down by the back wall: it looks down, and when
    // the chance comes up crawls to the mirror and looks into it; dressed
    // again until it has. (From the front of the room the crawl to the
    // mirror's wall alone would take twenty seconds.)
    script.Add(std::make_unique<TalkTimedSegment>("mirror", 720, [](BabyTalkDemoScene& scene, int f) {
        TalkDemoKeepBabiesOnTheConversation(scene);
        if (f == 1) {
            TalkDemoFreeTheBabies(scene);
            scene.Pin(1, false);
            const XPoint at = scene.Baby(1).GetDrawPoint();
            scene.Baby(1).SetDrawPoint(XPoint(at.x, g_Oberon.GetHere().GetHorizonAt(at)));
        }
        const GoalToken* active = scene.Baby(1).GetGoalManager()->GetActiveGoalToken();
        const bool reacting = active != nullptr && active->m_Index == eBabyGoal_ReactToClothing;
        if (!reacting && !scene.SeenOf(1).lookedInMirror && f < 600)
            scene.Dress(1);
    }));
    // Ava's diaper countdown runs out: she strains and poops (her diaper
    // run out again should she give up).
    script.Add(std::make_unique<TalkTimedSegment>("poop", 300, [](BabyTalkDemoScene& scene, int f) {
        TalkDemoKeepBabiesOnTheConversation(scene);
        if (f == 1)
            TalkDemoFreeTheBabies(scene);
        const GoalToken* active = scene.Baby(0).GetGoalManager()->GetActiveGoalToken();
        const bool straining = active != nullptr && active->m_Index == eBabyGoal_Poop;
        if (!straining && static_cast<int>(scene.Baby(0).GetDiaperStatus()) == 0 && f < 200)
            scene.RunOutDiaper(0);
    }));
    // Nothing said, nothing held out: the babies talk on their own at their
    // pauses.
    script.Add(std::make_unique<TalkTimedSegment>("on their own", 200, [](BabyTalkDemoScene& scene, int f) {
        TalkDemoKeepBabiesOnTheConversation(scene);
        if (f == 1)
            TalkDemoFreeTheBabies(scene);
    }));
    // Ava reads the toys book; the player says the ball's word twice, the
    // word of its first page, which she answers and learns.
    script.Add(std::make_unique<TalkTimedSegment>("reading", 360, [](BabyTalkDemoScene& scene, int f) {
        TalkDemoKeepBabiesOnTheConversation(scene);
        if (f == 1) {
            TalkDemoFreeTheBabies(scene);
            scene.ReadBook(0);
        }
        if (f == 120 || f == 240)
            scene.Say(BabyTalkDemoScene::cBallWords);
    }));
}

// An item held out where the player holds things, or put back at its place.
void TalkDemoHoldOut(ZuraSprite* item, bool held, XPoint place)
{
    if (item == nullptr)
        return;
    item->SetDrawPoint(held ? cTalkDemoHeldAt : place);
    ZuraSprite::s_UserGrab = held ? item : nullptr;
}

const char* TalkDemoWhat(const BabyTalkDemoScene& scene, const ZuraSprite* sprite)
{
    if (sprite == nullptr)
        return "-";
    if (sprite == scene.Toy())
        return "the ball";
    if (sprite == scene.Block())
        return "the block";
    if (sprite == scene.Mirror())
        return "the mirror";
    if (sprite == scene.Book())
        return "the book";
    for (int i = 0; i < 2; ++i)
        if (sprite == &scene.Baby(i))
            return cTalkDemoNames[i];
    return sprite == g_CursorSprite ? "the hand" : "the player";
}

} // namespace

// The overlay: the scene's lines over the room's top left, as text.
class BabyTalkDemoOverlay : public DemoTextOverlay {
public:
    explicit BabyTalkDemoOverlay(BabyTalkDemoScene& scene)
        : DemoTextOverlay([&scene] { return scene.Overlay(); }, cBabyTalkDemoWidth, cBabyTalkDemoHeight,
              cTalkDemoTextColour, cTalkDemoLineHeight)
    {
    }
};

BabyTalkDemoScene::BabyTalkDemoScene(uint32_t seed)
{
    demoseed::StartRun(seed);
    m_Screen = testsupport::MakeScreenPort();
    m_Stage = demoworld::MakeStage();
    g_Oberon.KillOberon();
    plat::WindowHandle window = g_ShlGlobals->m_hMainWindow;
    if (window == nullptr)
        throw std::runtime_error("the baby talk demo needs a main window");
    KeepDemoWindowInRooms(window);
    g_ShlGlobals->m_frameTick = 0;
    g_ShlGlobals->m_startTime = static_cast<uint32_t>(plat::WallClockSeconds());
    SBehaviorRegistry::Initialize();
    g_CharacterVoiceFocus.Clear();
    // The scripted recogniser, opened and connected as at start-up; the
    // dictionary, read from the starter word lists (the global list and the
    // voice-enabled toys' lists of the catalogue), defines its vocabulary.
    m_Speech = &plat::UseScriptedSpeech();
    VoiceRec& session = VoiceRec::Init(window);
    session.OpenEngine();
    session.ConnectToEngine(true);
    DownloadInfo::LoadAll();
    if (g_Dictionary.ConstructDictionary() != 0 || !session.GetIsConnected())
        throw std::runtime_error("the starter word lists could not be handed to the recogniser");
    session.TurnMicOn();
    m_BallWord = g_Dictionary.GetBabyTalkWordForVoiceRecWord(g_Dictionary.GetVoiceRecWordIndexForString(cBallWords));
    if (m_BallWord == eBabyTalkWord_None)
        throw std::runtime_error("the starter word list has no baby-talk word for the ball");

    (new Area_Limbo)->InitArea();
    m_Playroom = dynamic_cast<DownloadArea*>(g_Oberon.NewArea(cTalkDemoPlayroom));
    if (m_Playroom == nullptr)
        throw std::runtime_error(std::string("the room module ") + cTalkDemoPlayroom + " made no room");
    testsupport::MakeHandAndEmptySprite();
    g_Oberon.SetHere(*m_Playroom);
    g_Oberon.RunTransitions();

    for (int i = 0; i < 2; ++i) {
        auto* baby = new BabySprite;
        m_Babies.push_back(baby);
        baby->InitBabySprite(LoadInfo(static_cast<int16_t>(300 + i), cTalkDemoNames[i]), nullptr, nullptr, nullptr,
            false, true);
        if (!baby->HasFigure())
            throw std::runtime_error("the starter baby's figure or scripts could not be read");
        baby->SetDrawPoint(XPoint(cTalkDemoBabyX[i], cTalkDemoFloorY));
        // The scene places and turns the babies itself.
        baby->SetIdleKeepsInView(false);
        baby->GetLoadInfo().itsGUID.MakeGUID();
        baby->SetDevelopmentStageForSkill(eDevelopment_Talking, static_cast<DevelopmentStage>(cTalkDemoTalkingStage));
        // Seeded with every word of the dictionary; the ball's half learned.
        baby->GetFuzloInfo()->m_learnedWords.SetStrength(m_BallWord, cTalkDemoWordStrength);
        baby->PickNewFavoriteCurrentToy(true);
        baby->PickNewFavoriteCurrentFood(true);
        baby->PickNewFavoriteCurrentWord(true);
        baby->SetFreeToAutoLook(eLook_Held);
        baby->m_goalManager->SetGoalProcessing(true);
        // Adopted, so that a name is its own and the recogniser's word for
        // it is matched.
        LoadInfo adopted(baby->GetSessionID(), cTalkDemoNames[i]);
        FuzloInfo::s_AdoptedPetLoadInfo.Append(adopted);
        FuzloInfo::s_AdoptedPetFuzloInfo.Append(XTSmartPtr<FuzloInfo*>(baby->GetFuzloInfo()));
    }
    ToySprite* toy = XDownload::NewVoda(cTalkDemoToy, 0);
    if (toy == nullptr)
        throw std::runtime_error(std::string("the toy module ") + cTalkDemoToy + " made no toy");
    toy->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*toy, -1);
    toy->SetDrawPoint(cTalkDemoToyAt);
    toy->SetWordConceptIndex(static_cast<WordConceptIndex>(cBallConcept));
    m_Toy = toy;
    ToySprite* block = XDownload::NewVoda(cTalkDemoBlock, 0);
    if (block == nullptr)
        throw std::runtime_error(std::string("the toy module ") + cTalkDemoBlock + " made no toy");
    block->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*block, -1);
    block->SetDrawPoint(cTalkDemoBlockAt);
    block->SetWordConceptIndex(static_cast<WordConceptIndex>(cBlockConcept));
    m_Block = block;
    auto* mirror = new Sprite_Mirror;
    mirror->SetDrawRect(XRect(cTalkDemoMirrorAt.x - 20, cTalkDemoMirrorAt.y - 40, cTalkDemoMirrorAt.x + 20,
        cTalkDemoMirrorAt.y));
    mirror->SetSessionID(cTalkDemoMirrorSessionID);
    g_Oberon.AddZura(*mirror);
    g_Oberon.MoveZuraToHere(*mirror, -1);
    m_Mirror = mirror;
    // The picture book waits out of the room until Ava is to read it.
    ToySprite* book = XDownload::NewVoda(cTalkDemoBook, 0);
    if (book == nullptr)
        throw std::runtime_error(std::string("the book module ") + cTalkDemoBook + " made no book");
    book->InitToy(true, nullptr);
    if (Area* limbo = g_Oberon.GetArea("Limbo"))
        g_Oberon.MoveZuraToHost(*book, *limbo, -1);
    m_Book = book;
    const BabyTalkWordIndex blockWord = g_Dictionary.GetBabyTalkWordForConcept(
        static_cast<WordConceptIndex>(cBlockConcept), nullptr, false, eBabyTalkWord_None);
    // The babies know the ball (they half know its word) and the block: they
    // are nothing new to crawl over and investigate.
    for (BabySprite* baby : m_Babies) {
        baby->GetFuzloInfo()->m_learnedWords.SetStrength(blockWord, cTalkDemoBlockWordStrength);
        if (Personality* personality = baby->GetPersonality()) {
            personality->LearnAboutSprite(XTSmartPtr<ZuraSprite*>(toy));
            personality->LearnAboutSprite(XTSmartPtr<ZuraSprite*>(block));
        }
    }

    m_Overlay = new BabyTalkDemoOverlay(*this);
    m_Overlay->PutInRoom();

    AddBabyTalkDemoSegments(m_Script);
    m_Stage->FillStage(g_ShlGlobals->m_shlMode);
    demoworld::ShowRoom(g_Oberon.GetHere(), *m_Stage);
    m_Seed = seed;
    plat::SeedRandom(seed);
}

BabyTalkDemoScene::~BabyTalkDemoScene()
{
    ZuraSprite::s_UserGrab = nullptr;
    // The babies keep their records; the tables only named them.
    FuzloInfo::s_AdoptedPetLoadInfo.RemoveAll();
    FuzloInfo::s_AdoptedPetFuzloInfo.RemoveAll();
    DownloadArea::s_AreaLoc.rect = XRect(0, 0, 0, 0);
    m_Script.Clear();
    demoworld::EndBehaviourWorld(m_Stage);
    g_Dictionary.DeleteAllConcepts();
    g_CharacterVoiceFocus.Clear();
    VoiceRec::Destroy();
    plat::SpeechReset();
    m_Screen.reset();
}

void BabyTalkDemoScene::Say(const char* words)
{
    m_Speech->InjectWords({words});
}

void BabyTalkDemoScene::SayName(int baby)
{
    Say(cTalkDemoNames[baby]);
}

void BabyTalkDemoScene::HoldToy(bool held)
{
    TalkDemoHoldOut(m_Toy.Get(), held, cTalkDemoToyAt);
}

void BabyTalkDemoScene::HoldBlock(bool held)
{
    TalkDemoHoldOut(m_Block.Get(), held, cTalkDemoBlockAt);
}

void BabyTalkDemoScene::Dress(int baby)
{
    // What a garment put on starts (the clothing event's reaction).
    Baby(baby).GetGoalManager()->AddGoal(GoalToken(eBabyGoal_ReactToClothing, cTalkDemoReactionPriority, g_EmptySprite,
        g_EmptySprite, eEvent_ClothingDropped, -1, -1));
}

void BabyTalkDemoScene::RunOutDiaper(int baby)
{
    BabySprite& who = Baby(baby);
    who.GetFuzloInfo()->m_DiaperTimer = 0;
    who.GetGoalManager()->AddGoal(GoalToken(eBabyGoal_Poop, cTalkDemoReactionPriority, g_EmptySprite, g_EmptySprite, -1, -1, -1));
}

void BabyTalkDemoScene::ReadBook(int baby)
{
    if (m_Book->GetInHost() != &g_Oberon.GetHere())
        g_Oberon.MoveZuraToHere(*m_Book.Get(), -1);
    // The page's picture sizes the book where it lies.
    if (const Filmstrip* strip = m_Book->GetFilmstrip(); strip != nullptr && strip->GetFilmstripLoaded())
        m_Book->SetDrawRect(strip->GetBounds(strip->GetCurIndex()));
    m_Book->SetDrawPoint(cTalkDemoBookAt);
    m_Book->SetDirty(true);
    // Put down at the book as the player lets a held baby go over it: the
    // landing slides it to its spot with its back turned and gives it the
    // goal to read. Held, its goals were paused; the landing hands them
    // back.
    Pin(baby, false);
    BabySprite& reader = Baby(baby);
    reader.GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
    reader.GetGoalManager()->SetGoalProcessingFlag(false);
    reader.m_dropTarget = m_Book.Get();
    reader.NewState(eBabyState_DroppedAtBook);
}

void BabyTalkDemoScene::SetText(bool on)
{
    m_Overlay->SetText(on);
}

int BabyTalkDemoScene::WordStrength(int baby) const
{
    const FuzloInfo* record = m_Babies[static_cast<size_t>(baby)]->GetFuzloInfo();
    return record != nullptr ? record->m_learnedWords.GetStrength(m_BallWord) : 0;
}

int BabyTalkDemoScene::WordStrength(int baby, const char* words) const
{
    const FuzloInfo* record = m_Babies[static_cast<size_t>(baby)]->GetFuzloInfo();
    const BabyTalkWordIndex word =
        g_Dictionary.GetBabyTalkWordForVoiceRecWord(g_Dictionary.GetVoiceRecWordIndexForString(words));
    return record != nullptr && word != eBabyTalkWord_None ? record->m_learnedWords.GetStrength(word) : 0;
}

std::vector<std::string> BabyTalkDemoScene::Overlay() const
{
    std::vector<std::string> lines;
    for (int i = 0; i < 2; ++i) {
        BabySprite& baby = Baby(i);
        const FuzloInfo& record = *baby.GetFuzloInfo();
        char line[200];
        std::snprintf(line, sizeof line,
            "%s: focus %s, looks at %s, favourites toy %d food %d word %d, \"ba\" %d, likes %s %d", cTalkDemoNames[i],
            g_CharacterVoiceFocus.AmITheFocus(&baby) ? "yes" : "no",
            TalkDemoWhat(*this, baby.GetDivertedAttentionSprite()), record.m_favoriteToy, record.m_favoriteFood,
            record.m_favoriteWord, WordStrength(i), cTalkDemoNames[1 - i],
            baby.GetRelationshipValueToOtherBaby(&Baby(1 - i)));
        lines.emplace_back(line);
        std::string goals = "  goals:";
        const GoalManager& manager = *baby.GetGoalManager();
        for (int slot = 0; slot < GoalManager::cNumGoalSlots && manager.GetGoal(slot).m_Index != -1; ++slot) {
            const GoalToken& goal = manager.GetGoal(slot);
            goals += " " + std::string(SBehaviorRegistry::GetGoalStringName(goal.m_Index)) + " " +
                     std::to_string(goal.m_Priority);
        }
        lines.push_back(goals);
    }
    // What the script's later parts showed so far (the mirror stand-in has
    // no picture: it stands at the right of the back wall).
    std::string done = "seen:";
    for (int i = 0; i < 2; ++i) {
        const Seen& seen = m_Seen[i];
        std::string what;
        for (const auto& [happened, text] : {std::pair{seen.namedBlock, "named the block"},
                 std::pair{seen.lookedInMirror, "looked in the mirror"},
                 std::pair{static_cast<int>(Baby(i).GetDiaperStatus()) == 1, "pooped"},
                 std::pair{seen.talkedOnItsOwn, "talked on its own"}, std::pair{seen.readBook, "read the book"},
                 std::pair{seen.answeredPage, "answered the page"}})
            if (happened)
                what += (what.empty() ? " " : ", ") + std::string(text);
        done += std::string(i == 0 ? " " : "; ") + cTalkDemoNames[i] + ":" + (what.empty() ? " -" : what);
    }
    lines.push_back(done);
    // What each is saying now: a word by its syllables (the next one
    // marked), or the action of a sound.
    std::string voices = "saying:";
    for (int i = 0; i < 2; ++i) {
        const VocalizationToken& said = Baby(i).m_CurrentVocalization;
        std::string what = "-";
        if (said.HasWord()) {
            what = "word";
            for (int n = 0; n < said.m_Word.m_Phonemes.GetSize(); ++n)
                what += (n == said.m_NextPhoneme ? " >" : " ") + std::to_string(said.m_Word.m_Phonemes[n]);
            what += " tone " + std::to_string(said.m_Tone);
        } else if (said.IsSet()) {
            what = "sound " + std::to_string(said.m_Sound);
        }
        voices += std::string(i == 0 ? " " : "; ") + cTalkDemoNames[i] + ": " + what;
    }
    lines.push_back(voices);
    return lines;
}

void BabyTalkDemoScene::RunFrame()
{
    g_CharacterVoiceFocus.Update();
    ++g_ShlGlobals->m_frameTick;
    if (auto* headless = dynamic_cast<plat::HeadlessBackend*>(&plat::CurrentBackend()))
        headless->AdvanceMilliseconds(cTalkDemoTicksPerFrame * plat::kMillisecondsPerGameTick);
    // The recogniser's notifications wait as the main window's command 999;
    // the session takes them as the window's procedure hands them over.
    testsupport::DispatchPendingSpeech();
    // The voice poll: a phrase heard reaches every character as event 43,
    // and is gone after the frame.
    VoiceRec& session = VoiceRec::self();
    if (session.GetCurrRecPhrase() != -1) {
        m_LastPhrase = session.GetCurrRecPhrase();
        PushEventToAllChrz(eEvent_HeardWords, g_EmptySprite, g_EmptySprite, nullptr);
    }
    for (BabySprite* baby : m_Babies)
        baby->RunUpdate();
    session.ClearCurrRecPhrase();
}

void BabyTalkDemoScene::NoteWhatTheyDo()
{
    for (int i = 0; i < 2; ++i) {
        GoalManager& manager = *Baby(i).GetGoalManager();
        for (int slot = 0; slot < GoalManager::cNumGoalSlots && manager.GetGoal(slot).m_Index != -1; ++slot)
            m_Seen[i].goals.insert(manager.GetGoal(slot).m_Index);
        // Its own talk: the prepared vocalisation became the current one.
        BabySprite& baby = Baby(i);
        const VocalizationToken& said = baby.m_CurrentVocalization;
        const VocalizationToken& prepared = baby.m_NextVocalization;
        if (said.IsSet() && !m_WasTalking[i] && said.m_Sound == prepared.m_Sound &&
            said.m_Word.m_Index == prepared.m_Word.m_Index && said.m_DramaVariable == eDramaNone)
            m_Seen[i].talkedOnItsOwn = true;
        m_WasTalking[i] = said.IsSet();
        if (baby.GetCurState() == eBabyState_PictureBook && m_Book.Get() != nullptr) {
            m_Seen[i].readBook = true;
            if (WordStrength(i) > m_ReadingStrength[i] && m_ReadingStrength[i] >= 0)
                m_Seen[i].answeredPage = true;
            m_ReadingStrength[i] = WordStrength(i);
        } else {
            m_ReadingStrength[i] = -1;
        }
        const GoalToken* active = manager.GetActiveGoalToken();
        if (active == nullptr)
            continue;
        if (active->m_Index == eBabyGoal_TalkAboutSprite && active->m_Subject.Get() == m_Block.Get())
            m_Seen[i].namedBlock = true;
        // The mirror look is the plan's twelfth step on.
        if (active->m_Index == eBabyGoal_ReactToClothing && active->m_PlanToken.m_Step >= 12)
            m_Seen[i].lookedInMirror = true;
    }
}

void BabyTalkDemoScene::Step()
{
    m_Script.Step(*this);
    RunFrame();
    NoteWhatTheyDo();
    for (size_t i = 0; i < m_Babies.size(); ++i)
        if (m_Pinned[i])
            m_Babies[i]->SetDrawPoint(XPoint(cTalkDemoBabyX[i], cTalkDemoFloorY));
    m_Overlay->SetDirty(true);
}

bool BabyTalkDemoScene::ShowFrame()
{
    if (m_Frame++ == 0)
        m_Stage->FillStage(g_ShlGlobals->m_shlMode);
    return demoworld::ShowRoom(g_Oberon.GetHere(), *m_Stage);
}
