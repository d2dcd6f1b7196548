// Mating, the due date, the delivery of a named newborn and the genome's
// trait setters, in the objects' test world. The breed is the fixture module
// Litter.pers (fixtures/LitterAddon.cpp), installed in the sandbox's
// personalities folder and catalogued with load type 5: item "Litter" makes
// a dog, "Chewbone" a toy, "Brittle" a dog whose start fails. Parents are
// adult dogs of the tests' own that make their offspring's figure
// themselves; the figure mixer finds every ancestor breed in the Litter
// module.

#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/SavedBabies.h"
#include "../Objects/GrabFixture.h"

#include "Characters/BehaviorDescriptor.h"
#include "Characters/PetSprite.h"
#include "Figure/LnzInfo.h"
#include "Foundation/CDataFile.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XApex.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Heredity/Chromosome.h"
#include "Heredity/Genome.h"
#include "Objects/SessionID.h"
#include "Platform/System/Clock.h"
#include "Platform/System/Random.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/Backend.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Dialogs/AdoptionDialogs.h"
#include "Records/AncestryInfo.h"
#include "Records/FuzloInfo.h"
#include "Records/VeterinaryHistory.h"
#include "Shell/FuzloApp.h"
#include "Shell/StandInCalls.h"
#include "Speech/VoiceRec.h"
#include "support/TestPets.h"

namespace fs = std::filesystem;

namespace {

// Follows breeding from PetSprite::Mate through IsOffspringDue to DeliverOffspring, with the clock
// set by hand and the random numbers seeded. Mate fills the pending fields of the mother's record,
// and delivery hands them to a newborn and enters it in the two adopted tables, which share one
// index. A mating that is to succeed needs a live LitterBreeds object, whereas the delivery tests
// mostly fill the fields with MakePregnant. The app, the tables and the clock are global, so the
// fixture sets them up and clears them around each test.
constexpr int32_t cMatingDay = 86400;
// The clock stands here at the start of each test, and the other times are offsets from it. The
// largest offset, thirty days or 2,592,000 seconds, still fits in int32_t.
constexpr int32_t cMatingConceived = 1'700'000'000;

// An adult dog or cat of the tests: it makes its offspring's figure itself
// (no frame data needed), and a kindless one is neither a dog nor a cat.
template <class Species>
class MatingPet : public TestPetOf<Species> {
public:
    MatingPet(std::string, const XRect& rect, std::vector<std::string>*) { this->PlaceDrawRect(rect); }
    // Draws nothing, so the room can hold these pets without their having a drawable figure.
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    // Reports success and leaves both arguments as they are, so a mating can go on without real
    // frame data.
    bool DoDownloadBreeding(LnzInfo&, XPhenotype&, const PetSprite&) const override { return true; }
};
using MatingDog = MatingPet<DogSprite>;
class KindlessPet : public MatingDog {
public:
    using MatingDog::MatingDog;
    // A dog already answers no to being a cat, so this one denial leaves the pet with neither
    // kind.
    bool GetIsWoofel() const override { return false; }
};

// Every ancestor breed is the Litter module's dog.
class LitterBreeds : public LnzBreedSource {
public:
    // Registers itself for the whole process and the destructor takes it out again, so the breeds
    // can be found just as long as the object is in scope. Two must not overlap, as the first to
    // go would unregister the other.
    LitterBreeds() { LnzBreedSource::Set(this); }
    ~LitterBreeds() override { LnzBreedSource::Set(nullptr); }
    // The breed number is ignored and the record is looked up by name, so it depends on the
    // catalogue that SetUp loads.
    const LoadInfo* FindBreed(int16_t) const override
    {
        return DownloadInfo::FindLoadInfo(eLoadType_Personality, DownloadInfo::_MatchByName("Litter"));
    }
    XDownload* NewBreedObject(const LoadInfo& record) const override
    {
        // The record was listed as a personality, but the object is asked for as a pet. The
        // record's module name and item index choose the class.
        return XDownload::DLLNew(eLoadType_Pet, record.itsDLLName, record.itsItemIndex);
    }
};

// Follows the pointer unchecked, so call it only for a pet whose record still has its history.
const VeterinaryHistory& MatingHistory(const PetSprite& pet)
{
    return *pet.GetFuzloInfo()->m_VeterinaryHistory;
}

class PetMatingTest : public GrabTest {
protected:
    void SetUp() override
    {
        // Installed before the base's setup, so that everything after it runs on the headless
        // backend.
        m_Backend = &plat::InstallHeadlessBackend();
        GrabTest::SetUp();
        // A fixed seed makes the offspring's sex and the gene draws the same in every run.
        plat::SeedRandom(71);
        g_FuzloApp.m_InitState = 2;
        // Decides how a birth is announced: outside a frame as a window message, inside one as a
        // shell request.
        g_FuzloApp.m_InDrawFrame = false;
        g_FuzloApp.m_CommandList.Clear();
        g_ShlGlobals->m_numberConceptions = 0;
        plat::SetWallClockForTesting(cMatingConceived);
        // Both logs outlive a test, so they are emptied here lest calls of an earlier one be
        // counted.
        testsupport::SavedBabyFiles().clear();
        StandInCallLog().clear();
        // Owned by the fixture, which deletes it in TearDown. Delivery is checked through its
        // count of vocabulary calls.
        VoiceRec::s_Self = new VoiceRec(nullptr);
        m_Window = plat::CreateMainWindow("pets", 640, 480);
        g_ShlGlobals->m_hMainWindow = m_Window;

        const fs::path dir = m_Sandbox.Program() / "Resource" / "Personalities";
        fs::create_directories(dir);
        if (!fs::exists(dir / "Litter.pers"))
            fs::copy_file(fs::path(CUBBIT_FIXTURE_MODULE_DIR) / "characters" / "Litter.pers", dir / "Litter.pers");
        XDownload::GetLoadInfoFromDLL(DownloadInfo::GetPersonalityInfo(), eLoadType_Personality,
            "\\Resource\\Personalities\\Litter.pers");
        // One record for each item of the module: Litter, Chewbone and Brittle.
        ASSERT_EQ(DownloadInfo::GetPersonalityInfo().GetSize(), 3);
        // The figure the mixer reads for the breed's ancestor.
        m_Sandbox.Write("FzlFiles/Dog/Litter/Litter.lnz", "[Breed Name]\nlitter\n[Default Scales]\n90\n120\n");
    }

    void TearDown() override
    {
        XApex::ClearError();
        GrabTest::TearDown();
        FuzloInfo::DeallocateFuzloInfoArray();
        DownloadInfo::GetPersonalityInfo().RemoveAll();
        // Freed after the pets and the catalogue records, since the newborns' classes live in the
        // module.
        XLibraryList::s_FreeDLLs();
        delete VoiceRec::s_Self;
        VoiceRec::s_Self = nullptr;
        // The window is still null if setup stopped before creating it.
        if (m_Window != nullptr)
            plat::DestroyWindowObject(m_Window);
        g_FuzloApp.m_CommandList.Clear();
        g_FuzloApp.m_InDrawFrame = false;
        // Without this, later tests in the same process would go on with the fixed clock.
        plat::ResetWallClockForTesting();
    }

    // An adult of breedable age with a genome, adopted under the name (its
    // record shared with the tables) so that it can be saved; a pet with its
    // load type 5, as adoption gives it.
    template <class Pet = MatingDog>
    Pet* MakeAdult(bool female, const char* name, bool adopted = true)
    {
        Pet* pet = Make<Pet>(name, XRect(100, 100, 140, 140), m_Room);
        pet->SetSessionID(GetNewSessionID(3000));
        // Delivery looks for the breed in the catalogue of the mother's load type, so with another
        // type the breed is not found.
        pet->GetLoadInfo().itsLoadType = eLoadType_Personality;
        FuzloInfo* record = pet->GetFuzloInfo();
        record->m_IsFemale = female;
        // Old enough to breed. The young cases in the first test lower it to 29 and 20.
        record->SetBiorhythmValue(FuzloInfo::c_AgeBiorhythm, 40);
        record->m_Genome = std::make_unique<Genome>();
        testsupport::GiveThumbnail(*record); // a saved file needs its picture
        if (adopted) {
            LoadInfo header(-1, name);
            // The session identifier ties the header to the pet, and GetMyAdoptedPetIndex finds it
            // by this.
            header.itsClassID = pet->GetSessionID();
            FuzloInfo::s_AdoptedPetLoadInfo.Append(header);
            // Appended together with the header, so both have the same index. The smart pointer
            // shares the record, which therefore outlives the pet.
            FuzloInfo::s_AdoptedPetFuzloInfo.Append(XTSmartPtr<FuzloInfo*>(record));
        }
        return pet;
    }

    // A mother expecting a pup of the breed, conceived at cMatingConceived.
    static void MakePregnant(PetSprite& mother, const char* breed, bool female = true)
    {
        // Fills by hand what a mating would leave, without a father, a mixer or a save.
        FuzloInfo* record = mother.GetFuzloInfo();
        record->m_PendingGenome = std::make_unique<Genome>();
        mother.EZSetGeneGoalTrait(*record->m_PendingGenome, ePlayfulness, eTraitLevel_Full);
        record->m_PendingFigure = std::make_unique<LnzInfo>();
        record->m_PendingAncestry = std::make_unique<AncestryInfo>(female, true);
        record->m_PendingAncestry->SetBreed(breed);
        // The sex is held twice, here and in the ancestry, and the two must agree.
        record->m_OffspringFemale = female;
        record->m_ConceptionTime = cMatingConceived;
    }

    // Looks at each field by itself, so a single part left behind is noticed. The flag must be
    // false too, which is its cleared value.
    static bool NothingPending(const PetSprite& pet)
    {
        const FuzloInfo* r = pet.GetFuzloInfo();
        return r->m_PendingGenome == nullptr && r->m_PendingAncestry == nullptr && r->m_PendingFigure == nullptr &&
               r->m_ConceptionTime == 0 && !r->m_OffspringFemale;
    }

    // The time is compared as well, so a pregnancy that was dropped and begun again at another
    // time would not pass.
    static bool StillPregnant(const PetSprite& pet)
    {
        return pet.GetFuzloInfo()->HasPendingOffspring() && pet.GetFuzloInfo()->m_ConceptionTime == cMatingConceived;
    }

    // The error the call raised; eErrNone when it raised none.
    template <class F>
    static ErrorType Raised(F&& call)
    {
        // Catches only ErrorType. Any other exception goes on to the test framework and fails the
        // test.
        try {
            call();
        } catch (ErrorType error) {
            return error;
        }
        return eErrNone;
    }

    // Counts over the backend's whole log, so a test compares totals and not single calls.
    int BirthDialogsShown() const
    {
        int shown = 0;
        for (const plat::DialogRecord& r : m_Backend->DialogLog())
            shown += r.id == 188;
        return shown;
    }

    static int StandInCalls(const std::string& name)
    {
        int n = 0;
        for (const StandInCall& call : StandInCallLog())
            n += call.name == name;
        return n;
    }

    plat::HeadlessBackend* m_Backend = nullptr;
    // The birth message is posted to this window, which is also the shell's main window.
    plat::WindowHandle m_Window = nullptr;
};

// ---- mating ----

TEST_F(PetMatingTest, PairsThatNeverConceive)
{
    // In place so that each refusal comes from the spoiled pair and not from a breed that cannot
    // be found.
    LitterBreeds breeds;
    struct Case {
        const char* what;
        // Gets the mother first and the father second, and breaks one condition in an otherwise
        // willing pair.
        std::function<void(MatingDog&, MatingDog&)> spoil;
    };
    const Case cases[] = {
        {"two females", [](MatingDog&, MatingDog& b) { b.GetFuzloInfo()->m_IsFemale = true; }},
        {"two males", [](MatingDog& a, MatingDog&) { a.GetFuzloInfo()->m_IsFemale = false; }},
        {"spayed mother", [](MatingDog& a, MatingDog&) { a.GetFuzloInfo()->m_IsSpayed = true; }},
        {"spayed father", [](MatingDog&, MatingDog& b) { b.GetFuzloInfo()->m_IsSpayed = true; }},
        {"young mother", [](MatingDog& a, MatingDog&) { a.GetFuzloInfo()->SetBiorhythmValue(8, 29); }},
        {"young father", [](MatingDog&, MatingDog& b) { b.GetFuzloInfo()->SetBiorhythmValue(8, 20); }},
        {"other kinds", [](MatingDog& a, MatingDog&) { a.SetAdjValue(eAdjChrz, 9); }},
        {"mother without genome", [](MatingDog& a, MatingDog&) { a.GetFuzloInfo()->m_Genome.reset(); }},
        {"father without genome", [](MatingDog&, MatingDog& b) { b.GetFuzloInfo()->m_Genome.reset(); }},
        {"pregnant mother", [](MatingDog& a, MatingDog&) { MakePregnant(a, "Litter"); }},
        {"mother with a dependent", [](MatingDog& a, MatingDog&) { a.GetInternals().m_DependentID = 3999; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new pair for each case, so that damage from one does not reach the next. The names may
        // repeat, as pets are told apart by session identifier.
        MatingDog* mother = MakeAdult(true, "Bella");
        MatingDog* father = MakeAdult(false, "Rufus");
        c.spoil(*mother, *father);
        // Null except for the mother who is already pregnant. Her genome must be the same object
        // afterwards, so a refused mating may not replace it.
        const Genome* pendingBefore = mother->GetFuzloInfo()->m_PendingGenome.get();
        EXPECT_FALSE(PetSprite::Mate(*mother, *father));
        // Mate takes the parents in either order, so a refusal has to hold both ways.
        EXPECT_FALSE(PetSprite::Mate(*father, *mother));
        EXPECT_EQ(mother->GetFuzloInfo()->m_PendingGenome.get(), pendingBefore);
        if (pendingBefore == nullptr) {
            EXPECT_TRUE(NothingPending(*mother));
        }
        EXPECT_TRUE(NothingPending(*father));
        EXPECT_TRUE(MatingHistory(*father).GetSamples(PetSprite::cMateSampleCode).empty());
        EXPECT_TRUE(testsupport::SavedBabyFiles().empty());
        EXPECT_EQ(g_ShlGlobals->m_numberConceptions, 0);
    }
    // A pet of neither kind.
    KindlessPet* odd = MakeAdult<KindlessPet>(false, "Odd");
    // An ordinary mother, so the partner's missing kind is the one thing wrong with the pair.
    MatingDog* mother = MakeAdult(true, "Bella");
    EXPECT_FALSE(PetSprite::Mate(*mother, *odd));
    EXPECT_TRUE(NothingPending(*mother));
}

TEST_F(PetMatingTest, AMatingGivesTheMotherHerOffspringSavesHerAndCountsIt)
{
    LitterBreeds breeds;
    MatingDog* father = MakeAdult(false, "Rufus");
    MatingDog* mother = MakeAdult(true, "Bella");
    // Each parent's genome tells its gamete: the mother's Playfulness is 50,
    // the father's 100.
    mother->EZSetGeneGoalTrait(*mother->GetFuzloInfo()->m_Genome, ePlayfulness, eTraitLevel_Half);
    father->EZSetGeneGoalTrait(*father->GetFuzloInfo()->m_Genome, ePlayfulness, eTraitLevel_Full);

    ASSERT_TRUE(PetSprite::Mate(*father, *mother)); // the father given first
    const FuzloInfo& mum = *mother->GetFuzloInfo();
    ASSERT_TRUE(mum.HasPendingOffspring());
    EXPECT_TRUE(mother->IsPregnant());
    // Set 0 comes from the mother and set 1 from the father, although he was the first argument:
    // the order follows sex, not position. The centres 50 and 100 tell them apart.
    EXPECT_EQ(mum.m_PendingGenome->GetChromosome(0, Genome::eBehavior).GetAllele(ePlayfulness).Center(), 50);
    EXPECT_EQ(mum.m_PendingGenome->GetChromosome(1, Genome::eBehavior).GetAllele(ePlayfulness).Center(), 100);
    EXPECT_EQ(mum.m_PendingAncestry->IsFemale(), mum.m_OffspringFemale);
    EXPECT_NE(mum.m_PendingAncestry->GetID(), XGUID::c_InvalidID);
    EXPECT_STREQ(mum.m_PendingAncestry->GetBreed(), "Litter");
    EXPECT_TRUE(mum.m_PendingAncestry->IsPureBred()); // the mixer made the figure
    // The offspring's ancestry names both parents.
    ASSERT_NE(mum.m_PendingAncestry->GetMother(), nullptr);
    ASSERT_NE(mum.m_PendingAncestry->GetFather(), nullptr);
    EXPECT_STREQ(mum.m_PendingAncestry->GetMother()->GetName(), "Bella");
    EXPECT_TRUE(mum.m_PendingAncestry->GetMother()->IsFemale());
    EXPECT_STREQ(mum.m_PendingAncestry->GetFather()->GetName(), "Rufus");
    EXPECT_FALSE(mum.m_PendingAncestry->GetFather()->IsFemale());
    EXPECT_EQ(mum.m_ConceptionTime, cMatingConceived);
    EXPECT_TRUE(NothingPending(*father));
    // One file only: the mother is saved because her record changed, and the father is not.
    EXPECT_EQ(testsupport::SavedBabyFiles(), std::vector<std::string>{"Adopted Cubbit\\Bella.baby"});
    EXPECT_EQ(g_ShlGlobals->m_numberConceptions, 1);
    // The count also goes to the data file. The default of -1 would show that the entry was not
    // written.
    EXPECT_EQ(g_DataFile.GetInstZQInt("Number Conceptions", -1, true), 1);
    for (const PetSprite* parent : {static_cast<PetSprite*>(father), static_cast<PetSprite*>(mother)}) {
        const auto& samples = MatingHistory(*parent).GetSamples(PetSprite::cMateSampleCode);
        ASSERT_EQ(samples.size(), 1u);
        EXPECT_EQ(samples[0].value, 1);
        EXPECT_EQ(samples[0].time, cMatingConceived);
    }

    // The father's next "MATE" sample waits more than 60 seconds; the count
    // stays at its top once there.
    g_ShlGlobals->m_numberConceptions = INT32_MAX;
    // Exactly 60 seconds after the last sample is still too soon, so the father keeps one. At 61
    // he gets the second.
    plat::SetWallClockForTesting(cMatingConceived + 60);
    // Each further mating needs a new mother, as the earlier one is now pregnant. The mating
    // succeeds even when the father takes no sample.
    ASSERT_TRUE(PetSprite::Mate(*MakeAdult(true, "Daisy"), *father));
    EXPECT_EQ(MatingHistory(*father).GetSamples(PetSprite::cMateSampleCode).size(), 1u);
    // Adding one here would overflow, so the count is held.
    EXPECT_EQ(g_ShlGlobals->m_numberConceptions, INT32_MAX);
    EXPECT_EQ(g_DataFile.GetInstZQInt("Number Conceptions", -1, true), INT32_MAX);
    plat::SetWallClockForTesting(cMatingConceived + 61);
    ASSERT_TRUE(PetSprite::Mate(*MakeAdult(true, "Molly"), *father));
    EXPECT_EQ(MatingHistory(*father).GetSamples(PetSprite::cMateSampleCode).size(), 2u);

    // A record without a history takes no sample.
    MatingDog* plain = MakeAdult(true, "Plain");
    plain->GetFuzloInfo()->m_VeterinaryHistory.reset();
    plat::SetWallClockForTesting(cMatingConceived + 200);
    EXPECT_TRUE(PetSprite::Mate(*plain, *father));
    // The last sample was taken at 61 seconds and the clock is now at 200, a gap of 139, so the
    // father takes his third.
    EXPECT_EQ(MatingHistory(*father).GetSamples(PetSprite::cMateSampleCode).size(), 3u);
}

TEST_F(PetMatingTest, AFailedSaveOrAMixingErrorLeavesNothingPending)
{
    // Not adopted: the save fails.
    {
        // Lives only in this block, so the second half of the test runs without a breed source.
        LitterBreeds breeds;
        // With no entry in the adopted tables she cannot be saved. The mating must then take back
        // what it had already given her.
        MatingDog* mother = MakeAdult(true, "Stray", false);
        MatingDog* father = MakeAdult(false, "Rufus");
        EXPECT_FALSE(PetSprite::Mate(*mother, *father));
        EXPECT_TRUE(NothingPending(*mother));
        EXPECT_FALSE(mother->IsOffspringDue());
        EXPECT_EQ(g_ShlGlobals->m_numberConceptions, 0);
    }
    // Without the breed source the mixer misses every ancestor breed
    // (error 4): the error passes on, the mother keeps nothing.
    MatingDog* mother = MakeAdult(true, "Bella");
    MatingDog* father = MakeAdult(false, "Rufus");
    EXPECT_EQ(Raised([&] { PetSprite::Mate(*mother, *father); }), eErrResourceNotFound);
    EXPECT_TRUE(NothingPending(*mother));
    // The error comes before the save, so no file is written.
    EXPECT_TRUE(testsupport::SavedBabyFiles().empty());
    EXPECT_EQ(g_ShlGlobals->m_numberConceptions, 0);
}

// ---- the due date ----

TEST_F(PetMatingTest, DueAfterTwoWholeDaysOnlyWithCompletePendingData)
{
    MatingDog* mother = MakeAdult(true, "Bella");
    MakePregnant(*mother, "Litter");
    struct Step {
        int32_t now;
        bool due;
    };
    // Two days are 172,800 seconds. One second less, 172,799, is not yet due, while 48 hours
    // exactly is. A clock set back to before the conception gives a negative age, which is never
    // due.
    for (const Step& s : {Step{cMatingConceived, false}, Step{cMatingConceived + 47 * 3600, false},
             Step{cMatingConceived + 2 * cMatingDay - 1, false}, Step{cMatingConceived + 48 * 3600, true},
             Step{cMatingConceived + 30 * cMatingDay, true}, Step{cMatingConceived - 3600, false}}) {
        plat::SetWallClockForTesting(s.now);
        EXPECT_EQ(mother->IsOffspringDue(), s.due) << s.now - cMatingConceived;
    }

    // Records of outside data, two days on.
    plat::SetWallClockForTesting(cMatingConceived + 3 * cMatingDay);
    struct Case {
        const char* what;
        std::function<void(FuzloInfo&)> spoil;
    };
    // Each case spoils a complete pregnancy that would be due by now. The future conception lies
    // at day 4 with the clock at day 3, so its age is minus one day.
    const Case cases[] = {
        {"only the pending genome", [](FuzloInfo& r) { r.m_PendingAncestry.reset(); r.m_PendingFigure.reset(); }},
        {"only the ancestry", [](FuzloInfo& r) { r.m_PendingGenome.reset(); r.m_PendingFigure.reset(); }},
        {"no pending figure", [](FuzloInfo& r) { r.m_PendingFigure.reset(); }},
        {"conception time 0", [](FuzloInfo& r) { r.m_ConceptionTime = 0; }},
        {"conceived in the future", [](FuzloInfo& r) { r.m_ConceptionTime = cMatingConceived + 4 * cMatingDay; }},
        {"nothing pending", [](FuzloInfo& r) { r.ClearPendingOffspring(); }},
    };
    for (const Case& c : cases) {
        MatingDog* pet = MakeAdult(true, c.what);
        MakePregnant(*pet, "Litter");
        c.spoil(*pet->GetFuzloInfo());
        EXPECT_FALSE(pet->IsOffspringDue()) << c.what;
        // Nor is anything delivered from it.
        if (!pet->GetFuzloInfo()->HasPendingOffspring()) {
            // Incomplete data gives null and raises no error. The check above keeps out records
            // that have all their parts and only a wrong time.
            EXPECT_EQ(pet->DeliverOffspring(), nullptr) << c.what;
        }
    }
}

// ---- delivery ----

TEST_F(PetMatingTest, BreedsThatCannotBeFoundOrNamedRaiseError6AndKeepThePup)
{
    const std::string longName(255, 'R');
    // Besides a breed that is not installed, these are names that could lead out of the folder or
    // upset a path: separators, a drive colon, a parent folder, 255 characters and no name.
    for (const std::string& breed : {std::string("Rex"), std::string("../Rex"), std::string("a\\b"),
             std::string("C:Rex"), std::string(".."), longName, std::string()}) {
        MatingDog* mother = MakeAdult(true, "Bella");
        MakePregnant(*mother, breed.c_str());
        // Clears the text of the round before, so that the name compared below was set by this
        // call.
        XApex::ClearError();
        EXPECT_EQ(Raised([&] { mother->DeliverOffspring(); }), eErrFileNotFound) << breed;
        EXPECT_EQ(std::string(XApex::theirErrorParamString1), breed);
        // The pregnancy survives the error, so delivery can be tried again once the breed is
        // there.
        EXPECT_TRUE(StillPregnant(*mother)) << breed;
    }
    // The seven entries are the seven mothers that MakeAdult adopted. No newborn was added.
    EXPECT_EQ(FuzloInfo::s_AdoptedPetLoadInfo.GetSize(), 7);
    // A mother of load type 0 has no catalogue to look in.
    MatingDog* unlisted = MakeAdult(true, "Bella");
    unlisted->GetLoadInfo().itsLoadType = eLoadType_Pet;
    MakePregnant(*unlisted, "Litter");
    EXPECT_EQ(Raised([&] { unlisted->DeliverOffspring(); }), eErrFileNotFound);
    EXPECT_TRUE(StillPregnant(*unlisted));
}

TEST_F(PetMatingTest, AModuleWithoutAPetOrANewbornThatFailsToStartChangesNothing)
{
    // Chewbone loads but is not a pet, which gives null without an error. Brittle is a pet whose
    // start throws, and the error reaches the caller.
    for (const char* breed : {"Chewbone", "Brittle"}) {
        SCOPED_TRACE(breed);
        MatingDog* mother = MakeAdult(true, "Bella");
        MakePregnant(*mother, breed);
        const int headers = FuzloInfo::s_AdoptedPetLoadInfo.GetSize();
        // Taken once the mother is in the world, so a half-made newborn left behind would raise
        // the number.
        const int sprites = g_Oberon.GetFastList().GetSize();
        PetSprite* newborn = nullptr;
        const ErrorType error = Raised([&] { newborn = mother->DeliverOffspring(); });
        EXPECT_EQ(newborn, nullptr);
        EXPECT_EQ(error, std::string(breed) == "Brittle" ? eErrDataCorruption : eErrNone);
        EXPECT_TRUE(StillPregnant(*mother));
        EXPECT_EQ(mother->GetFuzloInfo()->m_SecondRecord.Get(), nullptr);
        EXPECT_EQ(FuzloInfo::s_AdoptedPetLoadInfo.GetSize(), headers);
        // Both tables are checked against the one count, because they must stay equally long to
        // share an index.
        EXPECT_EQ(FuzloInfo::s_AdoptedPetFuzloInfo.GetSize(), headers);
        EXPECT_EQ(g_Oberon.GetFastList().GetSize(), sprites);
        XApex::ClearError();
    }
}

TEST_F(PetMatingTest, ADeliveredPupIsNamedAdoptedLinkedAndAnnounced)
{
    MatingDog* mother = MakeAdult(true, "Bella");
    // A male pup, as the helper's default is female and a flag that was not passed on would go
    // unnoticed.
    MakePregnant(*mother, "Litter", false);
    // One entry marks this figure, so it can be recognised in the pup's record after the delivery.
    mother->GetFuzloInfo()->m_PendingFigure->GetExtra().m_AncestorBreeds.Append(AncestorBreed(7200, "x"));
    // A copy, since delivery takes the pending genome away from the mother.
    const Genome pending(*mother->GetFuzloInfo()->m_PendingGenome);
    const uint32_t seed = mother->GetFuzloInfo()->m_PendingFigure->GetRandSeed();
    // "Litter2" is borne by an adopted pet (in other letter case), the file
    // of "Litter3" is in the adopted folder: the pup is Litter4.
    LoadInfo named(-1, "LITTER2");
    FuzloInfo::s_AdoptedPetLoadInfo.Append(named);
    // Every header needs a record at the same index. The smart pointer takes ownership of this
    // empty one.
    FuzloInfo::s_AdoptedPetFuzloInfo.Append(XTSmartPtr<FuzloInfo*>(new FuzloInfo));
    m_Sandbox.Write("Adopted Cubbit/litter3.baby", "x");
    const int vocabulary = VoiceRec::s_Self->m_VocabularyCalls;

    // The clock still stands at the conception, so delivery does not check the due date itself.
    // The caller has to ask IsOffspringDue first.
    PetSprite* pup = mother->DeliverOffspring();
    ASSERT_NE(pup, nullptr);
    FuzloInfo* record = pup->GetFuzloInfo();
    const int index = pup->GetMyAdoptedPetIndex(true);
    // The pup is appended, so its index is the last.
    ASSERT_EQ(index, FuzloInfo::s_AdoptedPetLoadInfo.GetSize() - 1);
    const LoadInfo& header = FuzloInfo::s_AdoptedPetLoadInfo[index];
    EXPECT_STREQ(header.itsName, "Litter4");
    EXPECT_GE(header.itsClassID, 3000);
    EXPECT_EQ(pup->GetSessionID(), header.itsClassID);
    EXPECT_EQ(FuzloInfo::s_AdoptedPetFuzloInfo[index].Get(), record);
    ASSERT_NE(record->m_Genome, nullptr);
    EXPECT_TRUE(*record->m_Genome == pending);
    EXPECT_EQ(record->GetLnzInfo().GetExtra().m_AncestorBreeds.GetSize(), 1);
    EXPECT_EQ(record->m_SavedSeed, seed);
    // The create calls hand over ownership. The pup's attitudes must equal, by value, those its
    // inherited genome yields.
    std::unique_ptr<SpriteDescriptor> sprites(pending.CreateSpriteAttitudes());
    std::unique_ptr<GoalDescriptor> goals(pending.CreateBehaviorAttitudes());
    EXPECT_TRUE(*record->GetSpriteAttitudes() == *sprites);
    EXPECT_TRUE(*record->GetGoalAttitudes() == *goals);
    EXPECT_TRUE(record->GetIsDependent());
    EXPECT_FALSE(record->m_IsFemale);
    EXPECT_TRUE(pup->GetInternals().m_IsNewborn);
    EXPECT_TRUE(pup->GetIsInHere());

    // The mother gives the pup up and links its record.
    EXPECT_TRUE(NothingPending(*mother));
    EXPECT_FALSE(mother->IsPregnant());
    EXPECT_EQ(mother->GetFuzloInfo()->m_SecondRecord.Get(), record);
    EXPECT_EQ(VoiceRec::s_Self->m_VocabularyCalls, vocabulary + 1);

    // Outside a frame the birth message reaches the dialog.
    plat::WindowMessage message;
    // The same identifier as lower and upper bound picks out just the birth message, which is
    // removed from the queue.
    ASSERT_TRUE(plat::PeekWindowMessage(message, m_Window, WM_USER_BIRTH, WM_USER_BIRTH, plat::peek::Remove));
    EXPECT_EQ(message.wParam, c_FuzloMsgTag);
    // The message carries the pup's index in the adopted tables, not its session identifier.
    EXPECT_EQ(message.lParam, index);
    // No message loop runs in the test, so the message is handed over directly.
    g_FuzloApp.DoWndProc(m_Window, message.message, message.wParam, message.lParam);
    ASSERT_EQ(BirthDialogsShown(), 1);
    EXPECT_EQ(g_FuzloApp.m_CommandList.GetN(), 0);

    // The pup's record outlives both pets: the tables hold it.
    delete pup;
    // The mother's link must still lead to the record after the pup itself has gone.
    EXPECT_EQ(mother->GetFuzloInfo()->m_SecondRecord.Get(), record);
    delete mother;
    EXPECT_EQ(FuzloInfo::s_AdoptedPetFuzloInfo[index].Get(), record);
}

TEST_F(PetMatingTest, InsideAFrameTheBirthIsAShellRequest)
{
    MatingDog* mother = MakeAdult(true, "Bella");
    MakePregnant(*mother, "Litter");
    // Set around the delivery alone, so that the request can be handled below as if the frame had
    // ended.
    g_FuzloApp.m_InDrawFrame = true;
    PetSprite* pup = mother->DeliverOffspring();
    g_FuzloApp.m_InDrawFrame = false;
    ASSERT_NE(pup, nullptr);
    EXPECT_TRUE(pup->GetFuzloInfo()->m_IsFemale);
    EXPECT_STREQ(FuzloInfo::s_AdoptedPetLoadInfo[pup->GetMyAdoptedPetIndex(true)].itsName, "Litter2");
    plat::WindowMessage message;
    // The birth must be announced one way only, so nothing may wait in the message queue.
    EXPECT_FALSE(plat::PeekWindowMessage(message, m_Window, WM_USER_BIRTH, WM_USER_BIRTH, plat::peek::Remove));
    ASSERT_EQ(g_FuzloApp.m_CommandList.GetN(), 1);
    EXPECT_EQ(g_FuzloApp.m_CommandList.Get(0).GetKind(), eShlRequest_Birth);
    EXPECT_EQ(g_FuzloApp.m_CommandList.Get(0).GetPetID(), pup->GetMyAdoptedPetIndex(true));
    // The scripted user names the pup in the birth dialog.
    m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk, 0, {{1197, "Pip"}, {1198, "Robin"}}});
    // The dialog opens inside this call, so the user's answer has to be queued beforehand.
    g_FuzloApp.HandleShlRequests();
    ASSERT_EQ(BirthDialogsShown(), 1);
    // The name typed into the dialog replaces Litter2 in the adopted header, at the same index.
    EXPECT_STREQ(FuzloInfo::s_AdoptedPetLoadInfo[pup->GetMyAdoptedPetIndex(true)].itsName, "Pip");
}

TEST_F(PetMatingTest, MatingThenTwoDaysThenABirth)
{
    LitterBreeds breeds;
    MatingDog* mother = MakeAdult(true, "Bella");
    MatingDog* father = MakeAdult(false, "Rufus");
    ASSERT_TRUE(PetSprite::Mate(*mother, *father));
    // Read now, because the sex is drawn at the mating and the flag is cleared by the delivery.
    const bool female = mother->GetFuzloInfo()->m_OffspringFemale;
    EXPECT_FALSE(mother->IsOffspringDue());
    // Exactly two days, the first moment at which the pup is due.
    plat::SetWallClockForTesting(cMatingConceived + 2 * cMatingDay);
    ASSERT_TRUE(mother->IsOffspringDue());
    PetSprite* pup = mother->DeliverOffspring();
    ASSERT_NE(pup, nullptr);
    EXPECT_TRUE(pup->GetIsWoofel());
    EXPECT_EQ(pup->IsFemale(), female);
    EXPECT_FALSE(mother->IsOffspringDue());
    // The birth greeting names the parents the mating recorded.
    const int index = pup->GetMyAdoptedPetIndex(true);
    // The pending ancestry has moved to the pup and now bears its given name, while the parents'
    // names stay as the mating recorded them.
    const AncestryInfo* ancestry = pup->GetFuzloInfo()->m_BirthAncestry.get();
    ASSERT_NE(ancestry, nullptr);
    EXPECT_STREQ(ancestry->GetName(), FuzloInfo::s_AdoptedPetLoadInfo[index].itsName);
    EXPECT_EQ(BirthHeadline(index, "puppy"),
              "Congratulations! Bella and Rufus are the proud parents of a beautiful new puppy.");
    // A newborn whose record names no parents (read from a file) gets none.
    pup->GetFuzloInfo()->m_BirthAncestry.reset();
    EXPECT_EQ(BirthHeadline(index, "puppy"), "");
}

// ---- genes ----

TEST_F(PetMatingTest, TraitLevelsSetBothSetsWithOneValueAndTheirOwnSpreads)
{
    struct Case {
        int level;
        // Inclusive bounds for the centre of the allele.
        int low, high;
    };
    // Level 2 draws a centre from 30 to 70, level 4 gives exactly 50 and level 6 may give anything
    // from 0 to 100. The values 7 and -1 lie outside the levels and give 0.
    const Case cases[] = {{0, 0, 0}, {1, 0, 20}, {2, 30, 70}, {3, 80, 100}, {4, 50, 50}, {5, 100, 100},
        {6, 0, 100}, {7, 0, 0}, {-1, 0, 0}};
    MatingDog* dog = MakeAdult(false, "Rufus");
    for (const Case& c : cases) {
        for (const bool goal : {true, false}) {
            Genome genome;
            const Genome::EKind kind = goal ? Genome::eBehavior : Genome::eSprite;
            // The index and the kind must match the setter called below, since goals and sprite
            // traits lie in different chromosomes.
            const int index = goal ? static_cast<int>(eIndependence) : static_cast<int>(eAdjSize);
            bool spreadsDiffer = false;
            // The draws are random, so the bounds are tried thirty times. Each call overwrites the
            // alleles of the one before.
            for (int i = 0; i < 30; ++i) {
                if (goal)
                    dog->EZSetGeneGoalTrait(genome, eIndependence, TraitLevel(c.level));
                else
                    dog->EZSetGeneSpriteTrait(genome, eAdjSize, TraitLevel(c.level));
                const Allele& first = genome.GetChromosome(0, kind).GetAllele(index);
                const Allele& second = genome.GetChromosome(1, kind).GetAllele(index);
                EXPECT_EQ(first.Center(), second.Center()) << c.level;
                EXPECT_GE(first.Center(), c.low);
                EXPECT_LE(first.Center(), c.high);
                for (const Allele* a : {&first, &second}) {
                    EXPECT_GE(a->Range(), 0);
                    EXPECT_LE(a->Range(), 50);
                    EXPECT_EQ(a->GetWeight(), 100);
                    // Goal traits carry weight type 0 and sprite traits 1, the one setting that
                    // differs between the two setters.
                    EXPECT_EQ(a->GetWeightType(), goal ? 0 : 1);
                    EXPECT_EQ(a->GetCombineType(), 0);
                }
                // Two spreads drawn separately may be equal by chance, so one differing pair in
                // the thirty is enough.
                spreadsDiffer = spreadsDiffer || first.Range() != second.Range();
            }
            EXPECT_TRUE(spreadsDiffer) << c.level;
        }
    }
}

} // namespace
