// The starter Block, block bucket and ball modules as the game loads them
// from the toy folder, and damaged copies of the Block module: a bucket
// made from the catalogue hands out real blocks, which stack, get knocked
// and tumble; a damaged module leaves blocks without art or sounds but
// never stops a frame.

#include <filesystem>
#include <string>
#include <vector>

#include "Foundation/DownloadInfo.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "PackagesFixture.h"
#include "World/RoomClosets.h"
#include "World/SpriteCloset.h"
#include "itemtable/ItemTable.h"
#include "support/DamagedModules.h"

namespace fs = std::filesystem;

namespace {

using items::ItemsTest;

constexpr char cBlockPath[] = "\\Resource\\Voda\\Block.toy";
constexpr char cBucketPath[] = "\\Resource\\Voda\\BlockBucket.toy";
constexpr char cBallPath[] = "\\Resource\\Voda\\Ball.toy";

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

class BlockModulesTest : public items::PackagesTest {
protected:

    // Made from the catalogue as the closet makes an item, put in the room.
    static ToySprite* Make(const char* path, const XPoint& at) { return MakeItem(path, 0, at); }

    // The bucket's block on show, or null.
    static Sprite_Block_X1* OnShow(const ToySprite& bucket)
    {
        const std::vector<ZuraSprite*> in = Members(bucket);
        return in.empty() ? nullptr : dynamic_cast<Sprite_Block_X1*>(in.back());
    }

    // Pulls the block on show out and lets it go standing at `at`.
    static Sprite_Block_X1* Pull(ToySprite& bucket, const XPoint& at)
    {
        Sprite_Block_X1* block = OnShow(bucket);
        if (block == nullptr)
            return nullptr;
        block->SetGrabbing(g_CursorSprite, nullptr);
        block->SetGrabbing(nullptr, nullptr);
        block->SetDrawPoint(at);
        block->FixRects(true);
        return block;
    }

    // Lets `upper` go just above `top`, as a drop onto it does: the
    // structure's host (`top` itself when loose) is asked to take it.
    static void DropOnto(Sprite_Block_X1& top, Sprite_Block_X1& upper)
    {
        const XRect under = top.GetBlockPhysicsRect();
        const XRect over = upper.GetBlockPhysicsRect();
        const XPoint at = upper.GetDrawPoint();
        upper.SetDrawPoint(XPoint(at.x + under.left - over.left, at.y + (under.top - 3) - over.bottom));
        upper.FixRects(true);
        auto* host = dynamic_cast<Sprite_Block_X1*>(top.GetInHostZura());
        Sprite_Block_X1& taker = host != nullptr ? *host : top;
        if (taker.GetDropTest(upper) == 2)
            taker.MoveZuraInside(upper, g_CursorSprite);
    }

    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            ++g_ShlGlobals->m_frameTick;
            g_Oberon.Run();
        }
    }

};

TEST_F(BlockModulesTest, TheWorldEndsWithABucketWithoutMakingBlocksForEveryOneDeleted)
{
    for (const char* name : {"Block", "BlockBucket"})
        Install(name);
    DownloadInfo::LoadAll();
    ToySprite* bucket = Make(cBucketPath, XPoint(500, 400));
    ASSERT_NE(bucket, nullptr);
    ASSERT_EQ(bucket->GetHostSize(0), 1);
    const int before = g_Oberon.GetFastList().GetSize();
    // The block on show deleted while the bucket stays: the next one.
    ZuraSprite* shown = bucket->GetHostContents()[0];
    delete shown;
    EXPECT_EQ(bucket->GetHostSize(0), 1);
    EXPECT_EQ(g_Oberon.GetFastList().GetSize(), before);
    // The world's end deletes the block before its bucket, and stops.
    g_Oberon.KillOberon();
    EXPECT_EQ(g_Oberon.GetFastList().GetSize(), 0);
}

const LoadInfo* Record(const char* path)
{
    DownloadInfo& toys = DownloadInfo::GetToyInfo();
    for (int i = 0; i < toys.GetSize(); ++i)
        if (std::string(toys[i].itsDLLName) == path)
            return &toys[i];
    return nullptr;
}

TEST_F(BlockModulesTest, TheBucketAndTheBallAreInThePlayroomClosetAndBlocksAreListedNowhere)
{
    for (const char* name : {"Block", "BlockBucket", "Ball"})
        Install(name);
    DownloadInfo::LoadAll();
    const struct {
        const char* path;
        int16_t classID;
        bool listed;
    } cases[] = {{cBlockPath, 10006, false}, {cBucketPath, 10005, true}, {cBallPath, 10077, true}};
    for (const auto& c : cases) {
        const LoadInfo* record = Record(c.path);
        ASSERT_NE(record, nullptr) << c.path;
        EXPECT_EQ(record->itsClassID, c.classID) << c.path;
        EXPECT_EQ((record->itsFlags & SpriteCloset::cFlagNeverListed) == 0, c.listed) << c.path;
        EXPECT_EQ((record->itsFlags & roomclosets::cPlayroomKind) != 0, true) << c.path;
    }
}

TEST_F(BlockModulesTest, TheBucketHandsOutRealBlocksThatStackAndAreKnockedDownByTheBall)
{
    for (const char* name : {"Block", "BlockBucket", "Ball"})
        Install(name);
    DownloadInfo::LoadAll();
    ToySprite* bucket = Make(cBucketPath, XPoint(500, 400));
    ASSERT_NE(dynamic_cast<Sprite_Block_Bucket_X1*>(bucket), nullptr);
    ASSERT_NE(bucket->GetFilmstrip(), nullptr);
    Sprite_Block_X1* first = OnShow(*bucket);
    ASSERT_NE(first, nullptr) << "the bucket made its block from the Block module";
    EXPECT_EQ(bucket->GetHostSize(0), 1);

    // Every look carries the groups the block plays, the tumbles with their
    // rest poses at 1, 4, 7 and 10.
    const Filmstrip* strip = first->GetFilmstrip();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(strip->GetFilmstripLoaded());
    for (const char* group : {"RestingA", "GrabbedA", "DroppedA", "KnockL", "KnockR", "KnockF", "KnockB"})
        EXPECT_GE(strip->GetCommentIndex(group), 0) << group;
    for (const char* tumble : {"ShortRollF29", "ShortRollB29", "ShortRollL29", "ShortRollR29"})
        EXPECT_EQ(strip->GetCommentCount(tumble), 11) << tumble;
    EXPECT_NE(first->get_away_filmstrip(), nullptr);

    // A tower of three from the bucket, each pull showing the next block:
    // the first let fall to the floor, the others dropped onto the top.
    std::vector<Sprite_Block_X1*> tower;
    for (int i = 0; i < 3; ++i) {
        Sprite_Block_X1* shown = OnShow(*bucket);
        Sprite_Block_X1* block = Pull(*bucket, XPoint(300, 300));
        ASSERT_EQ(block, shown);
        Sprite_Block_X1* next = OnShow(*bucket);
        ASSERT_NE(next, nullptr);
        EXPECT_NE(next, block) << "the next block appeared in the same step";
        if (tower.empty())
            Frames(60);
        else
            DropOnto(*tower.back(), *block);
        Frames(2);
        tower.push_back(block);
    }
    // The bottom block holds the other two.
    Sprite_Block_X1* host = tower[0];
    ASSERT_EQ(host->GetHostSize(0), 2);
    for (Sprite_Block_X1* member : {tower[1], tower[2]})
        EXPECT_EQ(member->GetInHostZura(), host);

    // The ball rolled fast into the tower's foot knocks it apart.
    ToySprite* ball = Make(cBallPath, XPoint(host->GetDrawPoint().x - 40, host->GetBlockPhysicsRect().bottom - 16));
    ASSERT_NE(dynamic_cast<Sprite_Ball*>(ball), nullptr);
    for (const char* rolling : {"UsedA", "UsedB", "UsedC", "UsedD", "UsedE", "UsedF", "UsedG", "UsedH"})
        EXPECT_GE(ball->GetFilmstrip()->GetCommentIndex(rolling), 0) << rolling;
    ball->SetDrawPoint(host->GetDrawPoint());
    ball->SetSpeed(9.0);
    ball->SetAngle(0.0);
    ball->SetPhysicsMode(ePhysicsMode_Floor);
    host->RunUpdate();
    EXPECT_GT(host->GetSpeed(), 0.0) << "the base block was knocked";
    EXPECT_EQ(host->GetHostSize(0), 0) << "and left its structure";
    Frames(200);
    for (Sprite_Block_X1* block : tower) {
        EXPECT_EQ(block->m_FallLevel, -1) << "every fall ended";
        EXPECT_FALSE(block->IsStructureNotHost() && block->GetInHostZura() == nullptr);
    }
}

// Damaged copies of the Block module: each changes the pack of the starter
// module. Whatever the damage, the bucket keeps working, its blocks stack,
// are knocked and come to rest, and no frame is cut short.
class DamagedBlockModuleTest : public BlockModulesTest, public ::testing::WithParamInterface<const char*> {
protected:
    using Strip = std::pair<std::vector<uint8_t>, std::vector<uint8_t>>;

    // A strip written by the strip writer, as a damaged module would carry.
    Strip StripBytes(const std::string& name, const std::vector<items::StripRow>& rows)
    {
        WriteStrip(name, rows);
        const fs::path base = m_Sandbox.Program() / "Art" / "Sprites" / "Items" / name;
        return {damaged_modules::ReadFile(base.string() + ".flh"), damaged_modules::ReadFile(base.string() + ".flm")};
    }

    // Every look of the block replaced by the strip.
    static damaged_modules::PackEdit Looks(const Strip& strip)
    {
        return [strip](const plat::ResourceObject& e, std::vector<uint8_t>& data) {
            const bool look = e.name.isText && e.name.text.rfind("Block_", 0) == 0 && e.name.text != "Block_X1_Away";
            if (look && e.type.isText)
                data = e.type.text == "FLH" ? strip.first : strip.second;
            return true;
        };
    }

    static damaged_modules::PackEdit Tag(const std::string& text)
    {
        return [text](const plat::ResourceObject& e, std::vector<uint8_t>& data) {
            if (!e.type.isText && e.type.number == plat::rt::String && e.name.number == 1002)
                data = Bytes(text);
            return true;
        };
    }

    static damaged_modules::PackEdit Text(const char* name, const std::string& text)
    {
        return [name, text](const plat::ResourceObject& e, std::vector<uint8_t>& data) {
            if (damaged_modules::IsEntry(e, "TXT", name))
                data = Bytes(text);
            return true;
        };
    }

    damaged_modules::PackEdit Edit(const std::string& damage)
    {
        using plat::ResourceObject;
        const XRect frame(0, 0, 50, 45);
        if (damage == "StripsCutShort")
            return [](const ResourceObject& e, std::vector<uint8_t>& data) {
                if (e.type.isText && e.type.text == "FLM")
                    data.resize(data.size() / 2);
                return true;
            };
        if (damage == "NoTag")
            return [](const ResourceObject& e, std::vector<uint8_t>&) {
                return e.type.isText || e.type.number != plat::rt::String || e.name.number != 1002;
            };
        if (damage == "EmptyTag")
            return Tag("");
        if (damage == "TagOf255")
            return Tag(std::string(255, 'B'));
        if (damage == "StripsWithoutGroups")
            return Looks(StripBytes("NoGroups", {{"", 3, frame}}));
        if (damage == "TumblesOfThreeFrames")
            return Looks(StripBytes("ShortTumble", {{"RestingA", 1, frame}, {"ShortRollR29", 3, frame},
                {"ShortRollL29", 3, frame}, {"ShortRollF29", 3, frame}, {"ShortRollB29", 3, frame}}));
        if (damage == "FramesTooFlat")
            return Looks(
                StripBytes("Flat", {{"RestingA", 1, XRect(0, 0, 50, 9)}, {"ShortRollR29", 11, XRect(0, 0, 50, 5)}}));
        if (damage == "ShortSoundList")
            return Text("Sounds_Block_X1", "root Art\\Sounds\r\ntap.wav\r\n");
        if (damage == "DamagedBannerTable")
            return Text("BEvent_Block_X1", std::string("\x01\xFF\tX\t-99999999999\t\t\n\t\t\t", 20));
        // A table of six items: the block, then five spare entries.
        std::vector<itemtable::Item> rows{{"Sprite_Block_X1", "Block", 10006, 0x1001083}};
        for (int i = 1; i < 6; ++i)
            rows.push_back({"XDownload", "Spare " + std::to_string(i), 10006, 0x1001083});
        const std::vector<uint8_t> table = itemtable::BuildTable(rows);
        return [table](const ResourceObject& e, std::vector<uint8_t>& data) {
            if (!e.type.isText && e.type.number == plat::rt::RcData && e.name.number == 1003)
                data = table;
            return true;
        };
    }
};

TEST_P(DamagedBlockModuleTest, NeverStopsAFrameOrTheBlocks)
{
    Install("BlockBucket");
    Install("Block", Edit(GetParam()));
    DownloadInfo::LoadAll();
    // Records past the table's five entries make nothing.
    EXPECT_EQ(XDownload::NewVoda(cBlockPath, 5), nullptr);
    ToySprite* bucket = Make(cBucketPath, XPoint(500, 400));
    ASSERT_NE(bucket, nullptr);
    ASSERT_NE(OnShow(*bucket), nullptr) << "a block is made even without its art";
    Sprite_Block_X1* base = Pull(*bucket, XPoint(200, 300));
    ASSERT_NE(base, nullptr);
    Frames(60);
    Sprite_Block_X1* upper = Pull(*bucket, XPoint(200, 300));
    ASSERT_NE(upper, nullptr);
    DropOnto(*base, *upper);
    // A thing of the block's kind that is no block, dropped on the tower.
    TestZura* stranger = ObjectsTest::Make("stranger", upper->GetDrawRect(), m_Room);
    stranger->SetAdjValue(eAdjVoda, Sprite_Block_X1::cItemKind);
    EXPECT_NE(base->GetDropTest(*stranger), 2);
    for (Sprite_Block_X1* block : {base, upper}) {
        block->PlayFoleySound(Sprite_Block_X1::cFoleyStack, -1);
        block->PlayFoleySound(Sprite_Block_X1::cFoleyFall, -1);
    }
    // A knock, a grab and a use, then the blocks come to rest.
    TestZura* mover = ObjectsTest::Make("mover", base->GetDrawRect(), m_Room);
    mover->SetSpeed(9.0);
    mover->SetPhysicsMode(ePhysicsMode_Floor);
    Frames(2);
    mover->SetSpeed(0.0);
    upper->SetGrabbing(g_CursorSprite, nullptr);
    Frames(1);
    upper->SetGrabbing(nullptr, nullptr);
    base->SetUsed(base);
    Frames(150);
    for (Sprite_Block_X1* block : {base, upper}) {
        const Filmstrip* strip = block->GetFilmstrip();
        if (strip != nullptr && strip->GetFilmstripLoaded()) {
            EXPECT_GE(strip->GetCurIndex(), 0);
            EXPECT_LT(strip->GetCurIndex(), strip->GetNumFrames()) << "no frame outside the strip";
        }
    }
    EXPECT_EQ(g_ShlGlobals->m_StructureCheckCount, 1);
    // Every object of the room is held once, by the room alone.
    const std::vector<ZuraSprite*> members = Members(*m_Room);
    for (size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(members[i]->GetInHost(), m_Room);
        for (size_t j = i + 1; j < members.size(); ++j)
            EXPECT_NE(members[i], members[j]) << "held twice";
    }
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedBlockModuleTest,
    ::testing::Values("StripsCutShort", "NoTag", "EmptyTag", "TagOf255", "StripsWithoutGroups",
        "TumblesOfThreeFrames", "FramesTooFlat", "ShortSoundList", "DamagedBannerTable", "TableOfSixItems"));

} // namespace
