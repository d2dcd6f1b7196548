#pragma once
// Banners: short texts or little pictures that the banner bar shows. A
// banner is one row of a tab-separated banner table; BannerAble gives an
// object its own list of event banners and loads such a table from disk or
// from its own add-on module. One pending event banner (s_BEvent) is shared
// by every object: the banner sprite shows it as soon as it may.

#include <cstdint>

#include "Foundation/zqvector.h"

class XLibraryList;

// One table row in memory, copied as a whole.
struct Banner {
    static constexpr int cTextSize = 260;
    static constexpr int cNameSize = 256;
    // Drawing values of columns 7 to 13.
    static constexpr int cNumDrawValues = 7;

    // Column 1: the text, or for a picture banner the picture's name.
    char m_Text[cTextSize];
    // Column 2: for a picture banner the module that holds the picture; text
    // rows carry a placeholder.
    char m_Name[cNameSize];
    // Not taken from the table: 0 in every record loaded from one.
    int32_t m_Value0;
    // Column 3: -1 never shown, 0 text, 1 picture.
    int32_t m_Kind;
    // Column 4: the show condition the banner sprite tests.
    int32_t m_ShowCondition;
    // Column 6: -1 never shown, 1 only in shell mode 1, 2 only in shell
    // mode 0, anything else in every mode.
    int32_t m_Mode;
    // Columns 7 to 13, read by the banner sprite.
    int32_t m_DrawValues[cNumDrawValues];
    // Column 14: a cycling banner is taken on one turn in this many.
    int32_t m_Chance;
    // Column 15: frames the banner stays up.
    int32_t m_Duration;
    // Column 16, read by the banner sprite.
    int32_t m_LastValue;
};

class BannerAble {
public:
    BannerAble();
    BannerAble(const BannerAble& other);
    BannerAble& operator=(const BannerAble& other);

    // Virtual operations in slot order: the destructor,
    // GetLibraryListForBanner, GetBannerDataFromFile.
    virtual ~BannerAble();
    // The library list of the deriving object's own add-on module (null when
    // it has none): banner tables are looked up there as well as on disk.
    virtual const XLibraryList* GetLibraryListForBanner() const = 0;
    // Appends the rows of the banner table `path` to the list. A table that
    // cannot be loaded leaves the list as it was and writes a debug line.
    virtual void GetBannerDataFromFile(const char* path, zqvector<Banner>& list) const;

    // The object's event banners.
    const zqvector<Banner>& GetBEvent() const { return m_BEvents; }
    zqvector<Banner>& GetBEvent() { return m_BEvents; }
    // Record i; an index outside the list (the tables come from outside)
    // reads an empty banner of kind -1, which is never shown.
    const Banner& GetBEvent(int i) const;

    // The pending event banner.
    const Banner& GetBannerToDisplayNow() const { return s_BEvent; }
    // Copies the banner into the pending one and returns that.
    const Banner& SetBannerToDisplayNow(const Banner& banner);
    // Copies record i; an index outside the list leaves the pending banner
    // as it was.
    const Banner& SetBannerToDisplayNow(int i);

    // The event banner to be shown next, shared by all objects.
    static Banner s_BEvent;

    // The banner read for an index outside a list: empty texts, kind -1.
    static const Banner& GetNoBanner();

    // Loads the banner table `path` through the library list (on disk or
    // as a module resource) and appends its rows to the list; false, the
    // list unchanged, when it cannot be loaded.
    static bool LoadBannerTable(const XLibraryList* libraries, const char* path, zqvector<Banner>& list);

protected:
    zqvector<Banner> m_BEvents;
};
