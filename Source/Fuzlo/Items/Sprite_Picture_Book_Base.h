#pragma once
// The picture-book base: a book of five pages that the player lays before a
// baby. Page 1 rests on "FrontRest", pages 2 to 4 on "MiddleRest", page 5 on
// "BackRest". The open page is kept in the first extra word of the book's
// saved record. The books derive from it and name each page's concepts and
// the reaction a baby shows when the player says one of them.
//
// Turning pages by clicks is not here yet: a book opens at its first page,
// and code that leafs through one sets the page (SetCurrentPageNumber).

#include <cstdint>

#include "Foundation/zqvector.h"
#include "Objects/ToySprite.h"
#include "Speech/WordTokens.h"

// What a baby does when the player names the page on show. The asker sets
// every field to none first; a book sets at most one, and the baby acts on
// the first one set, in this order.
struct PictureBookReaction {
    // A word the baby says; -1 for none.
    WordConceptIndex m_Concept = eWordConcept_None;
    // Baby-talk words to say; empty for none.
    BabyTalkWordToken m_Word;
    // Times the baby plays its counting animation; -1 or 0 for none.
    int m_Repeat = -1;
    // An animation script the baby plays; -1 for none.
    int m_Script = -1;
};

class Sprite_Picture_Book_Base : public ToySprite {
public:
    static constexpr int cItemKind = 39;
    static constexpr int cFirstPage = 1;
    static constexpr int cLastPage = 5;

    Sprite_Picture_Book_Base();
    ~Sprite_Picture_Book_Base() override;

    // Fresh books get their adjectives, kind 39 among them.
    void InitToyExtraCode(bool fresh, Host* host) override;
    // The base book makes no sound of its own.
    void PlayFoleySound(EFoleySound, EFlavor) override {}
    void RunClicksDropped(const char* dropped, const char* resting) override;
    void RemInHostExtraCode(Host& host, const char* grabbed, const char* resting) override;
    void save_registry_information(ZuraInfo& info) override;
    void receive_registry_information(ZuraInfo* info) override;

    // ---- virtual operations added here, in table order ----

    // The page on show, 1 to 5 (0 while none is).
    virtual int GetCurrentPageNumber() const { return m_CurrentPage; }
    // Appends the concepts naming the page on show; nothing by default.
    virtual void GetCurrentPageConcepts(zqvector<WordConceptIndex>& /*concepts*/) const {}
    // Fills the page's reaction; nothing by default.
    virtual void GetCurrentPagePictureBookReaction(PictureBookReaction& /*reaction*/) const {}

    // Shows the page (any value is kept; the groups exist for 1 to 5).
    void SetCurrentPageNumber(int page);
    // The resting group of a page: "FrontRest", "MiddleRest" or "BackRest";
    // "FrontRest" outside 1 to 5.
    static const char* RestingGroupOf(int page);

protected:
    int32_t m_CurrentPage = cFirstPage;
};
