// The items demo's music: two picture books from the nursery's book shelf
// leafed through page by page, each page's words and the baby's reaction
// shown over the room; records of each music style bound from the record
// closet's table, a MIDI song and the wave song among them, laid on the
// record player and taken off again, the wave song silenced by another
// sound and started again by a right click on the player; the floor piano
// played by the pointer sliding along its keys and by the baby; the drum
// beaten by the pointer and by the baby holding it, then taken from the
// baby by a click on its body.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Baby/BabySprite.h"
#include "Characters/CharacterSprite.h"
#include "Sound/SimpleSoundPlayer.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XDownload.h"
#include "Graphics/Filmstrip.h"
#include "ItemsDemoScene.h"
#include "Items/Sprite_Drum.h"
#include "Items/Sprite_Piano.h"
#include "Items/Sprite_PicBook.h"
#include "Items/Sprite_Record_Player_X1.h"
#include "Items/Sprite_Record_X1.h"
#include "Objects/CursorSprite.h"
#include "World/Oberon.h"
#include "World/RecordColorTable.h"

namespace {

constexpr XPoint cBookAt(420, 560);
constexpr XPoint cPlayerAt(520, 560);
constexpr XPoint cPianoAt(330, 600);
constexpr XPoint cPianoBabyAt(520, 600);
constexpr XPoint cDrumAt(720, 600);
constexpr XPoint cDrumBabyAt(760, 580);
constexpr int cPageFrames = 16;
constexpr int cRecordFrames = 40;
constexpr int cSlideFrames = 6; // frames on each key while sliding
constexpr int cBabyKeyFrames = 8;
// The baby's hand ball that holds a toy.
constexpr int cHandUBall = 20;

const char* const cConceptNames[] = {
#define CUBBIT_ITEMS_DEMO_CONCEPT_NAME(name) #name,
    CUBBIT_WORD_CONCEPTS(CUBBIT_ITEMS_DEMO_CONCEPT_NAME)
#undef CUBBIT_ITEMS_DEMO_CONCEPT_NAME
};

std::string ConceptName(WordConceptIndex word)
{
    if (word >= 0 && word < eWordConcept_Count)
        return cConceptNames[word];
    return std::to_string(static_cast<int>(word));
}

// The page's line: its words, then what the baby does when one is said.
std::string PageLine(const char* book, const Sprite_Picture_Book_Base& open)
{
    zqvector<WordConceptIndex> concepts;
    open.GetCurrentPageConcepts(concepts);
    PictureBookReaction reaction;
    open.GetCurrentPagePictureBookReaction(reaction);
    std::string line = std::string(book) + " page " + std::to_string(open.GetCurrentPageNumber()) + ":";
    for (int i = 0; i < concepts.GetSize(); ++i)
        line += " " + ConceptName(concepts[i]);
    line += "  | the baby ";
    if (reaction.m_Concept != eWordConcept_None)
        line += "says " + ConceptName(reaction.m_Concept);
    else if (reaction.m_Word.m_Phonemes.GetSize() > 0)
        line += "babbles a word";
    else if (reaction.m_Repeat > 0)
        line += "counts " + std::to_string(reaction.m_Repeat);
    else if (reaction.m_Script >= 0)
        line += "plays its animation " + std::to_string(reaction.m_Script);
    else
        line += "only looks";
    return line;
}

// A song the demo binds a record to, and the record's colour.
struct Song {
    std::string name;
    int colour = 0;
};

// What the music segments share.
struct MusicPart {
    Sprite_Picture_Book_Base* book = nullptr;
    Sprite_Record_Player_X1* player = nullptr;
    Sprite_Record_X1* record = nullptr;
    std::vector<Song> songs;
    Sprite_Piano* piano = nullptr;
    Sprite_Drum* drum = nullptr;
};

// The colour table as the world's start-up makes it, when the demo's
// world has none; the scene lets it go at its end.
void MakeRecordTable(ItemsDemoScene& scene)
{
    if (RecordColorTable::FindRecordModule() == nullptr)
        DownloadInfo::LoadAll();
    if (g_RecordColorTable == nullptr) {
        g_RecordColorTable = new RecordColorTable;
        g_RecordColorTable->Load();
        g_RecordColorTable->AddNewSongs();
        scene.AtEnd([] {
            delete g_RecordColorTable;
            g_RecordColorTable = nullptr;
        });
    }
}

bool IsWaveName(const char* song)
{
    const size_t n = std::strlen(song);
    return n > 4 && std::strcmp(song + n - 4, ".wav") == 0;
}

// The wave song of the starter content; the record closet lists MIDI
// songs only, so its record is bound by the demo as a stored binding
// binds one.
constexpr const char* cWaveSong = "Music Box.wav";
constexpr int cWaveColour = 7;

// The songs the demo plays: the closet's first MIDI song of each style
// (lively, lullaby, other), then the wave song.
std::vector<Song> PickSongs()
{
    std::vector<Song> picked;
    const RecordColorTable& table = *g_RecordColorTable;
    for (EMusicStyle style : {eMusicStyle_Lively, eMusicStyle_Lullaby, eMusicStyle_Other})
        for (int i = 0; i < table.GetNumEntries(); ++i) {
            const RecordInfo& entry = table.GetRecord(i);
            if (Sprite_Record_X1::MusicStyleOfSong(entry.m_SongFile) == style &&
                Sprite_Record_X1::does_song_file_exist(entry.m_SongFile)) {
                picked.push_back({entry.m_SongFile, entry.m_ColorIndex});
                break;
            }
        }
    if (Sprite_Record_X1::does_song_file_exist(cWaveSong))
        picked.push_back({cWaveSong, cWaveColour});
    return picked;
}

// A record bound to the song, as the record closet hands it out: bound
// first, then made fresh, in the room at the point.
Sprite_Record_X1* TakeRecord(const Song& song, const XPoint& at)
{
    const LoadInfo* module = RecordColorTable::FindRecordModule();
    if (module == nullptr)
        return nullptr;
    auto* record = dynamic_cast<Sprite_Record_X1*>(XDownload::NewVoda(module->itsDLLName, module->itsItemIndex));
    if (record == nullptr)
        return nullptr;
    record->set_song_file(song.name.c_str());
    record->GetRecordInfo().m_ColorIndex = song.colour;
    record->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*record, -1);
    ItemsDemoScene::LayDown(*record, at);
    record->SetPhysical(false);
    return record;
}

XPoint Middle(const XRect& r)
{
    return XPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// An item of the music topic taken out and set where the scene shows it:
// it keeps its place (the room's floor line lies low in the window, where
// falling items would leave the view).
ToySprite* SetOut(ItemsDemoScene& scene, const char* module, const XPoint& at)
{
    ToySprite* toy = scene.TakeOut(module, at);
    toy->SetPhysical(false);
    return toy;
}

const char* StyleName(EMusicStyle style)
{
    return style == eMusicStyle_Lively ? "lively" : style == eMusicStyle_Lullaby ? "lullaby" : "other";
}

void AddBookSegments(ItemsDemoScene& scene, const std::shared_ptr<MusicPart>& part, const char* name)
{
    scene.AddSegment(std::make_unique<ItemsDemoSegment>(
        name, cPageFrames * Sprite_Picture_Book_Base::cLastPage, [part, name](ItemsDemoScene& s, int f) {
            if (f == 1) {
                const std::string module = std::string("\\Resource\\Voda\\") + name + ".toy";
                part->book = dynamic_cast<Sprite_Picture_Book_Base*>(SetOut(s, module.c_str(), cBookAt));
                s.Caption().clear();
            }
            if (part->book == nullptr || (f - 1) % cPageFrames != 0)
                return;
            part->book->SetCurrentPageNumber(1 + (f - 1) / cPageFrames);
            // The page's picture sizes the book where it lies.
            if (const Filmstrip* strip = part->book->GetFilmstrip(); strip != nullptr && strip->GetFilmstripLoaded()) {
                part->book->SetDrawRect(strip->GetBounds(strip->GetCurIndex()));
                part->book->SetDrawPoint(cBookAt);
                part->book->SetDirty(true);
            }
            const std::string line = PageLine(name, *part->book);
            s.Caption() = {"Music: a picture book leafed through", line};
            s.Log().pages.push_back(line);
        }));
    scene.AddSegment(std::make_unique<ItemsDemoSegment>("book away", 1, [part](ItemsDemoScene&, int) {
        if (part->book != nullptr)
            part->book->SetShouldIBeDeleted(true);
        part->book = nullptr;
    }));
}

void AddRecordSegments(ItemsDemoScene& scene, const std::shared_ptr<MusicPart>& part)
{
    scene.AddSegment(std::make_unique<ItemsDemoSegment>("record player", 10, [part](ItemsDemoScene& s, int f) {
        if (f != 1)
            return;
        MakeRecordTable(s);
        part->songs = PickSongs();
        part->player = dynamic_cast<Sprite_Record_Player_X1*>(SetOut(s, "\\Resource\\Voda\\Record Player.toy", cPlayerAt));
        s.Caption() = {"Music: the record player from the toy closet"};
    }));
    // One record after the other: laid on the player, heard, taken off.
    for (size_t n = 0; n < 4; ++n)
        scene.AddSegment(std::make_unique<ItemsDemoSegment>("record", cRecordFrames, [part, n](ItemsDemoScene& s, int f) {
            if (part->player == nullptr || n >= part->songs.size())
                return;
            Sprite_Record_Player_X1& player = *part->player;
            const XPoint centre = Middle(player.GetDrawRect());
            if (f == 1) {
                part->record = TakeRecord(part->songs[n], XPoint(centre.x + 120, centre.y));
                if (part->record == nullptr)
                    return;
                ItemsDemoLog::Played played;
                played.song = part->record->GetRecordInfo().m_SongFile;
                played.style = part->record->GetMusicStyle();
                s.Caption() = {"Music: a " + std::string(StyleName(part->record->GetMusicStyle())) + " record, \"" +
                               played.song + "\", laid on the player"};
                // Let go with its centre over the player: the player takes it.
                part->record->SetDrawPoint(centre);
                part->record->FixRects(true);
                if (player.GetDropTest(*part->record) == 2)
                    player.MoveZuraInside(*part->record, g_CursorSprite);
                played.taken = player.GetRecordOnPlayer() == part->record;
                s.Log().records.push_back(played);
                s.Pointer(centre, false);
                return;
            }
            if (part->record == nullptr || s.Log().records.empty())
                return;
            ItemsDemoLog::Played& played = s.Log().records.back();
            if (f < cRecordFrames / 2)
                played.playing = played.playing || player.GetPlaying();
            const bool wave = IsWaveName(played.song.c_str());
            if (wave && f == cRecordFrames / 2) {
                // Another sound takes the system's sound player: the song
                // stops, and a right click on the player starts it again.
                PurgeSimpleSound();
                s.Caption().push_back("another sound stops it; a right click on the player starts it again");
            }
            if (wave && f == cRecordFrames / 2 + 2)
                s.Pointer(centre, false, true);
            if (wave && f == cRecordFrames / 2 + 3) {
                s.Pointer(centre, false, false);
                s.Log().restartedByRightClick = player.GetPlaying();
            }
            if (f == cRecordFrames - 4) {
                // Taken off and laid beside the player.
                g_Oberon.MoveZuraToHere(*part->record, -1);
                part->record->SetDrawPoint(XPoint(centre.x + 90 + 30 * static_cast<int>(n), centre.y + 40));
                part->record->FixRects(true);
                played.silentWhenOff = !player.GetPlaying();
            }
        }));
    scene.AddSegment(std::make_unique<ItemsDemoSegment>("records away", 1, [part](ItemsDemoScene& s, int) {
        s.ClearRoom();
        part->player = nullptr;
        part->record = nullptr;
    }));
}

void AddPianoSegments(ItemsDemoScene& scene, const std::shared_ptr<MusicPart>& part)
{
    constexpr int frames = Sprite_Piano::cNumKeys * cSlideFrames + 10;
    scene.AddSegment(std::make_unique<ItemsDemoSegment>("piano slide", frames, [part](ItemsDemoScene& s, int f) {
        if (f == 1) {
            part->piano = dynamic_cast<Sprite_Piano*>(SetOut(s, "\\Resource\\Voda\\Floor Piano.toy", cPianoAt));
            s.Caption() = {"Music: the floor piano, the pointer sliding along its keys"};
        }
        if (part->piano == nullptr)
            return;
        Sprite_Piano& piano = *part->piano;
        piano.FixRects(true);
        // Pressed on the first key, slid across every key with the button
        // held, let go past the last.
        const int key = 1 + (f - 1) / cSlideFrames;
        if (key <= Sprite_Piano::cNumKeys) {
            // Below the piano's grab band, where a press reaches the keys only.
            const XRect r = piano.GetKeyRect(key);
            s.Pointer(XPoint((r.left + r.right) / 2, (piano.GetGrabRect().bottom + r.bottom) / 2), f > 1);
        } else {
            s.Pointer(XPoint(piano.GetDrawRect().right + 40, piano.GetDrawRect().top), false);
        }
        std::vector<int>& keys = s.Log().slideKeys;
        if (piano.GetKeyDown() && (keys.empty() || keys.back() != piano.GetCurrentKey()))
            keys.push_back(piano.GetCurrentKey());
    }));
    scene.AddSegment(std::make_unique<ItemsDemoSegment>(
        "piano by the baby", Sprite_Piano::cNumKeys * cBabyKeyFrames, [part](ItemsDemoScene& s, int f) {
            if (part->piano == nullptr)
                return;
            BabySprite& baby = s.Baby(cPianoBabyAt);
            if (f == 1)
                s.Caption() = {"Music: the baby plays the piano, every third quick key tells the room more strongly"};
            // The baby's keys, up the scale.
            if ((f - 1) % cBabyKeyFrames == 0) {
                const int key = 1 + (f - 1) / cBabyKeyFrames;
                part->piano->HitPiano(key, &baby);
                s.Log().babyKeys.push_back(part->piano->GetCurrentKey());
            }
        }));
}

void AddDrumSegments(ItemsDemoScene& scene, const std::shared_ptr<MusicPart>& part)
{
    scene.AddSegment(std::make_unique<ItemsDemoSegment>("drum beaten", 40, [part](ItemsDemoScene& s, int f) {
        if (f == 1) {
            part->drum = dynamic_cast<Sprite_Drum*>(SetOut(s, "\\Resource\\Voda\\Drum.toy", cDrumAt));
            s.Caption() = {"Music: the drum beaten by the pointer"};
        }
        if (part->drum == nullptr)
            return;
        // Events the drum told in the frame before: one beat each.
        s.Log().pointerBeats += s.EventsOfLastFrame(part->drum, 13) + s.EventsOfLastFrame(part->drum, 17);
        part->drum->FixRects(true);
        // Four presses on the head, ten frames apart.
        s.Pointer(Middle(part->drum->GetBeatRect()), f % 10 == 5);
    }));
    scene.AddSegment(std::make_unique<ItemsDemoSegment>("drum by the baby", 40, [part](ItemsDemoScene& s, int f) {
        if (part->drum == nullptr)
            return;
        BabySprite& baby = s.Baby(cDrumBabyAt);
        if (f == 1) {
            s.Caption() = {"Music: the baby holds the drum and beats it"};
            s.Pointer(XPoint(cDrumBabyAt.x, cDrumBabyAt.y - 200), false);
            baby.AttachSprite(part->drum, baby.MapFromUBall(cHandUBall), false, static_cast<E3DToyAttach>(0), -1,
                nullptr, false, EStackMode{});
        }
        s.Log().babyBeats += s.EventsOfLastFrame(part->drum, 13) + s.EventsOfLastFrame(part->drum, 17);
        if (f % 8 == 4)
            part->drum->BeatDrum(&baby);
    }));
    scene.AddSegment(std::make_unique<ItemsDemoSegment>("drum taken", 30, [part](ItemsDemoScene& s, int f) {
        if (part->drum == nullptr)
            return;
        Sprite_Drum& drum = *part->drum;
        if (f == 1)
            s.Caption() = {"Music: a click on the drum's body takes it from the baby"};
        drum.FixRects(true);
        // Pressed on the body below the head, carried away, let go.
        const XRect body = drum.GetDrawRect();
        const XRect head = drum.GetBeatRect();
        const XPoint onBody((body.left + body.right) / 2, (head.bottom + body.bottom) / 2);
        if (f == 2 || f == 3)
            s.Pointer(onBody, f == 3);
        if (f >= 4 && drum.GetGrabbing() == g_CursorSprite)
            s.Log().drumTakenFromBaby = true;
        if (f > 4 && f < 20)
            s.Pointer(XPoint(cDrumAt.x - 10 * (f - 4), cDrumAt.y - 40), true);
        if (f >= 20)
            s.Pointer(XPoint(cDrumAt.x - 160, cDrumAt.y - 40), false);
    }));
    scene.AddSegment(std::make_unique<ItemsDemoSegment>("music away", 1, [part](ItemsDemoScene& s, int) {
        s.ClearRoom();
        part->piano = nullptr;
        part->drum = nullptr;
    }));
}

} // namespace

void AddItemsDemoMusicScene(ItemsDemoScene& scene)
{
    auto part = std::make_shared<MusicPart>();
    AddBookSegments(scene, part, "Letterleaf");
    AddBookSegments(scene, part, "Countleaf");
    AddRecordSegments(scene, part);
    AddPianoSegments(scene, part);
    AddDrumSegments(scene, part);
}
