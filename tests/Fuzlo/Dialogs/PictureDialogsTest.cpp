// The runaway check (the dialog's text, the file moved to the first free
// name of the runaway folder, the tables, a failed move that keeps
// everything) and the picture chooser of a frame (its start folder, the
// folder it remembers, the frame's own folder, unusable files refused with
// their warning, a frame gone meanwhile).

#include <filesystem>
#include <fstream>

#include "Dialogs/PictureDialogs.h"
#include "Foundation/XTSmartPtr.h"
#include "Items/Sprite_Pict.h"
#include "OptionsFixture.h"
#include "Platform/Files/FileMove.h"
#include "Platform/Widgets/FileDialog.h"
#include "Records/FuzloInfo.h"
#include "support/BmpBuilder.h"

namespace fs = std::filesystem;

namespace {

// Three things outlive a test here: the remembered picture folder, the adopted tables and the
// simulated rename failure. TearDown resets them all, so a test may set any of them and stop early
// without touching the next.
class PictureDialogsTest : public OptionsFixture {
protected:
    void SetUp() override
    {
        OptionsFixture::SetUp();
        ForgetPictureFolderForTesting();
    }
    void TearDown() override
    {
        // Zero turns the simulated failure off, so later file moves work again.
        plat::SetRenameFaultForTesting(0);
        FuzloInfo::s_AdoptedPetLoadInfo.SetSize(0);
        FuzloInfo::DeallocateFuzloInfoArray();
        ForgetPictureFolderForTesting();
        OptionsFixture::TearDown();
    }

    std::string Program() const { return g_ShlGlobals->m_programFolder; }

    // An adopted baby: runs away when `runaway`.
    void Adopt(const char* name, int16_t id, bool runaway)
    {
        // The load info and the FuzloInfo record are appended together, so a baby has the same
        // index in both tables. A test that fills only one of them would put the two out of step.
        LoadInfo info(id, name);
        FuzloInfo::s_AdoptedPetLoadInfo.Append(info);
        auto* record = new FuzloInfo;
        // Threshold 0 makes the baby run away at the next check, while 1000000 is set high enough
        // that it stays.
        record->m_RunawayThreshold = runaway ? 0 : 1000000;
        FuzloInfo::s_AdoptedPetFuzloInfo.Append(XTSmartPtr<FuzloInfo*>(record));
        fs::create_directories(fs::path(Program()) / "Adopted Cubbit");
        // The file holds just the name. The runaway check only moves it, so it needn't be a real
        // baby file.
        std::ofstream(fs::path(Program()) / "Adopted Cubbit" / (std::string(name) + ".baby")) << name;
    }

    // An empty name gives the folder itself, which the test uses to create it.
    fs::path Runaway(const std::string& file) const { return fs::path(Program()) / "RunAway Fuzlo" / file; }

    // Scripts a user who types the path and presses OK. It must be called before the dialog is
    // opened, since the answer is taken from the queue at that moment.
    void Choose(const std::string& path)
    {
        plat::DialogAnswer answer;
        answer.texts[plat::kFileNameBox] = path;
        answer.press = plat::kIdOk;
        m_Backend->QueueDialogAnswer(answer);
    }

    // Writes a 6 by 4 bitmap, creating its folder, and returns the full path in the form the frame
    // reports. With the default arguments it is an 8 bit picture in the game palette that the
    // chooser accepts; other values give a file to be refused.
    std::string Bmp(const std::string& relative, int bits = 8, uint32_t compression = 0)
    {
        testsupport::BmpBuilder b;
        b.width = 6;
        b.height = 4;
        b.bitCount = static_cast<uint16_t>(bits);
        b.compression = compression;
        const fs::path path = fs::path(Program()) / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            << (bits == 8 && compression == 0 ? testsupport::GamePaletteBitmap(6, 4, [](int, int) { return 9; })
                                              : b.Build());
        return path.string();
    }
};

// The template has four places: the breed goes into the second, the name into the first, third and
// fourth. In the second check the %s inside the name must survive, and the breed must land in the
// template's own place.
TEST_F(PictureDialogsTest, TheRunawayTextNamesTheBabyThreeTimesAndItsBreedOnce)
{
    EXPECT_EQ(RunawayText("%s, the %s, ran. %s and %s.", "Pip", "Tabby"), "Pip, the Tabby, ran. Pip and Pip.");
    EXPECT_EQ(RunawayText("%s %s", "100%s", "x"), "100%s x") << "a name is text, never a format";
}

// Pip.baby and Pip2.baby are taken in the runaway folder, so the file must arrive as Pip3.baby.
// Numbering starts at 2, after the plain name.
TEST_F(PictureDialogsTest, ARunawayBabysFileMovesPastTheTakenNames)
{
    Adopt("Stays", 301, false);
    Adopt("Pip", 302, true);
    fs::create_directories(Runaway(""));
    std::ofstream(Runaway("Pip.baby")) << "old";
    std::ofstream(Runaway("Pip2.baby")) << "older";

    EXPECT_TRUE(ThisPetIsStillHere(301));
    EXPECT_TRUE(ThisPetIsStillHere(999)) << "no such baby";
    // Queued only now, because the two checks above find the baby at home and open no dialog. The
    // log of exactly one dialog further down confirms this.
    m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk});
    EXPECT_FALSE(ThisPetIsStillHere(302));
    EXPECT_TRUE(fs::exists(Runaway("Pip3.baby")));
    EXPECT_FALSE(fs::exists(fs::path(Program()) / "Adopted Cubbit" / "Pip.baby"));
    // Both tables must lose the same entry, or the remaining baby would be paired with the wrong
    // record.
    ASSERT_EQ(FuzloInfo::s_AdoptedPetLoadInfo.GetSize(), 1);
    EXPECT_STREQ(FuzloInfo::s_AdoptedPetLoadInfo[0].itsName, "Stays");
    EXPECT_EQ(FuzloInfo::s_AdoptedPetFuzloInfo.GetSize(), 1);

    ASSERT_EQ(m_Backend->DialogLog().size(), 1u);
    EXPECT_EQ(m_Backend->DialogLog()[0].id, 180);
    const std::string text = m_Backend->DialogLog()[0].texts.at(1170);
    // Two separate phrases are looked for, to see that the name was filled in at more than one
    // place of the text.
    EXPECT_NE(text.find("that Pip, the"), std::string::npos) << text;
    EXPECT_NE(text.find("play with Pip again"), std::string::npos) << text;
}

TEST_F(PictureDialogsTest, AMoveThatFailsKeepsTheFileAndTheTables)
{
    Adopt("Pip", 302, true);
    // Makes the rename fail as if access were denied. Two answers are queued, one for the runaway
    // dialog and one for the error box that follows the failed move.
    plat::SetRenameFaultForTesting(EACCES);
    m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk});
    m_Backend->QueueMessageBoxAnswer(plat::kIdOk);
    // The result is still false although the file stays: the baby counts as gone for this call.
    EXPECT_FALSE(ThisPetIsStillHere(302));
    EXPECT_TRUE(fs::exists(fs::path(Program()) / "Adopted Cubbit" / "Pip.baby"));
    EXPECT_EQ(FuzloInfo::s_AdoptedPetLoadInfo.GetSize(), 1);
    ASSERT_FALSE(m_Backend->MessageBoxLog().empty());
    EXPECT_NE(m_Backend->MessageBoxLog().back().text.find("Pip"), std::string::npos);
}

TEST_F(PictureDialogsTest, TheChooserStartsInTheRememberedFolderUnlessTheFrameHasOne)
{
    const std::string first = Bmp("Pix/first.bmp");
    const std::string second = Bmp("Other/second.bmp");
    auto* frame = new Sprite_Pict;
    // The test deletes the frame itself near the end. The smart pointer is what the dialog takes,
    // the raw one is for reading the result.
    XTSmartPtr<Sprite_Pict*> held(frame);
    fs::create_directories(fs::path(Program()) / "BabyPix");

    Choose(first);
    DoLoadPictureDialog(held);
    ASSERT_EQ(m_Backend->DialogLog().size(), 1u);
    EXPECT_EQ(m_Backend->DialogLog()[0].id, plat::kOpenFileDialogId);
    EXPECT_EQ(m_Backend->DialogLog()[0].title, "Select a Picture");
    EXPECT_EQ(m_Backend->DialogLog()[0].texts.at(plat::kFileFolderLabel), Program() + "\\BabyPix")
        << "nothing remembered: BabyPix";
    EXPECT_EQ(frame->GetPictName(), first);
    // The memory holds the chosen file's folder with a slash at the end, and later dialogs show it
    // in just that form.
    EXPECT_EQ(PictureFolderMemory(), (fs::path(Program()) / "Pix").string() + "/");

    // The frame's own picture wins over the memory, its name in the box.
    m_Backend->ClearLogs();
    // An empty answer closes the chooser without a choice. The frame and the memory stay as they
    // were, which the next dialog depends on.
    m_Backend->QueueDialogAnswer(plat::DialogAnswer{});
    DoLoadPictureDialog(held);
    ASSERT_EQ(m_Backend->DialogLog().size(), 1u);
    EXPECT_EQ(m_Backend->DialogLog()[0].texts.at(plat::kFileNameBox), "first.bmp");
    EXPECT_EQ(m_Backend->DialogLog()[0].texts.at(plat::kFileFolderLabel), (fs::path(Program()) / "Pix").string() + "/");

    // A frame without a picture of its own starts in the remembered folder.
    auto* plain = new Sprite_Pict;
    XTSmartPtr<Sprite_Pict*> other(plain);
    m_Backend->ClearLogs();
    // Opens in Pix and chooses from Other, so the memory moves to Other. The last step then has a
    // real change to show when it brings the memory back to Pix.
    Choose(second);
    DoLoadPictureDialog(other);
    EXPECT_EQ(m_Backend->DialogLog()[0].texts.at(plat::kFileFolderLabel), (fs::path(Program()) / "Pix").string() + "/");
    EXPECT_EQ(plain->GetPictName(), second);
    delete plain;
    delete frame;

    // A frame deleted while the chooser was up is not touched: the choice
    // only moves the memory.
    m_Backend->ClearLogs();
    Choose(first);
    DoLoadPictureDialog(XTSmartPtr<Sprite_Pict*>(nullptr));
    EXPECT_EQ(PictureFolderMemory(), (fs::path(Program()) / "Pix").string() + "/");
}

TEST_F(PictureDialogsTest, UnusableFilesAreRefusedWithTheirWarningAndTheOldPictureStays)
{
    const std::string good = Bmp("Pix/good.bmp");
    struct Case {
        std::string path;
        const char* says;
    };
    const Case cases[] = {
        {Bmp("Pix/deep.bmp", 24), "not a 256 color"},
        {Bmp("Pix/rle.bmp", 8, 1), "RLE compressed"},
        {(fs::path(Program()) / "Pix" / "short.bmp").string(), "not a valid BMP"},
    };
    // Twelve bytes: the BM signature is right, but the file ends before the 14 byte file header is
    // complete. The folder exists already, as Bmp made it for the other files.
    std::ofstream(cases[2].path, std::ios::binary) << "BM too short";
    auto* frame = new Sprite_Pict;
    // The frame starts with a usable picture, so each refusal can be checked against a known name.
    frame->LoadPicture(good.c_str(), true);
    XTSmartPtr<Sprite_Pict*> held(frame);
    for (const Case& c : cases) {
        m_Backend->ClearLogs();
        Choose(c.path);
        m_Backend->QueueMessageBoxAnswer(plat::kIdOk);
        DoLoadPictureDialog(held);
        ASSERT_EQ(m_Backend->MessageBoxLog().size(), 1u) << c.path;
        EXPECT_EQ(m_Backend->MessageBoxLog()[0].caption, "Error loading BMP");
        EXPECT_NE(m_Backend->MessageBoxLog()[0].text.find(c.says), std::string::npos)
            << m_Backend->MessageBoxLog()[0].text;
        EXPECT_EQ(frame->GetPictName(), good) << c.path;
    }
    delete frame;
}

// Typing Pip gives Pip.baby, which exists, so the question comes up even though the typed name has
// no match. A typed Pip.baby gets no second extension.
TEST_F(PictureDialogsTest, TheSaveDialogAddsTheExtensionAndAsksBeforeReplacing)
{
    const fs::path folder = fs::path(Program()) / "Copies";
    fs::create_directories(folder);
    std::ofstream(folder / "Pip.baby") << "kept";
    plat::FileDialogSpec spec;
    spec.title = "Save";
    spec.filterPatterns = "*.baby";
    spec.defaultExtension = "baby";
    spec.initialFolder = folder.string();
    spec.flags = plat::ofn::OverwritePrompt | plat::ofn::PathMustExist;
    struct Case {
        const char* typed;
        int replaceAnswer; // 0: no question expected
        bool chosen;
        const char* path;
    };
    const Case cases[] = {
        {"New", 0, true, "New.baby"},
        {"Pip", plat::kIdYes, true, "Pip.baby"},
        {"Pip.baby", plat::kIdNo, false, ""},
    };
    for (const Case& c : cases) {
        m_Backend->ClearLogs();
        plat::DialogAnswer answer;
        answer.texts[plat::kFileNameBox] = c.typed;
        answer.press = plat::kIdOk;
        // The order of queuing follows the order of use: the typed name, the answer to the
        // question, then, after a No, the answer that closes the dialog still on screen.
        m_Backend->QueueDialogAnswer(answer);
        if (c.replaceAnswer != 0)
            m_Backend->QueueMessageBoxAnswer(c.replaceAnswer);
        // Refused, the dialog stays up: the scripted user then closes it.
        if (!c.chosen)
            m_Backend->QueueDialogAnswer(plat::DialogAnswer{});
        std::string chosen;
        EXPECT_EQ(plat::GetSaveFileNameDialog(spec, chosen), c.chosen) << c.typed;
        EXPECT_EQ(m_Backend->MessageBoxLog().size(), c.replaceAnswer != 0 ? 1u : 0u) << c.typed;
        if (c.chosen) {
            EXPECT_EQ(chosen, (folder / c.path).string()) << c.typed;
        }
    }
}

// A wholly empty pattern accepts any name, but the empty piece after the last semicolon in
// "*.bmp;" must not, or a.bmpx would pass. That case also shows that a pattern has to match up to
// the end of the name.
TEST_F(PictureDialogsTest, PatternsMatchWithoutCase)
{
    EXPECT_TRUE(plat::MatchesFilePatterns("Photo.BMP", "*.bmp;"));
    EXPECT_TRUE(plat::MatchesFilePatterns("a.txt", ""));
    EXPECT_FALSE(plat::MatchesFilePatterns("a.bmpx", "*.bmp;"));
    EXPECT_TRUE(plat::MatchesFilePatterns("a.gif", "*.bmp;*.gif"));
}

} // namespace
