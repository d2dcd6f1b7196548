/*
 * Exercises the zero-filling allocator and the engine's error raising, which meet when an
 * allocation cannot be met. An error travels two ways: its code is thrown as an ErrorType, while
 * the code and its text parameters stay in shared XApex state until XApex::ClearError. The raising
 * tests therefore catch first, read that state next and clear it last, so nothing carries over to
 * a later test. Message texts come from the program strings, looked up by the id that
 * ErrorTextStringId gives.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "Foundation/FuzloNew.h"
#include "Foundation/XApex.h"
#include "Platform/Files/ProgramStrings.h"

namespace {

bool AllZero(const void* p, size_t n)
{
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i] != 0)
            return false;
    return true;
}

} // namespace

TEST(FuzloNew, ZeroSizeGivesAUsableZeroedByte)
{
    auto* block = static_cast<unsigned char*>(FuzloNew(0));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], 0);
    block[0] = 7; // the byte is ours to write
    FuzloDelete(block);
}

TEST(FuzloNew, BlocksAndNewObjectsAreZeroFilled)
{
    // 17 leaves one byte over after whole 8- or 16-byte words, so a fill done by words must still
    // reach the tail.
    for (size_t size : {1u, 17u, 4096u, 1u << 20}) {
        void* block = FuzloNew(size);
        EXPECT_TRUE(AllZero(block, size)) << size;
        FuzloDelete(block);
    }
    // Global operator new forwards to the allocator, so even a type without
    // a constructor starts zeroed.
    struct Plain {
        int a;
        char text[40];
    };
    Plain* p = new Plain;
    EXPECT_TRUE(AllZero(p, sizeof *p));
    delete p;
}

TEST(FuzloNew, DeleteAcceptsNullAndDeleteAndClearNullsThePointer)
{
    FuzloDelete(nullptr);
    char* text = static_cast<char*>(FuzloNew(8));
    DeleteAndClear(text);
    EXPECT_EQ(text, nullptr);
    // The second call gets the null left by the first, so clearing twice is harmless.
    DeleteAndClear(text);
    EXPECT_EQ(text, nullptr);
}

TEST(FuzloNew, ExhaustedHeapRaisesOutOfMemoryWithTheAskedSize)
{
    // With a 64-bit size_t this is 9223372036854775807, more than a heap can give, yet small
    // additions to it do not wrap round to a small request.
    const size_t huge = SIZE_MAX / 2;
    try {
        FuzloNew(huge);
        FAIL() << "allocation of an impossible size returned";
    } catch (ErrorType code) {
        EXPECT_EQ(code, eErrOutOfMemory);
        EXPECT_EQ(XApex::theirError, eErrOutOfMemory);
        EXPECT_EQ(std::string(XApex::theirErrorParamString1), std::to_string(huge));
    }
    // The message the player would see: string 5600 with the size in decimal.
    char format[256];
    ASSERT_GT(plat::LoadProgramString(ErrorTextStringId(eErrOutOfMemory), format, sizeof format), 0);
    char message[512];
    std::snprintf(message, sizeof message, format, XApex::theirErrorParamString1);
    EXPECT_NE(std::strstr(message, ("Trying to allocate " + std::to_string(huge) + " bytes.").c_str()), nullptr);
    XApex::ClearError();
}

TEST(EngineError, CarriesItsCodeAndBothParameters)
{
    try {
        RaiseEngineError(eErrBreedMissingOriginal, "Breed.dog", "Pip");
        FAIL();
    } catch (ErrorType code) {
        EXPECT_EQ(code, eErrBreedMissingOriginal);
    }
    EXPECT_EQ(XApex::theirError, eErrBreedMissingOriginal);
    EXPECT_STREQ(XApex::theirErrorParamString1, "Breed.dog");
    EXPECT_STREQ(XApex::theirErrorParamString2, "Pip");

    XApex::ClearError();
    EXPECT_EQ(XApex::theirError, eErrNone);
    // Clearing moves the code to lastClearedError, so it can still be read afterwards.
    EXPECT_EQ(XApex::lastClearedError, eErrBreedMissingOriginal);
}

TEST(EngineError, NumberParameterAndOverlongTextsAreBounded)
{
    try {
        RaiseEngineErrorNumber(eErrBadFrame, -42);
    } catch (ErrorType) {
    }
    EXPECT_STREQ(XApex::theirErrorParamString1, "-42");

    std::string longText(5000, 'x');
    try {
        RaiseEngineError(eErrFileNotFound, longText.c_str());
    } catch (ErrorType) {
    }
    // cParamStringSize counts the terminating zero, so the 5000 characters are cut to one less
    // than that.
    EXPECT_EQ(std::strlen(XApex::theirErrorParamString1), size_t(XApex::cParamStringSize - 1));
    XApex::ClearError();
}

TEST(EngineError, EveryErrorCodeHasItsText)
{
    // Codes without a text in the table: 15, 25, 43, 54, 56, 57, 75, 101.
    const int gaps[] = {15, 25, 43, 54, 56, 57, 75, 101};
    char buffer[1024];
    for (int code = 1; code <= 102; ++code) {
        bool gap = std::find(std::begin(gaps), std::end(gaps), code) != std::end(gaps);
        int n = plat::LoadProgramString(ErrorTextStringId(static_cast<ErrorType>(code)), buffer, sizeof buffer);
        // The check works both ways: code 16 must load a text and code 15 must not, so a text
        // added for a gap fails here just as a lost one does.
        EXPECT_EQ(n > 0, !gap) << "error " << code;
    }
}
