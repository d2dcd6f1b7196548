// The play demo's book and records: a picture book dropped on the rug draws
// Ava and Pip over to look at it, and a turned page keeps them at it; then
// records of each style go on the record player in turn: a lively tune
// (both dance), a song whose name starts as the special dance's records do
// (the special dance) and a lullaby (they sing along or listen, and may
// grow sleepy); last the music stops and they stop with it. The overlay
// tells each baby's state, goal and plan, what it does and its energy, and
// the record on the player with its style.

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BabyPlayDemoScene.h"
#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourNames.h"
#include "Behaviours/Books.h"
#include "Behaviours/Dancing.h"
#include "Characters/GoalManager.h"
#include "DemoSeed.h"
#include "Items/Sprite_Picture_Book_Base.h"
#include "Items/Sprite_Record_Player_X1.h"
#include "Items/Sprite_Record_X1.h"

namespace {

constexpr const char* cBookModule = "\\Resource\\Voda\\Letterleaf.toy";
constexpr XPoint cBookAt(520, 470);
constexpr XPoint cReaderAvaAt(400, 600);
constexpr XPoint cReaderPipAt(650, 610);
const XRect cPlayerAt(500, 470, 540, 500);
// Frames after the drop at which the page turns.
constexpr int cPageTurnAt = 240;

struct BookPart {
    Sprite_Picture_Book_Base* book = nullptr;
    BabySprite* babies[2] = {};
};

constexpr const char* cReaderNames[2] = {"Ava", "Pip"};

const char* Doing(BabySprite& baby)
{
    if (baby.GetCurState() == eBabyState_PictureBook)
        return "looks at the book";
    switch (baby.GetCurAction()) {
    case BabyPlanDanceSingOrListen::cDanceAction:
        return "dances";
    case BabyPlanDanceSingOrListen::cSpecialDanceAction:
        return "dances the special dance";
    case BabyPlanDanceSingOrListen::cSingAction:
        return "sings along";
    case BabyPlanDanceSingOrListen::cSobAlongAction:
        return "sobs along";
    default:
        return "";
    }
}

std::vector<std::string> Lines(const BookPart& part, const BabyPlayDemoScene& scene)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 2; ++i) {
        BabySprite& baby = *part.babies[i];
        char line[120];
        std::snprintf(line, sizeof line, ", %s, energy %d", Doing(baby),
            baby.GetBabyBiorhythm2(&baby, BabyBiorhythm::Energy));
        lines.push_back(BabyPlayStateLine(cReaderNames[i], baby) + line);
    }
    std::string record = "record: none";
    if (Sprite_Record_Player_X1* player = scene.RecordPlayer())
        if (const Sprite_Record_X1* on = player->GetRecordOnPlayer())
            record = std::string("record: ") + on->GetRecordInfo().m_SongFile + ", style " +
                     std::to_string(static_cast<int>(on->GetMusicStyle())) +
                     (player->GetPlaying() ? ", playing" : ", stopped");
    lines.push_back(record);
    return lines;
}

using BookSegment = SeededTimedSegment<BabyPlayDemoScene>;

void AddRecordSegment(BabyPlayDemoScene& scene, const char* name, const char* song, int frames)
{
    scene.AddSegment(std::make_unique<BookSegment>(name, frames, [song](BabyPlayDemoScene& s, int f) {
        if (f == 1)
            s.PutOnRecord(song, cPlayerAt);
    }));
}

} // namespace

void AddBabyPlayBookScene(BabyPlayDemoScene& scene)
{
    auto part = std::make_shared<BookPart>();
    part->babies[0] = &scene.AddBaby("Ava", cReaderAvaAt, {});
    part->babies[1] = &scene.AddBaby("Pip", cReaderPipAt, {});
    scene.SetLines([part](const BabyPlayDemoScene& s) { return Lines(*part, s); });

    scene.AddSegment(std::make_unique<BookSegment>("the book", 330, [part](BabyPlayDemoScene& s, int f) {
        if (f == 1) {
            part->book = dynamic_cast<Sprite_Picture_Book_Base*>(s.SetOut(cBookModule, cBookAt));
            if (part->book == nullptr)
                throw std::runtime_error("the picture book module made something else");
            // Dropped on the rug: each baby takes it up as the book's drop
            // event would give it the book goal.
            for (BabySprite* baby : part->babies)
                baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_PictureBook, BabyGoalPictureBook::cPriority,
                    part->book, g_EmptySprite, 0, -1, -1));
        }
        if (f == cPageTurnAt && part->book != nullptr)
            part->book->SetCurrentPageNumber(2);
    }));
    AddRecordSegment(scene, "a lively record", "Row Row.mid", 200);
    AddRecordSegment(scene, "the special dance", "Disco Bounce.mid", 150);
    AddRecordSegment(scene, "a lullaby", "Twinkle.mid", 220);
    scene.AddSegment(std::make_unique<BookSegment>("the music stops", 60, [](BabyPlayDemoScene& s, int f) {
        if (f == 1)
            s.EndSong();
    }));
}
