#pragma once
// The word dictionary the babies learn from. Stand-in of the speech
// subsystem: without a speech engine the dictionary cannot be defined as its
// vocabulary.

#include <cstdint>

class CustomDictionary {
public:
    // The answer when the speech engine cannot take the vocabulary.
    static constexpr int32_t cEngineRefused = -99;

    // Builds the dictionary and defines it as the speech vocabulary.
    int32_t ConstructDictionary() { return cEngineRefused; }
};

extern CustomDictionary g_Dictionary;
