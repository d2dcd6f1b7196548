// Word lists (the global list of the program folder and the toy add-ons'
// lists, Speech/CustomDictionary), read as the game reads the global one at
// start-up, then used: every lookup over every phrase and baby-talk word
// index the dictionary holds (and one past each), every concept's word
// chosen for a memory holding all the dictionary's words, and every word
// written as text.

#include <cstring>
#include <string>

#include "FuzzHarness.h"
#include "Records/FuzloInfo.h"
#include "Speech/CustomDictionary.h"

CUBBIT_FUZZ_HARNESS(wordlist)
{
    fuzz::SetUpEnvironment();
    fuzz::WriteProgramFile("Art/AutoBuild/voicerec_global.txt",
        std::string_view(reinterpret_cast<const char*>(data), size));
    CustomDictionary& dictionary = g_Dictionary;
    fuzz::IgnoringEngineErrors([&] { dictionary.ConstructDictionary(); });

    const int32_t phrases = dictionary.m_NextVoiceRecWordIndex;
    const int32_t words = dictionary.m_NextBabyTalkWordIndex;
    if (static_cast<int32_t>(dictionary.m_VocabularyStrings.size()) != phrases)
        __builtin_trap();
    BabyTalkWordMemory memory;
    for (const auto& token : dictionary.m_Concepts)
        for (int32_t j = 0; j < token->m_Words.GetSize(); ++j)
            for (int32_t k = 0; k < token->m_Words[j].m_BabyTalkWords.GetSize(); ++k)
                memory.AddWord(token->m_Words[j].m_BabyTalkWords[k]);
    char text[64];
    for (int32_t p = -2; p <= phrases; ++p) {
        const auto phrase = static_cast<VoiceRecWordIndex>(p);
        const WordConceptIndex heard = dictionary.GetConceptForVoiceRecWordIndex(phrase, nullptr);
        const BabyTalkWordIndex word = dictionary.GetBabyTalkWordForVoiceRecWord(phrase);
        dictionary.DoesVoiceRecWordMatchBabyTalkWord(phrase, word);
        dictionary.IsThisAVoiceRecWordForConcept(phrase, heard);
        const VoiceRecWordToken token = dictionary.GetVoiceRecWord(phrase);
        if (std::memchr(token.m_Text, '\0', sizeof token.m_Text) == nullptr)
            __builtin_trap();
        // Each phrase's index is its position in the vocabulary.
        if (p >= 0 && p < phrases && dictionary.GetVoiceRecWordIndexForString(token.m_Text) > phrase)
            __builtin_trap();
    }
    for (int32_t w = -1; w <= words; ++w) {
        const auto word = static_cast<BabyTalkWordIndex>(w);
        dictionary.GetFirstVoiceRecTalkWordForBabyTalkWord(word);
        BabyTalkWordToken known;
        if (memory.GetWord(word, known)) {
            dictionary.MakeStringFromBabyTalkWord(text, known);
            if (std::strlen(text) > static_cast<size_t>(CustomDictionary::cMaxBabyTalkText))
                __builtin_trap();
        }
    }
    for (int32_t c = -1; c <= eWordConcept_Count; ++c) {
        const auto wordConcept = static_cast<WordConceptIndex>(c);
        dictionary.GetBabyTalkWordForConcept(wordConcept, &memory, false, eBabyTalkWord_None);
        dictionary.GetBabyTalkWordForConcept(wordConcept, &memory, true, eBabyTalkWord_None);
        DictionaryConceptToken copy;
        dictionary.GetConcept(wordConcept, copy);
    }
    dictionary.Clear();
}
