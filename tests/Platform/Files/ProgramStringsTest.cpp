#include <gtest/gtest.h>

#include <cstring>

#include "Platform/Files/ProgramStrings.h"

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
    EXPECT_NE(std::strstr(buffer, "\"\\Cubbit Missing Breedz\""), nullptr);
}
