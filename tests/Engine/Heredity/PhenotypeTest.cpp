// Phenotypes: the trait table and its clamping, shared ancestor lists,
// shuffling and defaults, the primary figure, ancestors loaded from files
// and their young figures, the mixing of numeric traits, and traits read
// out of figure descriptions.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Engine/Figure/LinezTestSupport.h"
#include "Foundation/XApex.h"
#include "Graphics/XAbstractDraw.h"
#include "Heredity/Traits.h"
#include "Heredity/XFurInfo.h"
#include "Heredity/XPhenotype.h"
#include "Platform/System/Random.h"
#include "support/TestSandbox.h"

namespace {

ETrait T(int t)
{
    return static_cast<ETrait>(t);
}

// A phenotype whose list holds n empty descriptions with the given first
// "[Default Scales]" values.
void AddAncestors(XPhenotype& p, std::initializer_list<int> scales)
{
    // Ancestors are appended in the order given, so a scale's place in the list is the index that
    // the ancestor traits use.
    for (int scale : scales)
        p.GetAncestorList().AppendEmpty().m_DefaultScales[0] = scale;
}

// A game palette where colour k is (k, 0, 0): distances are squared index
// differences. Put back afterwards.
class GreyPalette {
public:
    GreyPalette()
    {
        std::copy(std::begin(XAbstractDraw::theirIdealBitmap.bmiColors),
                  std::end(XAbstractDraw::theirIdealBitmap.bmiColors), m_Saved);
        // Red is the third member of the quad, so k goes there and the other colours stay 0.
        for (int k = 0; k < 256; ++k)
            XAbstractDraw::theirIdealBitmap.bmiColors[k] = plat::ColorQuad{0, 0, static_cast<uint8_t>(k), 0};
    }
    // The palette is shared by the whole program. Restoring it in the destructor covers a test
    // that leaves early through a fatal assertion.
    ~GreyPalette()
    {
        std::copy(std::begin(m_Saved), std::end(m_Saved), XAbstractDraw::theirIdealBitmap.bmiColors);
    }

private:
    plat::ColorQuad m_Saved[256];
};

} // namespace

// ---- the trait table --------------------------------------------------------

TEST(PhenotypeTest, SetTraitClampsToTheTraitsRange)
{
    struct Case {
        int trait;
        int ancestors;
        int value;
        int stored;
    };
    // Ancestor traits are bounded by the list: with 3 ancestors trait 5 turns 7 into 2, and with
    // none into 0. Trait 0 has minimum 0 and maximum -32768, an empty range, and there the upper
    // bound has the last word, so both 5 and -5 end at -32768.
    const Case cases[] = {
        {12, 0, 120, 92}, {12, 0, -1, 0},  {2, 0, 50, 75},     {2, 0, 200, 160},  {5, 3, 7, 2},
        {5, 0, 7, 0},     {21, 2, -4, 0},  {13, 0, 18, 17},    {14, 0, 10, 9},    {19, 0, 101, 100},
        {23, 0, -21, -20}, {24, 0, 31, 30}, {24, 0, -51, -50}, {0, 0, 5, -32768}, {0, 0, -5, -32768},
    };
    for (const Case& c : cases) {
        XPhenotype p;
        for (int i = 0; i < c.ancestors; ++i)
            p.GetAncestorList().AppendEmpty();
        p.SetTrait(T(c.trait), c.value);
        EXPECT_EQ(p.GetIndexVal(T(c.trait)), c.stored) << "trait " << c.trait << " value " << c.value;
    }
}

TEST(PhenotypeTest, InfoDefaultsAndValuesTheMixerUses)
{
    XPhenotype p;
    int32_t min, max, def;
    EXPECT_EQ(p.GetInfo(T(12), min, max, def), XPhenotype::eVal_Number);
    EXPECT_EQ(def, 46);
    EXPECT_EQ(p.GetDefVal(T(13)), 8);
    for (int t = 14; t <= 18; ++t)
        EXPECT_EQ(p.GetDefVal(T(t)), (std::vector<int>{0, 5, 2, 7, 1})[t - 14]);
    // The table answers for traits 1 to 24. Numbers outside it get a maximum below the minimum,
    // which marks a range without values.
    for (int t : {0, -1, 25, 1000}) {
        XPhenotype::GetStaticInfo(T(t), min, max, def);
        EXPECT_EQ(min, 0);
        EXPECT_EQ(max, -32768) << t;
        EXPECT_EQ(def, 0);
    }
    // Ancestor traits: fixed values statically, the list's range otherwise.
    EXPECT_EQ(XPhenotype::GetStaticMaxVal(T(9)), -32768);
    // Three ancestors give the indexes 0 to 2. The static lookup has no list to count, which is
    // why it answered -32768 for the same trait.
    AddAncestors(p, {100, 100, 100});
    EXPECT_EQ(p.GetInfo(T(9), min, max, def), XPhenotype::eVal_Ancestor);
    EXPECT_EQ(max, 2);

    // A new phenotype holds every default.
    XPhenotype fresh;
    EXPECT_EQ(fresh.GetIndexVal(T(2)), 100);
    EXPECT_EQ(fresh.GetIndexVal(T(19)), 100);
    EXPECT_EQ(fresh.GetIndexVal(T(4)), 0);
    EXPECT_EQ(fresh.GetRandSeed(), 1u);

    // SetTrait returns the phenotype, so calls can be chained. GetIntVal turns a stored index into
    // its table entry: eye colour 43 is 120, fur colour 6 is ramp 8 and 9 is ramp 11. Trait 24 has
    // no table, and -7 comes back as it is.
    p.SetTrait(T(12), 43).SetTrait(T(13), 0).SetTrait(T(16), 6).SetTrait(T(18), 9).SetTrait(T(24), -7);
    EXPECT_EQ(p.GetIntVal(T(12)), 120);
    EXPECT_EQ(p.GetIntVal(T(13)), 18);
    EXPECT_EQ(p.GetIntVal(T(16)), 8);
    EXPECT_EQ(p.GetIntVal(T(18)), 11);
    EXPECT_EQ(p.GetIntVal(T(24)), -7);
}

TEST(PhenotypeTest, FurColorTableRunsBothWays)
{
    const FurColor& f = FurColor::self();
    for (int c = 0; c < FurColor::c_NumFurColors; ++c)
        EXPECT_EQ(f.GetFurIndex(f.GetRampIndex(c)), c);
    // The ramps that are fur colours are not consecutive: 6 and 21 belong to none and give 0. That
    // is also the index of the first colour, so a 0 alone does not tell an unknown ramp from it.
    EXPECT_EQ(f.GetFurIndex(8), 6);
    EXPECT_EQ(f.GetFurIndex(11), 9);
    EXPECT_EQ(f.GetFurIndex(6), 0);
    EXPECT_EQ(f.GetFurIndex(21), 0);
    EXPECT_EQ(f.GetFurIndex(22), 0);
    FurColor copy = f;
    EXPECT_EQ(copy.GetDefFurColor(T(17)), 7);
}

// ---- shared ancestor lists --------------------------------------------------

TEST(PhenotypeTest, AssignmentSharesTheListAndReleasesTheOldOne)
{
    XPhenotype a;
    AddAncestors(a, {90, 110});
    a.SetTrait(T(4), 1).SetRandSeed(77);
    {
        XPhenotype b;
        AddAncestors(b, {50}); // released and deleted by the assignment
        // b held the sole reference to its old list, so the assignment has to delete that list as
        // well as count itself in on a's.
        b = a;
        EXPECT_EQ(&b.GetAncestorList(), &a.GetAncestorList());
        EXPECT_EQ(a.GetAncestorList().GetRefCount(), 2);
        EXPECT_EQ(b.GetIndexVal(T(4)), 1);
        EXPECT_EQ(b.GetRandSeed(), 77u);
        // Copy construction shares the list too, and the count rises to 3. Leaving the block
        // destroys both copies and must bring it back to 1.
        XPhenotype c(b);
        EXPECT_EQ(a.GetAncestorList().GetRefCount(), 3);
    }
    EXPECT_EQ(a.GetAncestorList().GetRefCount(), 1);
    EXPECT_EQ(a.GetAncestor(T(4))->m_DefaultScales[0], 110);
    // The list has one reference at this point. An assignment that released the old list before
    // taking the new one would delete the very list it is about to share.
    a = a;
    EXPECT_EQ(a.GetNumAncestors(), 2);
}

// ---- shuffling, defaults, primary figure ------------------------------------

TEST(PhenotypeTest, ShuffleTraitsStaysInRangeAndNamesOnlyTheTwoAncestors)
{
    plat::SeedRandom(5);
    std::set<int> named;
    for (int run = 0; run < 200; ++run) {
        XPhenotype p;
        AddAncestors(p, {80, 120, 140, 150});
        // Even runs name ancestors 1 and 3, and odd runs leave the choice among all four open.
        if (run % 2 == 0)
            p.ShuffleTraits(1, 3);
        else
            p.ShuffleTraits();
        for (int t = 1; t < 25; ++t) {
            int32_t min, max, def;
            const auto kind = p.GetInfo(T(t), min, max, def);
            const int v = p.GetIndexVal(T(t));
            // The size is left out here and checked by itself below, because it is taken from the
            // primary ancestor's scale.
            if (t != 2) {
                EXPECT_GE(v, min) << t;
                EXPECT_LE(v, max) << t;
            }
            if (run % 2 == 0 && kind == XPhenotype::eVal_Ancestor) {
                EXPECT_TRUE(v == 1 || v == 3) << t;
                named.insert(v);
            }
        }
        // The size follows the primary figure.
        EXPECT_EQ(p.GetIndexVal(T(2)), p.GetAncestor(T(1))->m_DefaultScales[0]);
    }
    // Over the 100 runs with named ancestors both must have turned up, which rules out a shuffle
    // that keeps to one of them.
    EXPECT_EQ(named, (std::set<int>{1, 3}));
}

TEST(PhenotypeTest, SetToDefaultResetsAllOrOnlyTheAncestorTraits)
{
    XPhenotype p;
    AddAncestors(p, {90, 130, 150});
    // Starting from the maximum makes a trait that was not reset stand out: the ancestor traits
    // begin at 2 and the eye colour at 92.
    for (int t = 1; t < 25; ++t)
        p.SetTrait(T(t), p.GetMaxVal(T(t)));
    p.SetToDefault(1);
    for (int t : {1, 3, 4, 5, 6, 7, 8, 9, 10, 11})
        EXPECT_EQ(p.GetIndexVal(T(t)), 1) << t;
    // Trait 21 names an ancestor too, yet it keeps its 2, and the eye colour keeps 92. The size
    // follows ancestor 1's scale of 130, and the two extension traits go back to 0 although they
    // are plain numbers.
    EXPECT_EQ(p.GetIndexVal(T(21)), 2);
    EXPECT_EQ(p.GetIndexVal(T(12)), 92);
    EXPECT_EQ(p.GetIndexVal(T(2)), 130);
    EXPECT_EQ(p.GetIndexVal(T(23)), 0);
    EXPECT_EQ(p.GetIndexVal(T(24)), 0);

    p.SetToDefault(-1);
    for (int t = 1; t < 25; ++t) {
        if (t != 2) {
            EXPECT_EQ(p.GetIndexVal(T(t)), p.GetDefVal(T(t))) << t;
        }
    }
    // The size does not end at its table default of 100: the primary figure is ancestor 0 again,
    // and its scale is 90.
    EXPECT_EQ(p.GetIndexVal(T(2)), 90);
}

TEST(PhenotypeTest, PrimaryBreedIsTheBodyPartAncestorNearestTheSize)
{
    XPhenotype p;
    AddAncestors(p, {100, 120, 140, 80});
    p.SetTrait(T(2), 125);
    for (int t = 3; t <= 10; ++t)
        p.SetTrait(T(t), 0);
    // The body parts now name ancestors 0, 1 and 2, whose scales lie 25, 5 and 15 from the size of
    // 125, so ancestor 1 wins. Ancestor 3 is named by no part and does not take part.
    p.SetTrait(T(8), 2).SetTrait(T(6), 1);
    EXPECT_EQ(p.CalculatePrimaryBreed(), 1);
    EXPECT_EQ(p.GetIndexVal(T(1)), 1);
    // 130 lies as near 120 as 140: the head's ancestor wins the tie.
    p.SetTrait(T(2), 130).SetTrait(T(4), 2);
    EXPECT_EQ(p.CalculatePrimaryBreed(), 2);
    // One ancestor for every part: trait 4's.
    for (int t = 3; t <= 10; ++t)
        p.SetTrait(T(t), 3);
    // With one candidate the distance no longer matters: scale 80 lies 50 away from the size and
    // ancestor 3 is still chosen.
    EXPECT_EQ(p.CalculatePrimaryBreed(), 3);
    // Without ancestors the head's value stands.
    XPhenotype none;
    EXPECT_EQ(none.CalculatePrimaryBreed(), 0);
}

// ---- ancestors from files ---------------------------------------------------

class PhenotypeFilesTest : public ::testing::Test {
protected:
    TestSandbox sandbox{"pheno"};
    // Failed loads are provoked on purpose here, so the error state is reset for the next test.
    void TearDown() override { XApex::ClearError(); }
};

TEST_F(PhenotypeFilesTest, AppendAncestorFindsTheSameFileAndSeedIgnoringCase)
{
    sandbox.Write("Figures/Cat/cat.lnz", "[Default Scales]\n90\n120\n");
    XPhenotype p;
    EXPECT_EQ(p.AppendAncestor("\\Figures\\Cat\\cat.lnz", 5, nullptr), 0);
    ASSERT_EQ(p.GetNumAncestors(), 1);
    EXPECT_TRUE(p.GetAncestorByIndex(0)->IsValid());
    EXPECT_EQ(p.GetAncestorByIndex(0)->m_DefaultScales[0], 90);
    // Same seed, name differing in case: found, nothing loaded (the file is
    // gone, so a load would fail).
    std::filesystem::remove(sandbox.Program() / "Figures/Cat/cat.lnz");
    EXPECT_EQ(p.AppendAncestor("\\FIGURES\\cat\\CAT.LNZ", 5, nullptr), 0);
    // Passing an ancestor already in the list finds it by its own file and seed and returns its
    // index.
    EXPECT_EQ(p.AppendAncestor(*p.GetAncestorByIndex(0)), 0);
    EXPECT_EQ(p.GetNumAncestors(), 1);
    // A different seed makes a different ancestor, so this time the file really is read and has to
    // exist again.
    sandbox.Write("Figures/Cat/cat.lnz", "[Default Scales]\n95\n120\n");
    EXPECT_EQ(p.AppendAncestor("\\Figures\\Cat\\cat.lnz", 6, nullptr), 1);
    EXPECT_EQ(p.GetAncestorByIndex(1)->GetRandSeed(), 6u);
    EXPECT_EQ(p.GetAncestorByIndex(2), nullptr);
    p.ResetAncestorList();
    EXPECT_EQ(p.GetNumAncestors(), 0);
    EXPECT_EQ(p.GetAncestor(T(4)), nullptr);
}

TEST_F(PhenotypeFilesTest, FailedLoadKeepsNoHalfLoadedAncestor)
{
    // The little one names a file that does not exist. Loading the adult does not touch it; the
    // failure comes later, when the young figure is made.
    sandbox.Write("Figures/a.lnz", "[Default Scales]\n90\n120\n[Little one]\ngone.lnz\n");
    XPhenotype p;
    p.AppendAncestor("\\Figures\\a.lnz", 3, nullptr);
    EXPECT_ANY_THROW(p.AppendAncestor("\\Figures\\missing.lnz", 3, nullptr));
    EXPECT_EQ(p.GetNumAncestors(), 1);
    // Resets the error of the first failure, so the young figure below is tried from a fresh
    // state.
    XApex::ClearError();
    // A young figure that cannot be read leaves the young list empty.
    XPhenotype young;
    EXPECT_ANY_THROW(young.CreateKittenFromAdult(p));
    EXPECT_EQ(young.GetNumAncestors(), 0);
    EXPECT_EQ(p.GetNumAncestors(), 1);
}

TEST_F(PhenotypeFilesTest, FindMyTraitsSplitsAncestorTraitsByFileName)
{
    // Empty files are enough, because the traits are split by the ancestor's file name and not by
    // its contents.
    sandbox.Write("Figures/a.lnz", "");
    sandbox.Write("Figures/b.lnz", "");
    XPhenotype p;
    p.AppendAncestor("\\Figures\\a.lnz", 1, nullptr);
    p.AppendAncestor("\\Figures\\b.lnz", 1, nullptr);
    p.SetToDefault(0);
    p.SetTrait(T(5), 1).SetTrait(T(22), 1);
    zqvector<ETrait> mine, others;
    mine.Append(T(2)); // emptied first
    p.FindMyTraits("\\figures\\B.lnz", mine, others);
    std::vector<int> m(mine.GetData(), mine.GetData() + mine.GetSize());
    std::vector<int> o(others.GetData(), others.GetData() + others.GetSize());
    // Both lists come out in trait order. The size and the other numeric traits appear in neither,
    // since they name no ancestor.
    EXPECT_EQ(m, (std::vector<int>{5, 22}));
    EXPECT_EQ(o, (std::vector<int>{1, 3, 4, 6, 7, 8, 9, 10, 11, 21}));
}

TEST_F(PhenotypeFilesTest, YoungFiguresComeFromTheAncestorsFoldersAndScaleTheSize)
{
    // Both adults name the same young.lnz, so the name has to be looked up in each adult's own
    // folder: the scales 60 and 84 tell which file was read.
    sandbox.Write("Figures/Cat/adult.lnz", "[Default Scales]\n100\n130\n[Little one]\nyoung.lnz\n");
    sandbox.Write("Figures/Cat/young.lnz", "[Default Scales]\n60\n80\n");
    sandbox.Write("Figures/Dog/adult.lnz", "[Default Scales]\n120\n130\n[Little one]\nyoung.lnz\n");
    sandbox.Write("Figures/Dog/young.lnz", "[Default Scales]\n84\n80\n");
    XPhenotype adult;
    adult.SetRandSeed(9);
    adult.AppendAncestor("\\Figures\\Cat\\adult.lnz", 11, nullptr);
    adult.AppendAncestor("\\Figures\\Dog\\adult.lnz", 12, nullptr);
    adult.SetTrait(T(9), 1).SetTrait(T(2), 150).SetTrait(T(12), 50);

    XPhenotype young;
    young.CreateKittenFromAdult(adult);
    ASSERT_EQ(young.GetNumAncestors(), 2);
    EXPECT_NE(&young.GetAncestorList(), &adult.GetAncestorList());
    EXPECT_EQ(young.GetAncestorByIndex(0)->m_DefaultScales[0], 60);
    EXPECT_EQ(young.GetAncestorByIndex(1)->m_DefaultScales[0], 84);
    EXPECT_EQ(young.GetAncestorByIndex(1)->GetRandSeed(), 12u);
    EXPECT_EQ(young.GetRandSeed(), 9u);
    EXPECT_EQ(young.GetIndexVal(T(12)), 50);
    // The body ancestor is the dog: 150 * 84 / 120.
    EXPECT_EQ(young.GetIndexVal(T(2)), 105);

    // A phenotype sharing the adult's list gets a list of its own.
    XPhenotype shared;
    // After this assignment both phenotypes use one list. Filling it with the young figures in
    // place would replace the adult's ancestors, whose scale of 120 is checked below.
    shared = adult;
    shared.CreateKittenFromAdult(adult);
    EXPECT_EQ(adult.GetAncestorByIndex(1)->m_DefaultScales[0], 120);

    // An adult body scale of 0 or less counts as 100.
    adult.GetAncestorByIndex(1)->m_DefaultScales[0] = 0;
    // 150 * 84 / 100 = 126. The fallback also keeps the division away from zero.
    EXPECT_EQ(young.AdjustKittenSizeTrait(T(2), T(9), adult), 126);
    adult.GetAncestorByIndex(1)->m_DefaultScales[0] = -40;
    EXPECT_EQ(young.AdjustKittenSizeTrait(T(2), T(9), adult), 126);
    // A trait other than the size is handed back unscaled.
    EXPECT_EQ(young.AdjustKittenSizeTrait(T(12), T(9), adult), 50);

    XPhenotype synced;
    synced.GetAncestorList().AppendEmpty().m_DefaultScales[0] = 70;
    synced.SyncKittenToAdult(adult);
    // Here the size is the ancestor's own scale of 70, not the adult's size in proportion, which
    // would be 150 * 70 / 100 = 105. Trait 9 keeps the adult's index 1 although this list holds a
    // single ancestor.
    EXPECT_EQ(synced.GetIndexVal(T(2)), 70);
    EXPECT_EQ(synced.GetIndexVal(T(9)), 1);
}

// ---- mixing numeric traits --------------------------------------------------

TEST(PhenotypeTest, MixedRangeTraitsLieBetweenTheParents)
{
    plat::SeedRandom(11);
    // Several rows give the larger value first, so the drawing has to put the bounds in order
    // itself.
    for (const auto& [trait, a, b] : std::vector<std::tuple<int, int, int>>{
             {2, 80, 120}, {19, 100, 0}, {20, 30, 40}, {23, -20, 5}, {24, 30, -50}}) {
        std::set<int> seen;
        for (int i = 0; i < 300; ++i) {
            const int v = XPhenotype::MixNumericAllele(T(trait), a, b);
            EXPECT_GE(v, std::min(a, b));
            EXPECT_LE(v, std::max(a, b));
            seen.insert(v);
        }
        EXPECT_GT(seen.size(), 2u) << trait; // drawn, not one parent's value
    }
    // Other traits take one parent's value.
    for (int i = 0; i < 50; ++i) {
        const int v = XPhenotype::MixNumericAllele(T(14), 3, 8);
        EXPECT_TRUE(v == 3 || v == 8);
    }
}

TEST(PhenotypeTest, DominantEyeColourWinsAndTheStepKeepsItsExceptions)
{
    plat::SeedRandom(3);
    std::set<int> fromDominant, fromFive, fromTop;
    for (int i = 0; i < 400; ++i) {
        fromDominant.insert(XPhenotype::MixNumericAllele(T(12), 10, 50));
        // The parents are swapped here, since the dominant colour 50 has to win from either side.
        // The results stay within 5 of it.
        fromDominant.insert(XPhenotype::MixNumericAllele(T(12), 50, 10));
        // From 5 a full step down would land on 0 and is left out, so the lowest result is 1; a
        // full step up gives 10. From 90 the step is held at the trait's maximum of 92.
        fromFive.insert(XPhenotype::MixNumericAllele(T(12), 5, 5));
        fromTop.insert(XPhenotype::MixNumericAllele(T(12), 90, 90));
    }
    EXPECT_GE(*fromDominant.begin(), 45);
    EXPECT_LE(*fromDominant.rbegin(), 55);
    EXPECT_TRUE(fromDominant.count(50));
    // A step that would land exactly on 0 is not taken.
    EXPECT_EQ(*fromFive.begin(), 1);
    EXPECT_EQ(*fromFive.rbegin(), 10);
    EXPECT_EQ(*fromTop.rbegin(), 92);

    // A seeded run repeats.
    auto run = [] {
        // Seeding inside the function gives both runs the same numbers.
        plat::SeedRandom(42);
        std::vector<int> out;
        for (int i = 0; i < 20; ++i)
            out.push_back(XPhenotype::MixNumericAllele(T(12), 20, 30));
        return out;
    };
    EXPECT_EQ(run(), run());
}

// ---- traits read out of descriptions ----------------------------------------

TEST(PhenotypeTest, EyeAndEyelidColoursAreTheNearestTableEntries)
{
    GreyPalette palette;
    struct Case {
        int outline;
        int eyelid;
        int eye;
        int lid;
    };
    // In this palette the distance is the squared difference of the indexes. Outline 4 is 2 away
    // from both 6 and 2, and eyelid 22 is 3 away from both 19 and 25; the earlier table entry
    // wins.
    const Case cases[] = {
        {120, 18, 43, 0},  // exact matches
        {4, 22, 20, 1},    // ties: 6 (entry 20) before 2 (entry 37); 19 before 25
        {74, 244, 0, 17},  // nearest
        {255, 0, 11, 0},
    };
    for (const Case& c : cases) {
        LoadedLinez lnz("[Eyes]\n1 2\n3 4\n", 10);
        // Entry 3 is the right iris of this description, and its outline colour decides the eye
        // colour.
        lnz->m_OutlineColor[3] = c.outline;
        lnz->m_Eyelid.m_DefaultColor = c.eyelid;
        EXPECT_EQ(XPhenotype::GetTraitValueFromLnz(T(12), *lnz), c.eye) << c.outline;
        EXPECT_EQ(XPhenotype::GetTraitValueFromLnz(T(13), *lnz), c.lid) << c.eyelid;
    }
    // No right iris, no outline, a colour outside the palette: the default.
    LoadedLinez odd("", 10);
    EXPECT_EQ(odd->GetRIris(), -1);
    EXPECT_EQ(XPhenotype::GetTraitValueFromLnz(T(12), *odd), 46);
    // With an iris in place the next obstacle is reached: its outline of -1 means no colour, so
    // the default 46 still stands.
    odd->m_RIris = 3;
    odd->m_OutlineColor[3] = -1;
    odd->m_Eyelid.m_DefaultColor = 300;
    EXPECT_EQ(XPhenotype::GetTraitValueFromLnz(T(12), *odd), 46);
    EXPECT_EQ(XPhenotype::GetTraitValueFromLnz(T(13), *odd), 8);
    odd->m_Eyelid.m_DefaultColor = -2;
    EXPECT_EQ(XPhenotype::GetTraitValueFromLnz(T(13), *odd), 8);
}

TEST(PhenotypeTest, FurColoursFactorsAndDriftsFromADescription)
{
    LoadedLinez lnz("[Fur Color Areas]\n1 1\n2 2\n4 4\n[Marking Factor]\n30\n"
                    "[Leg Extension]\n-3\n-4\n[Body Extension]\n-12\n",
                    10);
    // Areas 1 to 5 belong to traits 14 to 18. The ball listed for an area supplies the colour,
    // which goes to its ramp and from there to the fur colour: 95 is ramp 8 and so index 6.
    lnz->m_OrigColor[1] = 244; // outline black: ramp 2
    lnz->m_OrigColor[2] = 95;  // ramp 8: fur colour 6
    lnz->m_OrigColor[4] = 5;   // a plain colour: ramp 0
    EXPECT_EQ(XPhenotype::GetTraitValueFromLnz(T(14), *lnz), 2);
    EXPECT_EQ(XPhenotype::GetTraitValueFromLnz(T(15), *lnz), 6);
    EXPECT_EQ(XPhenotype::GetTraitValueFromLnz(T(17), *lnz), 0);
    // Area 5 has no ball: the first used area's colour.
    EXPECT_EQ(XPhenotype::GetTraitValueFromLnz(T(18), *lnz), 2);
    // Area 3 has no ball: one of the used areas, drawn.
    plat::SeedRandom(8);
    std::set<int> drawn;
    for (int i = 0; i < 60; ++i)
        drawn.insert(XPhenotype::GetTraitValueFromLnz(T(16), *lnz));
    // These are the colours of the three used areas, and 60 draws from a fixed seed reach all of
    // them.
    EXPECT_EQ(drawn, (std::set<int>{0, 2, 6}));
    EXPECT_EQ(XPhenotype::GetTraitValueFromLnz(T(19), *lnz), 30);
    // The description has no section for this factor, so it counts as 100.
    EXPECT_EQ(XPhenotype::GetTraitValueFromLnz(T(20), *lnz), 100);
    EXPECT_EQ(XPhenotype::GetTraitValueFromLnz(T(23), *lnz), -3); // -7 / 2 toward zero
    EXPECT_EQ(XPhenotype::GetTraitValueFromLnz(T(24), *lnz), -12);
    // Traits that name an ancestor, and numbers outside the table, cannot be read from a
    // description and give 0.
    for (int t : {0, 1, 4, 11, 21, 22, 25})
        EXPECT_EQ(XPhenotype::GetTraitValueFromLnz(T(t), *lnz), 0) << t;

    // Without fur information: fur colours 0, factors 100.
    LoadedLinez bare("[Marking Factor]\n30\n", 10);
    ASSERT_EQ(bare->GetFurInfo(), nullptr);
    for (int t = 14; t <= 18; ++t)
        EXPECT_EQ(XPhenotype::GetTraitValueFromLnz(T(t), *bare), 0);
    EXPECT_EQ(XPhenotype::GetTraitValueFromLnz(T(19), *bare), 100);
    EXPECT_EQ(XPhenotype::GetTraitValueFromLnz(T(20), *bare), 100);
}
