#pragma once
// The word dictionary the babies learn from. Stand-in of the speech
// subsystem: without a speech engine the dictionary cannot be defined as its
// vocabulary; its entries are concept tokens that carry their keyword only,
// until the word lists are read.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ZuraSprite;

// One concept of the dictionary. Stand-in: its keyword.
struct DictionaryConceptToken {
    std::string m_Keyword;
};

class CustomDictionary {
public:
    // The answer when the speech engine cannot take the vocabulary.
    static constexpr int32_t cEngineRefused = -99;

    // Builds the dictionary and defines it as the speech vocabulary: the
    // engine refuses it unless a test scripted another answer.
    int32_t ConstructDictionary()
    {
        ++m_ConstructCalls;
        return m_ConstructResult;
    }

    // Indexes the words a baby has learned for its baby talk. Stand-in: the
    // session id of each baby it is called for is kept, in order.
    void InitBabyTalkWordMemory(ZuraSprite* baby);

    // Destroys every entry; the entry count becomes 0.
    void DeleteAllConcepts() { m_Concepts.clear(); }

    // The dictionary owns its tokens.
    std::vector<std::unique_ptr<DictionaryConceptToken>> m_Concepts;
    // Tests: ConstructDictionary's answer and its calls.
    int32_t m_ConstructResult = cEngineRefused;
    int32_t m_ConstructCalls = 0;
    // Tests: the babies InitBabyTalkWordMemory was called for (-1 for none).
    std::vector<int16_t> m_WordMemoryBabies;
};

extern CustomDictionary g_Dictionary;
