/*
 * Runs the static helpers of XSystem against a sandbox folder and the headless backend, so that
 * keys, focus, clock and dialogs behave as the test dictates. The fixture installs the backend,
 * writes one small file and rebuilds the globals before a test body starts. A test then sets the
 * state it needs, calls the helper, and reads back the return value together with the globals or
 * the dialog log. For the sound decoder check, the codec result and the dialog answer are put in
 * place before the call that uses them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Foundation/CDlgGlobals.h"
#include "Foundation/CSSvGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XSystem.h"
#include "Platform/System/Clock.h"
#include "Platform/Audio/AudioCodec.h"
#include "Platform/Backend.h"
#include "Platform/Files/Folders.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/Paths.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/headless/HeadlessBackend.h"
#include "support/TestSandbox.h"
#include "Shell/FuzloApp.h"

namespace fs = std::filesystem;

namespace {

class XSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend = &plat::InstallHeadlessBackend();
        sandbox.Write("Art/palette.bmp", "pal");
        NewGlobals(plat::ProgramModule());
        g_FuzloApp.m_InDrawFrame = false;
    }
    std::string Full(const char* relative) const { return sandbox.Full(relative); }

    // Must stay declared ahead of folder: members are initialised in declaration order, and folder
    // asks the sandbox for its program path.
    TestSandbox sandbox{"xsystem"};
    plat::HeadlessBackend* backend = nullptr;
    const fs::path folder = sandbox.Program();
};

TEST_F(XSystemTest, FilesAndFoldersAreToldApart)
{
    const std::string file = Full("\\Art\\palette.bmp");
    const std::string dir = Full("\\Art");
    EXPECT_TRUE(XSystem::DoesFileExist(file.c_str()));
    EXPECT_FALSE(XSystem::DoesDirectoryExist(file.c_str()));
    EXPECT_TRUE(XSystem::DoesDirectoryExist(dir.c_str()));
    // A trailing backslash does not stop a folder from being found.
    EXPECT_TRUE(XSystem::DoesDirectoryExist((dir + "\\").c_str()));
    EXPECT_FALSE(XSystem::DoesFileExist(dir.c_str()));
    EXPECT_FALSE(XSystem::DoesFileExist(Full("\\Art\\missing.bmp").c_str()));
    EXPECT_FALSE(XSystem::DoesDirectoryExist(Full("\\Nowhere").c_str()));
    // A null path is a legal question with the answer no.
    EXPECT_FALSE(XSystem::DoesFileExist(nullptr));

    plat::FileStatus status;
    ASSERT_TRUE(XSystem::Stat(file.c_str(), status));
    // The fixture wrote "pal", which is three bytes.
    EXPECT_EQ(status.size, 3);
    EXPECT_FALSE(status.isFolder);
    EXPECT_GT(status.modified, 0);
}

TEST_F(XSystemTest, OverLongPathCountsAsNotFound)
{
    // A path that resolves to the folder but is longer than any path buffer.
    std::string path = folder.string();
    // "\\." adds two characters and stays in the same folder, so the loop lengthens the path
    // without changing where it leads.
    while (path.size() < static_cast<size_t>(cMaxPath) + 10)
        path += "\\.";
    // Shows that the folder can still be reached through the long path, so the refusals below come
    // from the length and not from a missing folder.
    ASSERT_TRUE(fs::is_directory(plat::NativePath(path)));
    plat::FileStatus status;
    EXPECT_FALSE(XSystem::Stat(path.c_str(), status));
    EXPECT_FALSE(XSystem::DoesDirectoryExist(path.c_str()));
}

// The cut is made at the last occurrence of the character: "b.c.d" gives "b.c", not "b". With -1
// nothing is cut. "folder\\" has an empty last part, so the whole path is taken, and cutting that
// at the backslash leaves "folder".
TEST_F(XSystemTest, BasenameTakesTheLastPartAndCutsAtTheCharacter)
{
    struct Case {
        const char* path;
        int c;
        const char* expected;
    } cases[] = {
        {"C:\\Cubbit\\Breeds\\Dog.pers", '.', "Dog"},
        {"C:\\Cubbit\\Breeds\\Dog.pers", -1, "Dog.pers"},
        {"a\\b.c.d", '.', "b.c"},
        {"plain.txt", '.', "plain"},
        {"folder\\", -1, "folder\\"},   // nothing after the backslash: whole path
        {"folder\\", '\\', "folder"},
        {"no-dot", '.', "no-dot"},
        {"", '.', ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(XSystem::basename(c.path, c.c).c_str(), c.expected) << c.path;

    // The folder part is 3000 characters long, but its length must not affect the short name
    // behind it.
    std::string longPath(3000, 'x');
    longPath += "\\tail.ext";
    EXPECT_STREQ(XSystem::basename(longPath.c_str(), '.').c_str(), "tail");
}

TEST_F(XSystemTest, KeysCountOnlyWhileTheProgramHasTheFocus)
{
    EXPECT_FALSE(XSystem::NonTestingKeyIsPressed(0x10));
    backend->SetKeyDown(0x10, true);
    EXPECT_TRUE(XSystem::NonTestingKeyIsPressed(0x10));
    EXPECT_FALSE(XSystem::NonTestingKeyIsPressed(0x11));
    // The key is still held down here; losing the focus is enough to make the answer false.
    backend->SetFocus(false);
    EXPECT_FALSE(XSystem::NonTestingKeyIsPressed(0x10));
    // Focus returns before the key is released, so the last false is due to the release.
    backend->SetFocus(true);
    backend->SetKeyDown(0x10, false);
    EXPECT_FALSE(XSystem::NonTestingKeyIsPressed(0x10));
}

TEST_F(XSystemTest, TicksAreSeventeenMilliseconds)
{
    // Division rounds down: 169 / 17 is 9 and 170 / 17 is 10.
    backend->SetMilliseconds(169);
    EXPECT_EQ(XSystem::GetTicks(), 9u);
    backend->SetMilliseconds(170);
    EXPECT_EQ(XSystem::GetTicks(), 10u);
    backend->SetMilliseconds(0xFFFFFFFFu);
    EXPECT_EQ(XSystem::GetTicks(), 0xFFFFFFFFu / 17);
    // Past the wrap of the 32-bit reading the tick goes on counting: the
    // difference of two ticks is the ticks that passed.
    const uint32_t before = XSystem::GetTicks();
    // 85 milliseconds carry the 32-bit reading from 4294967295 to 84. Dividing that small reading
    // would give tick 4, far below the earlier one, whereas the count has to rise by 85 / 17 = 5.
    backend->AdvanceMilliseconds(17 * 5);
    EXPECT_LT(plat::Milliseconds(), 17u * 5);
    EXPECT_EQ(XSystem::GetTicks() - before, 5u);
}

TEST_F(XSystemTest, WorkingCodecNeedsNoWarning)
{
    plat::SetCodecCheckResultForTesting(-1);
    EXPECT_TRUE(XSystem::CheckACMAvail());
    EXPECT_TRUE(backend->DialogLog().empty());
    // The test does not set these two flags itself; it relies on the state NewGlobals leaves
    // behind.
    EXPECT_TRUE(g_ShlGlobals->m_playSoundEffects);
    EXPECT_TRUE(g_SSvGlobals->m_ssvPlaySound);
}

TEST_F(XSystemTest, MissingDecoderLetsThePlayerChoose)
{
    struct Case {
        bool warn;
        bool tickDontShow;
        int press;
        bool result;
        bool dialogShown;
    } cases[] = {
        {true, false, plat::kIdOk, false, true},      // stop to install a decoder
        {true, false, plat::kIdCancel, true, true},   // go on without sound
        {true, true, plat::kIdOk, true, true},        // switched off while answering
        {false, false, plat::kIdOk, true, false},     // switched off before
    };
    for (const Case& c : cases) {
        backend->ClearLogs();
        // An earlier case may have turned the sound off, so both flags are switched on again
        // before the check.
        g_ShlGlobals->m_playSoundEffects = true;
        g_SSvGlobals->m_ssvPlaySound = true;
        g_DlgGlobals->m_warnAboutNoACM = c.warn;
        plat::SetCodecCheckResultForTesting(plat::kCodecNoDecoder);
        // An answer is queued just for the cases that show the dialog, so none is left over for
        // the next one. Id 1105 is the box that switches the warning off: OK with it ticked
        // returns true, OK without it returns false.
        if (c.dialogShown)
            backend->QueueDialogAnswer(plat::DialogAnswer{{{1105, c.tickDontShow}}, c.press});

        EXPECT_EQ(XSystem::CheckACMAvail(), c.result);
        EXPECT_EQ(backend->DialogLog().size(), c.dialogShown ? 1u : 0u);
        if (c.dialogShown) {
            const plat::DialogRecord& shown = backend->DialogLog()[0];
            EXPECT_EQ(shown.title, "Unable To Decompress Wave Files");
            // rfind with start position 0 can match nowhere but at the beginning, so a result of 0
            // means the text starts with this phrase.
            EXPECT_EQ(shown.texts.at(1106).rfind("Sorry:  The required IMA ADPCM sound decoder", 0), 0u);
            EXPECT_TRUE(shown.topMost);
        }
        // Sound goes off exactly when the game goes on after a failure.
        EXPECT_EQ(g_ShlGlobals->m_playSoundEffects, !c.result);
        EXPECT_EQ(g_SSvGlobals->m_ssvPlaySound, !c.result);
    }
}

TEST_F(XSystemTest, FailingConversionWarnsAndGoesOnWithoutSound)
{
    plat::SetCodecCheckResultForTesting(plat::kCodecNotPossible);
    // OK lets the game go on here, while the same button after a missing decoder makes the check
    // return false.
    backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk});
    EXPECT_TRUE(XSystem::CheckACMAvail());
    ASSERT_EQ(backend->DialogLog().size(), 1u);
    EXPECT_NE(backend->DialogLog()[0].texts.at(1106).find("Error code (512)"), std::string::npos);
    EXPECT_FALSE(g_ShlGlobals->m_playSoundEffects);
    EXPECT_FALSE(g_SSvGlobals->m_ssvPlaySound);

    // With its switch off nothing is shown and the answer is the same.
    backend->ClearLogs();
    // The first check has turned this flag off. Without setting it again the last expectation
    // would hold even if the second check did nothing. The failing codec result from above is
    // still in force.
    g_ShlGlobals->m_playSoundEffects = true;
    g_DlgGlobals->m_warnAboutBadACM = false;
    EXPECT_TRUE(XSystem::CheckACMAvail());
    EXPECT_TRUE(backend->DialogLog().empty());
    EXPECT_FALSE(g_ShlGlobals->m_playSoundEffects);
}

} // namespace
