/*
 * Checks that the codec probe reports a working ADPCM decoder by default, and that a forced result
 * replaces its answer until -1 is set.
 */
#include <gtest/gtest.h>

#include "Platform/Audio/AudioCodec.h"

namespace {

TEST(AudioCodecTest, DecodesTheGamesAdpcmFormat)
{
    plat::SetCodecCheckResultForTesting(-1);
    EXPECT_EQ(plat::CheckAdpcmToPcm(), plat::kCodecOk);
}

TEST(AudioCodecTest, ForcedResultStandsInUntilReset)
{
    plat::SetCodecCheckResultForTesting(plat::kCodecNoDecoder);
    EXPECT_EQ(plat::CheckAdpcmToPcm(), plat::kCodecNoDecoder);
    plat::SetCodecCheckResultForTesting(-1);
    EXPECT_EQ(plat::CheckAdpcmToPcm(), plat::kCodecOk);
}

} // namespace
