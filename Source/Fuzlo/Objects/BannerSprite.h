#pragma once
// The sprite that shows banners along the bottom of the game window. Only its
// table parser and the list of cycling banners exist so far; choosing,
// timing and drawing banners arrive with the banner bar.

#include "Foundation/zqvector.h"
#include "Objects/Banner.h"
#include "Objects/ZuraSprite.h"

class BannerSprite : public ZuraSprite {
public:
    // The line buffer of the table parser, terminating zero included.
    static constexpr int cLineSize = 2048;

    BannerSprite() = default;
    ~BannerSprite() override;

    int16_t GetClassID() const override { return 101; }

    static zqvector<Banner>& GetBCycles() { return s_BCycle; }

    // The world manager's start-up call. Until the banner bar is built it
    // takes the session identifier and adds the sprite to the world, which
    // then owns it; nothing is shown.
    void InitBannerSprite(int16_t sessionId);

    // Parses a whole banner table held in memory (NUL-terminated) and
    // appends one record per row to the list, in file order.
    //
    // A row is a line taken when a line break ("\n" or "\r") follows it; a
    // last line without one is not read, empty lines are skipped. A line is
    // scanned as two texts and fourteen integers separated by tabs, with
    // the formatted-scan rules: the first text runs to the first tab, each
    // tab skips any run of white space, the second text runs from there to
    // the next tab, the integers may be separated by any white space. The
    // third integer is read and dropped. Scanning stops at the first field
    // that does not match; the fields not supplied keep the values of the
    // previous row of the same call (the working record is not cleared
    // between lines; it starts zeroed). The leading value of every record
    // is 0.
    //
    // Bounds: a line longer than the buffer is cut there and its rest
    // skipped; a text is cut at 259 characters and a name at 255 (the rest
    // of the field is skipped, not carried into the next field); an integer
    // beyond 32 bits is clamped.
    static void AddBannerDataToBArray(const char* text, zqvector<Banner>& list);

    // The cycling banners.
    static zqvector<Banner> s_BCycle;
};

// The banner sprite of the world; null while there is none.
extern BannerSprite* g_BannerSprite;
