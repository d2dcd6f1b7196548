/*
 * Exercises the shared catalogues of load records through the static lookups, the sort and the
 * storage trim. Records are built by a helper, appended to a catalogue obtained from DownloadInfo,
 * and then searched by load type plus class ID, name, module path or a query record. The
 * catalogues outlive a single test, so the fixture empties them before each one. Lookup results
 * are compared by address, which proves that a search hands back the stored record and not a copy.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Foundation/DownloadInfo.h"
#include "Foundation/XApex.h"

namespace {

class DownloadInfoTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }

    // Runs only before a test, so the records of the last test stay in the catalogues after it
    // ends. A new catalogue used by these tests has to be emptied here too, or its records leak
    // from one test into the next.
    static void Clear()
    {
        DownloadInfo::GetToyInfo().RemoveAll();
        DownloadInfo::GetPersonalityInfo().RemoveAll();
        DownloadInfo::GetZedUzozadInfo().RemoveAll();
        DownloadInfo::GetAreaInfo().RemoveAll();
    }

    // The strings are copied without a length check, so the module path and visual name must fit
    // the record's fixed arrays. A null visual name leaves that field as the LoadInfo constructor
    // set it.
    static LoadInfo Record(ELoadType type, int16_t classID, const char* name, const char* visual = nullptr,
        uint32_t flags = 0, const char* dll = "\\Resource\\Voda\\Toy.toy", int32_t item = 0)
    {
        LoadInfo info(-1, name);
        info.itsClassID = classID;
        info.itsLoadType = type;
        info.itsFlags = flags;
        info.itsItemIndex = item;
        std::strcpy(info.itsDLLName, dll);
        if (visual != nullptr)
            std::strcpy(info.itsVisualBreedName, visual);
        return info;
    }

    static std::vector<std::string> Names(const DownloadInfo& catalogue)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < catalogue.GetSize(); ++i)
            names.push_back(catalogue[i].itsName);
        return names;
    }
};

TEST_F(DownloadInfoTest, LookupsSearchTheCatalogueOfTheLoadType)
{
    DownloadInfo::GetToyInfo().Append(Record(eLoadType_Voda, 10010, "Ball"));
    DownloadInfo::GetAreaInfo().Append(Record(eLoadType_Area, 5000, "Kitchen"));

    EXPECT_NE(DownloadInfo::FindClassLoadInfo(eLoadType_Voda, 10010), nullptr);
    // The record was stored as eLoadType_Voda, yet it is found through eLoadType_Filmstrip: both
    // types lead to the toy catalogue, and the stored type is not compared.
    EXPECT_NE(DownloadInfo::FindClassLoadInfo(eLoadType_Filmstrip, 10010), nullptr);
    EXPECT_EQ(DownloadInfo::FindClassLoadInfo(eLoadType_Area, 10010), nullptr);
    EXPECT_NE(DownloadInfo::FindClassLoadInfo(eLoadType_Area, 5000), nullptr);
    for (ELoadType type : {eLoadType_Pet, eLoadType_PetForced, eLoadType_None, static_cast<ELoadType>(7)})
        EXPECT_EQ(DownloadInfo::FindLoadInfo(type, DownloadInfo::_MatchByName("Ball")), nullptr) << type;
    // A breed lookup takes no load type, and a toy's class ID must not satisfy it.
    EXPECT_EQ(DownloadInfo::FindBreedClassLoadInfo(10010), nullptr);
}

TEST_F(DownloadInfoTest, NamesMatchCaseCountingAndModulesIgnoringCase)
{
    DownloadInfo& toys = DownloadInfo::GetToyInfo();
    toys.Append(Record(eLoadType_Voda, 10010, "Ball", nullptr, 0, "\\Resource\\Voda\\Balls.toy", 0));
    toys.Append(Record(eLoadType_Voda, 10011, "Cube", nullptr, 0, "\\Resource\\Voda\\Balls.toy", 1));

    EXPECT_EQ(DownloadInfo::FindLoadInfo(eLoadType_Voda, DownloadInfo::_MatchByName("ball")), nullptr);
    EXPECT_EQ(DownloadInfo::FindLoadInfo(eLoadType_Voda, DownloadInfo::_MatchByName("Ball")), &toys[0]);

    // Both records name the same module, so only the item index tells them apart: 1 selects the
    // Cube, and 2 finds nothing although the module matches.
    EXPECT_EQ(DownloadInfo::FindLoadInfo(eLoadType_Voda, "\\RESOURCE\\voda\\balls.TOY", 1), &toys[1]);
    EXPECT_EQ(DownloadInfo::FindLoadInfo(eLoadType_Voda, "\\Resource\\Voda\\Balls.toy", 2), nullptr);

    // The query is filled in with just a name and a load type, and that is enough to find the
    // Cube. The reference form must give the same stored record as the pointer form.
    LoadInfo query(-1, "Cube");
    query.itsLoadType = eLoadType_Voda;
    EXPECT_EQ(DownloadInfo::FindClassLoadInfo(query), &toys[1]);
    EXPECT_EQ(&DownloadInfo::GetClassLoadInfo(query), &toys[1]);
}

TEST_F(DownloadInfoTest, MissesOfTheGetLookupsRaiseTheirErrors)
{
    try {
        DownloadInfo::GetClassLoadInfo(eLoadType_Voda, "Nowhere");
        // Reached only when the call returns instead of throwing, so a missing error cannot pass
        // unnoticed.
        ADD_FAILURE();
    } catch (ErrorType code) {
        EXPECT_EQ(code, eErrFileNotFound);
        EXPECT_STREQ(XApex::theirErrorParamString1, "Nowhere");
    }
    try {
        DownloadInfo::GetBreedClassLoadInfo(-12);
        ADD_FAILURE();
    } catch (ErrorType code) {
        EXPECT_EQ(code, eErrResourceNotFound);
        // The numeric ID that was not found is stored as text, in the same shared parameter string
        // that held the name above.
        EXPECT_STREQ(XApex::theirErrorParamString1, "-12");
    }
    // The error state is static and would otherwise still hold this test's values when later tests
    // run.
    XApex::ClearError();
}

TEST_F(DownloadInfoTest, VisualBreedNameFallsBackToTheBreedName)
{
    DownloadInfo::GetPersonalityInfo().Append(Record(eLoadType_Personality, 1, "Calm", "Calm One"));
    EXPECT_STREQ(DownloadInfo::GetVisualBreedFromBreedName("Calm", eLoadType_Personality), "Calm One");
    // The toy catalogue is empty here, so the breed name itself comes back, as it does for a type
    // or a name that has no match.
    EXPECT_STREQ(DownloadInfo::GetVisualBreedFromBreedName("Calm", eLoadType_Voda), "Calm");
    EXPECT_STREQ(DownloadInfo::GetVisualBreedFromBreedName("Calm", eLoadType_None), "Calm");
    EXPECT_STREQ(DownloadInfo::GetVisualBreedFromBreedName("Wild", eLoadType_Personality), "Wild");
}

TEST_F(DownloadInfoTest, SortOrdersEachCatalogueByItsRule)
{
    DownloadInfo& toys = DownloadInfo::GetToyInfo();
    for (int16_t id : {10010, 15001, 10020, 15000, 10011})
        toys.Append(Record(eLoadType_Voda, id, "Toy"));
    DownloadInfo& chests = DownloadInfo::GetZedUzozadInfo();
    chests.Append(Record(eLoadType_ZedUzozad, 20000, "Wood"));
    chests.Append(Record(eLoadType_ZedUzozad, 20005, "Iron"));
    DownloadInfo& areas = DownloadInfo::GetAreaInfo();
    // All the areas share one class ID, so the name alone decides. Case is ignored: by character
    // code "Yard" would come before "bath".
    for (const char* name : {"kitchen", "Attic", "bath", "Yard"})
        areas.Append(Record(eLoadType_Area, 5000, name));
    DownloadInfo& people = DownloadInfo::GetPersonalityInfo();
    // The flag outranks the visual name: "aardvark" would lead the whole list without it. Between
    // the two flagged records, "aardvark" precedes "Bee" only because case is ignored.
    people.Append(Record(eLoadType_Personality, 1, "OtherB", "Bee", cLoadInfoFlag_OtherBreed));
    people.Append(Record(eLoadType_Personality, 2, "Calm", "calm"));
    people.Append(Record(eLoadType_Personality, 3, "OtherA", "aardvark", cLoadInfoFlag_OtherBreed));
    people.Append(Record(eLoadType_Personality, 4, "Pet", "zebra"));
    people[3].itsLoadType = eLoadType_PetForced;
    people.Append(Record(eLoadType_Personality, 5, "Brisk", "Brisk"));

    DownloadInfo::SortAndCheckLists();

    std::vector<int16_t> ids;
    for (int32_t i = 0; i < toys.GetSize(); ++i)
        ids.push_back(toys[i].itsClassID);
    EXPECT_EQ(ids, (std::vector<int16_t>{15001, 15000, 10020, 10011, 10010}));
    EXPECT_EQ(Names(chests), (std::vector<std::string>{"Iron", "Wood"}));
    EXPECT_EQ(Names(areas), (std::vector<std::string>{"Attic", "bath", "kitchen", "Yard"}));
    // Own breeds first (higher load type first, then by visual name), then
    // the other breeds by visual name.
    EXPECT_EQ(Names(people), (std::vector<std::string>{"Brisk", "Calm", "Pet", "OtherA", "OtherB"}));
}

TEST_F(DownloadInfoTest, RelockListFitsTheStorageToTheCount)
{
    DownloadInfo& toys = DownloadInfo::GetToyInfo();
    toys.Reserve(8);
    toys.Append(Record(eLoadType_Voda, 1, "A"));
    toys.Append(Record(eLoadType_Voda, 2, "B"));
    toys.RelockList();
    EXPECT_EQ(toys.GetCapacity(), 2);
    // Class ID 2 was appended second but is now first, so relocking also puts the toys in order,
    // higher class ID first.
    EXPECT_EQ(toys[0].itsClassID, 2);
}

} // namespace
