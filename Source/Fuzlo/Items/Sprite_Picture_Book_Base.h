#pragma once
// The picture-book base: a book of five pages lying in a room. A press on
// its left third turns a page back, on its right third a page forward; the
// middle third is the handle. Page 1 rests on "FrontRest", pages 2 to 4 on
// "MiddleRest", page 5 on "BackRest"; while a resting group shows, the open
// page's two pictures ("p<page>l", "p<page>r") are drawn over it. Turning
// plays "ForePage" or "BackPage" and tells every character (event 13); a
// drop tells them too (event 17). The open page is kept in the first extra
// word of the book's saved record. The books derive from it and name each
// page's concepts and the reaction a baby shows when the player says one.
//
// Add-on modules derive their books from this class: never reorder the
// members or the virtual operations, and add new ones only at the end.

#include <cstdint>

#include "Foundation/XTRect.h"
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
    // Foley kind of a page turn.
    static constexpr EFoleySound cFoleyTurn = 5;
    // Events told to every character: a page turned, the book dropped.
    static constexpr EventName cPageTurnedEvent = eEvent_MadeMusic;
    static constexpr EventName cDroppedEvent = eEvent_MadeNoise;
    // Where the page's left and right pictures sit on the drawing rectangle.
    static constexpr int cLeftPictureX = 12, cLeftPictureY = 30;
    static constexpr int cRightPictureX = 125, cRightPictureY = 17;

    Sprite_Picture_Book_Base();
    ~Sprite_Picture_Book_Base() override;

    // ---- overrides, in slot order ----

    // The book, and the open page's pictures while a resting group shows.
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    // Takes the page from the record; a page outside 1 to 5 counts as
    // damaged and the book opens at page 1.
    void receive_registry_information(ZuraInfo* info) override;
    void save_registry_information(ZuraInfo& info) override;
    // "PreGrabbed" then "GrabbedA" (or the group given, twice).
    void RunClicksGrabbed(const char* group) override;
    // The open page's resting group, and event 17 to every character.
    void RunClicksDropped(const char* dropped, const char* resting) override;
    // Lying directly in a room: the middle third is the handle, the outer
    // thirds the hot spots; anywhere else all three are empty.
    void FixRects(bool force) override;
    // The base book makes no sound of its own.
    void PlayFoleySound(EFoleySound, EFlavor) override {}
    // Fresh books get their adjectives, kind 39 among them.
    void InitToyExtraCode(bool fresh, Host* host) override;
    // A fresh press on a hot spot of a lying, idle book turns a page, then
    // the ordinary clicks.
    void RunClicks() override;
    void RunUpdate() override;

    // ---- virtual operations added here, in table order ----

    // The page on show, 1 to 5.
    virtual int GetCurrentPageNumber() const { return m_CurrentPage; }
    // Appends the concepts naming the page on show; nothing by default.
    virtual void GetCurrentPageConcepts(zqvector<WordConceptIndex>& /*concepts*/) const {}
    // Fills the page's reaction; nothing by default.
    virtual void GetCurrentPagePictureBookReaction(PictureBookReaction& /*reaction*/) const {}

    // ---- non-virtual operations ----

    // Shows the page at once (its resting group jump-cut), without a turn.
    void SetCurrentPageNumber(int page);
    // The resting group of a page: "FrontRest", "MiddleRest" or "BackRest";
    // "FrontRest" outside 1 to 5.
    static const char* RestingGroupOf(int page);
    const XRect& GetBackHotSpot() const { return m_BackHotSpot; }
    const XRect& GetForwardHotSpot() const { return m_ForwardHotSpot; }

protected:
    // One page back or forward; refused at either end.
    void on_back_click();
    void on_forward_click();
    // The open page's two pictures over the drawing rectangle.
    void draw_current_page_images(const XRect& at, const XRect* clip, XDrawPort* port);
    // The open page's resting frame into the rectangle.
    void draw_static_background_book_image(const XRect& at, XDrawPort* port);

    int32_t m_CurrentPage = cFirstPage;
    int32_t m_PageCount = cLastPage;
    XRect m_BackHotSpot;
    XRect m_ForwardHotSpot;

private:
    // Pushes the turn group, steps the page, pushes its resting group, then
    // sound, event 13 and dirt.
    void TurnPage(const char* turnGroup, int step);
    // Whether the strip's current frame lies in a resting group.
    bool ShowsRestingGroup() const;
};
