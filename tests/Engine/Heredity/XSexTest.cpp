// The figure mixer: parts taken from the ancestors their traits name, the
// frame numbers, ball translation and lines, textures and colours, markings
// and spots, the entry points, and refused or damaged ancestors.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Figure/StarterBabyFixture.h"
#include "Figure/ClothingAdjustment.h"
#include "Figure/Linez.h"
#include "Figure/XOrbel.h"
#include "FigureViewerDraw.h"
#include "Foundation/XApex.h"
#include "Foundation/XLibraryList.h"
#include "Heredity/LnzMate.h"
#include "Heredity/Traits.h"
#include "Heredity/XFurInfo.h"
#include "Heredity/XPhenotype.h"
#include "Heredity/XSex.h"
#include "Platform/System/Random.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Sound/CDxSound.h"

namespace {

// Lets the tests loop over trait numbers as plain ints; the cast checks no range, so a caller has
// to stay within the enum's values.
ETrait MixTrait(int t)
{
    return static_cast<ETrait>(t);
}

// The store lives in a function rather than in the fixture so that the print hook, a lambda with
// no captures, can reach it without a fixture pointer.
std::vector<std::string>& Printed()
{
    // This static outlives each test, so messages from one test would still be there in the next
    // if SetUp did not clear them.
    static std::vector<std::string> lines;
    return lines;
}

bool PrintedStartingWith(const std::string& start)
{
    // rfind with position 0 can match only at the very start of the line, which makes it a prefix
    // test. Tests can thus check the fixed part of a message and leave out the numbers that follow
    // it.
    for (const std::string& line : Printed())
        if (line.rfind(start, 0) == 0)
            return true;
    return false;
}

// The streamed form serves as a whole-figure comparison: two descriptions count as equal in these
// tests when their text is equal, so a field that StreamOut does not write would go unnoticed.
std::string Text(const Linez& lnz)
{
    std::ostringstream os;
    lnz.StreamOut(os);
    return os.str();
}

// Counts the mixers alive at once.
class CountingMixer : public XSex {
public:
    // The count rises in the constructor body, after the base is built. If the XSex constructor
    // threw, neither this body nor the destructor would run, so the count would still balance.
    explicit CountingMixer(const XOrbelDataBase& figure) : XSex(figure)
    {
        ++s_Alive;
        s_MostAlive = std::max(s_MostAlive, s_Alive);
    }
    // Runs during stack unwinding too, which is how a test can tell that a mixer whose MixTraits
    // threw was still destroyed.
    ~CountingMixer() override { --s_Alive; }
    static inline int s_Alive = 0;
    static inline int s_MostAlive = 0;
};

// Gives each test an installed starter baby, a loaded figure and a record of the debug messages.
// The static helpers build ancestors directly in a phenotype's list, so a test can change single
// fields before it mixes. The usual order is append, edit, OnFirst, then the traits under test,
// because OnFirst overwrites ancestor traits and reads sizes and colours from ancestor 0.
class XSexTest : public ::testing::Test {
protected:
    TestSandbox sandbox{"xsex"};
    std::unique_ptr<FigureViewerFigure> figure;

    void SetUp() override
    {
        // The baby's files are put into the sandbox first, so that they are in place when the
        // figure is built on the next line.
        fixture::InstallStarterBaby(sandbox);
        figure = std::make_unique<FigureViewerFigure>(FigureViewerBaby());
        Printed().clear();
        // Set after the figure has loaded and the list has been cleared, so a test sees only
        // messages printed from here on.
        SetDsPrintHookForTesting([](const char* text) { Printed().emplace_back(text); });
    }

    void TearDown() override
    {
        // The hook is taken out before the rest is torn down, so messages from the cleanup below
        // are not recorded.
        SetDsPrintHookForTesting(nullptr);
        // Released by hand because the member's own destructor would run only after this function,
        // and so after DeleteGlobals.
        figure.reset();
        // The error state is global. Tests that provoke an error and catch it would otherwise pass
        // it on to the next test.
        XApex::ClearError();
        XLibraryList::s_DLLsToFree.RemoveAll();
        DeleteGlobals();
    }

    // Reads the description afresh on each call, so after TestMate has reloaded the figure this is
    // the child and no longer the starter baby.
    const Linez& Baby() { return figure->Description(); }

    // A copy of the starter baby in the phenotype's list; returns it.
    static Linez& AppendCopy(XPhenotype& p, const Linez& from)
    {
        // The element inside the list is returned, not a detached copy. Tests hold on to this
        // reference while appending further ancestors, and compare its address with the parent
        // recorded in the child's lookups.
        Linez& mine = p.GetAncestorList().AppendEmpty();
        mine.Copy(from, true);
        // Marked valid again at the end; tests that go on to edit balls or lines mostly call
        // SetValid once more after their edits.
        mine.SetValid();
        return mine;
    }

    // The phenotype of ancestors 0 and 1 with every ancestor trait on 0, the
    // size and fur colours of ancestor 0.
    static void OnFirst(XPhenotype& p)
    {
        // Starts at 1 and changes only traits whose value names an ancestor. Number-valued traits
        // such as the leg and body drifts keep what the phenotype had, so tests set those
        // themselves.
        for (int t = 1; t < c_NumTraits; ++t)
            if (p.GetValType(MixTrait(t)) == XPhenotype::eVal_Ancestor)
                p.SetTrait(MixTrait(t), 0);
        // The list must hold at least one ancestor by now. Edits to its scales or colours made
        // after this call do not reach the phenotype, which some tests use on purpose.
        const Linez& first = p.GetAncestorList()[0];
        p.SetTrait(eTrait_Size, first.m_DefaultScales[0]);
        for (int t = eTrait_FurColor1; t <= eTrait_FurColor5; ++t)
            p.SetTrait(MixTrait(t), XPhenotype::GetTraitValueFromLnz(MixTrait(t), first));
        // Markings and spots are at full share by default; tests that compare colours or count
        // spots turn one or both down afterwards.
        p.SetTrait(eTrait_MarkFactor, 100);
        p.SetTrait(eTrait_SpotFactor, 100);
    }

    // Gives a description a texture list of one entry (a texture file the
    // description names but that is not there keeps its place).
    static void GiveTexture(Linez& lnz)
    {
        // An existing list is left alone, so the helper can be called on any ancestor without
        // changing which texture is its first.
        if (lnz.m_Textures.GetSize() > 0)
            return;
        lnz.m_Textures.Append().SetSourceLine("\\FzlFiles\\Baby\\skin.bmp 1");
        // The separate count has to agree with the length of the list that was just extended.
        lnz.m_NumTextures = 1;
    }

    // The first base ball of the area.
    static int32_t FirstBallOf(const Linez& lnz, EBodyArea area)
    {
        // Searches the base balls only, so an added ball of the same area is never returned. The
        // result is -1 when the area has no base ball.
        for (int32_t j = 0; j < lnz.GetNumRealOrbel(); ++j)
            if (lnz.GetBodyArea(j) == area)
                return j;
        return -1;
    }

    // Appends an added ball to a description; returns its ball number.
    static int32_t AddBall(Linez& lnz, int32_t base, EBodyArea area, int32_t size)
    {
        // Added balls are numbered straight after the base balls: slot k of the table is ball
        // GetNumRealOrbel() + k. There is no check against c_MaxAddBalls here, so the caller has
        // to stop in time.
        const int32_t k = lnz.m_NumAddedOrbel;
        BallAdd& r = lnz.m_AddBalls[k];
        // Clears whatever the slot held, so that the fields not set below have their default
        // values.
        r = BallAdd{};
        r.m_BaseBall = base;
        r.m_Offset[1] = -3;
        r.m_Color = 25;
        r.m_OutlineColor = 244;
        r.m_OutlineType = 1;
        r.m_Size = size;
        r.m_BodyArea = area;
        r.m_Texture = -1;
        r.m_SizeSource = -1;
        r.m_ColorArea = -1;
        ++lnz.m_NumAddedOrbel;
        // The two counts are kept equal, as both must cover the new ball.
        lnz.m_BaseNumAddedOrbel = lnz.m_NumAddedOrbel;
        // The area is stored twice, in the added ball's record and in the table indexed by ball
        // number. Both need the same value, since GetBodyArea takes a ball number while the tests
        // also read the record.
        lnz.m_BodyArea[lnz.GetNumRealOrbel() + k] = area;
        return lnz.GetNumRealOrbel() + k;
    }

    static void AddLine(Linez& lnz, int32_t a, int32_t b)
    {
        // Appends without a bounds check. The ends may be base or added balls and are given as
        // ball numbers, not as slots of the added ball table.
        LinezInfo& line = lnz.m_Linez[lnz.m_NumLinez++];
        line = LinezInfo{};
        line.m_StartBall = a;
        line.m_EndBall = b;
        line.m_Color = -1;
        line.m_StartThickness = line.m_EndThickness = 80;
        // Counted as a line from the file as well, so that the two line counts move together.
        ++lnz.m_NumFileLinez;
    }
};

// ------------------------------------------------------------------ numbers

TEST(XSexNumbers, EnlargementHalvesAndDrift)
{
    struct Halve {
        int32_t from[2];
        int32_t to[2];
    };
    // The rows fit to[0] = (100 + from[0] - from[1]) / 2 with the fraction cut off, and to[1] as
    // the rest to 100. For {90, 5} that is 185 / 2 = 92 and 8; for {0, 1} it is 99 / 2 = 49 and
    // 51. Taking the second value as the remainder is what keeps the sum at exactly 100 for odd
    // numerators.
    for (const Halve& c : {Halve{{90, 5}, {92, 8}}, Halve{{120, 10}, {105, -5}}, Halve{{100, 0}, {100, 0}},
             Halve{{50, 0}, {75, 25}}, Halve{{0, 1}, {49, 51}}}) {
        int32_t to[2] = {};
        XSex::HalveEnlargement(c.from, to);
        EXPECT_EQ(to[0], c.to[0]) << c.from[0] << "," << c.from[1];
        EXPECT_EQ(to[1], c.to[1]) << c.from[0] << "," << c.from[1];
        EXPECT_EQ(to[0] + to[1], 100);
    }

    // Legs (-20..20): (5, 10) with 15 have rooms 0.75 and 0.5, k = 4.5 -> 5.
    const double legRoom = std::max(XSex::DriftRoom(5, -20, 20), XSex::DriftRoom(10, -20, 20));
    // Room is the share of the way to the bound on the value's own side that is still left: 5 of
    // 20 leaves 0.75 and 10 of 20 leaves 0.5. Both legs use the larger one.
    EXPECT_DOUBLE_EQ(legRoom, 0.75);
    // The step is 0.4 times the trait times the room, rounded to the nearest whole number: 0.4 *
    // 15 * 0.75 = 4.5, which rounds to 5.
    EXPECT_EQ(XSex::DriftStep(15, legRoom), 5);
    // (10, -5) with 20: room 0.5 and 0.75, k = 6.
    EXPECT_EQ(XSex::DriftStep(20, std::max(XSex::DriftRoom(10, -20, 20), XSex::DriftRoom(-5, -20, 20))), 6);
    // Body (-50..30): -25 with 20 gives k = 4; 0 with -50 gives -20; halves
    // away from zero either way; a bound has no room.
    EXPECT_EQ(XSex::DriftStep(20, XSex::DriftRoom(-25, -50, 30)), 4);
    // At 0 the room is the full 1, so the step is 0.4 * -50 = -20. The sign comes from the trait,
    // while the room itself is not negative.
    EXPECT_EQ(XSex::DriftStep(-50, XSex::DriftRoom(0, -50, 30)), -20);
    // The mirror of the first leg case: -4.5 goes to -5 and not to -4, so drifts up and down are
    // symmetrical.
    EXPECT_EQ(XSex::DriftStep(-15, 0.75), -5);
    EXPECT_DOUBLE_EQ(XSex::DriftRoom(30, -50, 30), 0.0);
    EXPECT_DOUBLE_EQ(XSex::DriftRoom(-50, -50, 30), 0.0);
}

// ------------------------------------------------------------------ parts

TEST_F(XSexTest, FrameNumbersComeFromTheNamedAncestorsAndTheDrifts)
{
    // Puts distinct numbers in the frame fields of a single ancestor, so each result shows which
    // rule was applied: halved, drifted or copied.
    XPhenotype p;
    Linez& first = AppendCopy(p, Baby());
    GiveTexture(first);
    first.m_HeadEnlargement[0] = 90;
    first.m_HeadEnlargement[1] = 5;
    first.m_FeetEnlargement[0] = 120;
    first.m_FeetEnlargement[1] = 10;
    first.m_LegExtension[0] = 5;
    first.m_LegExtension[1] = 10;
    first.m_BodyExtension = -25;
    first.m_FaceExtension = 7;
    first.m_EarExtension = 90;
    // Called after the fields are set and before the two drifts, which are number-valued and would
    // otherwise keep the phenotype's own values.
    OnFirst(p);
    p.SetTrait(eTrait_LegExtension, 15);
    p.SetTrait(eTrait_BodyExtension, 20);

    XSex mixer(figure->Figure());
    mixer.MixTraits(p);
    // Head 90, 5 becomes 185 / 2 = 92 and 8. The feet go from 120, 10 to 210 / 2 = 105 and -5, so
    // the second value may well be negative.
    EXPECT_EQ(mixer.m_HeadEnlargement[0], 92);
    EXPECT_EQ(mixer.m_HeadEnlargement[1], 8);
    EXPECT_EQ(mixer.m_FeetEnlargement[0], 105);
    EXPECT_EQ(mixer.m_FeetEnlargement[1], -5);
    // Both legs move by the same step of 5, from 5 and 10 to 10 and 15, so the difference between
    // them is kept.
    EXPECT_EQ(mixer.m_LegExtension[0], 10);
    EXPECT_EQ(mixer.m_LegExtension[1], 15);
    // The room of -25 towards -50 is 0.5, the step is 0.4 * 20 * 0.5 = 4, and -25 + 4 = -21.
    EXPECT_EQ(mixer.m_BodyExtension, -21);
    // The face and ear extensions have no drift here and arrive as the ancestor has them.
    EXPECT_EQ(mixer.m_FaceExtension, 7);
    EXPECT_EQ(mixer.m_EarExtension, 90);
    // Both scales come from the size trait, not from the ancestor's pair of scales directly.
    EXPECT_EQ(mixer.m_DefaultScales[0], p.GetIntVal(eTrait_Size));
    EXPECT_EQ(mixer.m_DefaultScales[1], p.GetIntVal(eTrait_Size));
    EXPECT_STREQ(mixer.GetFileName(), "Kid");
    EXPECT_TRUE(mixer.IsValid());

    // A value at a bound keeps it.
    XPhenotype q;
    Linez& bound = AppendCopy(q, Baby());
    GiveTexture(bound);
    bound.m_BodyExtension = 30;
    // Both legs have to be at the bound for the step to be 0, because the larger of their two
    // rooms decides for both.
    bound.m_LegExtension[0] = 20;
    bound.m_LegExtension[1] = 20;
    OnFirst(q);
    q.SetTrait(eTrait_BodyExtension, 30);
    q.SetTrait(eTrait_LegExtension, 20);
    XSex again(figure->Figure());
    again.MixTraits(q);
    EXPECT_EQ(again.m_BodyExtension, 30);
    EXPECT_EQ(again.m_LegExtension[0], 20);
    EXPECT_EQ(again.m_LegExtension[1], 20);
}

TEST_F(XSexTest, ABabyMixedWithItselfKeepsItsPartsSizesAndRamps)
{
    // Every part comes from one ancestor, so any difference in the counts below would mean
    // something was copied twice or lost.
    XPhenotype p;
    Linez& baby = AppendCopy(p, Baby());
    GiveTexture(baby);
    OnFirst(p);
    // No spots or marking groups: those recolour on purpose.
    p.SetTrait(eTrait_MarkFactor, 0);
    p.SetTrait(eTrait_SpotFactor, 0);
    XSex child(figure->Figure());
    child.MixTraits(p);

    EXPECT_EQ(child.GetNumRealOrbel(), baby.GetNumRealOrbel());
    // The first three added balls are not copied a second time from the
    // body parts' ancestor, and no line of it twice though the ancestor
    // gives every part.
    EXPECT_EQ(child.GetNumAddedOrbel(), baby.GetNumAddedOrbel());
    EXPECT_EQ(child.m_NumLinez, baby.m_NumLinez);
    EXPECT_EQ(child.m_NumMoves, baby.m_NumMoves);
    // Added balls keep their numbers; each names its original.
    std::set<int32_t> originals;
    // Starts at 3 because the first three added balls are handled apart from the rest, as the size
    // of the originals set below also assumes.
    for (int32_t k = 3; k < child.GetNumAddedOrbel(); ++k) {
        SCOPED_TRACE(k);
        const XSex::AddLookup& lookup = child.GetAddLookups()[k];
        EXPECT_EQ(lookup.GetParent(), &baby);
        EXPECT_EQ(lookup.GetIndex(), k);
        originals.insert(lookup.GetIndex());
        EXPECT_EQ(child.m_AddBalls[k].m_BaseBall, lookup.Get().m_BaseBall);
        EXPECT_EQ(child.m_AddBalls[k].m_BodyArea, lookup.Get().m_BodyArea);
        // Multiplied before dividing, in whole numbers: with scales of 100 and 130, a size of 12
        // gives 1560 / 100 = 15. Dividing first would lose most of the scale.
        EXPECT_EQ(child.m_AddBalls[k].m_Size, baby.m_DefaultScales[1] *
                                                   lookup.Get().m_Size / baby.m_DefaultScales[0]);
    }
    // A set drops repeats, so a full count shows that no two of the child's balls came from the
    // same original.
    EXPECT_EQ(static_cast<int32_t>(originals.size()), baby.GetNumAddedOrbel() - 3);
    for (int32_t j = 0; j < baby.GetNumRealOrbel(); ++j) {
        SCOPED_TRACE(j);
        // Eyeballs are left out because their sizes are pegged into a band and need not equal the
        // plain calculation.
        if (!baby.IsAnEyeBall(j)) {
            EXPECT_EQ(child.m_SizeDiff[j], child.CalcBallSize(j, baby));
        }
        // Balls on their fur area's ramp stay on it (the coat takes each
        // area's colour).
        const int32_t was = baby.GetOrigBallColor(j);
        const int32_t is = child.GetOrigBallColor(j);
        const int32_t area = baby.GetFurInfo()->GetFurColorTraitArea(j);
        // A ball without a fur area gets -1 here, so that no colour is looked up with a negative
        // area.
        const int32_t areaColor = area >= 0 ? baby.GetFurInfo()->GetBaseFurColor(area) : -1;
        // Only balls whose old colour lay on the ramp of their own area are checked; the others
        // may be moved to a different ramp by the coat.
        if (IsRampColor(was) && IsRampColor(areaColor) && RampOfColor(areaColor) == RampOfColor(was)) {
            EXPECT_EQ(RampOfColor(is), RampOfColor(was));
        }
    }
    // The fur ancestor's first texture is texture 0.
    ASSERT_GE(child.m_Textures.GetSize(), 1);
    EXPECT_TRUE(child.m_Textures[0] == baby.m_Textures[0]);
}

TEST_F(XSexTest, EarsComeFromTheEarAncestorWithTheirLinesAndEarrings)
{
    XPhenotype p;
    Linez& first = AppendCopy(p, Baby());
    Linez& second = AppendCopy(p, Baby());
    GiveTexture(first);
    GiveTexture(second);
    // The baby's ears are head balls: make one an ear ball in both.
    const int32_t ear = 82;
    // The area is changed in both ancestors, so the ball is an ear ball whichever of them supplies
    // it.
    first.SetBodyArea(ear) = eBodyArea_RightEar;
    second.SetBodyArea(ear) = eBodyArea_RightEar;
    const int32_t head = FirstBallOf(second, eBodyArea_Head);
    ASSERT_GE(ear, 0);
    ASSERT_GE(head, 0);
    // A size difference that marks the second ancestor's ear; the check below runs it through the
    // child's own calculation to allow for the scales.
    second.m_SizeDiff[ear] = 9;
    const int32_t earAdd = AddBall(second, ear, eBodyArea_RightEar, 12);
    const int32_t headAdd = AddBall(second, head, eBodyArea_Head, 6);
    // Taken before the two lines are added, so that the last line check can confirm both really
    // were in the ancestor.
    const int32_t linesBefore = second.m_NumLinez;
    AddLine(second, earAdd, head);    // ear to a base head ball: kept
    AddLine(second, earAdd, headAdd); // ear to an added head ball: dropped
    // The baby may have no clothing data at all, in which case an empty record has to be made
    // before slots can be set.
    if (second.m_ClothingAdjustment == nullptr)
        second.m_ClothingAdjustment = new ClothingAdjustment;
    ClothingAdjustment::CAPoint ring;
    ring.m_Set = true;
    ring.m_Y = 4;
    // The same adjustment goes into an ear slot and a head slot. The ear trait names the second
    // ancestor and the head trait the first, so only the earring may reach the child.
    second.m_ClothingAdjustment->Set(eClothType_EarringR, ring);
    second.m_ClothingAdjustment->Set(eClothType_Hat, ring);
    second.SetValid();
    OnFirst(p);
    p.SetTrait(eTrait_EarSize, 1);

    XSex child(figure->Figure());
    child.MixTraits(p);

    EXPECT_EQ(child.m_SizeDiff[ear], child.CalcBallSizeDiff(ear, 9, second));
    // Translates an ancestor's ball number into the child's. The result must be an added ball, and
    // subtracting the base ball count turns it into an index into the lookups.
    const int32_t mine = child.FindMyBallIndex(earAdd, second, eTrait_EarSize);
    ASSERT_GE(mine, child.GetNumRealOrbel());
    const XSex::AddLookup& lookup = child.GetAddLookups()[mine - child.GetNumRealOrbel()];
    EXPECT_EQ(lookup.GetParent(), &second);
    EXPECT_EQ(lookup.GetParentBallIndex(), earAdd);
    EXPECT_EQ(child.GetBodyArea(mine), eBodyArea_RightEar);
    // The head ball of the ear ancestor was not copied.
    EXPECT_EQ(child.FindMyBallIndex(headAdd, second, eTrait_HeadSize), -1);

    int32_t kept = 0;
    // The other parts come from the first ancestor, so a line recorded as coming from the second
    // can only have come with the ears.
    for (int32_t i = 0; i < child.m_NumLinez; ++i)
        if (child.GetParentLines()[i].GetParLinez() == &second) {
            ++kept;
            EXPECT_EQ(child.m_Linez[i].m_StartBall, mine);
            EXPECT_EQ(child.m_Linez[i].m_EndBall, head);
        }
    EXPECT_EQ(kept, 1);
    EXPECT_TRUE(PrintedStartingWith("#### ERROR: can't handle this case (linez crossing body areas)"));
    EXPECT_EQ(linesBefore + 2, second.m_NumLinez);

    ASSERT_NE(child.GetClothingAdjustment(), nullptr);
    EXPECT_TRUE(child.GetClothingAdjustment()->IsSet(eClothType_EarringR));
    EXPECT_EQ(child.GetClothingAdjustment()->Get(eClothType_EarringR).m_Y, 4);
    // The hat follows the head, from the first baby.
    EXPECT_EQ(child.GetClothingAdjustment()->Get(eClothType_Hat).m_Y,
        first.GetClothingAdjustment() != nullptr ? first.GetClothingAdjustment()->Get(eClothType_Hat).m_Y : 0);
}

TEST_F(XSexTest, ProjectionsAndWhiskersNamingMissingBallsAreDropped)
{
    XPhenotype p;
    Linez& first = AppendCopy(p, Baby());
    GiveTexture(first);
    const int32_t ear = 82;
    first.SetBodyArea(ear) = eBodyArea_RightEar;
    const int32_t head = FirstBallOf(first, eBodyArea_Head);
    const int32_t headAdd = AddBall(first, head, eBodyArea_Head, 6);
    const int32_t earAdd = AddBall(first, ear, eBodyArea_RightEar, 6);
    // A projection of an ear ball from a head ball of the same figure is
    // kept (both copied); the flag follows the added ball.
    first.m_Projections[first.m_NumProjections++] = BallProject{headAdd, ear, 90};
    // Here the added ball is the ear ball. It is copied along with the ears, and the head end is a
    // base ball, so both ends can be translated when the projection is looked at.
    first.m_Projections[first.m_NumProjections++] = BallProject{head, earAdd, 90};
    first.SetValid();
    OnFirst(p);

    XSex child(figure->Figure());
    child.MixTraits(p);
    int32_t found = 0;
    for (int32_t i = 0; i < child.m_NumProjections; ++i) {
        const BallProject& pr = child.m_Projections[i];
        EXPECT_TRUE(child.IsValidBallIndex(pr.m_From));
        EXPECT_TRUE(child.IsValidBallIndex(pr.m_To));
        found += pr.m_Percent == 90;
    }
    // The ears are mixed before the head: the head's added ball is not yet
    // in the child, so that projection is dropped.
    EXPECT_EQ(found, 1);
    EXPECT_TRUE(child.m_ProjectionFlag);
}

TEST_F(XSexTest, WhiskersUpToTheFirstEmptyOneAndOnlyOnBallsTheChildHas)
{
    XPhenotype p;
    Linez& first = AppendCopy(p, Baby());
    GiveTexture(first);
    // Cheek balls as whisker balls; the belly button (an added body ball,
    // mixed after the whiskers) is not in the child yet.
    first.SetBodyArea(77) = eBodyArea_Whisker;
    first.SetBodyArea(78) = eBodyArea_Whisker;
    // Whiskers 0 and 2 join balls the child has, 1 ends on a ball it lacks at that point, and 3 is
    // empty. Whisker 4 would be valid but lies behind the empty one, so it must not be copied.
    first.m_Whiskers[0] = WhiskerInfo{77, 78, 244};
    first.m_Whiskers[1] = WhiskerInfo{77, 127, 244};
    first.m_Whiskers[2] = WhiskerInfo{78, 77, 244};
    first.m_Whiskers[3] = WhiskerInfo{0, 0, 0};
    first.m_Whiskers[4] = WhiskerInfo{78, 77, 244};
    OnFirst(p);
    XSex child(figure->Figure());
    child.MixTraits(p);
    EXPECT_EQ(child.m_Whiskers[0], (WhiskerInfo{77, 78, 244}));
    // The dropped one leaves no gap that would end the list.
    EXPECT_EQ(child.m_Whiskers[1], (WhiskerInfo{78, 77, 244}));
    // Slot 2 is empty: three whiskers were read, one was dropped, and the two kept ones sit in
    // slots 0 and 1.
    EXPECT_EQ(child.m_Whiskers[2], WhiskerInfo{});
    EXPECT_EQ(child.m_Whiskers[3], WhiskerInfo{});
    // The count goes by the ball a whisker starts from: 77 starts the first kept one and 78 the
    // second. Counting both ends would give 2 for each ball.
    EXPECT_EQ(child.m_WhiskerLookup[77].m_Count, 1);
    EXPECT_EQ(child.m_WhiskerLookup[78].m_Count, 1);
    EXPECT_TRUE(PrintedStartingWith("#### WARNING: whisker 1"));
}

TEST_F(XSexTest, EyesArePeggedIntoTheirBands)
{
    XPhenotype p;
    Linez& first = AppendCopy(p, Baby());
    GiveTexture(first);
    OnFirst(p);
    p.SetTrait(eTrait_Size, 100);
    // With the trait and both scales at 100, sizes pass through unscaled, so the limits can be
    // read directly from the results. These are set after OnFirst, which would otherwise have put
    // the baby's own scale into the size trait.
    first.m_DefaultScales[0] = first.m_DefaultScales[1] = 100;
    const int32_t iris = first.GetRIris();
    const int32_t eye = first.GetREye();
    ASSERT_GE(iris, 0);
    ASSERT_GE(eye, 0);
    // This mixer is never run. It is here to read the frame's ball sizes, which a size difference
    // is added to.
    XSex probe(figure->Figure());
    const int32_t irisBase = probe.GetFrameData().GetRealBallSize(iris);
    const int32_t eyeBase = probe.GetFrameData().GetRealBallSize(eye);
    // Far below and far above their bands.
    first.m_SizeDiff[iris] = -irisBase + 1;
    first.m_SizeDiff[eye] = 200;

    XSex child(figure->Figure());
    child.MixTraits(p);
    // The total size counts, not the difference: the iris is raised to 21 and the eye lowered to
    // 70, whatever their sizes in the frame are.
    EXPECT_EQ((irisBase + child.m_SizeDiff[iris]) * 100, 2100);
    EXPECT_EQ((eyeBase + child.m_SizeDiff[eye]) * 100, 7000);
    EXPECT_TRUE(PrintedStartingWith("# WARNING: iris ball"));
    EXPECT_TRUE(PrintedStartingWith("# WARNING: eye ball"));
}

// ------------------------------------------------------------------ tables

TEST_F(XSexTest, OutlineColoursAndClothingSlots)
{
    XSex mixer(figure->Figure());
    struct Outline {
        int outline, in, mode;
        bool flag;
        int expected;
    };
    // Colours 31 and 35 lie on one ramp and 45 on another. With the flag set, an outline on the
    // ball's own ramp gives -1, but one on a different ramp still gives 244. The rows with a
    // negative mode give -1 for outlines on and off the ramp alike, and an outline of -1 stays -1.
    // The colour 250 is neither on a ramp nor 244, so it ends as 244 with a warning.
    for (const Outline& c : {Outline{35, 31, 2, false, 244}, Outline{35, 31, 2, true, -1},
             Outline{35, 45, 1, true, 244}, Outline{244, 31, -1, false, -1}, Outline{-1, 31, 2, false, -1},
             Outline{35, 31, -3, false, -1}, Outline{35, 45, -4, false, -1}, Outline{244, 31, 1, false, 244},
             Outline{250, 31, 1, false, 244}}) {
        EXPECT_EQ(mixer.CalcOutlineColor(c.outline, c.in, static_cast<DrawModeType>(c.mode), c.flag), c.expected)
            << c.outline << " " << c.in << " " << c.mode << " " << c.flag;
    }
    EXPECT_TRUE(PrintedStartingWith("#### WARNING: non-ramp/non-black outlinecolor = 250, incolor = 31"));
    // A line's outline is calculated without a mode or flag; on a shared ramp it gives the same -1
    // as a ball with the flag set.
    EXPECT_EQ(mixer.CalcLinezOutlineColor(35, 31), -1);

    struct Slot {
        EClothType slot;
        ETrait trait;
    };
    for (const Slot& c : {Slot{eClothType_Diaper, eTrait_BodySize}, Slot{eClothType_Bubble3, eTrait_BodySize},
             Slot{eClothType_Tail, eTrait_BodySize}, Slot{eClothType_Socks, eTrait_FeetSize},
             Slot{eClothType_Glasses, eTrait_HeadSize}, Slot{eClothType_NoseThing2, eTrait_HeadSize},
             Slot{eClothType_EarringR2, eTrait_EarSize}}) {
        // Tries the slot against the whole range and not just its own trait. A slot that matched
        // two traits could be taken from two ancestors, with the later one overwriting the
        // earlier.
        for (int t = 3; t <= 10; ++t)
            EXPECT_EQ(mixer.MatchClothingAndTrait(c.slot, MixTrait(t)), t == c.trait) << c.slot << " " << t;
    }
    // These two slots match no trait in the range, so no part brings them along.
    for (int t = 3; t <= 10; ++t) {
        EXPECT_FALSE(mixer.MatchClothingAndTrait(eClothType_Jumper, MixTrait(t)));
        EXPECT_FALSE(mixer.MatchClothingAndTrait(eClothType_Unknown, MixTrait(t)));
    }
    // Babies keep projections only from jowls to whiskers.
    EXPECT_FALSE(mixer.OkProjectBalls(Baby(), BallProject{0, 12, 100}));
}

TEST_F(XSexTest, ColoursMoveToTheTraitRamps)
{
    XPhenotype p;
    Linez& first = AppendCopy(p, Baby());
    GiveTexture(first);
    OnFirst(p);
    XSex child(figure->Figure());
    child.MixTraits(p);

    // Area 0 on another ramp: shades are kept.
    const int32_t skin = first.GetFurInfo()->Ball2UseColorFrom(0);
    // The ball whose colour stands for area 0 in the fur table; -1 would mean that the area has
    // none.
    ASSERT_GE(skin, 0);
    child.m_ColorArea[skin] = 0;
    child.m_Color[skin] = 23;
    p.SetTrait(eTrait_FurColor1, 4);
    XPhenotype q = p;
    // The ramp is read back from the phenotype instead of being taken as 4, so the expected colour
    // follows whatever value the trait yields.
    const int32_t v = q.GetIntVal(eTrait_FurColor1);
    XSex recolour(figure->Figure());
    recolour.MixTraits(p);
    // Set after the mix, because the mix has already recoloured the balls. The call to
    // MixFurColors then acts on a known colour, 23, in a known area.
    recolour.m_ColorArea[skin] = 0;
    recolour.m_Color[skin] = 23;
    recolour.MixFurColors(first);
    // Ramps start at colour 10 and hold ten shades each, so 23 is shade 3 of ramp 1. Moved to ramp
    // v it becomes 10 + 10 * v + 3, which is 53 for v = 4.
    EXPECT_EQ(recolour.m_Color[skin], 10 + 10 * v + 3);

    // Eye and eyelid colours.
    recolour.MixEyeColor(77);
    // The irises are optional in a figure, so the outline is checked only when there is one.
    if (recolour.GetRIris() >= 0) {
        EXPECT_EQ(recolour.m_OutlineColor[recolour.GetRIris()], 77);
    }
    recolour.MixEyeLidColor(55);
    EXPECT_EQ(recolour.m_Eyelid.m_Color, 55);
    EXPECT_EQ(recolour.m_Eyelid.m_DefaultColor, 55);
    EXPECT_EQ(recolour.m_Eyelid.m_ColorArea, -1);

    // Ramp moves keep the shade; a plain colour counts as shade 2.
    recolour.ChangeBallColor(skin, 27);
    // The second argument is the first colour of the target ramp, not a ramp number: shade 7 of 27
    // gives 50 + 7 = 57.
    recolour.ChangeBallRampColor(skin, 50);
    EXPECT_EQ(recolour.m_Color[skin], 57);
    recolour.ChangeBallColor(skin, 244);
    // 244 is on no ramp and has no shade to keep, so the result is 60 + 2 = 62.
    recolour.ChangeBallRampColor(skin, 60);
    EXPECT_EQ(recolour.m_Color[skin], 62);
}

TEST_F(XSexTest, TexturesAreSharedOnceAndAMissingOneIsError4)
{
    XPhenotype p;
    Linez& first = AppendCopy(p, Baby());
    Linez& second = AppendCopy(p, Baby());
    GiveTexture(first);
    GiveTexture(second);
    OnFirst(p);
    XSex child(figure->Figure());
    child.MixTraits(p);
    // Taken after the mix, so that the next lookup can be shown to reuse an entry and not append
    // one.
    const int32_t before = child.m_Textures.GetSize();
    // The same file with the same values is one entry.
    EXPECT_EQ(child.GetMyTextureIndexByTextureIndex(0, second), 0);
    EXPECT_EQ(child.m_Textures.GetSize(), before);
    // An index of -1 means no texture and passes through as it is, without touching the list or
    // raising an error.
    EXPECT_EQ(child.GetMyTextureIndexByTextureIndex(-1, second), -1);
    // An index past the list.
    try {
        child.GetMyTextureIndexByTextureIndex(5, second);
        ADD_FAILURE() << "found a texture past the list";
    } catch (ErrorType error) {
        // The error number is thrown, while the parameter string is left in a global that stays
        // set until ClearError, which TearDown calls.
        EXPECT_EQ(error, eErrResourceNotFound);
        EXPECT_STREQ(XApex::theirErrorParamString1, "44208");
    }
}

TEST_F(XSexTest, ATongueAncestorWithoutTongueGivesColourOneRotating)
{
    XPhenotype p;
    Linez& first = AppendCopy(p, Baby());
    Linez& second = AppendCopy(p, Baby());
    GiveTexture(first);
    GiveTexture(second);
    // The baby's tongue is in its head: the first gets two tongue balls,
    // the second none.
    first.SetBodyArea(96) = eBodyArea_Tongue;
    first.SetBodyArea(97) = eBodyArea_Tongue;
    // Confirms the premise. If the second ancestor had a tongue ball, its colour would be taken
    // and the fallback would never be reached.
    for (int32_t j = 0; j < second.GetTotalNumOrbel(); ++j)
        ASSERT_NE(second.GetBodyArea(j), eBodyArea_Tongue);
    OnFirst(p);
    p.SetTrait(eTrait_TongueColor, 1);
    XSex child(figure->Figure());
    child.MixTraits(p);
    int32_t tongues = 0;
    for (int32_t j = 0; j < child.GetTotalNumOrbel(); ++j)
        if (child.GetBodyArea(j) == eBodyArea_Tongue) {
            ++tongues;
            // The balls themselves come from the first ancestor; it is their colour that falls
            // back to 1, as the ancestor named for the tongue colour has none to give.
            EXPECT_EQ(child.GetOrigBallColor(j), 1);
        }
    EXPECT_GT(tongues, 0);
    // The base texture, rotating.
    child.MixTongueColor(second);
    for (const int32_t j : {96, 97}) {
        EXPECT_EQ(child.GetTextureInfo(j).m_TextureIndex, 0);
        EXPECT_TRUE(child.GetTextureInfo(j).m_Rotates);
    }
}

TEST_F(XSexTest, FullTablesStopTheirAppendsWithADebugMessage)
{
    // The ear ancestor fills a table; what the first baby's later traits
    // would append is refused, and the mix goes on to a valid child.
    enum Table { AddedBalls, Moves, Projections };
    // Pairs the table to fill with the start of the message that its refused append has to print.
    struct Case {
        Table table;
        const char* message;
    };
    for (const Case& c : {Case{AddedBalls, "#### WARNING: added ball table full"},
             Case{Moves, "#### WARNING: move table full"},
             Case{Projections, "#### WARNING: projection table full"}}) {
        SCOPED_TRACE(c.message);
        Printed().clear();
        XPhenotype p;
        Linez& first = AppendCopy(p, Baby());
        Linez& ears = AppendCopy(p, Baby());
        const int32_t ear = 82;
        first.SetBodyArea(ear) = eBodyArea_RightEar;
        ears.SetBodyArea(ear) = eBodyArea_RightEar;
        const int32_t body = FirstBallOf(first, eBodyArea_Body);
        int32_t late = -1;
        // The ears are mixed before the body, so the second ancestor's ear balls use up the
        // child's table and the four body balls of the first come too late. The loop leaves the
        // last of those four in late.
        if (c.table == AddedBalls) {
            while (ears.GetNumAddedOrbel() < Linez::c_MaxAddBalls)
                AddBall(ears, ear, eBodyArea_RightEar, 4);
            for (int k = 0; k < 4; ++k)
                late = AddBall(first, body, eBodyArea_Body, 5);
        } else if (c.table == Moves) {
            // Replaces the whole list with moves of the ear ball, so that all of them belong to
            // the ears and are taken over before the first baby's own moves are offered.
            ears.m_NumMoves = Linez::c_MaxMoves;
            for (int32_t m = 0; m < ears.m_NumMoves; ++m)
                ears.m_Moves[m] = BallMove{ear, {1, 0, 0}, ear};
        } else {
            // The list is overwritten from slot 0, filling it to the limit with projections onto
            // the ear. The first baby then gets one more, on its body, which finds no free place.
            ears.m_NumProjections = Linez::c_MaxProjections;
            for (int32_t m = 0; m < ears.m_NumProjections; ++m)
                ears.m_Projections[m] = BallProject{7, ear, 100};
            first.m_Projections[first.m_NumProjections++] = BallProject{0, body, 90};
        }
        first.SetValid();
        ears.SetValid();
        OnFirst(p);
        // Has to follow OnFirst, which would set the ear trait back to 0.
        p.SetTrait(eTrait_EarSize, 1);
        XSex child(figure->Figure());
        child.MixTraits(p);
        EXPECT_TRUE(PrintedStartingWith(c.message));
        EXPECT_TRUE(child.IsValid());
        if (c.table == AddedBalls) {
            // The count stops exactly at the limit: the refused append neither writes past the
            // table nor raises the count.
            EXPECT_EQ(child.GetNumAddedOrbel(), Linez::c_MaxAddBalls);
            // A ball whose copy was refused translates to -1.
            EXPECT_EQ(child.FindMyBallIndex(late, first, eTrait_BodySize), -1);
        } else if (c.table == Moves) {
            EXPECT_EQ(child.m_NumMoves, Linez::c_MaxMoves);
        } else {
            EXPECT_EQ(child.m_NumProjections, Linez::c_MaxProjections);
        }
    }
}

TEST_F(XSexTest, TheEarShiftNeedsTheRootsAndTheirBallInTheFrame)
{
    // The ear ancestor's head is smaller than the child's, and one of its
    // ear balls hangs from the moved head centre: that ball is shifted by
    // the roots' distance from the head centre in the stand frame, but only
    // when the roots are balls of the frame (not added balls).
    const int32_t head = 7;
    for (const bool rootsInFrame : {true, false}) {
        SCOPED_TRACE(rootsInFrame);
        XPhenotype p;
        Linez& first = AppendCopy(p, Baby());
        Linez& ears = AppendCopy(p, Baby());
        // Both ancestors need the same ear balls, since the child takes its ears from the second
        // and everything else from the first.
        for (Linez* lnz : {&first, &ears}) {
            lnz->SetBodyArea(82) = eBodyArea_RightEar;
            lnz->SetBodyArea(97) = eBodyArea_LeftEar;
        }
        // Halved, 80 and 0 give 90 and 10, which makes this head smaller than the child's, whose
        // head comes from the first ancestor.
        ears.m_HeadEnlargement[0] = 80;
        ears.m_HeadEnlargement[1] = 0;
        // Moves the head centre by -2 in the second coordinate; the last check in the loop looks
        // for the opposite move on the ear.
        ears.m_Moves[ears.m_NumMoves++] = BallMove{head, {0, -2, 0}, head};
        const int32_t hanging = AddBall(ears, head, eBodyArea_RightEar, 4);
        int32_t right = 82;
        int32_t left = 97;
        // The two passes differ in this step alone. The last two ear balls hang from base balls 82
        // and 97 in the first pass, and from added balls sitting on those in the second. An added
        // ball has no position in the frame data to measure from.
        if (!rootsInFrame) {
            right = AddBall(ears, 82, eBodyArea_RightEar, 4);
            left = AddBall(ears, 97, eBodyArea_LeftEar, 4);
        }
        AddBall(ears, right, eBodyArea_RightEar, 3);
        AddBall(ears, left, eBodyArea_LeftEar, 3);
        ears.SetValid();
        OnFirst(p);
        p.SetTrait(eTrait_EarSize, 1);
        XSex child(figure->Figure());
        child.MixTraits(p);
        const int32_t mine = child.FindMyBallIndex(hanging, ears, eTrait_EarSize);
        ASSERT_GE(mine, child.GetNumRealOrbel());
        const BallAdd& theirs = ears.m_AddBalls[hanging - ears.GetNumRealOrbel()];
        const BallAdd& record = child.m_AddBalls[mine - child.GetNumRealOrbel()];
        // A change in any one coordinate counts as shifted, as the direction depends on where the
        // roots lie in the frame.
        const bool moved = record.m_Offset[0] != theirs.m_Offset[0] || record.m_Offset[1] != theirs.m_Offset[1] ||
                           record.m_Offset[2] != theirs.m_Offset[2];
        EXPECT_EQ(moved, rootsInFrame);
        // The head centre's move is made up for in either case.
        const BallMove* move = child.GetBallMove(82, head);
        ASSERT_NE(move, nullptr);
        // The ancestor's head moved by -2 but the child's head has no such move, so the ear ball
        // gets +2 relative to the head.
        EXPECT_EQ(move->m_Offset[1], 2);
    }
}

TEST_F(XSexTest, EyeColourGoesOnTheIrisesAndAFigureWithoutThemIsSkipped)
{
    // A copy of the first baby whose eyes list no irises.
    std::ifstream in(std::string(CUBBIT_STARTER_BABY_DIR) + "/baby.lnz");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t line = text.find("69 68\t; right and left iris");
    // Stops the test if the wording of the baby's file has changed; replace would otherwise throw
    // for a position that was not found.
    ASSERT_NE(line, std::string::npos);
    // Replaces the five characters of the two numbers and leaves the rest of the line, tab and
    // remark included, as it was.
    text.replace(line, 5, "-1 -1");
    sandbox.Write("FzlFiles/Baby/noiris.lnz", text);

    for (const bool irises : {true, false}) {
        SCOPED_TRACE(irises);
        XPhenotype p;
        // Loaded by file name instead of copied, so that the missing irises pass through the file
        // reader. The return value is the ancestor's index, here 0.
        ASSERT_EQ(p.AppendAncestor(irises ? "\\FzlFiles\\Baby\\baby.lnz" : "\\FzlFiles\\Baby\\noiris.lnz", 1, nullptr), 0);
        ASSERT_EQ(p.GetAncestorList()[0].GetRIris() >= 0, irises);
        OnFirst(p);
        p.SetTrait(eTrait_EyeColor, 7);
        const int32_t colour = p.GetIntVal(eTrait_EyeColor);
        XSex child(figure->Figure());
        child.MixTraits(p);
        EXPECT_TRUE(child.IsValid());
        EXPECT_EQ(child.GetRIris() >= 0 && child.GetLIris() >= 0, irises);
        int32_t coloured = 0;
        for (int32_t j = 0; j < child.GetTotalNumOrbel(); ++j)
            coloured += child.IsIris(j) && child.m_OutlineColor[j] == colour;
        EXPECT_EQ(coloured, irises ? 2 : 0);
    }
}

// ------------------------------------------------------------------ spots

class XSexSpotTest : public XSexTest {
protected:
    // A spot ancestor with five single-spot paint balls on base balls of the
    // body and one spot ball of colour 58.
    static void MakeSpotty(Linez& lnz, int32_t& spotBall)
    {
        const int32_t body = FirstBallOf(lnz, eBodyArea_Body);
        int32_t placed = 0;
        // Takes suitable body balls from the lowest number up and stops after five. Balls in a
        // marking group are skipped, because markings would recolour them by a rule of their own.
        for (int32_t j = body; j < lnz.GetNumRealOrbel() && placed < 5; ++j) {
            if (lnz.GetBodyArea(j) != eBodyArea_Body || lnz.GetFurInfo()->GetMarkingGroup(j) >= 0)
                continue;
            PaintBallInfo dot;
            std::istringstream is("40 0 0 -1 73 -1 0 -1 -1 -1");
            dot.Parse(is);
            lnz.GetTextureInfo(j).m_PaintBalls.Append(dot);
            ++placed;
        }
        spotBall = -1;
        // Searches from the top down for a plain skin ball with no paint balls, so it cannot be
        // one of the five given a dot above. The ball that area 0 takes its colour from is ruled
        // out as well: painting that one 58 would change the colour of the whole skin instead of
        // making a spot.
        for (int32_t j = lnz.GetNumRealOrbel() - 1; j >= 0 && spotBall < 0; --j)
            if (lnz.GetBodyArea(j) == eBodyArea_Body && lnz.m_ColorArea[j] == 0 &&
                lnz.GetFurInfo()->GetMarkingGroup(j) < 0 && lnz.GetTextureInfo(j).m_PaintBalls.GetSize() == 0 &&
                j != lnz.GetFurInfo()->Ball2UseColorFrom(0))
                spotBall = j;
        lnz.m_Color[spotBall] = 58;
        lnz.SetValid();
    }

    static int32_t Singles(const Linez& child)
    {
        // Colour areas from 5 up are spot areas, since CalcSpotColorArea adds 5 to a fur index; 0
        // to 4 are the fur colour areas.
        int32_t n = 0;
        for (int32_t j = 0; j < child.GetTotalNumOrbel(); ++j)
            for (int32_t k = 0; k < child.GetTextureInfo(j).m_PaintBalls.GetSize(); ++k)
                n += child.GetTextureInfo(j).m_PaintBalls[k].GetColorArea() >= 5;
        return n;
    }
};

TEST_F(XSexSpotTest, TheSpotShareIsSeededAndCounted)
{
    XPhenotype p;
    Linez& first = AppendCopy(p, Baby());
    Linez& spotty = AppendCopy(p, Baby());
    GiveTexture(first);
    GiveTexture(spotty);
    int32_t spotBall = -1;
    MakeSpotty(spotty, spotBall);
    ASSERT_GE(spotBall, 0);
    OnFirst(p);
    // The spots come from the second ancestor while the coat stays with the first, so the areas
    // counted below can be traced to the spot step.
    p.SetTrait(eTrait_Spot1, 1);
    p.SetTrait(eTrait_Spot2, 1);
    p.SetRandSeed(77);

    // Marking groups off: only spots give balls a spot colour area.
    p.SetTrait(eTrait_MarkFactor, 0);
    // Counts balls, base and added, while Singles counts the paint balls on them. The spot share
    // is applied to each of the two groups separately.
    auto spotted = [](const Linez& child) {
        int32_t n = 0;
        for (int32_t j = 0; j < child.GetTotalNumOrbel(); ++j)
            n += child.m_ColorArea[j] >= 5;
        return n;
    };
    struct Share {
        int32_t percent;
        int32_t singles;
    };
    int32_t all = -1;
    // Singles: the paint balls given a spot colour area, among them the
    // starter baby's hidden pox spots.
    for (const Share& c : {Share{100, 23}, Share{0, 0}, Share{40, 9}}) {
        SCOPED_TRACE(c.percent);
        p.SetTrait(eTrait_SpotFactor, c.percent);
        XSex child(figure->Figure());
        child.MixTraits(p);
        EXPECT_EQ(Singles(child), c.singles);
        if (c.percent == 100) {
            all = spotted(child);
            // 58 on a ball of shade 3 of the skin: ramp 4, shade 3.
            EXPECT_EQ(RampOfColor(child.GetOrigBallColor(spotBall)), RampOfColor(58));
            EXPECT_EQ(child.m_ColorArea[spotBall], child.CalcSpotColorArea(58));
            EXPECT_GE(all, 1);
        } else {
            // The same whole-number rule applies to the balls: the total times the percentage,
            // divided by 100, with the fraction dropped.
            EXPECT_EQ(spotted(child), all * c.percent / 100);
        }
        // The same phenotype chooses the same spots.
        XSex twin(figure->Figure());
        twin.MixTraits(p);
        EXPECT_EQ(Text(twin), Text(child));
    }
}

TEST_F(XSexSpotTest, PaintBallsFollowTheRampTheyAreGiven)
{
    XPhenotype p;
    Linez& first = AppendCopy(p, Baby());
    GiveTexture(first);
    OnFirst(p);
    XSex child(figure->Figure());
    child.MixTraits(p);
    PaintBallInfo dot;
    std::istringstream is("40 0 0 -1 73 -1 0 -1 -1 -1");
    dot.Parse(is);
    // Read first because the ball may already carry paint balls; the new one is appended behind
    // them, at index n.
    const int32_t n = child.GetTextureInfo(5).m_PaintBalls.GetSize();
    child.AddPaintBall(5, dot, 3, first, false, 1);
    ASSERT_EQ(child.GetTextureInfo(5).m_PaintBalls.GetSize(), n + 1);
    // 23 lies on ramp 1, the ramp passed as the last argument, and the area stored with it is the
    // third argument, 3.
    EXPECT_EQ(child.GetTextureInfo(5).m_PaintBalls[n].GetColor(), 23);
    EXPECT_EQ(child.GetTextureInfo(5).m_PaintBalls[n].GetColorArea(), 3);
    // 58 is on ramp (58 - 10) / 10 = 4, and the 5 added to the fur index keeps spot areas clear of
    // the fur areas 0 to 4. The next line shows that 244, which is on no ramp, is treated as ramp
    // 2.
    EXPECT_EQ(child.CalcSpotColorArea(58), FurColor::self().GetFurIndex(4) + 5);
    EXPECT_EQ(child.CalcSpotColorArea(244), FurColor::self().GetFurIndex(2) + 5);
}

TEST_F(XSexSpotTest, TheGeneratorIsReseededFromTheClockAfterTheSpotsAlsoAfterAnError)
{
    // The reference cast throws if the tests run on another backend, which is wanted here: without
    // a clock that can be set, the expected numbers could not be known.
    auto& backend = dynamic_cast<plat::HeadlessBackend&>(plat::CurrentBackend());
    const uint32_t saved = backend.Milliseconds();
    // The new seed is the clock in milliseconds divided by 17, so a clock of 8500 stands for seed
    // 500. The four numbers drawn from that seed below are what the generator must yield after a
    // mix.
    backend.SetMilliseconds(17 * 500);
    std::vector<int> clock;
    plat::SeedRandom(500);
    for (int i = 0; i < 4; ++i)
        clock.push_back(plat::NextRandom());

    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        XPhenotype p;
        AppendCopy(p, Baby());
        Linez& spotty = AppendCopy(p, Baby());
        int32_t spotBall = -1;
        MakeSpotty(spotty, spotBall);
        if (fails) {
            // A single spot naming a texture past the list: error 4 inside
            // the spot step, after the phenotype's seed was set.
            const int32_t j = FirstBallOf(spotty, eBodyArea_Body);
            // Index 5 lies behind the end of the ancestor's texture list, so copying one of these
            // dots fails when its texture is looked up.
            for (int32_t k = 0; k < spotty.GetTextureInfo(j).m_PaintBalls.GetSize(); ++k)
                spotty.GetTextureInfo(j).m_PaintBalls[k].SetTextureIndex(5);
        }
        OnFirst(p);
        p.SetTrait(eTrait_Spot1, 1);
        p.SetTrait(eTrait_SpotFactor, 100);
        p.SetRandSeed(77);
        // A different seed before the mix, so the draws afterwards can match the expected ones
        // only if the mix has reseeded the generator.
        plat::SeedRandom(3);
        try {
            XSex child(figure->Figure());
            child.MixTraits(p);
            EXPECT_FALSE(fails);
        } catch (ErrorType error) {
            EXPECT_TRUE(fails);
            EXPECT_EQ(error, eErrResourceNotFound);
            XApex::ClearError();
        }
        // Drawn after both outcomes. On the failing path the reseeding has to happen while the
        // error leaves the spot step, or the program would go on with the phenotype's predictable
        // sequence.
        std::vector<int> drawn;
        for (int i = 0; i < 4; ++i)
            drawn.push_back(plat::NextRandom());
        EXPECT_EQ(drawn, clock);
    }
    // The backend outlives this test, so the clock is put back for the tests that follow.
    backend.SetMilliseconds(saved);
}

// ------------------------------------------------------------------ entry points

TEST_F(XSexTest, DoLnzMateMixesTheTwoStarterBabiesTheSameEveryTime)
{
    XPhenotype p;
    ASSERT_EQ(p.AppendAncestor("\\FzlFiles\\Baby\\baby.lnz", 1, nullptr), 0);
    ASSERT_EQ(p.AppendAncestor("\\FzlFiles\\Baby\\pip.lnz", 1, nullptr), 1);
    OnFirst(p);
    // Pip's ears, head and legs; the first baby's everything else, its coat
    // included.
    p.SetTrait(eTrait_EarSize, 1);
    p.SetTrait(eTrait_HeadSize, 1);
    p.SetTrait(eTrait_LegSize, 1);
    p.SetRandSeed(5);
    // Refers to the ancestor inside the phenotype, so the expected values below are read from the
    // same data the mix uses.
    const Linez& pip = p.GetAncestorList()[1];

    Linez adult(nullptr);
    Linez young(nullptr);
    DoLnzMate(adult, young, p, figure->Figure());
    EXPECT_TRUE(adult.IsValid());
    EXPECT_TRUE(young.IsValid());
    // The young figure is a mix of its own and not a copy of the adult.
    EXPECT_NE(Text(adult), Text(young));
    EXPECT_EQ(adult.m_LegExtension[0], pip.m_LegExtension[0]);
    int32_t expected[2] = {};
    // The expected head is computed with the mixer's own rule from Pip's values, so this line
    // tests which ancestor was chosen and not the arithmetic.
    XSex::HalveEnlargement(pip.m_HeadEnlargement, expected);
    EXPECT_EQ(adult.m_HeadEnlargement[0], expected[0]);
    // Pip's two ear balls came along.
    int32_t ears = 0;
    for (int32_t k = 0; k < adult.GetNumAddedOrbel(); ++k)
        ears += adult.m_AddBalls[k].m_BodyArea == eBodyArea_RightEar || adult.m_AddBalls[k].m_BodyArea == eBodyArea_LeftEar;
    EXPECT_EQ(ears, 2);
    // The young figure is sized from the young figures' scales.
    EXPECT_LT(young.m_DefaultScales[0], adult.m_DefaultScales[0]);
    // The fur ancestor's texture is the child's texture 0; Pip's, read from
    // the same file with the same values, is the same entry.
    const Linez& baby = p.GetAncestorList()[0];
    ASSERT_EQ(baby.m_Textures.GetSize(), 1);
    ASSERT_EQ(adult.m_Textures.GetSize(), 1);
    EXPECT_TRUE(adult.m_Textures[0] == baby.m_Textures[0]);
    ASSERT_GE(young.m_Textures.GetSize(), 1);

    // Fresh targets and an unchanged phenotype: a mix must not alter the phenotype or leave
    // anything behind that a second run would pick up.
    Linez adult2(nullptr);
    Linez young2(nullptr);
    DoLnzMate(adult2, young2, p, figure->Figure());
    EXPECT_EQ(Text(adult2), Text(adult));
    EXPECT_EQ(Text(young2), Text(young));

    // Another seed, other spots.
    p.SetRandSeed(6);
    p.SetTrait(eTrait_Spot1, 1);
    p.SetTrait(eTrait_SpotFactor, 50);
    Linez adult3(nullptr);
    Linez young3(nullptr);
    DoLnzMate(adult3, young3, p, figure->Figure());
    // The third pair is checked for validity alone; its text is not compared with the earlier
    // ones, as the seed and the spot traits have both changed.
    EXPECT_TRUE(adult3.IsValid());
}

TEST_F(XSexTest, AddedBallsKeepTheirNumbersAndTheHeadsWinWhereTwoAncestorsShareOne)
{
    // The starter baby has its mouth point (3), blushes (5, 6), brow and
    // nostril points (8 to 11) and tears (12 to 17) on the head; Pip has its
    // ear tips at 8 and 9 and its own tears at 12 to 17, and a tummy spot
    // at 18. Where the head comes from, its balls keep their numbers; ears
    // that share a number with them go after every kept number.
    struct Case {
        const char* name;
        int32_t head, ears, body;
        // Child's added ball k: the ancestor (0, 1; -1 a placeholder) and
        // its index there.
        std::vector<std::pair<int32_t, int32_t>> balls;
    };
    // Builds a run of expected entries, both ends included, that keep their number from ancestor
    // who; -1 gives a run of placeholders.
    const auto same = [](int32_t who, int32_t from, int32_t to) {
        std::vector<std::pair<int32_t, int32_t>> v;
        for (int32_t k = from; k <= to; ++k)
            v.emplace_back(who, k);
        return v;
    };
    const auto join = [](std::initializer_list<std::vector<std::pair<int32_t, int32_t>>> parts) {
        std::vector<std::pair<int32_t, int32_t>> v;
        for (const auto& part : parts)
            v.insert(v.end(), part.begin(), part.end());
        return v;
    };
    // In the first case the baby's balls fill 3 to 17, so Pip's ear tips 8 and 9 move to 18 and
    // 19. In the second, slots 8 to 11 have no taker: the baby's head and Pip's ears are both
    // unused. They stay as placeholders so that Pip's 12 to 18 keep their numbers.
    const std::vector<Case> cases = {
        {"baby's head, Pip's ears", 0, 1, 0, join({same(0, 3, 17), {{1, 8}, {1, 9}}})},
        {"Pip's head and body", 1, 0, 1,
            join({{{1, 3}, {0, 4}, {1, 5}, {1, 6}, {1, 7}}, same(-1, 8, 11), same(1, 12, 18)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XPhenotype p;
        ASSERT_EQ(p.AppendAncestor("\\FzlFiles\\Baby\\baby.lnz", 1, nullptr), 0);
        ASSERT_EQ(p.AppendAncestor("\\FzlFiles\\Baby\\pip.lnz", 1, nullptr), 1);
        OnFirst(p);
        p.SetTrait(eTrait_HeadSize, c.head);
        p.SetTrait(eTrait_EarSize, c.ears);
        p.SetTrait(eTrait_BodySize, c.body);
        XSex child(figure->Figure());
        child.MixTraits(p);
        // The expected lists begin at added ball 3, so the three before it are added back: 3 + 17
        // = 20 balls in the first case and 3 + 16 = 19 in the second.
        ASSERT_EQ(child.GetNumAddedOrbel(), 3 + static_cast<int32_t>(c.balls.size()));
        for (int32_t k = 3; k < child.GetNumAddedOrbel(); ++k) {
            SCOPED_TRACE(k);
            const auto [who, index] = c.balls[static_cast<size_t>(k - 3)];
            const XSex::AddLookup& lookup = child.GetAddLookups()[k];
            // A placeholder has no parent and is marked as omitted, so it holds its number without
            // being shown.
            if (who < 0) {
                EXPECT_EQ(lookup.GetParent(), nullptr);
                EXPECT_TRUE(child.m_Omitted[child.GetNumRealOrbel() + k]);
                continue;
            }
            const Linez& from = p.GetAncestorList()[who];
            EXPECT_EQ(lookup.GetParent(), &from);
            EXPECT_EQ(lookup.GetIndex(), index);
            // The translation has to work in the other direction too: given the ancestor's ball
            // number, the mixer must return the place the ball ended up in, including the ears
            // that were moved to the end.
            EXPECT_EQ(child.FindMyBallIndex(from.GetNumRealOrbel() + index, from, eTrait_None),
                child.GetNumRealOrbel() + k);
            EXPECT_EQ(child.m_AddBalls[k].m_BaseBall, from.m_AddBalls[index].m_BaseBall);
            EXPECT_EQ(child.m_AddBalls[k].m_MorphGroup, from.m_AddBalls[index].m_MorphGroup);
        }
    }
}

TEST_F(XSexTest, BadPhenotypesAndAncestorsChangeNothing)
{
    // Each value damages the input in one way. All but the last are refused as corrupt data; the
    // last gets through to the texture lookup and fails there.
    enum Fault { NoAncestors, IndexOutOfRange, OtherSpecies, PrimaryOfOtherSpecies, OtherBallCount, NoTexture };
    struct Case {
        Fault fault;
        ErrorType error;
    };
    for (const Case& c : {Case{NoAncestors, eErrDataCorruption}, Case{IndexOutOfRange, eErrDataCorruption},
             Case{OtherSpecies, eErrDataCorruption}, Case{PrimaryOfOtherSpecies, eErrDataCorruption},
             Case{OtherBallCount, eErrDataCorruption},
             Case{NoTexture, eErrResourceNotFound}}) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        XPhenotype p;
        if (c.fault != NoAncestors) {
            Linez& first = AppendCopy(p, Baby());
            Linez& second = AppendCopy(p, Baby());
            GiveTexture(first);
            GiveTexture(second);
            OnFirst(p);
            if (c.fault == IndexOutOfRange) {
                // The trait is set while the second ancestor still exists and the ancestor is
                // removed afterwards, which leaves the trait naming index 1 in a list of one.
                p.SetTrait(eTrait_TailSize, 1);
                p.GetAncestorList().RemoveLast();
            } else if (c.fault == OtherSpecies) {
                // OnFirst has put every ancestor trait on 0, so nothing is taken from this one. It
                // still has to be refused, which shows that the whole list is checked and not just
                // the ancestors that are named. The wrong ball count further down works the same
                // way.
                second.m_Species = eSpecies_Cat;
            } else if (c.fault == PrimaryOfOtherSpecies) {
                // Cats throughout, with the baby's ball count, on the baby's
                // frame data.
                first.m_Species = eSpecies_Cat;
                second.m_Species = eSpecies_Cat;
            } else if (c.fault == OtherBallCount) {
                second.m_NumRealOrbel -= 1;
            } else if (c.fault == NoTexture) {
                // The child's texture 0 comes from the fur ancestor, so that trait has to name the
                // ancestor whose textures are cleared for the lookup to fail.
                p.SetTrait(eTrait_FurPattern, 1);
                second.ClearTextures();
            }
        }
        Linez adult(nullptr);
        Linez young(nullptr);
        // The targets hold a real figure beforehand. With empty ones, a partly written result
        // would be harder to tell from an untouched one.
        adult.Copy(Baby(), true);
        young.Copy(Baby(), true);
        const std::string adultText = Text(adult);
        const std::string youngText = Text(young);
        try {
            // Declared inside the try block, so it is destroyed while the error unwinds and before
            // the count of living mixers is checked.
            CountingMixer mixer(figure->Figure());
            mixer.MixTraits(p);
            ADD_FAILURE() << "mixed a bad phenotype";
        } catch (ErrorType error) {
            EXPECT_EQ(error, c.error);
            if (c.error == eErrResourceNotFound) {
                EXPECT_STREQ(XApex::theirErrorParamString1, "44208");
            }
        }
        // Cleared between the two attempts, so that the second starts without the error state of
        // the first.
        XApex::ClearError();
        try {
            DoLnzMate(adult, young, p, figure->Figure());
            ADD_FAILURE() << "mixed a bad phenotype";
        } catch (ErrorType error) {
            EXPECT_EQ(error, c.error);
        }
        XApex::ClearError();
        // DoLnzMate may write to its targets only once nothing can fail any more; both must still
        // read as they did before the call.
        EXPECT_EQ(Text(adult), adultText);
        EXPECT_EQ(Text(young), youngText);
        EXPECT_EQ(CountingMixer::s_Alive, 0);
    }
}

TEST_F(XSexTest, AYoungMixThatFailsLeavesTheAdultAsItWas)
{
    // The adult mixes; its young figure (a copy of baby_young.lnz without
    // the texture list) has no texture to give, so the young mix ends with
    // error 4 after the adult mix succeeded.
    std::ifstream in(std::string(CUBBIT_STARTER_BABY_DIR) + "/baby_young.lnz");
    std::string bare((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t list = bare.find("[Texture List]");
    ASSERT_NE(list, std::string::npos);
    // Cuts from the heading of the texture list up to the next named heading, so the sections on
    // either side stay whole. This relies on the default scales following the list in the file.
    bare.erase(list, bare.find("[Default Scales]") - list);
    sandbox.Write("FzlFiles/Baby/bare_young.lnz", bare);
    XPhenotype p;
    Linez& first = AppendCopy(p, Baby());
    // The young figure is found through this name in the adult ancestor's description. Pointing it
    // at the stripped file makes the young mix fail and leaves the adult's data untouched.
    SafeStringCopy(first.m_KittenLnzFileName, "bare_young.lnz", sizeof first.m_KittenLnzFileName);
    OnFirst(p);
    Linez adult(nullptr);
    Linez young(nullptr);
    adult.Copy(Baby(), true);
    young.Copy(Baby(), true);
    const std::string adultText = Text(adult);
    const std::string youngText = Text(young);
    try {
        DoLnzMate(adult, young, p, figure->Figure());
        ADD_FAILURE() << "mixed a young figure without textures";
    } catch (ErrorType error) {
        EXPECT_EQ(error, eErrResourceNotFound);
        EXPECT_STREQ(XApex::theirErrorParamString1, "44208");
    }
    // By this point an adult had already been mixed successfully. That the target still has its
    // old text shows that neither result is handed over until both are ready.
    EXPECT_EQ(Text(adult), adultText);
    EXPECT_EQ(Text(young), youngText);
}

TEST_F(XSexTest, DefaultScalesOfZeroOrLessCountAsOneHundred)
{
    for (const int32_t scale : {0, -40}) {
        SCOPED_TRACE(scale);
        XPhenotype p;
        Linez& first = AppendCopy(p, Baby());
        GiveTexture(first);
        OnFirst(p);
        // Set after OnFirst so that the size trait keeps the baby's proper scale; only the
        // ancestor's own scale is out of range.
        first.m_DefaultScales[0] = scale;
        first.m_DefaultScales[1] = 130;
        XSex child(figure->Figure());
        child.MixTraits(p);
        const int32_t j = FirstBallOf(first, eBodyArea_Body);
        // The scale applies to the whole ball and the frame size is then taken off again. For a
        // frame size of 40, 130 * 50 / 100 = 65 gives a difference of 25. Using the scale of 0 as
        // it stands would divide by zero.
        EXPECT_EQ(child.CalcBallSizeDiff(j, 10, first),
            130 * (child.GetFrameData().GetRealBallSize(j) + 10) / 100 - child.GetFrameData().GetRealBallSize(j));
        // An added ball has no frame size, so its size is scaled directly: 10 would become 13.
        // Ball 3 is the first one behind the three that are handled apart.
        EXPECT_EQ(child.m_AddBalls[3].m_Size, 130 * first.m_AddBalls[3].m_Size / 100);
    }
}

TEST_F(XSexTest, TestMateReloadsTheFigure)
{
    XPhenotype p;
    Linez& first = AppendCopy(p, Baby());
    GiveTexture(first);
    // A value that tells the child from the starter baby once the figure has been reloaded. The
    // test sets no body drift, and the 12 is expected to arrive unchanged.
    first.m_BodyExtension = 12;
    OnFirst(p);
    TestMate(p, figure->Figure());
    // The figure object is the same one as before; its description has been replaced in place by
    // the mixed child.
    EXPECT_STREQ(figure->Description().GetFileName(), "Kid");
    EXPECT_EQ(figure->Description().m_BodyExtension, 12);
}

} // namespace
