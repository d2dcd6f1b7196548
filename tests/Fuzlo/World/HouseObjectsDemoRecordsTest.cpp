// The record closet's part of the house-objects demo, run headless on the
// starter content: the rack shows a record for every starter song, the hand
// takes the record of its spot, in that song's colour, and lets it fall;
// then the rack and the record leave the room.

#include <cstring>
#include <string>
#include <vector>

#include "HouseObjectsDemoFixture.h"
#include "HouseObjectsDemoRecords.h"
#include "Items/Sprite_Record_X1.h"
#include "Objects/Match.h"
#include "World/Area.h"
#include "World/RecordColorTable.h"
#include "World/SpriteRecordCloset.h"

namespace {

std::vector<ZuraSprite*> InRoom(HouseObjectsDemoScene& scene)
{
    zqvector<ZuraSprite*> all;
    scene.Room().GetHostList(all, Match(), cHostRecurse);
    return std::vector<ZuraSprite*>(&all[0], &all[0] + all.GetSize());
}

template <class T>
std::vector<T*> OfClass(HouseObjectsDemoScene& scene)
{
    std::vector<T*> found;
    for (ZuraSprite* z : InRoom(scene))
        if (auto* t = dynamic_cast<T*>(z))
            found.push_back(t);
    return found;
}

// Runs the scene until the named segment is the current one.
void RunUntil(HouseObjectsDemoScene& scene, const char* name)
{
    for (int frame = 0; frame < 5000 && !scene.Done() && std::strcmp(scene.Current()->Name(), name) != 0; ++frame) {
        scene.Step();
        scene.ShowFrame();
    }
    ASSERT_FALSE(scene.Done()) << name;
}

TEST_F(HouseObjectsDemoTest, TheRecordClosetHandsOutTheRecordOfItsSpot)
{
    HouseObjectsDemoScene scene;
    RunUntil(scene, "records-rest");
    ASSERT_NE(g_RecordColorTable, nullptr);
    const std::vector<SpriteRecordCloset*> racks = OfClass<SpriteRecordCloset>(scene);
    ASSERT_EQ(racks.size(), 1u);
    // A record for every starter song, in name order.
    EXPECT_EQ(g_RecordColorTable->GetNumEntries(), 18);
    EXPECT_EQ(racks[0]->GetListedCount(), g_RecordColorTable->GetNumEntries());
    // In byte order of the names: the capitalised tunes first.
    EXPECT_STREQ(g_RecordColorTable->GetRecord(0).m_SongFile, "Brahms.mid");

    const int index = cRecordTakenSpot + racks[0]->GetFirstVisibleRow() * cRecordRackColumns;
    ASSERT_LT(index, g_RecordColorTable->GetNumEntries());
    const RecordInfo& entry = g_RecordColorTable->GetRecord(index);
    std::vector<Sprite_Record_X1*> records = OfClass<Sprite_Record_X1>(scene);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_STREQ(records[0]->GetRecordInfo().m_SongFile, entry.m_SongFile);
    EXPECT_EQ(records[0]->GetRecordInfo().m_ColorIndex, entry.m_ColorIndex);
    EXPECT_EQ(records[0]->GetGrabbing(), nullptr); // let go

    // Once the record has fallen, the rack and the record go.
    RunUntil(scene, "records-away");
    EXPECT_GT(records[0]->GetDrawRect().bottom, HouseObjectsDemoScene::cFloorLine - 40);
    scene.Step();
    EXPECT_TRUE(OfClass<SpriteRecordCloset>(scene).empty());
    EXPECT_TRUE(OfClass<Sprite_Record_X1>(scene).empty());
}

} // namespace
