// The built modules of the books and the musical toys, as the game loads
// them from its program folder: each makes its class with the kind the
// behaviours look for, its art holds the groups the class plays, its sound
// list is long enough, and its catalogue record puts it in its closet.

#include <filesystem>
#include <string>

#include "../Objects/GrabFixture.h"

#include "Foundation/DownloadInfo.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/Filmstrip.h"
#include "Items/Sprite_Drum.h"
#include "Items/Sprite_PicBook.h"
#include "Items/Sprite_Piano.h"
#include "Items/Sprite_Record_Player_X1.h"
#include "World/RoomClosets.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a sandboxed program folder holding the eight modules and a catalogue read from
// it. Tests then make toys by module name and check their class, art, sounds and closet flags.
class MusicModulesTest : public GrabTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the modules are copied into the sandbox's program
        // folder.
        GrabTest::SetUp();
        const fs::path voda = m_Sandbox.Program() / "Resource" / "Voda";
        fs::create_directories(voda);
        // The copy throws if a built module is missing, so an incomplete build fails here rather
        // than later as a null toy.
        for (const char* module : {"Floor Piano", "Drum", "Record Player", "Letterleaf", "Huepage", "Countleaf",
                 "Formleaf", "Playleaf"})
            fs::copy_file(fs::path(CUBBIT_STARTER_CONTENT_DIR) / "Resource" / "Voda" / (std::string(module) + ".toy"),
                voda / (std::string(module) + ".toy"));
        // The catalogue is read only after the copying, so that it can find the modules.
        DownloadInfo::LoadAll();
    }
    void TearDown() override
    {
        // The order matters: the libraries are freed last because a module's code must stay loaded
        // for as long as objects of its classes are in use.
        GrabTest::TearDown();
        DownloadInfo::GetToyInfo().RemoveAll();
        XLibraryList::s_FreeDLLs();
    }
    // Loads the module by its path relative to the program folder and initialises the toy. A
    // failed load comes back as null, and a dynamic_cast of null is null too, so the callers' one
    // check covers both a missing module and a wrong class.
    static ToySprite* Make(const char* module)
    {
        ToySprite* toy = XDownload::NewVoda((std::string("\\Resource\\Voda\\") + module + ".toy").c_str(), 0);
        if (toy != nullptr)
            toy->InitToy(true, nullptr);
        return toy;
    }
    static bool Has(const ZuraSprite& sprite, const char* group)
    {
        const Filmstrip* strip = sprite.GetFilmstrip();
        // The tests run left to right: a sprite without a strip, or with one not loaded, answers
        // false before any group is looked up. A negative index means the strip has no such group.
        return strip != nullptr && strip->GetFilmstripLoaded() && strip->GetCommentIndex(group) >= 0;
    }
    static int Flags(const char* module)
    {
        const LoadInfo* info = DownloadInfo::FindLoadInfo(eLoadType_Voda,
            (std::string("\\Resource\\Voda\\") + module + ".toy").c_str(), 0);
        return info != nullptr ? int(info->itsFlags) : -1;
    }
};

TEST_F(MusicModulesTest, ThePianoAndTheDrumAreThePlayroomsWithTheirKeysBeatAndSounds)
{
    auto* piano = dynamic_cast<Sprite_Piano*>(Make("Floor Piano"));
    ASSERT_NE(piano, nullptr);
    EXPECT_EQ(piano->GetAdjValue(eAdjVoda), Sprite_Piano::cItemKind);
    EXPECT_GE(piano->GetAdjValue(eAdjNiceNoisy), 1);
    // One resting group and one group for each of the seven keys; the sound list below must hold
    // at least seven as well.
    for (const char* group : {"RestingA", "Key1", "Key2", "Key3", "Key4", "Key5", "Key6", "Key7"})
        EXPECT_TRUE(Has(*piano, group)) << group;
    // The strip is as wide as the keys.
    EXPECT_GE(piano->GetFilmstrip()->GetBounds("RestingA").right - piano->GetFilmstrip()->GetBounds("RestingA").left,
        158);
    EXPECT_GE(piano->GetNumSounds(), 7u);
    auto* drum = dynamic_cast<Sprite_Drum*>(Make("Drum"));
    ASSERT_NE(drum, nullptr);
    EXPECT_EQ(drum->GetAdjValue(eAdjVoda), Sprite_Drum::cItemKind);
    EXPECT_TRUE(Has(*drum, "Beats"));
    EXPECT_GE(drum->GetNumSounds(), 1u);
    auto* player = dynamic_cast<Sprite_Record_Player_X1*>(Make("Record Player"));
    ASSERT_NE(player, nullptr);
    // The player's groups are looked up on its needle, a sprite of its own, so a null needle has
    // to end the test before the loop dereferences it.
    ASSERT_NE(player->GetNeedle(), nullptr);
    for (const char* group : {"RestingA", "Playing", "GrabbedA", "DroppedA"})
        EXPECT_TRUE(Has(*player->GetNeedle(), group)) << group;
    EXPECT_GE(player->GetNumSounds(), 2u);
    for (const char* module : {"Floor Piano", "Drum", "Record Player"})
        EXPECT_NE(Flags(module) & roomclosets::cPlayroomKind, 0) << module;
}

TEST_F(MusicModulesTest, TheFiveBooksAreTheBookShelfsWithTheirPagesAndSixteenSounds)
{
    const char* books[] = {"Letterleaf", "Huepage", "Countleaf", "Formleaf", "Playleaf"};
    for (int i = 0; i < 5; ++i) {
        auto* book = dynamic_cast<Sprite_PicBook*>(Make(books[i]));
        // A fatal check, as the pointer is used straight after; the first book that fails ends the
        // whole test.
        ASSERT_NE(book, nullptr) << books[i];
        // The kind comes from the books' base class, so all five must answer the same value.
        EXPECT_EQ(book->GetAdjValue(eAdjVoda), Sprite_Picture_Book_Base::cItemKind);
        for (const char* group : {"FrontRest", "MiddleRest", "BackRest"})
            EXPECT_TRUE(Has(*book, group)) << books[i] << " " << group;
        EXPECT_GE(book->GetNumSounds(), 16u) << books[i];
        EXPECT_NE(Flags(books[i]) & roomclosets::cBookKind, 0) << books[i];
    }
    // Countleaf also passed the cast to Sprite_PicBook in the loop; this second instance shows
    // that its class is the more specific one.
    EXPECT_NE(dynamic_cast<Sprite_PicBook_X3*>(Make("Countleaf")), nullptr);
}

} // namespace
