// Test entry shared by every suite: the headless backend stands in for the
// machine, and the project generator starts from a fixed seed.
#include <gtest/gtest.h>

#include "Platform/Backend.h"
#include "Platform/Random.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    plat::InstallHeadlessBackend();
    plat::SeedRandom(1);
    return RUN_ALL_TESTS();
}
