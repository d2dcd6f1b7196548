// A dog and a cat dressed in the dressing room from the garment's lists
// for their own species, with the starter pets' figures and the Pawcap
// figure garment.

#include <filesystem>
#include <memory>
#include <string>

#include "../Objects/GrabFixture.h"
#include "Baby/BabySprite.h"
#include "Characters/PetSprite.h"
#include "FigureViewerDraw.h"
#include "Figure/Clothing.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XLibraryList.h"
#include "Figure/XOrbel.h"
#include "Graphics/XDrawPort.h"
#include "Items/Sprite_Clot_More.h"
#include "Objects/SessionID.h"
#include "Records/FuzloInfo.h"
#include "support/TestPets.h"

namespace fs = std::filesystem;

namespace {

// Dresses test pets with the Pawcap garment and checks what their records and the garment items
// hold afterwards. SetUp fills the sandbox with the starter folders before the catalogues are
// loaded. MakePet builds a pet in the room from a viewer figure, and Cap makes a garment that the
// test then drops on it. Figures and pets stay in the fixture until TearDown, while each test
// deletes its own caps.
template <class Species>
class DressedPet : public TestPetOf<Species> {
public:
    // The name and the string list go unused. Only the rectangle matters, because the caps are
    // dropped at a point inside it.
    DressedPet(std::string, const XRect& rect, std::vector<std::string>*) { this->PlaceDrawRect(rect); }
};

class PetDressingTest : public GrabTest {
protected:
    void SetUp() override
    {
        // The base comes first, since the room and the sandbox used below are its members.
        GrabTest::SetUp();
        InitMath();
        m_Room->SetAreaName("Garbstow");
        const fs::path program = m_Sandbox.Program();
        for (const char* folder : {"Dog", "Cat", "Clothes"}) {
            fs::create_directories(program / "FzlFiles" / folder);
            fs::copy(fs::path(CUBBIT_STARTER_CONTENT_DIR) / "FzlFiles" / folder, program / "FzlFiles" / folder,
                fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        fs::create_directories(program / "Resource" / "Clothes");
        fs::copy_file(fs::path(CUBBIT_STARTER_CONTENT_DIR) / "Resource" / "Clothes" / "Pawcap.clo",
            program / "Resource" / "Clothes" / "Pawcap.clo", fs::copy_options::overwrite_existing);
        // Runs after the copying, so that the sandbox already holds the files when the catalogues
        // are loaded.
        DownloadInfo::LoadAll();
    }

    void TearDown() override
    {
        // The pets go before the figures, whose descriptions they were started with.
        for (XTSmartPtr<ZuraSprite*>& pet : m_Pets)
            delete pet.Get();
        m_Pets.clear();
        m_Figures.clear();
        FuzloInfo::DeallocateFuzloInfoArray();
        GrabTest::TearDown();
        DownloadInfo::GetToyInfo().RemoveAll();
        // The modules go last, since deleting an object needs the code of its class to be still
        // loaded.
        XLibraryList::s_FreeDLLs();
    }

    // A pet of the room with a starter figure at full size.
    template <class Pet>
    Pet* MakePet(const FigureViewerSource& source, const XRect& rect)
    {
        // Made first, because the figure supplies both the description that starts the sprite and
        // the pose set below.
        auto figure = std::make_unique<FigureViewerFigure>(source, 1);
        Pet* pet = Make<Pet>("pet", rect, m_Room);
        pet->SetSessionID(GetNewSessionID(3000));
        pet->InitScriptSprite(source.folder.c_str(), figure->Description(), source.tag.c_str(), sizeof(Pet),
            eInitModeFull);
        FigureViewerPose pose;
        pose.scale = 256;
        pet->GetNextBallState() = figure->StateOf(pose);
        // Both ball states get the same pose, so the pet starts in it with no change under way.
        pet->GetCurBallState() = pet->GetNextBallState();
        m_Figures.push_back(std::move(figure));
        m_Pets.emplace_back(pet);
        return pet;
    }

    // The caller owns the cap. A failed cast is recorded and comes back as null, so the tests
    // assert on the result before using it.
    static Sprite_Clot_More* Cap()
    {
        auto* cap = dynamic_cast<Sprite_Clot_More*>(BabySprite::MakeGarmentItem("Pawcap"));
        EXPECT_NE(cap, nullptr);
        if (cap != nullptr)
            cap->InitToy(true, nullptr);
        return cap;
    }

    // Owns the viewer figures, so that they last as long as the pets built from them.
    std::vector<std::unique_ptr<FigureViewerFigure>> m_Figures;
    std::vector<XTSmartPtr<ZuraSprite*>> m_Pets;
};

TEST_F(PetDressingTest, ADogAndACatAreDressedFromTheirOwnListsAndNoBabyRecordIsTouched)
{
    // The flag picks both the class of the pet and the clothing list that is left in the cap.
    struct Case {
        FigureViewerSource source;
        bool dog;
    } cases[] = {
        {{"\\FzlFiles\\Dog\\mutt.lnz", "\\FzlFiles\\Dog\\", "dog"}, true},
        {{"\\FzlFiles\\Cat\\tabby.lnz", "\\FzlFiles\\Cat\\", "cat"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.tag);
        PetSprite* pet = c.dog ? static_cast<PetSprite*>(MakePet<DressedPet<DogSprite>>(c.source, XRect(200, 150, 500, 450)))
                               : static_cast<PetSprite*>(MakePet<DressedPet<CatSprite>>(c.source, XRect(200, 150, 500, 450)));
        ASSERT_NE(pet->GetFuzloInfo(), nullptr);
        Sprite_Clot_More* cap = Cap();
        ASSERT_NE(cap, nullptr);
        // Only the pet's own species list is left: the others cannot dress it.
        zqvector<ClothingInfo*>& own = c.dog ? cap->m_DogClothing : cap->m_CatClothing;
        ASSERT_GT(own.GetSize(), 0);
        for (zqvector<ClothingInfo*>* other : {&cap->m_BabyClothing, c.dog ? &cap->m_CatClothing : &cap->m_DogClothing}) {
            for (int32_t i = 0; i < other->GetSize(); ++i)
                delete (*other)[i];
            // The entries were deleted just above, so the list is emptied to leave no dangling
            // pointers in the cap.
            other->RemoveAll();
        }
        // The drop point is the middle of the pet's rectangle: (200 + 500) / 2 = 350 and (150 +
        // 450) / 2 = 300.
        EXPECT_TRUE(cap->DropOnChrz(XPoint(350, 300)));
        EXPECT_EQ(cap->GetWearer(), pet);
        EXPECT_TRUE(pet->GetFuzloInfo()->GetClothing().IsBeingWorn(eClothType_Hat, false));
        EXPECT_STREQ(pet->GetFuzloInfo()->m_DiaperWorn, "") << "a pet's record names no garment";
        // What is worn is kept in the pet's record, so the slot stays taken after the item is
        // gone.
        delete cap;
        // A second cap finds the hat's slot taken: nothing goes on.
        Sprite_Clot_More* again = Cap();
        ASSERT_NE(again, nullptr);
        EXPECT_FALSE(again->DropOnChrz(XPoint(350, 300)));
        delete again;
        // Out of the room, the dog cannot catch the cap meant for the cat, which stands in the
        // same rectangle.
        g_Oberon.MoveZuraToHost(*pet, *m_Limbo, -1);
    }
}

} // namespace

namespace {

// In the game a garment item is deleted once it is put on; another item of
// its class keeps its own mannequin and piece (run under the sanitizers:
// nothing of the first is freed with the second).
TEST_F(PetDressingTest, AFigureGarmentKeepsItsMannequinWhenAnotherOfItsClassIsDeleted)
{
    Sprite_Clot_More* first = Cap();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->GetFigureDescription(), nullptr);
    XOrbel* figure = first->GetOrbel();
    ASSERT_NE(figure, nullptr);
    // Taken before any other cap exists, as the count to compare with after the deletions.
    const int balls = figure->TotalCount();
    PetSprite* dog = MakePet<DressedPet<DogSprite>>({"\\FzlFiles\\Dog\\mutt.lnz", "\\FzlFiles\\Dog\\", "dog"},
        XRect(200, 150, 500, 450));
    Sprite_Clot_More* worn = Cap();
    ASSERT_NE(worn, nullptr);
    ASSERT_TRUE(worn->DropOnChrz(XPoint(350, 300)));
    delete worn;
    // A cap that was never put on is deleted as well, so both a used and an unused item have gone
    // before the checks.
    delete Cap();
    EXPECT_EQ(first->GetOrbel(), figure);
    EXPECT_EQ(figure->TotalCount(), balls);
    EXPECT_TRUE(first->GetFigureDescription()->GetClothing()->IsBeingWorn(eClothType_Hat, false));
    EXPECT_TRUE(dog->GetFuzloInfo()->GetClothing().IsBeingWorn(eClothType_Hat, false));
    // Its figure still updates and draws.
    XDrawPort port;
    const XRect all(0, 0, 640, 480);
    port.XInitPort(&all, 8, false, false, false);
    first->SetDrawPoint(XPoint(320, 240));
    first->RunUpdate();
    first->Draw(&all, nullptr, &port, eStackDraw_Normal);
    delete first;
    g_Oberon.MoveZuraToHost(*dog, *m_Limbo, -1);
}

} // namespace
