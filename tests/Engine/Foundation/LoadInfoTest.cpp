/*
 * Checks how LoadInfo picks its class number, streams itself in its current and older forms,
 * builds a personality module path and steps on to further items. Most stream tests turn a record
 * into bytes with Out, alter or cut them, and read them back with StreamIn. The static toy,
 * personality and adopted pet lists influence the class number and the displayed breed name, so
 * the fixture empties them before each test. Refused breed names surface as a thrown ErrorType,
 * with the name left in XApex.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "Foundation/DownloadInfo.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XApex.h"
#include "Records/FuzloInfo.h"

namespace {

class LoadInfoTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }

    // These lists outlive a single test. A record left behind could shift the class number that
    // the next constructor picks, or supply a display name where a test expects none.
    static void Clear()
    {
        DownloadInfo::GetToyInfo().RemoveAll();
        DownloadInfo::GetPersonalityInfo().RemoveAll();
        FuzloInfo::s_AdoptedPetLoadInfo.RemoveAll();
    }

    // A record with every streamed field set to something recognisable.
    static LoadInfo Filled()
    {
        // The constructor chooses a class number itself, so a fixed one is written over it. 0x1234
        // has two unlike bytes, which makes the byte order visible in the stream.
        LoadInfo info(-1, "Kitty");
        info.itsClassID = 0x1234;
        std::strcpy(info.itsBreedName, "KittyBreed");
        std::strcpy(info.itsDLLName, "\\Resource\\Voda\\Kitty.toy");
        info.itsItemIndex = 2;
        info.itsExtra = 77;
        info.itsLoadType = eLoadType_Voda;
        info.itsFlags = 0x80000008u;
        info.itsHeaderChecksum = 0xBEEF;
        info.itsBodyChecksum = 0x1357;
        info.itsGUID.MakeGUID();
        std::strcpy(info.itsText, "a text");
        info.itsByte = 0xA5;
        info.itsValue = -5;
        return info;
    }

    static std::string Out(const LoadInfo& info)
    {
        std::ostringstream os;
        info.StreamOut(os);
        return os.str();
    }

    // Reads four bytes, lowest first, by starting at the highest: 34 12 00 00 gives 0x1234.
    // Without the cast to unsigned char, a byte such as 0xEF could be sign-extended and set all
    // the upper bits.
    static uint32_t U32At(const std::string& bytes, size_t at)
    {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    }
};

TEST_F(LoadInfoTest, NewRecordsTakeTheFirstFreeSessionIdentifier)
{
    const LoadInfo unset;
    EXPECT_EQ(unset.itsClassID, -1);
    EXPECT_EQ(unset.itsItemIndex, -1);
    EXPECT_EQ(unset.itsExtra, -1);
    EXPECT_EQ(unset.itsLoadType, eLoadType_None);
    EXPECT_EQ(unset.itsVersion, cLoadInfoVersion);
    EXPECT_EQ(unset.itsGUID, XGUID::c_InvalidID);

    LoadInfo taken(-1, nullptr);
    taken.itsClassID = 3000;
    FuzloInfo::s_AdoptedPetLoadInfo.Append(taken);
    taken.itsClassID = 3001;
    FuzloInfo::s_AdoptedPetLoadInfo.Append(taken);

    // The adopted pets hold 3000 and 3001, so a request for 3000 ends at 3002. The request for
    // 2999 further down meets no holder and is kept as asked.
    const LoadInfo named(3000, "Rex");
    EXPECT_EQ(named.itsClassID, 3002);
    EXPECT_STREQ(named.itsName, "Rex");
    EXPECT_STREQ(named.itsBreedName, "Rex");
    EXPECT_STREQ(named.GetVisualBreedName(), "Rex");
    EXPECT_EQ(LoadInfo(2999, nullptr).itsClassID, 2999);
}

TEST_F(LoadInfoTest, CurrentRecordRoundTripsIn1077Bytes)
{
    // Shares breed name and load type with the record from Filled, but has a different display
    // name. That name reaches the record read back only through this catalogue entry, since Filled
    // never sets it.
    LoadInfo catalogued(-1, "Kitty");
    std::strcpy(catalogued.itsBreedName, "KittyBreed");
    std::strcpy(catalogued.itsVisualBreedName, "Kitty the Great");
    catalogued.itsLoadType = eLoadType_Voda;
    DownloadInfo::GetToyInfo().Append(catalogued);

    const LoadInfo info = Filled();
    const std::string bytes = Out(info);
    ASSERT_EQ(bytes.size(), size_t(cLoadInfoStreamSize));
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x34);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x12);
    EXPECT_EQ(bytes.substr(2, 6), std::string("Kitty\0", 6));
    EXPECT_EQ(bytes.substr(514, 9), "\\Resource");
    // The module path starts at 514 and ends by 773. Two zero bytes then bring the item index to
    // 776, a multiple of four.
    EXPECT_EQ(bytes.substr(774, 2), std::string("\0\0", 2));
    EXPECT_EQ(U32At(bytes, 776), 2u);
    EXPECT_EQ(U32At(bytes, 784), 2u);
    EXPECT_EQ(U32At(bytes, 788), 0x80000008u);
    EXPECT_EQ(U32At(bytes, 792), cLoadInfoVersion);
    EXPECT_EQ(std::memcmp(bytes.data() + 800, info.itsGUID.Bytes(), 16), 0);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1072]), 0xA5);
    // The value follows the single byte at 1072 without padding, so the record ends at 1073 + 4 =
    // 1077 bytes.
    EXPECT_EQ(static_cast<int32_t>(U32At(bytes, 1073)), -5);

    LoadInfo back;
    std::istringstream is(bytes);
    back.StreamIn(is);
    ASSERT_FALSE(is.fail());
    // Streaming the copy out again compares all the streamed fields at once, the identifier
    // included.
    EXPECT_EQ(Out(back), bytes);
    EXPECT_STREQ(back.GetVisualBreedName(), "Kitty the Great");
}

TEST_F(LoadInfoTest, OldRecordTakes800BytesAndGetsANewIdentifier)
{
    LoadInfo info = Filled();
    info.itsVersion = cLoadInfoOldVersion;
    // The identifier would start at offset 800, exactly where the old form ends, so the old form
    // carries none and StreamIn has to make one.
    info.itsGUID = XGUID();
    const std::string bytes = Out(info);
    ASSERT_EQ(bytes.size(), size_t(cLoadInfoV2StreamSize));

    LoadInfo back;
    // The extra text shows that reading stops at the record's end. If StreamIn took more than 800
    // bytes, whatever follows a record in the same stream would be misread.
    std::istringstream is(bytes + "trailing");
    back.StreamIn(is);
    ASSERT_FALSE(is.fail());
    EXPECT_EQ(is.tellg(), std::streampos(cLoadInfoV2StreamSize));
    EXPECT_NE(back.itsGUID, XGUID::c_InvalidID);
    EXPECT_EQ(back.itsVersion, cLoadInfoOldVersion);
    EXPECT_EQ(back.itsClassID, info.itsClassID);
    EXPECT_STREQ(back.itsDLLName, info.itsDLLName);
    // No catalogue knows the breed: its own name is shown.
    EXPECT_STREQ(back.GetVisualBreedName(), "KittyBreed");

    // The same bytes are read a second time: the identifier is made anew on each read and not
    // derived from the content, so the two differ.
    LoadInfo again;
    std::istringstream is2(bytes);
    again.StreamIn(is2);
    EXPECT_NE(again.itsGUID, back.itsGUID);
}

TEST_F(LoadInfoTest, OtherVersionsReadOnlyTheFirst800Bytes)
{
    LoadInfo info = Filled();
    info.itsVersion = 7;
    LoadInfo target;
    std::strcpy(target.itsText, "kept");
    target.itsValue = 99;
    std::istringstream is(Out(info));
    target.StreamIn(is);
    ASSERT_FALSE(is.fail());
    EXPECT_EQ(target.itsVersion, 7u);
    EXPECT_STREQ(target.itsText, "kept");
    EXPECT_EQ(target.itsValue, 99);
    // Unlike the old version, an unknown version gets no new identifier; the target keeps the
    // invalid one it had.
    EXPECT_EQ(target.itsGUID, XGUID::c_InvalidID);
}

TEST_F(LoadInfoTest, NamesReadFromAStreamAreAlwaysTerminated)
{
    // No field contains a zero byte, so each name can end only where StreamIn puts a terminator,
    // in the last byte of its field.
    std::string bytes(cLoadInfoStreamSize, 'A');
    // Version field: the current version, so the text field is read too.
    const uint32_t v = cLoadInfoVersion;
    for (int i = 0; i < 4; ++i)
        bytes[792 + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    LoadInfo info;
    std::istringstream is(bytes);
    info.StreamIn(is);
    ASSERT_FALSE(is.fail());
    EXPECT_EQ(std::strlen(info.itsName), size_t(cLoadInfoNameSize - 1));
    EXPECT_EQ(std::strlen(info.itsBreedName), size_t(cLoadInfoNameSize - 1));
    EXPECT_EQ(std::strlen(info.itsDLLName), size_t(cLoadInfoPathSize - 1));
    EXPECT_EQ(std::strlen(info.itsText), size_t(cLoadInfoNameSize - 1));
    // The catalogues are empty, so the display name falls back to the breed name and has the same
    // length.
    EXPECT_EQ(std::strlen(info.GetVisualBreedName()), size_t(cLoadInfoNameSize - 1));
}

TEST_F(LoadInfoTest, ShortStreamFailsAndLeavesTheRecord)
{
    const std::string current = Out(Filled());
    LoadInfo old = Filled();
    old.itsVersion = cLoadInfoOldVersion;
    const std::string older = Out(old);
    // The cuts fall in the first field, one byte before the 800-byte part ends, right after it,
    // and one byte before the full record ends. StreamIn therefore may not store the first part
    // until the tail has arrived as well.
    const std::string cases[] = {
        "",
        current.substr(0, 1),
        current.substr(0, cLoadInfoV2StreamSize - 1),
        current.substr(0, cLoadInfoV2StreamSize), // current version without its tail
        current.substr(0, cLoadInfoStreamSize - 1),
        older.substr(0, cLoadInfoV2StreamSize - 1),
    };
    for (const std::string& bytes : cases) {
        LoadInfo target(-1, "Untouched");
        const std::string before = Out(target);
        std::istringstream is(bytes);
        target.StreamIn(is);
        EXPECT_TRUE(is.fail()) << bytes.size();
        EXPECT_EQ(Out(target), before) << bytes.size();
        // The display name is not part of the stream, so comparing the Out results would miss a
        // change to it.
        EXPECT_STREQ(target.GetVisualBreedName(), "Untouched") << bytes.size();
    }
}

TEST_F(LoadInfoTest, PersonalityModulePathComesFromTheBreedName)
{
    LoadInfo info(-1, "Calm");
    info.itsLoadType = eLoadType_Personality;
    info.ConstructDNameFromBName();
    EXPECT_STREQ(info.itsDLLName, "\\Resource\\Personalities\\Calm.pers");

    // Only personalities have their path built from the breed name; a toy keeps the path it
    // already has.
    LoadInfo toy(-1, "Calm");
    toy.itsLoadType = eLoadType_Voda;
    std::strcpy(toy.itsDLLName, "\\Resource\\Voda\\x.toy");
    toy.ConstructDNameFromBName();
    EXPECT_STREQ(toy.itsDLLName, "\\Resource\\Voda\\x.toy");
}

TEST_F(LoadInfoTest, BreedNamesThatLeaveTheFolderAreRefused)
{
    // "x..y" is refused although it has no separator, because two dots in a row are enough. The
    // last name is refused for its length: 24 + 255 + 5 = 284 characters do not fit the path
    // field.
    const std::string longest(255, 'b');
    const std::string names[] = {"..\\..\\Evil", "..", "a/b", "a\\b", "C:evil", "x..y", longest};
    for (const std::string& name : names) {
        LoadInfo info(-1, name.c_str());
        info.itsLoadType = eLoadType_Personality;
        // An old path is put in first to show that a refusal empties the field, so that no caller
        // goes on with a stale module.
        std::strcpy(info.itsDLLName, "\\Resource\\Personalities\\Old.pers");
        try {
            info.ConstructDNameFromBName();
            ADD_FAILURE() << name;
        } catch (ErrorType code) {
            EXPECT_EQ(code, eErrDataCorruption) << name;
            EXPECT_STREQ(XApex::theirErrorParamString1, name.c_str());
        }
        EXPECT_STREQ(info.itsDLLName, "") << name;
    }
    XApex::ClearError();

    // The longest breed name that still fits the path.
    const std::string fits(cLoadInfoPathSize - 1 - 24 - 5, 'c');
    // In the sum above, 24 is the length of "\Resource\Personalities\", 5 that of ".pers", and 1
    // is the closing zero.
    LoadInfo info(-1, fits.c_str());
    info.itsLoadType = eLoadType_Personality;
    info.ConstructDNameFromBName();
    EXPECT_EQ(std::strlen(info.itsDLLName), size_t(cLoadInfoPathSize - 1));
}

TEST_F(LoadInfoTest, ExtraToyDllItemStepsToTheNextItem)
{
    LoadInfo info(-1, "First");
    info.itsItemIndex = 0;
    // Each call changes this same record and returns it, so three calls take the index from 0 to
    // 3. The flags are replaced, not combined: 1, then 2, then 8 leaves 8. The number 70000 does
    // not fit 16 bits and is held as 70000 - 65536 = 4464.
    info.ExtraToyDllItem("Second", 10001, 1).ExtraToyDllItem("Third", 10002, 2);
    info.ExtraToyDllItem("Fourth", 70000, 8);
    EXPECT_EQ(info.itsItemIndex, 3);
    EXPECT_EQ(info.itsClassID, static_cast<int16_t>(70000));
    EXPECT_EQ(info.itsFlags, 8u);
    EXPECT_TRUE(info.IsOtherBreed());
    EXPECT_STREQ(info.itsName, "Fourth");
    EXPECT_STREQ(info.itsBreedName, "Fourth");
    EXPECT_STREQ(info.GetVisualBreedName(), "Fourth");
}

} // namespace
