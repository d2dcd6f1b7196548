// The saved baby file: a fully populated record (pregnant, with comments,
// words, links and a second record) saved and read back whole; what one
// changed byte, a cut-off file and crafted nesting do to a load; the day
// shift of the health log; the module path a header names; and saves that
// cannot be written leaving the old file as it was.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Characters/AssociationMatrix.h"
#include "Characters/BehaviorDescriptor.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Foundation/SaveFailures.h"
#include "Figure/Clothing.h"
#include "Figure/ClothingInfo.h"
#include "Figure/LnzInfo.h"
#include "Graphics/XDib.h"
#include "Heredity/Genome.h"
#include "Platform/Files/AtomicWrite.h"
#include "Platform/Files/ByteStream.h"
#include "Platform/Files/FileAccess.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/Paths.h"
#include "Platform/System/Clock.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Records/AncestryInfo.h"
#include "Records/ChecksumStream.h"
#include "Records/FuzloInfo.h"
#include "Records/OlderBabyFile.h"
#include "Records/VeterinaryHistory.h"
#include "support/SavedBabies.h"
#include "support/TestSandbox.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t cSavedNow = 1700000000;
constexpr uint32_t cSavedSampleCode = 0x54534554; // "TEST"
constexpr size_t cSavedBodyAt = cLoadInfoStreamSize;
// Offsets inside the body: the figure seed, the thumbnail placeholder and
// the first compared marker.
constexpr size_t cSeedAt = cSavedBodyAt + 79;
constexpr size_t cPlaceholderAt = cSavedBodyAt + 5826;
constexpr size_t cComparedMarkerAt = cSavedBodyAt + 5830;
// Inside the body: the saved colours' three counts.
constexpr size_t cColourBallsAt = 2523 + 6;
constexpr size_t cColourGroupsAt = cColourBallsAt + 4 + 645;
constexpr size_t cColourValuesAt = cColourGroupsAt + 4 + 4 * 15;

// Fills every kind of field a record saves, with values a default record
// does not hold.
void Populate(FuzloInfo& r, int32_t seed)
{
    r.m_NewDayFlag = true;
    r.m_OutTodayCount = seed + 1;
    r.m_DevelopmentCount = seed + 2;
    r.m_ValueA = -3;
    r.m_PlayNeglectStep = 4;
    r.m_FeedNeglectStep = 10;
    r.m_ValueB = 6;
    r.m_PlayRelief = 7;
    r.m_NeglectAlarm = 8;
    r.m_FeedNeglectLimit = 90;
    r.m_RunawayThreshold = 95;
    r.m_ByteD = true;
    r.m_LastPlayedTime = cSavedNow - 100;
    r.m_PlayNeglectMark = cSavedNow - 200;
    r.m_LastFedTime = cSavedNow - 300;
    r.m_FeedNeglectMark = cSavedNow - 400;
    r.m_TimeE = 12345;
    r.m_LastTouchedTime = cSavedNow - 500;
    r.m_SaveTime = cSavedNow;
    r.m_SavedSeed = 0xDEADBEEF;
    int32_t* block = &r.m_Block[0][0][0][0];
    for (size_t i = 0; i < sizeof r.m_Block / sizeof(int32_t); ++i)
        block[i] = static_cast<int32_t>(i * 7 + seed);
    for (int i = 0; i < FuzloInfo::c_NumBiorhythms; ++i)
        r.SetBiorhythmValue(i, 10 + i * 9);
    r.m_UniqueNumber = 0x12345678u + static_cast<uint32_t>(seed);
    const int32_t colours[] = {3, -1, 17, 200};
    r.m_SavedColors.ImportFuzloIColor(42, colours, 4);

    r.m_learnedWords.AddWord(BabyTalkWordToken(static_cast<BabyTalkWordIndex>(5),
        {static_cast<BabyTalkPhoneme>(1), static_cast<BabyTalkPhoneme>(7)}, 60));
    for (int i = 0; i < FuzloInfo::c_NumDevelopmentSkills; ++i)
        r.m_DevelopmentStages[i] = i + 1;
    r.m_DiaperTimer = 777;
    r.m_DiaperWet = true;
    r.m_DiaperTime = cSavedNow - 60;
    for (int i = 0; i < 17; ++i) {
        r.m_PoxSpotSizes.Append(i % 2 == 0 ? i : -i);
        r.m_PoxSpotBalls.Append(100 + i);
    }
    r.m_LoadCount = 9;
    r.m_FeverRising = true;
    r.m_BirthFatness = 55;
    r.m_favoriteToy = 11;
    r.m_favoriteToyTime = cSavedNow - 1;
    r.m_favoriteFood = 12;
    r.m_favoriteFoodTime = cSavedNow - 2;
    r.m_favoriteWord = 13;
    r.m_favoriteWordTime = cSavedNow - 3;
    r.m_favoriteToyList.Append(21);
    r.m_favoriteFoodList.Append(22);
    r.m_hatedToyList.Append(23);
    r.m_hatedFoodList.Append(24);
    XGUID other;
    other.MakeGUID();
    r.m_Relationships.push_back({other, static_cast<uint32_t>(cSavedNow), 33});
    r.m_thrownAtBabies.push_back({other, static_cast<uint32_t>(cSavedNow - 9), 1});
    // The bytes after a name's terminator are kept as they are.
    std::memset(r.m_DiaperWorn, 'z', sizeof r.m_DiaperWorn - 1);
    std::memcpy(r.m_DiaperWorn, "Dots\0", 5);
    std::memcpy(r.m_SocksWorn, "Stripes", 8);

    r.m_IsFemale = false;
    r.m_IsSpayed = true;
    r.m_VeterinaryHistory->Record(cSavedSampleCode, 40, 0);
    r.m_Genome = std::make_unique<Genome>();
    r.m_PendingGenome = std::make_unique<Genome>();
    r.m_PendingFigure = std::make_unique<LnzInfo>();
    r.m_PendingAncestry = std::make_unique<AncestryInfo>(true, false);
    r.m_ConceptionTime = cSavedNow - 86400;
    r.m_OffspringFemale = true;
    r.m_SpriteAttitudes.reset(r.m_Genome->CreateSpriteAttitudes());
    r.m_GoalAttitudes.reset(r.m_Genome->CreateBehaviorAttitudes());
    r.m_BirthDate = cSavedNow - 1000000;
    r.AdoptOwnerName("Pat");
    r.m_CommentInfo = std::make_unique<CommentInfo>("Main comment", -1);
    r.AppendComment(std::make_unique<CommentInfo>("First", -1));
    r.AppendComment(std::make_unique<CommentInfo>("Second", -1));
    r.m_IdNumber = 654321;
    r.m_SessionTimes[0] = cSavedNow - 10;
    r.m_SessionTimes[1] = cSavedNow - 20;
    r.m_ByteG = true;
    for (int i = 0; i < FuzloInfo::c_NumLinkLists; ++i)
        r.m_LinkLists[i].push_back({other, static_cast<uint32_t>(i), i});
    testsupport::GiveThumbnail(r);
}

std::string BodyBytes(const FuzloInfo& record)
{
    std::ostringstream out;
    record.StreamOut(out);
    return out.str();
}

std::string PictureBytes(const XDib* picture)
{
    std::ostringstream out;
    if (picture != nullptr)
        picture->Write(out);
    return out.str();
}

// A file of the given body and what follows it, with the header's
// checksums taken over those bytes as the writer takes them.
std::string Sealed(LoadInfo header, const std::string& body, const std::string& pictures)
{
    header.itsVersion = cLoadInfoVersion;
    chksum_ostream sum;
    sum << body;
    sum.flush();
    header.itsBodyChecksum = sum.GetChecksum();
    header.itsHeaderChecksum = 0;
    header.itsHeaderChecksum = OlderBabyFile::HeaderChecksum(header);
    std::ostringstream file;
    header.StreamOut(file);
    file << body << pictures;
    return file.str();
}

struct Loaded {
    bool ok = false;
    bool breedMissing = false;
    LoadInfo info;
    std::unique_ptr<FuzloInfo> record = std::make_unique<FuzloInfo>();
};

Loaded Load(const std::string& bytes)
{
    Loaded loaded;
    std::istringstream in(bytes);
    bool spare = false;
    loaded.ok = FuzloInfo::LoadAPet(in, loaded.info, *loaded.record, false, spare, loaded.breedMissing);
    return loaded;
}

class SavedBabyFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Headless = &plat::InstallHeadlessBackend();
        NewGlobals(plat::ProgramModule());
        plat::SetWallClockForTesting(cSavedNow);
        fs::create_directories(m_Sandbox.Program() / "Adopted Cubbit");
        SafeStringCopy(m_Header.itsName, "Rosie", sizeof m_Header.itsName);
        SafeStringCopy(m_Header.itsBreedName, "Baby", sizeof m_Header.itsBreedName);
        m_Header.itsClassID = 3007;
        m_Header.itsLoadType = eLoadType_Personality;
        m_Header.itsGUID.MakeGUID();
        SafeStringCopy(m_Header.itsText, "Adopter", sizeof m_Header.itsText);
        m_Header.itsByte = 1;
        m_Header.itsValue = 2;
        Populate(m_Record, 1);
        auto* second = new FuzloInfo;
        Populate(*second, 2);
        m_Record.SetDependentRecord(second);
    }
    void TearDown() override { plat::SetAtomicWriteFaultForTesting({}); }

    std::string Saved()
    {
        std::string bytes;
        EXPECT_TRUE(FuzloInfo::MakeSavedFile(m_Header, m_Record, bytes));
        return bytes;
    }
    // The bytes of the folder's file of the fixture's baby.
    std::string SavedFile() const
    {
        std::string bytes;
        EXPECT_TRUE(plat::ReadRegularFile(m_Sandbox.Full("\\Adopted Cubbit\\Rosie.baby"), 1 << 24, bytes));
        return bytes;
    }
    // Where the body ends and the picture marker begins.
    size_t BodyEnd() const { return cSavedBodyAt + BodyBytes(m_Record).size(); }

    TestSandbox m_Sandbox{"savedbaby"};
    plat::HeadlessBackend* m_Headless = nullptr;
    LoadInfo m_Header;
    FuzloInfo m_Record;
};

TEST_F(SavedBabyFileTest, AFullRecordComesBackWhole)
{
    const std::string bytes = Saved();
    const Loaded loaded = Load(bytes);
    ASSERT_TRUE(loaded.ok);
    // Every field the file holds streams back the same bytes, second record
    // and unused bytes of the worn names included.
    EXPECT_EQ(BodyBytes(*loaded.record), BodyBytes(m_Record));
    FuzloInfo* second = loaded.record->m_SecondRecord.Get();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(BodyBytes(*second), BodyBytes(*m_Record.m_SecondRecord.Get()));
    EXPECT_TRUE(loaded.record->HasPendingOffspring());
    EXPECT_EQ(loaded.record->m_Comments.GetSize(), 2);
    EXPECT_EQ(std::memcmp(loaded.record->m_DiaperWorn, m_Record.m_DiaperWorn, sizeof m_Record.m_DiaperWorn), 0);
    EXPECT_EQ(PictureBytes(loaded.record->m_Thumbnail.get()), PictureBytes(m_Record.m_Thumbnail.get()));
    EXPECT_EQ(PictureBytes(second->m_Thumbnail.get()), PictureBytes(m_Record.m_SecondRecord->m_Thumbnail.get()));

    EXPECT_STREQ(loaded.info.itsName, "Rosie");
    EXPECT_EQ(loaded.info.itsClassID, 3007);
    EXPECT_EQ(loaded.info.itsGUID, m_Header.itsGUID);
    EXPECT_STREQ(loaded.info.itsText, "Adopter");
    EXPECT_EQ(loaded.info.itsVersion, cLoadInfoVersion);
    EXPECT_EQ(loaded.info.itsHeaderChecksum, 0);
    // The stored body checksum is the one streaming the loaded record gives.
    std::string again;
    ASSERT_TRUE(FuzloInfo::MakeSavedFile(loaded.info, *loaded.record, again));
    EXPECT_EQ(again, bytes);
}

TEST_F(SavedBabyFileTest, OneChangedByte)
{
    const std::string bytes = Saved();
    const struct {
        const char* what;
        size_t at;
        bool loads;
    } cases[] = {
        {"a byte of the header's name", 10, false},
        {"the stored body checksum alone", 798, false},
        {"a value the reader keeps (the figure seed)", cSeedAt, false},
        {"a marker that must match", cComparedMarkerAt, false},
        {"the first marker, read without comparison", cSavedBodyAt + 2, true},
        {"the thumbnail placeholder", cPlaceholderAt, true},
        {"the picture marker", BodyEnd() + 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string damaged = bytes;
        damaged[c.at] = static_cast<char>(damaged[c.at] ^ 0x21);
        EXPECT_EQ(Load(damaged).ok, c.loads);
    }
}

TEST_F(SavedBabyFileTest, ACutOffFileFailsAtEveryBoundary)
{
    const std::string bytes = Saved();
    const size_t secondPicture = PictureBytes(m_Record.m_SecondRecord->m_Thumbnail.get()).size();
    const size_t cuts[] = {0, 2, 799, cSavedBodyAt - 1, cSavedBodyAt, cComparedMarkerAt + 4, BodyEnd() - 1, BodyEnd(),
        BodyEnd() + 9, BodyEnd() + 11, bytes.size() - secondPicture - 1,
        bytes.size() - secondPicture, // the second picture missing
        bytes.size() - 1};
    for (size_t cut : cuts) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(Load(bytes.substr(0, cut)).ok);
    }
    EXPECT_TRUE(Load(bytes).ok);
}

// The saved colours hold exactly 645 balls, 15 groups and 645 colours; the
// colour reader alone takes any smaller count, which would read the rest of
// the body from the wrong place.
TEST_F(SavedBabyFileTest, SavedColourCountsOtherThanTheFixedSizesFailTheRecord)
{
    const std::string body = BodyBytes(m_Record);
    const struct {
        const char* what;
        size_t at;
        int32_t count;
        bool reads;
    } cases[] = {
        {"as written", cColourBallsAt, 645, true},
        {"one ball fewer", cColourBallsAt, 644, false},
        {"one group fewer", cColourGroupsAt, 14, false},
        {"one colour fewer", cColourValuesAt, 644, false},
        {"more colours than fit", cColourValuesAt, 646, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string changed = body;
        plat::StoreLE<int32_t>(changed.data() + c.at, c.count);
        FuzloInfo read;
        std::istringstream in(changed);
        read.FuzloInfoPOD::StreamIn(in);
        EXPECT_EQ(!in.fail(), c.reads);
    }
}

// Counts in the body are read before the body check can be made: a count
// the bytes left cannot hold is refused before anything is made from it,
// in a file whose checksums match its bytes.
TEST_F(SavedBabyFileTest, ACountTheBodyCannotHoldFailsTheLoad)
{
    const std::string body = BodyBytes(m_Record);
    std::string spots(12, '\0');
    plat::StoreLE<int32_t>(spots.data(), 17); // the spot sizes: 17 of them, 0, -1, ...
    plat::StoreLE<int32_t>(spots.data() + 4, 0);
    plat::StoreLE<int32_t>(spots.data() + 8, -1);
    const size_t at = body.find(spots);
    ASSERT_NE(at, std::string::npos);
    const std::string pictures = Saved().substr(BodyEnd());
    EXPECT_TRUE(Load(Sealed(m_Header, body, pictures)).ok);
    for (int32_t count : {INT32_MAX, -1, 1 << 20}) {
        SCOPED_TRACE(count);
        std::string changed = body;
        plat::StoreLE<int32_t>(changed.data() + at, count);
        EXPECT_FALSE(Load(Sealed(m_Header, changed, pictures)).ok);
    }
}

// The thumbnails keep the picture reader's bound and check when read
// through a baby file: a length past the bytes left or past the bound, or a
// picture whose header is not a good 8-bit one, fails the load.
TEST_F(SavedBabyFileTest, APictureThatDoesNotFitItsBoundOrCheckFailsTheLoad)
{
    const std::string bytes = Saved();
    const size_t lengthAt = BodyEnd() + 9;
    const auto length = plat::LoadLE<uint32_t>(bytes.data() + lengthAt);
    const struct {
        const char* what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"a length one past the bytes left", lengthAt, static_cast<uint32_t>(bytes.size() - lengthAt - 4 + 1)},
        {"a length past the bound", lengthAt, XDib::cMaxStreamedSize + 1},
        {"the largest length", lengthAt, 0xFFFFFFFFu},
        {"a picture header of the wrong size", lengthAt + 4, 7},
        {"the second picture's length past its bytes", lengthAt + 4 + length, length + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string changed = bytes;
        plat::StoreLE<uint32_t>(changed.data() + c.at, c.value);
        const Loaded loaded = Load(changed);
        EXPECT_FALSE(loaded.ok);
    }
}

// A worn item's name that fills its 128 bytes without a terminator gets
// one in its last byte; read back, the record no longer streams as the file
// did, so a file with such a name fails its body check rather than loading
// with an unended name.
TEST_F(SavedBabyFileTest, AWornNameWithoutATerminatorIsEndedAndFailsTheBodyCheck)
{
    std::string body = BodyBytes(m_Record);
    for (const char* name : {"Dots", "Stripes"}) {
        const size_t at = body.find(name);
        ASSERT_NE(at, std::string::npos) << name;
        body.replace(at, FuzloInfo::c_WornNameSize, FuzloInfo::c_WornNameSize, 'x');
    }
    FuzloInfo read;
    std::istringstream in(body);
    read.StreamIn(in);
    ASSERT_TRUE(in.good());
    for (const char* worn : {read.m_DiaperWorn, read.m_SocksWorn}) {
        EXPECT_EQ(worn[FuzloInfo::c_WornNameSize - 1], '\0');
        EXPECT_EQ(std::string(worn, FuzloInfo::c_WornNameSize - 1), std::string(FuzloInfo::c_WornNameSize - 1, 'x'));
    }

    // The same body in a file whose checksums are those of its bytes, beside
    // the body as written, sealed the same way.
    const std::string pictures = Saved().substr(BodyEnd());
    EXPECT_FALSE(Load(Sealed(m_Header, body, pictures)).ok);
    EXPECT_TRUE(Load(Sealed(m_Header, BodyBytes(m_Record), pictures)).ok);
}

TEST_F(SavedBabyFileTest, ASecondRecordInsideASecondRecordFails)
{
    // The writer never nests further; the nested body is spliced in.
    FuzloInfo& second = *m_Record.m_SecondRecord.Get();
    const std::string flat = BodyBytes(m_Record);
    std::ostringstream nestedOut;
    second.StreamOut(nestedOut); // its own second-record flag 0
    auto* third = new FuzloInfo;
    Populate(*third, 3);
    second.SetDependentRecord(third);
    std::ostringstream carryingOut;
    second.StreamOut(carryingOut); // as a top-level body: carries the third
    const std::string nested = nestedOut.str();
    const size_t at = flat.find(nested);
    ASSERT_NE(at, std::string::npos);
    const std::string crafted = flat.substr(0, at) + carryingOut.str() + flat.substr(at + nested.size());

    FuzloInfo plain;
    std::istringstream plainIn(flat);
    plain.StreamIn(plainIn);
    EXPECT_TRUE(plainIn.good());
    FuzloInfo read;
    std::istringstream craftedIn(crafted);
    read.StreamIn(craftedIn);
    EXPECT_TRUE(craftedIn.fail());
}

TEST_F(SavedBabyFileTest, TheHealthLogMovesOnAfterTwoWholeDaysAway)
{
    const int32_t sampled = m_Record.m_VeterinaryHistory->GetSamples(cSavedSampleCode).at(0).time;
    const int32_t conceived = m_Record.m_ConceptionTime;
    const struct {
        int32_t awaySeconds;
        int32_t shift;
    } cases[] = {
        {36 * 3600, 0},
        {50 * 3600, 86400},
        {10 * 86400, 9 * 86400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.awaySeconds);
        plat::SetWallClockForTesting(cSavedNow);
        const std::string bytes = Saved();
        plat::SetWallClockForTesting(int64_t{cSavedNow} + c.awaySeconds);
        const Loaded loaded = Load(bytes);
        ASSERT_TRUE(loaded.ok);
        EXPECT_EQ(loaded.record->m_VeterinaryHistory->GetSamples(cSavedSampleCode).at(0).time, sampled + c.shift);
        EXPECT_EQ(loaded.record->m_ConceptionTime, conceived + c.shift);
    }
}

TEST_F(SavedBabyFileTest, AHeadersModulePathIsNeverTakenAsGiven)
{
    // A built-in breed names no module and keeps none.
    const Loaded builtIn = Load(Saved());
    ASSERT_TRUE(builtIn.ok);
    EXPECT_STREQ(builtIn.info.itsDLLName, "");

    // A module of a breed that is not installed: the missing-breed case,
    // and the path is not handed on.
    SafeStringCopy(m_Header.itsBreedName, "Nobody", sizeof m_Header.itsBreedName);
    SafeStringCopy(m_Header.itsDLLName, "\\Elsewhere\\evil.so", sizeof m_Header.itsDLLName);
    const std::string bytes = Saved();
    const Loaded foreign = Load(bytes);
    EXPECT_FALSE(foreign.ok);
    EXPECT_TRUE(foreign.breedMissing);
    EXPECT_STREQ(foreign.info.itsDLLName, "");

    // Through the folder's loader the file moves aside with the import
    // warning.
    m_Sandbox.Write("Adopted Cubbit/Foreign.baby", bytes);
    LoadInfo info;
    FuzloInfo record;
    EXPECT_FALSE(FuzloInfo::LoadAnAdoptedPet("\\Adopted Cubbit\\Foreign.baby", info, record, nullptr, false));
    EXPECT_FALSE(fs::exists(m_Sandbox.Program() / "Adopted Cubbit" / "Foreign.baby"));
    EXPECT_TRUE(fs::exists(m_Sandbox.Program() / "Fuzlo Missing Breedz" / "Foreign.baby"));
}

TEST_F(SavedBabyFileTest, AMissingPartIsWrittenEmptySoTheFileReadsBack)
{
    FuzloInfo bare;
    bare.m_VeterinaryHistory.reset();
    bare.m_AssociationMatrix.reset();
    bare.m_SpriteAttitudes.reset();
    bare.m_GoalAttitudes.reset();
    testsupport::GiveThumbnail(bare);
    std::string bytes;
    ASSERT_TRUE(FuzloInfo::MakeSavedFile(m_Header, bare, bytes));
    const Loaded loaded = Load(bytes);
    ASSERT_TRUE(loaded.ok);
    EXPECT_NE(loaded.record->m_Genome, nullptr);
    EXPECT_NE(loaded.record->m_VeterinaryHistory, nullptr);
    EXPECT_NE(loaded.record->GetSpriteAttitudes(), nullptr);
    EXPECT_NE(loaded.record->m_TextInfo, nullptr);
}

TEST_F(SavedBabyFileTest, AFailedSaveLeavesTheOldFileAndNothingBeside)
{
    const char* path = "\\Adopted Cubbit\\Rosie.baby";
    const fs::path folder = m_Sandbox.Program() / "Adopted Cubbit";
    ASSERT_TRUE(FuzloInfo::SaveAPet(path, m_Header, m_Record));
    std::string old;
    ASSERT_TRUE(plat::ReadRegularFile(m_Sandbox.Full(path), 1 << 24, old));
    m_Record.m_OutTodayCount = 99; // the next save would differ

    for (plat::AtomicWriteStep step : {plat::AtomicWriteStep::Open, plat::AtomicWriteStep::Write,
             plat::AtomicWriteStep::FileSync, plat::AtomicWriteStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        plat::SetAtomicWriteFaultForTesting({step, ENOSPC, 100});
        EXPECT_FALSE(FuzloInfo::SaveAPet(path, m_Header, m_Record));
        std::string now;
        ASSERT_TRUE(plat::ReadRegularFile(m_Sandbox.Full(path), 1 << 24, now));
        EXPECT_EQ(now, old);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    }
    plat::SetAtomicWriteFaultForTesting({});

}

// A record without its picture, or whose second record lacks one, is not
// saved: the save reports false, and the folder's save asks Retry/Cancel
// (each Retry fails again); the old file stays as it was, nothing beside it.
TEST_F(SavedBabyFileTest, ARecordWithoutAPictureIsNotSaved)
{
    const fs::path folder = m_Sandbox.Program() / "Adopted Cubbit";
    ASSERT_TRUE(FuzloInfo::SaveAnAdoptedPet(m_Header, m_Record, false));
    std::string old;
    ASSERT_TRUE(plat::ReadRegularFile(m_Sandbox.Full("\\Adopted Cubbit\\Rosie.baby"), 1 << 24, old));
    m_Record.m_OutTodayCount = 99; // the next save would differ

    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "own picture missing" : "second record's picture missing");
        ResetSaveFailures(); // each case as the first failure of a run
        testsupport::GiveThumbnail(m_Record);
        testsupport::GiveThumbnail(*m_Record.m_SecondRecord);
        (own ? m_Record : *m_Record.m_SecondRecord).m_Thumbnail.reset();
        std::string bytes;
        EXPECT_FALSE(FuzloInfo::MakeSavedFile(m_Header, m_Record, bytes));
        EXPECT_FALSE(FuzloInfo::SaveAPet("\\Adopted Cubbit\\Rosie.baby", m_Header, m_Record));

        m_Headless->ClearLogs();
        m_Headless->QueueMessageBoxAnswer(plat::kIdRetry);
        m_Headless->QueueMessageBoxAnswer(plat::kIdCancel);
        EXPECT_FALSE(FuzloInfo::SaveAnAdoptedPet(m_Header, m_Record, false));
        EXPECT_EQ(m_Headless->MessageBoxLog().size(), 2u);
        std::string now;
        ASSERT_TRUE(plat::ReadRegularFile(m_Sandbox.Full("\\Adopted Cubbit\\Rosie.baby"), 1 << 24, now));
        EXPECT_EQ(now, old);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    }
}

// A baby save that fails is told once in a run, naming the adopted-babies
// folder on disk and why, in a box and on the standard error; later
// failures ask nothing more. A name the save refuses is told the same way.
TEST_F(SavedBabyFileTest, AFailedSaveIsToldOnceWithTheFolder)
{
    const std::string folder = plat::NativePath(m_Sandbox.Full("\\Adopted Cubbit"));
    plat::SetAtomicWriteFaultForTesting({plat::AtomicWriteStep::Open, EACCES, 0});
    m_Headless->ClearLogs();
    m_Headless->QueueMessageBoxAnswer(plat::kIdCancel);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(FuzloInfo::SaveAnAdoptedPet(m_Header, m_Record, false));
    EXPECT_FALSE(FuzloInfo::SaveAnAdoptedPet(m_Header, m_Record, false));
    std::string err = ::testing::internal::GetCapturedStderr();
    plat::SetAtomicWriteFaultForTesting({});
    ASSERT_EQ(m_Headless->MessageBoxLog().size(), 1u);
    const std::string& text = m_Headless->MessageBoxLog()[0].text;
    EXPECT_NE(text.find("Cubbit could not save the baby Rosie"), std::string::npos) << text;
    EXPECT_NE(text.find(folder + ": " + std::strerror(EACCES)), std::string::npos) << text;
    EXPECT_EQ(err, "Cubbit: the baby Rosie could not be saved in " + folder + ": " + std::strerror(EACCES) + "\n");

    for (const char* name : {"..", "Tab\tName", "."}) {
        SCOPED_TRACE(name);
        ResetSaveFailures();
        LoadInfo header = m_Header;
        SafeStringCopy(header.itsName, name, sizeof header.itsName);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(FuzloInfo::SaveAnAdoptedPet(header, m_Record, false));
        err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("could not be saved in " + folder + ": the name cannot name a file"), std::string::npos)
            << err;
        EXPECT_TRUE(SaveFailureNoted(ESaveKind::Baby));
    }
}

// The clothes a baby wears are the record's own set: a save writes their
// references from it (a garment taken off is gone from the next file), and
// a record just read, not dressed yet, saves the references it read.
TEST_F(SavedBabyFileTest, TheClothesTheRecordHoldsAreSavedAndReadBack)
{
    FlatClothingInfo pants;
    pants.SetSlot(eClothType_Pants);
    pants.SetDLLFileName("\\Resource\\Clothes\\Overalls.clo");
    pants.SetLNZFileName("\\Art\\Sprites\\Voda\\Overalls\\Overalls.clz");
    AddClothingInfo hat;
    hat.SetSlot(eClothType_Hat);
    hat.SetDLLFileName("\\Resource\\Clothes\\Cap.clo");
    hat.SetLNZFileName("\\Art\\Sprites\\Voda\\Cap\\Cap.clz");
    m_Record.GetClothing().AddTo(pants, nullptr).AddTo(hat, nullptr);
    m_Record.m_WearsOwnClothing = true;

    const auto savedSpecs = [](const FuzloInfo& record, int32_t slot) {
        const ClothingSpec& spec = record.GetLnzInfo().GetExtra().m_ClothingSpecs[slot];
        return std::to_string(spec.GetSlot()) + " " + spec.GetDLLFileName() + " " + spec.GetLNZFileName();
    };
    const std::string bytes = Saved();
    const Loaded loaded = Load(bytes);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(savedSpecs(*loaded.record, eClothType_Pants),
        "5 \\Resource\\Clothes\\Overalls.clo \\Art\\Sprites\\Voda\\Overalls\\Overalls.clz");
    EXPECT_EQ(savedSpecs(*loaded.record, eClothType_Hat),
        "8 \\Resource\\Clothes\\Cap.clo \\Art\\Sprites\\Voda\\Cap\\Cap.clz");
    EXPECT_EQ(loaded.record->GetClothing().GetNumItems(), 0);
    std::string again;
    ASSERT_TRUE(FuzloInfo::MakeSavedFile(loaded.info, *loaded.record, again));
    EXPECT_EQ(again, bytes);

    m_Record.GetClothing().RemoveSlot(eClothType_Hat);
    const Loaded undressed = Load(Saved());
    ASSERT_TRUE(undressed.ok);
    EXPECT_EQ(savedSpecs(*undressed.record, eClothType_Hat), "0  ");
    EXPECT_EQ(savedSpecs(*undressed.record, eClothType_Pants), savedSpecs(*loaded.record, eClothType_Pants));
}

// A folder save that fails outside a frame asks Retry/Cancel: each Retry
// writes again and asks again, Cancel ends the save as failed; the old file
// stays as it was and nothing is left beside it. A write that fails once
// succeeds on Retry. Without the failure the save succeeds at once, without
// a box.
TEST_F(SavedBabyFileTest, AFailedFolderSaveAsksRetryUntilCancelAndKeepsTheOldFile)
{
    const fs::path folder = m_Sandbox.Program() / "Adopted Cubbit";
    ASSERT_TRUE(FuzloInfo::SaveAnAdoptedPet(m_Header, m_Record, false));
    std::string old;
    ASSERT_TRUE(plat::ReadRegularFile(m_Sandbox.Full("\\Adopted Cubbit\\Rosie.baby"), 1 << 24, old));
    m_Record.m_OutTodayCount = 99; // the next save would differ

    for (plat::AtomicWriteStep step : {plat::AtomicWriteStep::Open, plat::AtomicWriteStep::Write,
             plat::AtomicWriteStep::FileSync, plat::AtomicWriteStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        m_Headless->ClearLogs();
        ResetSaveFailures(); // each step as the first failure of a run
        plat::SetAtomicWriteFaultForTesting({step, ENOSPC, 100});
        m_Headless->QueueMessageBoxAnswer(plat::kIdRetry);
        m_Headless->QueueMessageBoxAnswer(plat::kIdRetry);
        m_Headless->QueueMessageBoxAnswer(plat::kIdCancel);
        EXPECT_FALSE(FuzloInfo::SaveAnAdoptedPet(m_Header, m_Record, false));
        ASSERT_EQ(m_Headless->MessageBoxLog().size(), 3u);
        for (const plat::MessageBoxRecord& box : m_Headless->MessageBoxLog())
            EXPECT_NE(box.text.find("Rosie"), std::string::npos) << box.text;
        std::string now;
        ASSERT_TRUE(plat::ReadRegularFile(m_Sandbox.Full("\\Adopted Cubbit\\Rosie.baby"), 1 << 24, now));
        EXPECT_EQ(now, old);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    }
    plat::SetAtomicWriteFaultForTesting({});

    // A write that fails once: Retry writes again, and the save succeeds.
    for (plat::AtomicWriteStep step : {plat::AtomicWriteStep::Open, plat::AtomicWriteStep::Write,
             plat::AtomicWriteStep::FileSync, plat::AtomicWriteStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        m_Headless->ClearLogs();
        ResetSaveFailures();
        m_Record.m_OutTodayCount = 100 + static_cast<int32_t>(step);
        plat::SetAtomicWriteFaultForTesting({step, ENOSPC, 100, 1});
        m_Headless->QueueMessageBoxAnswer(plat::kIdRetry);
        EXPECT_TRUE(FuzloInfo::SaveAnAdoptedPet(m_Header, m_Record, false));
        EXPECT_EQ(m_Headless->MessageBoxLog().size(), 1u);
        const Loaded saved = Load(SavedFile());
        ASSERT_TRUE(saved.ok);
        EXPECT_EQ(saved.record->m_OutTodayCount, m_Record.m_OutTodayCount);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    }

    m_Headless->ClearLogs();
    m_Record.m_OutTodayCount = 99;
    EXPECT_TRUE(FuzloInfo::SaveAnAdoptedPet(m_Header, m_Record, false));
    EXPECT_TRUE(m_Headless->MessageBoxLog().empty());
    std::string now;
    ASSERT_TRUE(plat::ReadRegularFile(m_Sandbox.Full("\\Adopted Cubbit\\Rosie.baby"), 1 << 24, now));
    EXPECT_NE(now, old);
}

} // namespace

