#include <gtest/gtest.h>

#include <cstring>

#include "Platform/Files/Module.h"
#include "Platform/Files/ProgramStrings.h"
#include "Platform/Widgets/Dialog.h"

TEST(ProgramStrings, LoadsByIdWithinTheBuffer)
{
    char buffer[64];
    EXPECT_EQ(plat::LoadProgramString(5500, buffer, sizeof buffer), 12);
    EXPECT_STREQ(buffer, "Cubbit Error");

    char small[7];
    EXPECT_EQ(plat::LoadProgramString(5500, small, sizeof small), 6);
    EXPECT_STREQ(small, "Cubbit");

    std::strcpy(buffer, "stale");
    EXPECT_EQ(plat::LoadProgramString(5507, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
}

TEST(ProgramStrings, ErrorTextsKeepTheirEscapes)
{
    char buffer[1024];
    ASSERT_GT(plat::LoadProgramString(5600, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "Out Of Memory\n\r\n\rTrying to allocate %s bytes. This could be caused by lack of hard disk space.");
    ASSERT_GT(plat::LoadProgramString(5599 + 68, buffer, sizeof buffer), 0);
    EXPECT_NE(std::strstr(buffer, "\"\\Fuzlo Missing Breedz\""), nullptr);
}

// Texts keep their wording except where it states something false on this
// platform (docs/platform.md lists each change): no operating system of
// another platform, no registry, no DirectMusic, and no full disk or low
// memory blamed for a missing file or an unwritable settings folder.
TEST(ProgramStrings, NoTextNamesWhatThisPlatformDoesNotHave)
{
    const char* const kFalseHere[] = {"Windows", "Registry", "registry", "DirectMusic", "Audio Compression Manager",
                                      "Add/Remove", "Add\\Remove", "Display Properties Control Panel"};
    char buffer[2048];
    int texts = 0;
    for (int id = 0; id < 65536; ++id) {
        if (plat::LoadProgramString(id, buffer, sizeof buffer) <= 0)
            continue;
        ++texts;
        for (const char* phrase : kFalseHere)
            EXPECT_EQ(std::strstr(buffer, phrase), nullptr) << id << ": " << buffer;
    }
    EXPECT_GT(texts, 100);
    // A missing file or asset, a picture or settings that cannot be
    // written: the cause is told, not guessed.
    for (int id : {5605, 5606, 5613, 5630, 5650}) {
        ASSERT_GT(plat::LoadProgramString(id, buffer, sizeof buffer), 0) << id;
        EXPECT_EQ(std::strstr(buffer, "hard disk"), nullptr) << id << ": " << buffer;
        EXPECT_EQ(std::strstr(buffer, "low memory"), nullptr) << id << ": " << buffer;
    }
    ASSERT_GT(plat::LoadProgramString(5650, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "Can't save %s: cannot write the settings folder: %s.");

    // The start-at-login switch of the General Options dialog.
    const plat::DialogDef* options = plat::FindDialogTemplate(plat::ProgramModule(), 128);
    ASSERT_NE(options, nullptr);
    bool found = false;
    for (int i = 0; i < options->controlCount; ++i)
        if (options->controls[i].id == 1023) {
            found = true;
            EXPECT_STREQ(options->controls[i].text, "Start Cubbit When I &Log In");
        }
    EXPECT_TRUE(found);
}
