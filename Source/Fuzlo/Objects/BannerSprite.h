#pragma once
// The one sprite that shows banners along the bottom of the game window
// (g_BannerSprite): a strip of art (the font bar) on which short tips are
// shown one at a time, as a line of text fitted to the strip or as a small
// picture from a data module. It cycles at random through the global cycle
// table and lets a pending event banner (BannerAble::s_BEvent) cut in once
// the current banner has been up long enough. Clicks on the transparent
// band above the middle of the bar pass through to the objects behind it.
//
// Choosing, timing, placement and clicks live in BannerSprite.cpp; drawing,
// text fitting and picture loading in BannerDraw.cpp.

#include <cstdint>
#include <memory>

#include "Foundation/LoadInfo.h"
#include "Foundation/XTRect.h"
#include "Foundation/zqvector.h"
#include "Objects/Banner.h"
#include "Objects/ZuraSprite.h"

class Filmstrip;
class XDrawPort;
class XLibraryList;

class BannerSprite : public ZuraSprite {
public:
    static constexpr int16_t cClassID = 101;
    // The sprite type given to InitZuraSprite.
    static constexpr EType cBannerType = 4;
    // The line buffer of the table parser, terminating zero included.
    static constexpr int cLineSize = 2048;
    // The text height range of text banners, in pixels.
    static constexpr int cMinPointSize = 12;
    static constexpr int cMaxPointSize = 24;
    // A new banner blinks for this many frames.
    static constexpr int cFlickerFrames = 4;
    // A pending event banner cuts in once the current one has been up for
    // more than this many frames.
    static constexpr int cEventLeadFrames = 28;
    // The added depth that puts the banner in front of every other sprite.
    static constexpr EAddY cFrontDepth = 40000;
    // Palette entries: banner text, and the transparent colour of pictures.
    static constexpr int cTextColor = 244;
    static constexpr int cTransparentIndex = 253;
    // Pixels kept free beside the button bar, or on both sides without one.
    static constexpr int cButtonBarMargin = 40;

    static constexpr const char* cCycleTablePath = "\\Art\\AutoBuild\\BCycle_Global.txt";
    static constexpr const char* cEventTablePath = "\\Art\\AutoBuild\\BEvent_Global.txt";
    static constexpr const char* cFontBarPath = "\\Art\\Sprites\\FontBar\\FontBar.flm";
    static constexpr const char* cSearchTooLong = "BannerSprite::Update() - We've been looking for a banner waaaaay to long!";

    // Never clipped, grabbed, photographed, moved by physics or saved. The
    // current banner has empty texts, kind through the column-11 value -1
    // and the last three values 0; it is copied into the pending event
    // banner, so nothing is pending.
    BannerSprite();
    // Deletes the font bar; clears g_BannerSprite when it points here.
    ~BannerSprite() override;

    // ---- XSprite ----

    // The bar, then (after the flicker of a new banner) the text or the
    // picture centred in the text area (BannerDraw.cpp).
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    // The strip drawn straight into the port: the bar, then (unless the
    // blink hides it) the text or the picture. Draw copies the picture this
    // composed, as long as nothing it depends on changed.
    void ComposeBanner(const XRect* clip, const XRect& rect, XDrawPort* port, EStackDraw pass);
    // The strip is marked dirty every frame; it takes that dirt back when
    // nothing else marked it since and it would draw, in the stage's port,
    // what its last whole drawing drew (what moves over or under it brings
    // its own dirt, in which it is drawn again).
    void SettleDirt() override;

    // ---- Host passes ----

    // Remembers whether the mouse is on the transparent band, runs the
    // object's clicks and hands a click on the band back to the objects
    // behind; a changed shell rectangle places the strip again.
    void RunClicks() override;
    // Event banner cut-in, the cycle choice when the timer has run out,
    // else the timer down and the flicker count up.
    void RunAlways() override;
    // In front of everything, the strip dirty, the film step.
    void RunUpdate() override;

    // ---- ZuraSprite ----

    int16_t GetClassID() const override { return cClassID; }
    // Outside an Area: no grab rectangle and no band; inside one, the band
    // above the middle of the bar between the two end pieces.
    void FixRects(bool force) override;

    // ---- its own virtual operation, after those of ZuraSprite ----

    // Frames left for the current banner; 0 ends it on the next frame.
    virtual void SetBannerTimer(int frames) { m_Timer = frames; }

    // ---- life ----

    // Once, from the world start-up: the record "Banner", the two global
    // tables, no grab rectangle, the font bar, into the world, placed.
    void InitBannerSprite(int16_t sessionId);

    // ---- banners ----

    // Makes the banner current: copied, timed, the previous picture
    // dropped, the text fitted or the picture loaded (a picture that fails
    // leaves kind -1: the bar alone), dirty. Returns the current banner.
    const Banner& SetBanner(const Banner& banner);
    // Kind -1, show condition -1 or 2, mode -1, mode 1 outside shell mode 1
    // and mode 2 outside shell mode 0 are never shown.
    bool GetCanIShowThis(const Banner& banner) const;
    const Banner& GetBanner() const { return m_Banner; }

    static zqvector<Banner>& GetBCycles() { return s_BCycle; }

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
    // between lines; it starts as a run-time banner, empty texts and every
    // integer 0). The leading value of every record is 0.
    //
    // Bounds: a line longer than the buffer is cut there (with a trace) and
    // its rest skipped; a text is cut at 259 characters and a name at 255
    // (the rest of the field is skipped, not carried into the next field);
    // an integer that does not fit 32 bits ends the row there, as a field
    // that does not match does.
    static void AddBannerDataToBArray(const char* text, zqvector<Banner>& list);

    // Appends a per-class cycle table to the cycle table, found through the
    // list. The path follows the load type: 0 and 1 the cat and dog tables
    // under "\FzlFiles\Dog\", 2 "\Art\Sprites\Voda\<name>\BCycle_<name>.txt"
    // with the name less its "Sprite_" prefix; other types give no path.
    // False for an empty name, a type-2 name without the prefix, a path that
    // does not fit, and a table that cannot be loaded. Exported for add-ons;
    // the program itself never calls it.
    static bool LoadGlobalBCycles(const LoadInfo& info, const char* className, const XLibraryList* list);

    // ---- placement ----

    // The draw rectangle becomes the strip along the shell rectangle's
    // bottom edge, as tall as the "Left" piece; the draw point its centre.
    void set_draw_position();
    // Whether the shell's mouse point lies on the transparent band.
    bool clicked_on_font_bar_background() const;
    // The bounds of the first frame of a font-bar group; empty without the
    // bar or the group.
    XRect GetFontBarBounds(const char* group) const;

    // ---- drawing (BannerDraw.cpp) ----

    // A new banner blinks: while the count of its frames is below
    // cFlickerFrames, those whose half count is even show the bar alone.
    static bool ContentShownAt(int flickerCount)
    {
        return !(flickerCount < cFlickerFrames && (flickerCount + 1) / 2 % 2 == 0);
    }

    // "Left", "Right", the whole "Middle" tiles and the two tiles flush
    // against the right end piece; only the rectangle and the port are used.
    void draw_font_bar(const XRect* clip, const XRect* rect, XDrawPort* port, EStackDraw pass);
    // The area text and pictures are centred in, from the rectangle given
    // to Draw.
    XRect GetTextAreaForDrawing(const XRect& rect) const;
    // The area a text is fitted to, from the sprite's draw rectangle.
    XRect GetTextAreaForFitting(const XRect& rect) const;
    // Keeps the text clear of the button bar when it stands in a lower
    // corner; 40 pixels free on both sides while it is held or absent.
    static void AdjustTextAreaForButtonBar(XRect& area);
    // The text's extent measured on the port with font 0 at the point size.
    static XRect MeasureBannerText(XDrawPort& port, const char* text, int pointSize);
    // Fits the point size to a text banner (kept within 12..24, carried
    // from banner to banner) and returns it; other kinds leave it as it is.
    int GetNewPointSize(const Banner& banner);
    // Loads a picture banner's bitmap from its module, opened as data only,
    // into the sprite's own film strip and returns it; null (and kind -1)
    // when the module path is refused or the module or bitmap is missing.
    Filmstrip* GetNewFilmstrip(Banner& banner);
    // Only relative paths inside the program folder: no absolute path, no
    // drive, no "..".
    static bool IsPictureModulePathSafe(const char* path);

    // ---- state, for the world and for tests ----

    int32_t GetCyclePosition() const { return m_CyclePosition; }
    int32_t GetBannerTimer() const { return m_Timer; }
    int32_t GetFlickerCount() const { return m_FlickerCount; }
    int32_t GetPointSize() const { return m_PointSize; }
    Filmstrip* GetFontBar() const { return m_FontBar; }
    const XRect& GetBackgroundRect() const { return m_BackgroundRect; }
    const XRect& GetLastShellRect() const { return m_LastShellRect; }

    // The cycling banners.
    static zqvector<Banner> s_BCycle;

protected:
    // ---- members, in declaration order ----

    // The banner on show.
    Banner m_Banner{};
    // The row of the cycle table considered last.
    int32_t m_CyclePosition = 0;
    // Frames left for the current banner.
    int32_t m_Timer = 0;
    // Frames counted since the current banner was set, up to 4.
    int32_t m_FlickerCount = 0;
    // Text height of text banners, 12..24, kept from banner to banner.
    int32_t m_PointSize = cMaxPointSize;
    // The strip's art, owned.
    Filmstrip* m_FontBar = nullptr;
    // The frames of the bar's groups cFontBarGroups, found when the bar
    // loads (-1: not in the art).
    static constexpr const char* cFontBarGroups[] = {"Left", "Right", "Middle"};
    short m_FontBarFrames[sizeof(cFontBarGroups) / sizeof(cFontBarGroups[0])] = {-1, -1, -1};
    // Their frames' bounds (empty for a group not found), read with them:
    // the bar is placed and measured several times a frame.
    XRect m_FontBarBounds[sizeof(cFontBarGroups) / sizeof(cFontBarGroups[0])];
    // The transparent band above the middle of the bar.
    XRect m_BackgroundRect;
    // The shell rectangle the strip was last placed for.
    XRect m_LastShellRect;

private:
    // What the strip's picture depends on: when all of it is as it was, the
    // composed picture is copied instead of drawn again.
    struct ComposedKey {
        XRect rect;
        XRect clip;
        bool clipped = false;
        int portWidth = 0;
        int portHeight = 0;
        XPoint portOrigin;
        int shellWidth = 0;
        const Filmstrip* fontBar = nullptr;
        bool contentShown = false;
        int32_t kind = -1;
        char text[Banner::cTextSize] = {};
        int32_t pointSize = 0;
        const Filmstrip* picture = nullptr;
        int pictureFrame = -1;
        int barCorner = -1;
        XRect barRect;
        bool operator==(const ComposedKey&) const = default;
    };
    ComposedKey MakeComposedKey(const XRect* clip, const XRect& rect, const XDrawPort& port) const;
    static ComposedKey WithoutClip(ComposedKey key);
    // The strip as composed, the rows of the port it covers (the port's
    // whole width), and what it was composed for; `valid` is cleared
    // whenever the picture or the bar's art is replaced (a new strip may lie
    // at the old one's address).
    struct Composed {
        std::unique_ptr<XDrawPort> picture;
        XRect area;
        ComposedKey key;
        bool valid = false;
    };
    // Draws the strip into the composed picture (a port of the rows it
    // covers, transparent elsewhere) for the key.
    void ComposePicture(const XRect* clip, const XRect& rect, XDrawPort& port, const ComposedKey& key,
                        Composed& into);

    // One composed strip for each side of a new banner's blink (the bar
    // alone, and with the content), so that the blink copies each picture
    // rather than composing it anew.
    Composed m_Composed[2];
    // What the last drawing of the whole strip drew (its key without the
    // clip): valid until a drawing of a part of the strip draws otherwise.
    ComposedKey m_DrawnKey;
    bool m_DrawnValid = false;
    // The sprite's count of dirt marks after this frame's update marked it.
    uint32_t m_UpdateDirtMarks = 0;
    // Drops the composed picture and the record of the last drawing (the
    // picture or the bar's art is replaced).
    void ForgetDrawings()
    {
        for (Composed& composed : m_Composed)
            composed.valid = false;
        m_DrawnValid = false;
    }

    // The timer has run out: shuffles at the start of each round, tries the
    // rows in turn by the show test and their one-in-chance draw, and after
    // more than four rounds' worth of attempts shows the first row.
    void ChooseCycleBanner();
};

// The banner sprite of the world; null while there is none.
extern BannerSprite* g_BannerSprite;
