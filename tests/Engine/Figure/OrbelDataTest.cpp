// Frame sets: header and group file checks, frame fetching, the ring of
// sets, reloading after the pool or the system drops a group.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "Engine/Figure/BallDataFixture.h"
#include "Figure/XBallGroup.h"
#include "Figure/XOrbelData.h"
#include "Foundation/XApex.h"
#include "Platform/System/Memory.h"

using namespace fixture;
using namespace BallDataFile;

namespace {

// Writes small frame sets into a sandbox folder, opens them through a data base object and checks
// what it serves or refuses. Each test follows one path: write a header and its group files,
// damage or replace some of them, call DoInitOrbel to read the header, then fetch frames, which
// loads group files on demand. A fetched frame keeps its group locked until it is released, so
// successful fetches are paired with releases. The pool, the last error and the missing-file mark
// are static and outlive a single data base, which is why the fixture clears the mark before each
// test.
class OrbelDataTest : public ::testing::Test {
protected:
    TestSandbox sandbox{"orbeldata"};
    // 3 balls; groups of 2 and 1 frames.
    Data data = NumberedData(3, {2, 1});

    void SetUp() override { XOrbelData::ClearOrbelGeneratingLast_bdtFileNotFound_Error(); }
};

TEST_F(OrbelDataTest, LoadsEachGroupOnFirstUseAndHandsOutItsFrames)
{
    WriteAll(sandbox, "fig", data);
    auto base = MakeBase("fig");
    base->DoInitOrbel();
    ASSERT_EQ(base->GetNumOrbel(), 3);
    ASSERT_EQ(base->GetNumFrames(), 3);
    // Reading the header loads no group: both slots stay null until a frame of theirs is fetched.
    EXPECT_EQ(base->GetGroup(0), nullptr);
    EXPECT_EQ(base->GetGroup(1), nullptr);

    for (int f = 0; f < 3; ++f) {
        BallFrame* frame = base->GetRawFramePtr(f);
        EXPECT_EQ(frame->GetFlags(), f);
        // The frame number is split into group and place: 0 and 1 are places 0 and 1 of group 0,
        // and 2 is place 0 of group 1. The modulo works here because the first group has two
        // frames and the second has one.
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(frame->GetBall(b), data.groups[f < 2 ? 0 : 1][f % 2].balls[b]) << "frame " << f;
        base->ReleaseRawFramePtr(f);
    }
    EXPECT_NE(base->GetGroup(1), nullptr);
    EXPECT_EQ(base->GetRealBallSize(2), 12);
    EXPECT_EQ(base->GetPool(), &XBallGroupMaster::s_Global);
}

TEST_F(OrbelDataTest, FirstFrameShiftsTheNumbersTheSetCovers)
{
    // With three frames starting at 40 the set covers 40 to 42, so the checks below sit on both
    // edges.
    data.first = 40;
    WriteAll(sandbox, "fig", data);
    auto base = MakeBase("fig");
    base->DoInitOrbel();
    EXPECT_FALSE(base->IsOKFrameNum(39));
    EXPECT_TRUE(base->IsOKFrameNum(42));
    EXPECT_FALSE(base->IsOKFrameNum(43));
    // The flags hold the frame's place in the set, not its number: 42 - 40 = 2.
    EXPECT_EQ(base->GetRawFramePtr(42)->GetFlags(), 2);
    base->ReleaseRawFramePtr(42);
}

TEST_F(OrbelDataTest, FrameOutsideEveryFrameSetIsError36WithItsNumber)
{
    WriteAll(sandbox, "fig", data);
    auto base = MakeBase("fig");
    base->DoInitOrbel();
    EXPECT_FALSE(base->IsOKFrameNum(3));
    EXPECT_FALSE(base->IsOKFrameNum(-1));
    // Three frames are numbered 0 to 2, so 3 is the first number past the end. The error parameter
    // carries the number as text.
    EXPECT_EQ(ErrorOf([&] { base->GetRawFramePtr(3); }), eErrBadFrame);
    EXPECT_STREQ(XApex::theirErrorParamString1, "3");
    // Called with false, this lookup answers a number outside the set with null instead of raising
    // an error.
    EXPECT_EQ(base->_GetRealData(7, false), nullptr);
}

TEST_F(OrbelDataTest, FetchingTwiceNeedsTwoReleasesBeforeTheGroupCanGo)
{
    WriteAll(sandbox, "fig", data);
    auto base = MakeBase("fig");
    base->DoInitOrbel();
    // Frames 0 and 1 share group 0, so these two fetches put two locks on the same block.
    // Releasing one frame must leave the other's memory in place.
    base->GetRawFramePtr(0);
    base->GetRawFramePtr(1);
    base->ReleaseRawFramePtr(0);
    XBallGroup* group = base->GetGroup(0);
    EXPECT_TRUE(group->IsLocked());
    // This purge must pass over the group, as frame 1 is still held. The purge after the second
    // release is the one that may take it.
    plat::PurgeUnlockedDiscardableBlocks();
    EXPECT_NE(group->GetDerefMemory(), nullptr);
    base->ReleaseRawFramePtr(1);
    EXPECT_FALSE(group->IsLocked());
    // The purge covers unlocked blocks in general, so the test asks for at least one rather than
    // an exact count.
    EXPECT_GE(plat::PurgeUnlockedDiscardableBlocks(), 1);
    // The next fetch reads the file again.
    EXPECT_EQ(base->GetRawFramePtr(1)->GetFlags(), 1);
    base->ReleaseRawFramePtr(1);
}

TEST_F(OrbelDataTest, StandFrameCountsFromTheFirstFrameAndNegativeMeansNone)
{
    WriteAll(sandbox, "fig", data);
    auto base = MakeBase("fig");
    base->DoInitOrbel();
    EXPECT_EQ(base->GetStandFrame(), -1);
    {
        // The inner scope ends this object before the header is read again below.
        XOrbelQuick quick(*base);
        EXPECT_EQ(quick.GetRawStandFrame(), nullptr);
    }

    data.first = 10;
    data.stand = 2;
    WriteAll(sandbox, "fig", data);
    // The same object reads the rewritten header, so its first frame and stand frame must replace
    // the earlier values.
    base->DoInitOrbel();
    // The header stores the stand frame as a place in the set: first frame 10 plus place 2 gives
    // number 12, while the frame itself still carries flags 2.
    EXPECT_EQ(base->GetStandFrame(), 12);
    XOrbelQuick quick(*base);
    EXPECT_EQ(quick.GetRawStandFrame()->GetFlags(), 2);
    quick.ReleaseRawStandFrame();
}

// ---- header checks ----

struct HeaderCase {
    const char* name;
    std::function<void(std::string&)> spoil;
};

// GoogleTest finds this overload by argument type and prints the case's name; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const HeaderCase& c, std::ostream* os)
{
    *os << c.name;
}

// The fixture already derives from Test, so the parameter is added through WithParamInterface
// rather than TestWithParam, which would bring in a second Test base.
class HeaderCheckTest : public OrbelDataTest, public ::testing::WithParamInterface<HeaderCase> {
};

TEST_P(HeaderCheckTest, IsDataCorruptionNamingTheHeaderAndLeavesNoFrames)
{
    // A whole set is written first and then the header alone is replaced, so the group files
    // cannot be the cause of the error.
    WriteAll(sandbox, "fig", data);
    std::string header = Header(data);
    GetParam().spoil(header);
    WriteFile(sandbox, "fig.bhd", header);
    auto base = MakeBase("fig");
    EXPECT_EQ(ErrorOf([&] { base->DoInitOrbel(); }), eErrDataCorruption);
    EXPECT_STREQ(XApex::theirErrorParamString1, "\\Fig\\fig.bhd");
    // After a failed header load the set covers no numbers, so a fetch ends as a bad frame and
    // never reaches a group file.
    EXPECT_FALSE(base->IsOKFrameNum(0));
    EXPECT_EQ(ErrorOf([&] { base->GetRawFramePtr(0); }), eErrBadFrame);
}

// The undamaged header has 3 balls, 3 frames and the group ends 2 and 3. The last end must equal
// the frame count, so both 2 and 4 are refused there. A stand frame of 3 is one past the last
// place, and a first frame of INT32_MAX - 1 would number the third frame INT32_MAX + 1.
INSTANTIATE_TEST_SUITE_P(Corrupt, HeaderCheckTest,
    ::testing::Values(
        HeaderCase{"WrongVersion", [](std::string& h) { Put16(h, cOffVersion, 13); }},
        HeaderCase{"WrongVersionAndHeaderSize",
            [](std::string& h) {
                Put16(h, cOffVersion, 13);
                Put16(h, cOffHeaderSize, 100);
            }},
        HeaderCase{"FiveHundredGroups", [](std::string& h) { Put16(h, cOffGroupCount, 500); }},
        HeaderCase{"WrongHeaderSize", [](std::string& h) { Put16(h, cOffHeaderSize, 3444); }},
        HeaderCase{"WrongFrameHeaderSize", [](std::string& h) { Put16(h, cOffFrameHeaderSize, 24); }},
        HeaderCase{"NoBalls", [](std::string& h) { Put16(h, cOffBallCount, 0); }},
        HeaderCase{"TwoHundredAndOneBalls", [](std::string& h) { Put16(h, cOffBallCount, 201); }},
        HeaderCase{"NegativeGroupCount", [](std::string& h) { Put16(h, cOffGroupCount, -1); }},
        HeaderCase{"NegativeFrameCount", [](std::string& h) { Put32(h, cOffFrameCount, -3); }},
        HeaderCase{"GroupEndsDecrease",
            [](std::string& h) {
                // Ends of 2 and then 1 would give the second group a negative number of frames.
                Put16(h, cOffGroupEnds, 2);
                Put16(h, cOffGroupEnds + 2, 1);
            }},
        HeaderCase{"LastGroupEndBeforeFrameCount", [](std::string& h) { Put16(h, cOffGroupEnds + 2, 2); }},
        HeaderCase{"LastGroupEndPastFrameCount", [](std::string& h) { Put16(h, cOffGroupEnds + 2, 4); }},
        HeaderCase{"FrameCountPastOffsetTable", [](std::string& h) { Put32(h, cOffFrameCount, 4); }},
        HeaderCase{"OffsetTableCut", [](std::string& h) { h.resize(h.size() - 1); }},
        HeaderCase{"CutInsideTheHeader", [](std::string& h) { h.resize(1000); }},
        HeaderCase{"CutBeforeTheVersion", [](std::string& h) { h.resize(5); }},
        HeaderCase{"Empty", [](std::string& h) { h.clear(); }},
        HeaderCase{"StandFramePastTheLast", [](std::string& h) { Put32(h, cOffStandFrame, 3); }},
        HeaderCase{"FrameNumbersPastThe32BitRange", [](std::string& h) { Put32(h, cOffFirstFrame, INT32_MAX - 1); }}),
    [](const ::testing::TestParamInfo<HeaderCase>& param) { return std::string(param.param.name); });

TEST_F(OrbelDataTest, FourHundredNinetyNineGroupsAreAccepted)
{
    // This is the largest accepted group count; the FiveHundredGroups case covers the first
    // refused one. With one frame in each group, frame 498 lies in the last group.
    Data many = NumberedData(1, std::vector<int>(499, 1));
    WriteAll(sandbox, "many", many);
    auto base = MakeBase("many");
    base->DoInitOrbel();
    EXPECT_EQ(base->GetNumGroups(), 499);
    EXPECT_EQ(base->GetRawFramePtr(498)->GetFlags(), 498);
    base->ReleaseRawFramePtr(498);
}

TEST_F(OrbelDataTest, EmptyGroupsBetweenOthersAreAccepted)
{
    // The group ends are 1, 1 and 3. Frame 1 is past the first two ends, so the search must step
    // over the empty group 1 and settle on group 2.
    Data gaps = NumberedData(2, {1, 0, 2});
    WriteAll(sandbox, "gaps", gaps);
    auto base = MakeBase("gaps");
    base->DoInitOrbel();
    EXPECT_EQ(base->GetFrameGroup(1), 2);
    EXPECT_EQ(base->GetRawFramePtr(2)->GetFlags(), 2);
    base->ReleaseRawFramePtr(2);
}

TEST_F(OrbelDataTest, MissingHeaderIsError14AndLeavesNoHeaderBlock)
{
    // No file is written for this name, so the header load itself fails and no numbers are
    // covered.
    auto base = MakeBase("absent");
    EXPECT_EQ(ErrorOf([&] { base->DoInitOrbel(); }), eErrAssetNotFound);
    EXPECT_FALSE(base->IsOKFrameNum(0));
}

TEST_F(OrbelDataTest, NamesTooLongForAPathAreRefused)
{
    auto base = MakeBase("fig");
    std::string longTag(40, 'a');
    EXPECT_EQ(ErrorOf([&] { base->InitOrbelData(cFolder, longTag.c_str(), nullptr); }), eErrAssetNotFound);
    // The folder alone has cMaxPath characters, which leaves no room for a file name or the
    // closing zero.
    std::string longFolder(cMaxPath, 'f');
    EXPECT_EQ(ErrorOf([&] { base->InitOrbelData(longFolder.c_str(), "fig", nullptr); }), eErrAssetNotFound);
    // Both refused calls leave the earlier tag in place.
    EXPECT_STREQ(base->GetTag(), "fig");
}

// ---- group file checks ----

struct GroupCase {
    const char* name;
    std::function<void(std::string&)> spoil;
    // The code differs by case because a wrong version has an error of its own, apart from data
    // corruption.
    ErrorType expected;
};

void PrintTo(const GroupCase& c, std::ostream* os)
{
    *os << c.name;
}

class GroupCheckTest : public OrbelDataTest, public ::testing::WithParamInterface<GroupCase> {
};

TEST_P(GroupCheckTest, FailsWithItsCodeDropsTheGroupAndRetriesNextTime)
{
    // Group 0 holds frames 0 and 1; frame 1 carries one size change.
    data.groups[0][1].sizeChanges = {{2, 5}};
    WriteAll(sandbox, "fig", data);
    // Built after the size change was added, so the spoilers find a change count and one entry in
    // frame 1's record.
    std::string group = Group(data, 0);
    GetParam().spoil(group);
    WriteFile(sandbox, "fig0.bdt", group);
    auto base = MakeBase("fig");
    base->DoInitOrbel();

    // Frame 0 is asked for even where the damage lies in frame 1: a group is checked as a whole
    // when it loads, so one bad record refuses all its frames.
    EXPECT_EQ(ErrorOf([&] { base->GetRawFramePtr(0); }), GetParam().expected);
    EXPECT_STREQ(XApex::theirErrorParamString1, "\\Fig\\fig0.bdt");
    EXPECT_EQ(base->GetGroup(0), nullptr);
    // The other group is unaffected, and a mended file loads.
    EXPECT_EQ(base->GetRawFramePtr(2)->GetFlags(), 2);
    base->ReleaseRawFramePtr(2);
    // The failed load left the slot empty, so the next fetch opens the file again instead of
    // repeating the old failure.
    WriteFile(sandbox, "fig0.bdt", Group(data, 0));
    EXPECT_EQ(base->GetRawFramePtr(0)->GetFlags(), 0);
    base->ReleaseRawFramePtr(0);
}

// A record takes 14 fixed bytes, 10 for each ball and 2 for the size change count. Frame 0 has 3
// balls and no changes, so it fills 14 + 30 + 2 = 46 bytes and frame 1 starts right after it.
constexpr size_t cFrame1 = cGroupHeaderSize + 14 + 3 * 10 + 2; // second record of group 0
// The offset of frame 1's size change count. The ball number of its single change follows 2 bytes
// later.
constexpr size_t cFrame1Changes = cFrame1 + 14 + 3 * 10;

// The size changes are tested just outside their limits: a count of 201 or -1, and a ball of 3 or
// -1 where the balls are 0 to 2. In FrameRecordPastTheSizeField the stated size ends right after
// the change count, so the change that the count announces falls outside it although the file
// still holds its bytes.
INSTANTIATE_TEST_SUITE_P(Corrupt, GroupCheckTest,
    ::testing::Values(
        GroupCase{"OneByteShorterThanItsSize", [](std::string& g) { g.resize(g.size() - 1); }, eErrDataCorruption},
        GroupCase{"SizeFieldPastTheFile", [](std::string& g) { Put32(g, cOffFileSize, g.size() + 1); },
            eErrDataCorruption},
        GroupCase{"WrongVersion", [](std::string& g) { Put16(g, cOffGroupVersion, 15); }, eErrIncompatibleVersion},
        GroupCase{"SizeCheckComesBeforeVersion",
            [](std::string& g) {
                // Two faults at once: the expected code shows which check runs first.
                Put16(g, cOffGroupVersion, 15);
                g.resize(g.size() - 1);
            },
            eErrDataCorruption},
        GroupCase{"VersionCheckComesBeforeSignature",
            [](std::string& g) {
                Put16(g, cOffGroupVersion, 15);
                g[cOffSignature] = 'X';
            },
            eErrIncompatibleVersion},
        GroupCase{"SignatureDiffers", [](std::string& g) { g[cOffSignature + 3] ^= 1; }, eErrDataCorruption},
        GroupCase{"SignatureNotFollowedByZero", [](std::string& g) { g[cOffSignature + 40] = '!'; },
            eErrDataCorruption},
        GroupCase{"CutInsideTheSignature",
            [](std::string& g) {
                g.resize(20);
                // The size field is made to agree with the cut file, so the size check passes and
                // the missing signature bytes must be noticed by a later check.
                Put32(g, cOffFileSize, 20);
            },
            eErrDataCorruption},
        GroupCase{"CutBeforeTheVersion",
            [](std::string& g) {
                g.resize(5);
                Put32(g, cOffFileSize, 5);
            },
            eErrDataCorruption},
        GroupCase{"CutBeforeTheSizeField", [](std::string& g) { g.resize(3); }, eErrDataCorruption},
        GroupCase{"Empty", [](std::string& g) { g.clear(); }, eErrDataCorruption},
        GroupCase{"FrameRecordPastTheSizeField",
            [](std::string& g) { Put32(g, cOffFileSize, static_cast<int64_t>(cFrame1Changes) + 2); },
            eErrDataCorruption},
        GroupCase{"SizeChangeCountAbove200", [](std::string& g) { Put16(g, cFrame1Changes, 201); },
            eErrDataCorruption},
        GroupCase{"NegativeSizeChangeCount", [](std::string& g) { Put16(g, cFrame1Changes, -1); },
            eErrDataCorruption},
        GroupCase{"SizeChangeBallIsNotABallOfTheFrame", [](std::string& g) { Put16(g, cFrame1Changes + 2, 3); },
            eErrDataCorruption},
        GroupCase{"NegativeSizeChangeBall", [](std::string& g) { Put16(g, cFrame1Changes + 2, -1); },
            eErrDataCorruption}),
    [](const ::testing::TestParamInfo<GroupCase>& param) { return std::string(param.param.name); });

TEST_F(OrbelDataTest, LongerGroupFilesAreAccepted)
{
    WriteAll(sandbox, "fig", data);
    // The stated size is a lower limit: nine bytes beyond it are ignored, while a file one byte
    // short of it is refused.
    WriteFile(sandbox, "fig0.bdt", Group(data, 0) + std::string(9, 'x'));
    auto base = MakeBase("fig");
    base->DoInitOrbel();
    EXPECT_EQ(base->GetRawFramePtr(1)->GetFlags(), 1);
    base->ReleaseRawFramePtr(1);
}

struct OffsetCase {
    const char* name;
    // 64 bits wide so that 0xFFFFFFF0 can be listed as a positive value before it is written as 32
    // bits.
    int64_t frame1Offset;
};

void PrintTo(const OffsetCase& c, std::ostream* os)
{
    *os << c.name;
}

class FrameOffsetTest : public OrbelDataTest, public ::testing::WithParamInterface<OffsetCase> {
};

TEST_P(FrameOffsetTest, RecordsOutsideTheFileOrOverlappingAreCorruption)
{
    WriteAll(sandbox, "fig", data);
    std::string header = Header(data);
    // Offsets take 4 bytes each, so this is the entry of frame 1.
    Put32(header, cOffFrameOffsets + 4, GetParam().frame1Offset);
    WriteFile(sandbox, "fig.bhd", header);
    auto base = MakeBase("fig");
    // The header load accepts the changed offset. It is judged when the group loads, and then even
    // a fetch of frame 0, whose own offset is sound, fails.
    base->DoInitOrbel();
    EXPECT_EQ(ErrorOf([&] { base->GetRawFramePtr(0); }), eErrDataCorruption);
}

// Frame 1's record is the last in the file and has no size changes here, so moving it by one byte
// pushes its last byte outside. An offset 4 bytes past the file header starts inside frame 0's
// record and overlaps it partly.
INSTANTIATE_TEST_SUITE_P(Corrupt, FrameOffsetTest,
    ::testing::Values(OffsetCase{"PastTheEnd", 1000}, OffsetCase{"LastByteOutside", cFrame1 + 1},
        OffsetCase{"InsideTheFileHeader", 10}, OffsetCase{"Huge", 0xFFFFFFF0},
        OffsetCase{"OverlapsTheFirstRecord", cGroupHeaderSize + 4}),
    [](const ::testing::TestParamInfo<OffsetCase>& param) { return std::string(param.param.name); });

TEST_F(OrbelDataTest, FramesMayShareOneRecord)
{
    WriteAll(sandbox, "fig", data);
    std::string header = Header(data);
    // Both frames now point at the same start. Full sharing is allowed, unlike a partial overlap,
    // and frame 1 therefore reads frame 0's flags.
    Put32(header, cOffFrameOffsets + 4, cGroupHeaderSize);
    WriteFile(sandbox, "fig.bhd", header);
    auto base = MakeBase("fig");
    base->DoInitOrbel();
    EXPECT_EQ(base->GetRawFramePtr(1)->GetFlags(), 0);
    base->ReleaseRawFramePtr(1);
}

TEST_F(OrbelDataTest, MissingGroupFileIsError7NamingItAndMarksTheDataBase)
{
    WriteAll(sandbox, "fig", data);
    // Group 1 alone is removed, so the header load succeeds and the failure waits for the first
    // fetch of frame 2.
    std::filesystem::remove(sandbox.Program() / "Fig" / "fig1.bdt");
    auto base = MakeBase("fig");
    base->DoInitOrbel();
    EXPECT_EQ(ErrorOf([&] { base->GetRawFramePtr(2); }), eErrFileNotFound2);
    EXPECT_EQ(XApex::theirError, eErrFileNotFound2);
    // The asset error is left as the last cleared one, while the file error is the one that
    // stands.
    EXPECT_EQ(XApex::lastClearedError, eErrAssetNotFound);
    EXPECT_STREQ(XApex::theirErrorParamString1, "\\Fig\\fig1.bdt");
    EXPECT_EQ(XOrbelData::GetOrbelGeneratingLast_bdtFileNotFound_Error(), base.Get());
    // The mark stays until the next group load starts.
    EXPECT_EQ(base->GetAlignment(1), XOrbelData::cAlignmentUnknown); // group 0 loads
    EXPECT_EQ(XOrbelData::GetOrbelGeneratingLast_bdtFileNotFound_Error(), nullptr);
}

TEST_F(OrbelDataTest, DeletedDataBaseIsNoLongerMarkedAsMissingAFile)
{
    WriteAll(sandbox, "fig", data);
    std::filesystem::remove(sandbox.Program() / "Fig" / "fig0.bdt");
    {
        // The mark is a plain pointer to the data base. Leaving this scope destroys the object,
        // and its mark must go with it or it would point at freed memory.
        auto base = MakeBase("fig");
        base->DoInitOrbel();
        EXPECT_EQ(ErrorOf([&] { base->GetRawFramePtr(0); }), eErrFileNotFound2);
        EXPECT_NE(XOrbelData::GetOrbelGeneratingLast_bdtFileNotFound_Error(), nullptr);
    }
    EXPECT_EQ(XOrbelData::GetOrbelGeneratingLast_bdtFileNotFound_Error(), nullptr);
}

TEST_F(OrbelDataTest, ReloadedHeaderForgetsTheOldGroups)
{
    WriteAll(sandbox, "fig", data);
    auto base = MakeBase("fig");
    base->DoInitOrbel();
    base->GetRawFramePtr(0);
    // The group is loaded and then unlocked, so its bytes are in the pool's total but no frame is
    // still held when the header is reloaded.
    base->ReleaseRawFramePtr(0);
    const uint32_t before = XBallGroupMaster::s_Global.GetBytesInUse();
    // A header that now fails its checks: the set covers nothing, and no
    // group is loaded against the tables of the old one.
    std::string header = Header(data);
    Put16(header, cOffBallCount, 0);
    WriteFile(sandbox, "fig.bhd", header);
    EXPECT_EQ(ErrorOf([&] { base->DoInitOrbel(); }), eErrDataCorruption);
    // The total falls even though the reload failed: the old groups are dropped before or along
    // with the refusal, not kept for a later success.
    EXPECT_LT(XBallGroupMaster::s_Global.GetBytesInUse(), before);
    EXPECT_EQ(base->GetNumFrames(), 0);
    EXPECT_FALSE(base->IsOKFrameNum(0));
}

// ---- the ring of frame sets ----

TEST_F(OrbelDataTest, AdditionalFramesJoinTheRingAndServeTheirNumbers)
{
    WriteAll(sandbox, "fig", data);
    Data extra = NumberedData(3, {2});
    // Numbers 100 and 101 stay clear of the base set's 0 to 2, so each number belongs to one set
    // of the ring.
    extra.first = 100;
    WriteAll(sandbox, "extra", extra);
    auto base = MakeBase("fig");
    base->DoInitOrbel();

    base->LoadDownloadedFrames("\\Fig\\extra.bhd", nullptr);
    ASSERT_NE(base->GetDownloadedFrames(), nullptr);
    EXPECT_EQ(base->_Next(), base->GetDownloadedFrames());
    EXPECT_TRUE(base->IsOKFrameNum(101));
    EXPECT_TRUE(base->IsDownloadedFrame(101));
    EXPECT_FALSE(base->IsDownloadedFrame(1));
    // Number 101 is place 1 of the added set, and the fixture data puts ball 0 of that place at x
    // 100.
    EXPECT_EQ(base->GetRawFramePtr(101)->GetBall(0).x, 100);
    base->ReleaseRawFramePtr(101);

    base->UnloadDownloadedFrames();
    // A ring of one links to itself, so a lone set's next is the set, not null.
    EXPECT_EQ(base->_Next(), base.Get());
    EXPECT_FALSE(base->IsOKFrameNum(101));
}

TEST_F(OrbelDataTest, AdditionalFramesOfAnotherBallCountAreRefusedAndNothingJoins)
{
    WriteAll(sandbox, "fig", data);
    // Four balls against the base set's three: the added file is sound in itself and is refused
    // because the counts differ.
    Data other = NumberedData(4, {1});
    other.first = 100;
    WriteAll(sandbox, "other", other);
    auto base = MakeBase("fig");
    base->DoInitOrbel();

    EXPECT_EQ(ErrorOf([&] { base->LoadDownloadedFrames("\\Fig\\other.bhd", nullptr); }), eErrDataCorruption);
    EXPECT_STREQ(XApex::theirErrorParamString1, "\\Fig\\");
    EXPECT_EQ(base->GetDownloadedFrames(), nullptr);
    // A failed load must leave neither the pointer nor a link in the ring, or later lookups would
    // walk into a set that was refused.
    EXPECT_EQ(base->_Next(), base.Get());

    EXPECT_EQ(ErrorOf([&] { base->LoadBreedFrames("\\Fig\\nothing.bhd"); }), eErrAssetNotFound);
    EXPECT_EQ(base->GetBreedFrames(), nullptr);
    EXPECT_EQ(base->_Next(), base.Get());
}

TEST_F(OrbelDataTest, BreedFramesComeFromTheDescriptionsPathWhenNoneIsGiven)
{
    WriteAll(sandbox, "fig", data);
    Data breed = NumberedData(3, {1});
    breed.first = 50;
    WriteAll(sandbox, "breed", breed);
    // Declared before the data base, so it is destroyed after it and the path stays valid while
    // the data base lives.
    auto linez = std::make_unique<TestLinez>();
    std::strcpy(linez->m_AdditionalFrames, "\\Fig\\breed.bhd");
    auto base = MakeBase("fig", linez.get());
    base->DoInitOrbel();
    base->LoadBreedFrames(nullptr);
    ASSERT_NE(base->GetBreedFrames(), nullptr);
    EXPECT_TRUE(base->IsOKFrameNum(50));
    // The tag is taken from the path, without its folder and extension.
    EXPECT_STREQ(base->GetBreedFrames()->GetTag(), "breed");
}

TEST_F(OrbelDataTest, HeaderLoadBindsTheDescriptionAndSetsItsBallCount)
{
    WriteAll(sandbox, "fig", data);
    auto linez = std::make_unique<TestLinez>();
    auto base = MakeBase("fig", linez.get());
    base->DoInitOrbel();
    EXPECT_EQ(linez->GetOrbelDataBase(), base.Get());
    EXPECT_EQ(linez->GetNumRealOrbel(), 3);
    // One reference is the local pointer's and the other comes with the bound description, so the
    // data base outlives whichever of them lets go first.
    EXPECT_EQ(base->GetRefCount(), 2);
    EXPECT_EQ(base->GetLinez(), linez.get());
}

} // namespace
