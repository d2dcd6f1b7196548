#pragma once
// The baby talk demo's scene: two babies of the program folder, Ava and
// Pip, in the starter playroom with the starter toy, which the scene names
// a ball. The word dictionary is read from the starter word lists as at
// start-up and handed to the scripted recogniser, the babies are seeded
// with its words (the ball's "ba" half learned) and the talking stage 4,
// and the microphone is switched on. Words are said through the scripted
// recogniser: its notification reaches the session as the main window's
// command, and the game's voice poll hands the phrase on (event 43 to every
// character). The babies
// notice each other (and meet), notice the toy the player holds out and
// turn their heads to it, react to their names, praise, scolding and
// hushing, and talk about the ball (the teaching stand-in). Later a block
// is held out and named, the ball's word is corrected with a "no", a toy
// word the babies do not know is imitated, Pip is dressed and walks to
// look in a mirror, and Ava poops. Then the babies are left to talk on
// their own, and Ava reads the toys picture book (Playleaf) while the player
// says the word of its first page, the ball. An overlay
// lists each baby's voice focus, diversion, favourites, word strength,
// relationship value and goals, and what each is saying; the program
// draws it as text, the test
// reads it as data (its checksums carry no text).

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DemoScript.h"
#include "Foundation/XTSmartPtr.h"
#include "Speech/WordTokens.h"

class BabySprite;
class BabyTalkDemoOverlay;
class DownloadArea;
namespace plat {
class ScriptedSpeechBackend;
}
class ZuraSprite;
class XDrawPort;
class XStage;

constexpr int cBabyTalkDemoWidth = 1024;
constexpr int cBabyTalkDemoHeight = 768;

class BabyTalkDemoScene {
public:
    using Segment = DemoScript<BabyTalkDemoScene>::Segment;

    // What the player says: phrases of the starter word list, and a sound
    // no list names.
    static constexpr char cPraiseWords[] = "good baby";
    static constexpr char cScoldWords[] = "no";
    static constexpr char cHushWords[] = "shh";
    static constexpr char cBallWords[] = "ball";
    static constexpr char cUnrecognisedWords[] = "mumble";
    // A toy word of the list for a toy not in the room.
    static constexpr char cUnknownToyWords[] = "ducky";
    // The ball's and the block's concepts.
    static constexpr int32_t cBallConcept = 88;
    static constexpr int32_t cBlockConcept = 96;

    // Needs the shell settings with the main window and the starter content
    // in the program folder. Throws std::runtime_error when a piece of the
    // content is missing.
    explicit BabyTalkDemoScene(uint32_t seed = 79);
    ~BabyTalkDemoScene();
    BabyTalkDemoScene(const BabyTalkDemoScene&) = delete;
    BabyTalkDemoScene& operator=(const BabyTalkDemoScene&) = delete;

    // One step of the script, then one frame of both babies.
    void Step();
    bool ShowFrame();

    // ---- what the script and the keys do ----
    // The recogniser hears the words; the next frame hands them on.
    void Say(const char* words);
    // The name of baby i.
    void SayName(int baby);
    // The toy (or the block) held out near the babies, or put down.
    void HoldToy(bool held);
    void HoldBlock(bool held);
    // Baby i dressed: the reaction a garment put on starts.
    void Dress(int baby);
    // Baby i's diaper countdown run out: it strains and poops.
    void RunOutDiaper(int baby);
    // Whether the scene keeps baby i on its spot each frame.
    void Pin(int baby, bool pinned) { m_Pinned[baby] = pinned; }
    void SetText(bool on);

    // ---- what the test looks at ----
    BabySprite& Baby(int i) const { return *m_Babies[static_cast<size_t>(i)]; }
    ZuraSprite* Toy() const { return m_Toy.Get(); }
    ZuraSprite* Block() const { return m_Block.Get(); }
    ZuraSprite* Mirror() const { return m_Mirror.Get(); }
    ZuraSprite* Book() const { return m_Book.Get(); }
    // The picture book put down before baby i, which is given the goal to
    // read it.
    void ReadBook(int baby);
    // What each baby did over the run so far: the goals it had, whether it
    // named the block (talked about it) and looked into the mirror.
    struct Seen {
        std::set<int> goals;
        bool namedBlock = false;
        bool lookedInMirror = false;
        // Started saying what it had prepared on its own.
        bool talkedOnItsOwn = false;
        // Read the picture book, and answered the page's word the player
        // said (its word for it grew stronger while it read).
        bool readBook = false;
        bool answeredPage = false;
    };
    const Seen& SeenOf(int baby) const { return m_Seen[baby]; }
    XStage& Stage() { return *m_Stage; }
    std::vector<std::string> Overlay() const;
    // The ball's baby-talk word, and a baby's strength of it.
    BabyTalkWordIndex BallWord() const { return m_BallWord; }
    // The phrase index the session gave the words said last (-1 none yet).
    int32_t LastPhrase() const { return m_LastPhrase; }
    int WordStrength(int baby) const;
    // A baby's strength of the baby-talk word a phrase of the list names.
    int WordStrength(int baby, const char* words) const;
    int Frame() const { return m_Frame; }
    uint32_t Seed() const { return m_Seed; }
    bool Done() const { return m_Script.Done(); }
    const Segment* Current() const { return m_Script.Current(); }
    int SegmentFrame() const { return m_Script.SegmentFrame(); }

private:
    void RunFrame();
    void NoteWhatTheyDo();

    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XStage> m_Stage;
    DownloadArea* m_Playroom = nullptr;
    std::vector<BabySprite*> m_Babies;
    XTSmartPtr<ZuraSprite*> m_Toy;
    XTSmartPtr<ZuraSprite*> m_Block;
    XTSmartPtr<ZuraSprite*> m_Mirror;
    XTSmartPtr<ZuraSprite*> m_Book;
    // Whether each baby was saying something the frame before.
    bool m_WasTalking[2] = {false, false};
    // The ball word's strength the frame before, while reading (-1 not).
    int m_ReadingStrength[2] = {-1, -1};
    bool m_Pinned[2] = {true, true};
    Seen m_Seen[2];
    BabyTalkDemoOverlay* m_Overlay = nullptr;
    DemoScript<BabyTalkDemoScene> m_Script;
    plat::ScriptedSpeechBackend* m_Speech = nullptr;
    int32_t m_LastPhrase = -1;
    BabyTalkWordIndex m_BallWord = eBabyTalkWord_None;
    int m_Frame = 0;
    uint32_t m_Seed = 0;
};
