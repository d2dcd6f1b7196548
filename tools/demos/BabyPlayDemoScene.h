#pragma once
// The baby play demo's scene: two babies of the program folder in the
// starter playroom among a low table (dodged, bumped and depth-fixed) and a
// large soft box (dodged only), each shown by its starter film strip. The
// first baby is stepped down the screen across the table's foot as a
// walking state would move it, so it stops at the foot, is drawn behind the
// table, nudges it now and then and kicks the loose toy at its feet; the
// second plays blocks from a bucket through the block play states. The
// pointer tickles the first baby and tugs at what the second holds; keys
// start the first baby's try-to-stand and a throw of the ball at the other
// baby. Last a record player is put between them with a lively record on
// it: both babies go to the music and dance until the scene ends the song.
// Every frame draws from the generator seeded for it. An overlay shows the
// first baby's state, the pointer's speed scale (slowed while the button is
// held during a tickle) and the laughs layered on its voice track.
//
// Other topics play in the same room with babies and items of their own:
// each is one function that sets out its items and adds its segments
// (BabyPlayDemoMusic.cpp, BabyPlayDemoStanding.cpp), keeping what its
// segments share in a part of its own, and gives the overlay its lines.

#include <string>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "DemoScript.h"
#include "Foundation/XTRect.h"
#include "Foundation/XTSmartPtr.h"
#include "Objects/Sprite_Util.h"
#include "Objects/ZuraSprite.h"

class BabySprite;
class BabyPlayDemoOverlay;
class Sprite_Block_Bucket_X1;
class Sprite_Record_Player_X1;
class ToySprite;
class XDrawPort;
class XStage;

constexpr int cBabyPlayDemoWidth = 1024;
constexpr int cBabyPlayDemoHeight = 768;

// A play fixture of the demo: a piece of furniture standing on the floor,
// its picture the resting frame of a starter strip. The table is dodgeable,
// bumpable and depth-fixable; the soft box only dodgeable.
class BabyPlayFixture : public ZuraSprite {
public:
    static constexpr char cTableStrip[] = "\\Art\\Sprites\\LowTable\\LowTable.flm";
    static constexpr char cSoftBoxStrip[] = "\\Art\\Sprites\\SoftBox\\SoftBox.flm";

    // Throws std::runtime_error when the strip is missing.
    BabyPlayFixture(const char* strip, bool pushable, const XPoint& at);
    // A push moves the draw point; the rectangle follows it.
    void FixRects(bool) override { ++m_Fixes; }
    int Fixes() const { return m_Fixes; }

private:
    int m_Fixes = 0;
};

// What the scene shows: the room with its table, box, blocks, tickle,
// throw and record; the instruments (a drum docked at, a piano played from
// behind, a baby joining, then a jam the player joins with drum beats); a
// baby trying to stand, helped by the pointer holding its hand; three
// builders at the bucket; a picture book and records of each style; a
// butterfly and a mouse chased.
enum class BabyPlayTopic { Room, Music, Standing, Blocks, Book, Chase };

// A demo baby's development: stages for the hands, music and locomotion
// (-1 leaves the baby's own).
struct BabyPlayStages {
    int hands = -1;
    int music = -1;
    int locomotion = -1;
};

class BabyPlayDemoScene {
public:
    using Segment = DemoScript<BabyPlayDemoScene>::Segment;
    using Lines = std::function<std::vector<std::string>(const BabyPlayDemoScene&)>;
    using FrameHook = std::function<void(BabyPlayDemoScene&)>;

    // Pixels the walking baby is stepped down the screen each frame.
    static constexpr int cWalkStep = 3;

    // Needs the shell settings with the main window and the starter content
    // in the program folder. Throws std::runtime_error when a piece of the
    // content is missing.
    explicit BabyPlayDemoScene(uint32_t seed = 78, BabyPlayTopic topic = BabyPlayTopic::Room);
    ~BabyPlayDemoScene();
    BabyPlayDemoScene(const BabyPlayDemoScene&) = delete;
    BabyPlayDemoScene& operator=(const BabyPlayDemoScene&) = delete;

    // One step of the script, then one frame of both babies.
    void Step();
    bool ShowFrame();

    // ---- what the script, the pointer and the keys do ----
    // The pointer for the next frame: its point and the left button.
    void Pointer(const XPoint& at, bool left);
    // A point on the first baby's figure (its rectangle's middle).
    XPoint OnWalker() const;
    // The first baby walks down from above the table (again).
    void Walk();
    // The second baby starts playing blocks from the bucket.
    void PlayBlocks();
    // `baby` is set down at the bucket: it settles side-on and builds.
    void SetDownAtBucket(BabySprite& baby);
    // The first baby tries to stand.
    void TryToStand();
    // The first baby takes the ball and throws it at the other baby.
    void Throw();
    // A record player between the babies starts a lively record, and both
    // babies take up the music; throws when the record module is missing.
    void PlayRecord();
    // A record of `song` is put on the record player (set out at `at` the
    // first time, its last record taken off after), and every baby stops
    // what it does and takes up the music; throws when the record module is
    // missing.
    void PutOnRecord(const char* song, const XRect& at);
    // The record's song ends.
    void EndSong();
    void SetText(bool on);

    // ---- what the topics use ----
    BabyPlayTopic Topic() const { return m_Topic; }
    // A baby of the program folder set down at `at`, choosing no play of
    // its own; throws when the starter figure is missing.
    BabySprite& AddBaby(const char* name, const XPoint& at, const BabyPlayStages& stages);
    // Changes a demo baby's stages (-1 keeps one).
    static void SetStages(BabySprite& baby, const BabyPlayStages& stages);
    // The block bucket at `at`, showing the starter block strip, kept
    // stocked with a block; throws when the strip is missing.
    Sprite_Block_Bucket_X1& AddBucket(const XPoint& at);
    // Gives a builder its marker of the next place on a tower (the scene
    // owns it).
    void GiveBlockMarker(BabySprite& baby);
    // An item made by its module and set out at `at`, kept where it is put;
    // throws when the module makes nothing.
    ToySprite* SetOut(const char* module, const XPoint& at);
    void AddSegment(std::unique_ptr<Segment> segment) { m_Script.Add(std::move(segment)); }
    // Run after the babies' updates each frame; the overlay's lines.
    void SetFrameHook(FrameHook hook) { m_Hook = std::move(hook); }
    void SetLines(Lines lines) { m_Lines = std::move(lines); }
    XPoint PointerAt() const { return m_Pointer; }
    bool PointerDown() const { return m_Left; }
    int BabyCount() const { return static_cast<int>(m_Babies.size()); }

    // ---- what the test looks at ----
    BabySprite& Baby(int i) { return *m_Babies[static_cast<size_t>(i)]; }
    // The room's fixtures and bucket (the room topic only).
    BabyPlayFixture& Table() { return *m_Table; }
    BabyPlayFixture& SoftBox() { return *m_SoftBox; }
    ToySprite* Ball() const { return m_Ball.Get(); }
    // The record player, once the record plays; null before.
    Sprite_Record_Player_X1* RecordPlayer() const;
    Sprite_Block_Bucket_X1& Bucket() { return *m_Bucket; }
    XStage& Stage() { return *m_Stage; }
    // The blocks of the tallest structure in the room.
    int Blocks() const;
    // The overlay's lines: the first baby's state, the pointer's speed
    // scale, its laughs so far and the last one.
    std::vector<std::string> Overlay() const;
    // The laughs (layered actions 21, 22, 24 and 26 on the voice track)
    // started while the first baby was tickled.
    int Laughs() const;
    int Frame() const { return m_Frame; }
    uint32_t Seed() const { return m_Seed; }
    bool Done() const { return m_Script.Done(); }
    const Segment* Current() const { return m_Script.Current(); }
    int SegmentFrame() const { return m_Script.SegmentFrame(); }

private:
    void SetUpRoom();
    void MakeBall();
    // While the record plays, a baby without the music goal is given it.
    void KeepToTheMusic();
    void RunFrame();

    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XStage> m_Stage;
    std::vector<BabySprite*> m_Babies;
    BabyPlayFixture* m_Table = nullptr;
    BabyPlayFixture* m_SoftBox = nullptr;
    Sprite_Block_Bucket_X1* m_Bucket = nullptr;
    std::vector<Sprite_Util*> m_Markers;
    XTSmartPtr<ToySprite*> m_Ball;
    XTSmartPtr<ZuraSprite*> m_RecordPlayer;
    BabyPlayDemoOverlay* m_Overlay = nullptr;
    DemoScript<BabyPlayDemoScene> m_Script;
    BabyPlayTopic m_Topic = BabyPlayTopic::Room;
    FrameHook m_Hook;
    Lines m_Lines;
    XPoint m_Pointer;
    bool m_Left = false;
    bool m_Walking = false;
    bool m_Music = false;
    bool m_Text = false;
    int m_Frame = 0;
    int m_Steps = 0;
    int m_Records = 0;
    uint32_t m_Seed = 0;
};

// The topics other than the room, each setting out its items and babies
// and adding its segments.
void AddBabyPlayMusicScene(BabyPlayDemoScene& scene);
void AddBabyPlayStandingScene(BabyPlayDemoScene& scene);
void AddBabyPlayBlocksScene(BabyPlayDemoScene& scene);
void AddBabyPlayBookScene(BabyPlayDemoScene& scene);
void AddBabyPlayChaseScene(BabyPlayDemoScene& scene);
// A line telling a demo baby's state, its action and its active goal and
// plan by name.
std::string BabyPlayStateLine(const char* name, BabySprite& baby);
