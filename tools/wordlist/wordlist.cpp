// wordlist: reads word lists with the game's own parser, in the order given
// (the global list first, then toy lists, as the game reads them), and
// prints the dictionary they make: each concept's keyword, and for each of
// its entries the baby-talk words and the phrases with their indexes.
// Exit 1 when a list cannot be read or its reading ended early (a token
// that is no keyword where a block begins, or an unknown syllable).
//
//   wordlist [--quiet] LIST...

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "Speech/CustomDictionary.h"

namespace {

// The list as the game's text-mode loader hands it over: carriage returns
// dropped, the text ending at the first NUL.
bool LoadListText(const char* path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return false;
    text.clear();
    for (const char c : bytes) {
        if (c == '\0')
            break;
        if (c != '\r')
            text.push_back(c);
    }
    return true;
}

void PrintWord(const BabyTalkWordToken& word)
{
    std::printf(" %d \"", static_cast<int>(word.m_Index));
    for (int32_t i = 0; i < word.m_Phonemes.GetSize(); ++i) {
        const char* syllable = CustomDictionary::BabyTalkPhoneme2String(word.m_Phonemes[i]);
        std::printf("%s%s", i == 0 ? "" : " ", syllable != nullptr ? syllable : "?");
    }
    std::printf("\"");
}

void PrintDictionary(const CustomDictionary& dictionary)
{
    for (const auto& token : dictionary.m_Concepts) {
        const char* keyword = CustomDictionary::WordConceptIndex2String(token->m_Concept);
        std::printf("%s\n", keyword != nullptr ? keyword : "?");
        for (int32_t j = 0; j < token->m_Words.GetSize(); ++j) {
            const DictionaryWordToken& entry = token->m_Words[j];
            std::printf("  entry %d: words", static_cast<int>(j));
            for (int32_t k = 0; k < entry.m_BabyTalkWords.GetSize(); ++k)
                PrintWord(entry.m_BabyTalkWords[k]);
            std::printf("; phrases");
            for (int32_t k = 0; k < entry.m_VoiceRecWords.GetSize(); ++k)
                std::printf(" %d \"%s\"", static_cast<int>(entry.m_VoiceRecWords[k].m_Index),
                    entry.m_VoiceRecWords[k].m_Text);
            std::printf("\n");
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    bool quiet = false;
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "--quiet") == 0) {
        quiet = true;
        first = 2;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: wordlist [--quiet] LIST...\n");
        return 2;
    }
    CustomDictionary dictionary;
    int status = 0;
    for (int i = first; i < argc; ++i) {
        std::string text;
        if (!LoadListText(argv[i], text)) {
            std::fprintf(stderr, "wordlist: %s: cannot be read\n", argv[i]);
            status = 1;
            continue;
        }
        dictionary.ParseDictionaryConceptTokenFile(text.c_str());
        if (!dictionary.m_LastListComplete) {
            std::fprintf(stderr, "wordlist: %s: reading ended early (a bad keyword or syllable)\n", argv[i]);
            status = 1;
        }
    }
    dictionary.NumberPhrases();
    if (!quiet)
        PrintDictionary(dictionary);
    std::fprintf(stderr, "wordlist: %d concepts, %d phrases, %d baby-talk words\n",
        static_cast<int>(dictionary.m_Concepts.size()), static_cast<int>(dictionary.m_NextVoiceRecWordIndex),
        static_cast<int>(dictionary.m_NextBabyTalkWordIndex));
    return status;
}
