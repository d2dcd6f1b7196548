// The new-baby generator profile: a small valid profile, the values read
// from it, the starter profile, and a table of damaged copies that must all
// fail to load.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Records/PhotoGeneratorData.h"
#include "Sound/CDxSound.h"
#include "support/TestSandbox.h"

namespace {

const char* const c_BodyKeys[16] = {"ab.lnz",  "abx.lnz",  "ag.lnz",  "agx.lnz", "bb.lnz",  "bbx.lnz",
                                    "bg.lnz",  "bgx.lnz",  "brb.lnz", "brbx.lnz", "brg.lnz", "brgx.lnz",
                                    "wb.lnz",  "wbx.lnz",  "wg.lnz",  "wgx.lnz"};

std::string ClothingSection(const char* name, const char* outfits)
{
    return std::string("[") + name + "]\nNoOutfit=1\nFullOutfit=2\nMixAndMatchOutfit=3\nFullOutfits=" + outfits +
           "\nMixAndMatchSocks=4 (Sock)\nMixAndMatchHats=5 (Cap Hat)\nMixAndMatchOveralls=0 ()\n"
           "MixAndMatchSweaters=0 ()\nMixAndMatchPants=0 ()\n";
}

// A valid profile; `replace` swaps one whole line ("key=..." matched on its
// start) for another, an empty replacement dropping the line.
std::string Profile(const std::string& key = "", const std::string& replacement = "")
{
    std::string text = "[Linez Files]\n";
    for (int i = 0; i < 16; ++i)
        text += std::string(c_BodyKeys[i]) + "=" + std::to_string(i + 1) + "\n";
    text += "[Miscellaneous]\nFatness0=7\nFatness50=8\nFatness100=9\nTwinsFrequency=7\n";
    text += ClothingSection("BoyClothing", "{ (Shirt Sock) (Shirt Cap) }");
    text += ClothingSection("GirlClothing", "{ (Dress) }");
    text += "[Clothing]\nShirt=\\Resource\\Clothes\\Shirt.clo\nSock=\\Resource\\Clothes\\Sock.clo\n"
            "Cap=\\Resource\\Clothes\\Cap.clo\nHat=\\Resource\\Clothes\\Big Hat.clo\n"
            "Dress=\\Resource\\Clothes\\Dress.clo\n";
    text += "[Poses]\nnumPoses=1\nPose0000=Sit 1 2 3 4 5 6 7 8\n";
    text += "[Backgrounds]\nnumBackgrounds=3\nBackground0000=Park extra tokens\nBackground0002=Beach\n";
    text += "[FacialExpressions]\nnumFacialExpressions=1\nFacialExpression0000=a b c d\n";
    if (key.empty())
        return text;
    // The first line that starts with the key (sections repeat keys: the
    // first occurrence is the boy's).
    const size_t at = text.find("\n" + key) + 1;
    const size_t end = text.find('\n', at);
    return text.substr(0, at) + (replacement.empty() ? "" : replacement + "\n") + text.substr(end + 1);
}

class PhotoGeneratorDataTest : public ::testing::Test {
protected:
    bool Load(const std::string& text)
    {
        m_Sandbox.Write("baby.dat", text);
        return m_Data.LoadProfile((m_Sandbox.Program() / "baby.dat").string().c_str());
    }

    TestSandbox m_Sandbox{"photogen"};
    CPhotoGeneratorData m_Data;
};

TEST_F(PhotoGeneratorDataTest, ReadsEveryPartOfAValidProfile)
{
    ASSERT_TRUE(Load(Profile()));
    EXPECT_EQ(m_Data.m_BodyWeights[0], 1);
    EXPECT_EQ(m_Data.m_BodyWeights[15], 16);
    EXPECT_EQ(m_Data.m_FatnessWeights[2], 9);
    EXPECT_EQ(m_Data.m_TwinsFrequency, 7);

    const CPhotoClothingSet* boy = m_Data.GetClothingSet(5);
    const CPhotoClothingSet* girl = m_Data.GetClothingSet(6);
    ASSERT_NE(boy, nullptr);
    ASSERT_NE(girl, nullptr);
    EXPECT_EQ(boy, m_Data.m_BoyClothing);
    EXPECT_EQ(girl, m_Data.m_GirlClothing);
    EXPECT_EQ(boy->m_MixAndMatchOutfit, 3);
    ASSERT_EQ(boy->m_FullOutfits.size(), 2u);
    EXPECT_EQ(boy->m_FullOutfits[1], (std::vector<std::string>{"Shirt", "Cap"}));
    EXPECT_EQ(boy->m_Groups[CPhotoClothingSet::eHats].m_Number, 5);
    EXPECT_EQ(boy->m_Groups[CPhotoClothingSet::eHats].m_Names, (std::vector<std::string>{"Cap", "Hat"}));
    EXPECT_TRUE(boy->m_Groups[CPhotoClothingSet::ePants].m_Names.empty());

    // Shirt, Sock and Cap appear in several lists: one table entry each,
    // sorted by name; an item file keeps its spaces.
    std::vector<std::string> names;
    for (const auto& entry : m_Data.m_ClothingFiles)
        names.push_back(entry.first);
    EXPECT_EQ(names, (std::vector<std::string>{"Cap", "Dress", "Hat", "Shirt", "Sock"}));
    ASSERT_NE(m_Data.FindClothingFile("Hat"), nullptr);
    EXPECT_EQ(*m_Data.FindClothingFile("Hat"), "\\Resource\\Clothes\\Big Hat.clo");
    EXPECT_EQ(m_Data.FindClothingFile("hat"), nullptr);
    EXPECT_EQ(m_Data.FindClothingFile(""), nullptr);

    ASSERT_EQ(m_Data.m_Poses.size(), 1u);
    EXPECT_EQ(m_Data.m_Poses[0]->m_Name, "Sit");
    EXPECT_EQ(m_Data.m_Poses[0]->m_Values[7], 8);
    ASSERT_EQ(m_Data.m_Backgrounds.size(), 3u);
    EXPECT_EQ(m_Data.m_Backgrounds[0]->m_Name, "Park");
    EXPECT_EQ(m_Data.m_Backgrounds[1], nullptr);
    EXPECT_EQ(m_Data.m_Backgrounds[2]->m_Name, "Beach");
    EXPECT_EQ(m_Data.m_FacialExpressions[0]->m_Texts[3], "d");
}

TEST_F(PhotoGeneratorDataTest, AcceptedVariations)
{
    struct Case {
        const char* key;
        const char* line;
        int32_t twins;
        size_t boyOutfits;
        size_t firstOutfitNames;
    };
    const Case cases[] = {
        {"TwinsFrequency", "TwinsFrequency=0", 500, 2, 2},
        {"TwinsFrequency", "TwinsFrequency=-3", 500, 2, 2},
        // Two groups side by side without the enclosing group: the first
        // group's names become outfits without names.
        {"FullOutfits", "FullOutfits=(Shirt Sock) (Cap)", 7, 2, 0},
        {"numPoses", "numPoses=0", 7, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CPhotoGeneratorData data;
        m_Sandbox.Write("baby.dat", Profile(c.key, c.line));
        ASSERT_TRUE(data.LoadProfile((m_Sandbox.Program() / "baby.dat").string().c_str()));
        EXPECT_EQ(data.m_TwinsFrequency, c.twins);
        ASSERT_EQ(data.m_BoyClothing->m_FullOutfits.size(), c.boyOutfits);
        EXPECT_EQ(data.m_BoyClothing->m_FullOutfits[0].size(), c.firstOutfitNames);
    }
}

TEST_F(PhotoGeneratorDataTest, DamagedProfilesFail)
{
    struct Case {
        const char* key;
        const char* line; // "" drops the line
    };
    const Case cases[] = {
        {"wgx.lnz", ""},                                        // a body weight missing
        {"ab.lnz", "ab.lnz=(1"},                                // unclosed bracket: no tokens
        {"TwinsFrequency", ""},
        {"FullOutfits", "FullOutfits={ (Shirt Sock] }"},         // round closed by square
        {"FullOutfits", "FullOutfits=)"},                       // closer without opener
        {"MixAndMatchHats", "MixAndMatchHats=5"},               // group without its names
        {"MixAndMatchPants", ""},
        {"numPoses", "numPoses=-1"},                            // negative count
        {"numPoses", ""},
        {"numPoses", "numPoses=2000000000"},                    // absurd count
        {"Pose0000", "Pose0000=Sit 1 2 3 4 5 6 7"},             // too few tokens
        {"FacialExpression0000", "FacialExpression0000=a b c"},
        {"Sock=", ""},                                          // clothing name without its file
        {"NoOutfit", "NoOutfit="},                              // value without tokens
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " -> " + c.line);
        CPhotoGeneratorData data;
        m_Sandbox.Write("baby.dat", Profile(c.key, c.line));
        EXPECT_FALSE(data.LoadProfile((m_Sandbox.Program() / "baby.dat").string().c_str()));
    }
    // Truncated in the middle of the clothing sets, and no file at all.
    CPhotoGeneratorData truncated;
    const std::string whole = Profile();
    m_Sandbox.Write("cut.dat", whole.substr(0, whole.find("[GirlClothing]")));
    EXPECT_FALSE(truncated.LoadProfile((m_Sandbox.Program() / "cut.dat").string().c_str()));
    CPhotoGeneratorData missing;
    EXPECT_FALSE(missing.LoadProfile((m_Sandbox.Program() / "none.dat").string().c_str()));
}

// The value grammar, sparse lists and the clothing table, one small change
// of the valid profile per case; `check` looks at what a load that succeeds
// holds.
TEST_F(PhotoGeneratorDataTest, ValueGrammarSparseListsAndTheClothingTable)
{
    using Check = void (*)(const CPhotoGeneratorData&);
    struct Case {
        const char* key;
        const char* lines;
        bool loads;
        Check check;
    };
    const Case cases[] = {
        // Runs of separators split like one; a number is the first token's.
        {"Pose0000", "Pose0000=Sit,, 1 ,2\t3 4 5 6 7 8 extra", true,
            [](const CPhotoGeneratorData& d) {
                EXPECT_EQ(d.m_Poses[0]->m_Name, "Sit");
                EXPECT_EQ(d.m_Poses[0]->m_Values[0], 1);
                EXPECT_EQ(d.m_Poses[0]->m_Values[7], 8);
            }},
        {"Fatness0", "Fatness0=12 34", true, [](const CPhotoGeneratorData& d) { EXPECT_EQ(d.m_FatnessWeights[0], 12); }},
        // A token that is no number still counts as read.
        {"Fatness0", "Fatness0=many", true, [](const CPhotoGeneratorData& d) { EXPECT_EQ(d.m_FatnessWeights[0], 0); }},
        // Groups of any bracket kind, nested; an outfit that is no group has
        // no names; tokens after the first group are ignored.
        {"FullOutfits", "FullOutfits={ [Shirt] (Sock Cap) Dress } (Hat)", true,
            [](const CPhotoGeneratorData& d) {
                const auto& outfits = d.m_BoyClothing->m_FullOutfits;
                ASSERT_EQ(outfits.size(), 3u);
                EXPECT_EQ(outfits[0], std::vector<std::string>{"Shirt"});
                EXPECT_EQ(outfits[1], (std::vector<std::string>{"Sock", "Cap"}));
                EXPECT_TRUE(outfits[2].empty());
            }},
        // A first token that is no group gives no outfits.
        {"FullOutfits", "FullOutfits=Shirt", true,
            [](const CPhotoGeneratorData& d) { EXPECT_TRUE(d.m_BoyClothing->m_FullOutfits.empty()); }},
        // A group number without a group of names: a group without names.
        {"MixAndMatchHats", "MixAndMatchHats=5 Cap", true,
            [](const CPhotoGeneratorData& d) {
                EXPECT_EQ(d.m_BoyClothing->m_Groups[CPhotoClothingSet::eHats].m_Number, 5);
                EXPECT_TRUE(d.m_BoyClothing->m_Groups[CPhotoClothingSet::eHats].m_Names.empty());
            }},
        // Shirt in three outfits and a group: one table entry; an item file
        // keeps its commas.
        {"FullOutfits", "FullOutfits={ (Shirt) (Shirt Cap) (Shirt) }\nMixAndMatchSocks=4 (Shirt)", true,
            [](const CPhotoGeneratorData& d) {
                EXPECT_EQ(std::count_if(d.m_ClothingFiles.begin(), d.m_ClothingFiles.end(),
                              [](const auto& e) { return e.first == "Shirt"; }),
                    1);
            }},
        {"Hat=", "Hat=\\Resource\\Clothes\\Big, Hat.clo", true,
            [](const CPhotoGeneratorData& d) {
                ASSERT_NE(d.FindClothingFile("Hat"), nullptr);
                EXPECT_EQ(*d.FindClothingFile("Hat"), "\\Resource\\Clothes\\Big, Hat.clo");
            }},
        // A name with a space is two names; "Big" has no file.
        {"MixAndMatchHats", "MixAndMatchHats=5 (Big Hat)", false, nullptr},
        // Sparse lists: a slot past index 9 is named with four digits.
        {"numPoses", "numPoses=11\nPose0010=Lie 1 2 3 4 5 6 7 8", true,
            [](const CPhotoGeneratorData& d) {
                ASSERT_EQ(d.m_Poses.size(), 11u);
                EXPECT_NE(d.m_Poses[0], nullptr);
                for (int i = 1; i < 10; ++i)
                    EXPECT_EQ(d.m_Poses[static_cast<size_t>(i)], nullptr);
                ASSERT_NE(d.m_Poses[10], nullptr);
                EXPECT_EQ(d.m_Poses[10]->m_Name, "Lie");
            }},
        {"numFacialExpressions", "numFacialExpressions=2", true,
            [](const CPhotoGeneratorData& d) {
                ASSERT_EQ(d.m_FacialExpressions.size(), 2u);
                EXPECT_EQ(d.m_FacialExpressions[1], nullptr);
            }},
        {"numBackgrounds", "numBackgrounds=-1", false, nullptr},
        {"numFacialExpressions", "", false, nullptr},
        {"Background0000", "Background0000=", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " -> " + c.lines);
        CPhotoGeneratorData data;
        m_Sandbox.Write("baby.dat", Profile(c.key, c.lines));
        ASSERT_EQ(data.LoadProfile((m_Sandbox.Program() / "baby.dat").string().c_str()), c.loads);
        if (c.check != nullptr)
            c.check(data);
    }
}

TEST_F(PhotoGeneratorDataTest, AClothingNameWithoutItsFileGoesToTheDebugPrintNotTheTerminal)
{
    static std::vector<std::string> s_Notes;
    s_Notes.clear();
    SetDsPrintHookForTesting([](const char* text) { s_Notes.emplace_back(text); });
    testing::internal::CaptureStderr();
    const bool loaded = Load(Profile("Sock=", ""));
    const std::string terminal = testing::internal::GetCapturedStderr();
    SetDsPrintHookForTesting(nullptr);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(terminal, "");
    EXPECT_NE(std::find(s_Notes.begin(), s_Notes.end(), "Error matching Sock to "), s_Notes.end());
}

TEST(StarterProfileTest, LoadsAndNamesOnlyStarterClothes)
{
    CPhotoGeneratorData data;
    ASSERT_TRUE(data.LoadProfile((std::string(CUBBIT_STARTER_CONTENT_DIR) + "/baby.dat").c_str()));
    ASSERT_FALSE(data.m_ClothingFiles.empty());
    for (const auto& entry : data.m_ClothingFiles)
        EXPECT_EQ(entry.second, "\\Resource\\Clothes\\" + entry.first + ".clo");
    for (int body : {0, 2}) {
        ASSERT_NE(data.GetClothingSet(body), nullptr);
        EXPECT_FALSE(data.GetClothingSet(body)->m_FullOutfits.empty());
    }
}

} // namespace
