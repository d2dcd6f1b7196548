#include "HouseObjectsDemoRecords.h"

#include <memory>

#include "HouseObjectsDemoScene.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XTRect.h"
#include "Graphics/XStage.h"
#include "Objects/Match.h"
#include "Objects/SessionID.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/RecordColorTable.h"
#include "World/SpriteRecordCloset.h"
#include "World/Sprite_Dumb_Zura.h"

namespace {

constexpr const char* cCaseSounds = "\\Art\\Sprites\\Case\\Sounds_Case.txt";
constexpr const char* cRecordRackArt = "Furniture\\Furniture_RecordCloset.flm";

// What the part's segments share: the rack it put up, the closet of
// records and the rack's picture behind it (room art, as a room would
// have).
struct RecordsPart {
    SpriteRecordCloset* rack = nullptr;
    Sprite_Dumb_Zura* rackArt = nullptr;
};

// Spots 32 by 44 from the rack's corner, rows 50 apart.
void RackSpots(int* left, int* top, int* right, int* bottom)
{
    for (int r = 0; r < cRecordRackRows; ++r)
        for (int c = 0; c < cRecordRackColumns; ++c) {
            const int s = r * cRecordRackColumns + c;
            left[s] = 10 + 32 * c;
            right[s] = left[s] + 32;
            top[s] = 8 + 50 * r;
            bottom[s] = top[s] + 44;
        }
}

XPoint Between(const XPoint& from, const XPoint& to, int step, int steps)
{
    return XPoint(from.x + (to.x - from.x) * step / steps, from.y + (to.y - from.y) * step / steps);
}

// The rack goes up (with the world's colour table, made as the world's
// start-up makes it when the scene has none); the hand moves over a record,
// presses it and carries the new record into the room, where it lets go.
class TakeRecordSegment : public HouseObjectsDemoScene::Segment {
public:
    static constexpr int cApproach = 12;
    static constexpr int cPress = cApproach + 2;
    static constexpr int cCarry = cPress + 16;
    static constexpr int cLetGo = cCarry + 1;

    explicit TakeRecordSegment(std::shared_ptr<RecordsPart> part) : m_Part(std::move(part)) {}
    const char* Name() const override { return "records"; }
    bool ShowsText() const override { return true; }

    void Start(HouseObjectsDemoScene& scene) override
    {
        // The record module comes from the catalogue of installed toys.
        if (RecordColorTable::FindRecordModule() == nullptr)
            DownloadInfo::LoadAll();
        if (g_RecordColorTable == nullptr) {
            g_RecordColorTable = new RecordColorTable;
            g_RecordColorTable->Load();
            g_RecordColorTable->AddNewSongs();
        }
        int left[cRecordRackColumns * cRecordRackRows], top[cRecordRackColumns * cRecordRackRows];
        int right[cRecordRackColumns * cRecordRackRows], bottom[cRecordRackColumns * cRecordRackRows];
        RackSpots(left, top, right, bottom);
        m_Part->rackArt = new Sprite_Dumb_Zura(SpriteContainer::cEntireArea);
        m_Part->rackArt->Init(GetNewSessionID(cHouseObjectsDemoFirstSessionID), nullptr, cRecordRackArt);
        // Part of the room's background, as the closet is, so that the
        // records are drawn over it.
        m_Part->rackArt->SetDrawDead(true);
        g_Oberon.MoveZuraToHere(*m_Part->rackArt, -1);
        m_Part->rack = new SpriteRecordCloset(cRecordRackColumns, cRecordRackRows, nullptr, cRecordRackFilm,
            cCaseSounds, left, top, right, bottom);
        m_Part->rack->initialize_container(GetNewSessionID(cHouseObjectsDemoFirstSessionID), nullptr);
        g_Oberon.MoveZuraToHere(*m_Part->rack, -1);
        m_Part->rack->SetZFix(m_Part->rackArt, eZFix_DirectlyInFront);
        scene.Room().FixZOrder(true);
        const XRect& spot = m_Part->rack->GetSpotWindowRect(cRecordTakenSpot);
        m_Record = XPoint((spot.left + spot.right) / 2, (spot.top + spot.bottom) / 2);
    }

    bool Step(HouseObjectsDemoScene& scene) override
    {
        const int f = scene.SegmentFrame();
        const XPoint rest(HouseObjectsDemoScene::cRestX, HouseObjectsDemoScene::cRestY);
        const XPoint floor(m_Record.x + 120, HouseObjectsDemoScene::cFloorLine - 60);
        if (f <= cApproach)
            scene.SetMouse(Between(rest, m_Record, f, cApproach), false); // over the record: its caption
        else if (f < cPress)
            scene.SetMouse(m_Record, false);
        else if (f <= cCarry)
            scene.SetMouse(Between(m_Record, floor, f - cPress, cCarry - cPress), true);
        else
            scene.SetMouse(floor, false);
        return f >= cLetGo;
    }

private:
    std::shared_ptr<RecordsPart> m_Part;
    XPoint m_Record;
};

// The hand away while the record falls and the caption runs out.
class RecordRestSegment : public HouseObjectsDemoScene::Segment {
public:
    static constexpr int cFrames = 40;
    const char* Name() const override { return "records-rest"; }
    bool Step(HouseObjectsDemoScene& scene) override
    {
        scene.SetMouse(XPoint(HouseObjectsDemoScene::cRestX, HouseObjectsDemoScene::cRestY), false);
        return scene.SegmentFrame() >= cFrames;
    }
};

// The rack and every record leave the room, so the parts after this one
// have the wall to themselves.
class RecordsAwaySegment : public HouseObjectsDemoScene::Segment {
public:
    explicit RecordsAwaySegment(std::shared_ptr<RecordsPart> part) : m_Part(std::move(part)) {}
    const char* Name() const override { return "records-away"; }
    bool Step(HouseObjectsDemoScene& scene) override
    {
        zqvector<ZuraSprite*> toys;
        scene.Room().GetHostList(toys, VodaMatch(), cHostRecurse);
        for (int i = 0; i < toys.GetSize(); ++i)
            if (static_cast<ToySprite*>(toys[i])->is_song_record())
                toys[i]->SetShouldIBeDeleted(true);
        for (ZuraSprite* own : {static_cast<ZuraSprite*>(m_Part->rack), static_cast<ZuraSprite*>(m_Part->rackArt)})
            if (own != nullptr)
                own->SetShouldIBeDeleted(true);
        m_Part->rack = nullptr;
        m_Part->rackArt = nullptr;
        // The rack's art is drawn into the stage's background layer, which
        // keeps a departed picture: the whole layer is redrawn.
        if (g_Stage != nullptr)
            g_Stage->SetDirty(true);
        return true;
    }

private:
    std::shared_ptr<RecordsPart> m_Part;
};

} // namespace

void AddRecordClosetSegments(HouseObjectsDemoScene& scene)
{
    auto part = std::make_shared<RecordsPart>();
    scene.AddSegment(std::make_unique<TakeRecordSegment>(part));
    scene.AddSegment(std::make_unique<RecordRestSegment>());
    scene.AddSegment(std::make_unique<RecordsAwaySegment>(part));
}
