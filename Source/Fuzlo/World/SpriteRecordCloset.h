#pragma once
// The supply closet of records: it shows one record picture, in its song's
// colour, for every entry of the record colour table (listed item i is
// entry i), and a press on a picture hands the player a new record of that
// song. The mouse over a picture names the song on the banner.
//
// The pictures are the colour frames of the record module's away strip,
// centred across their spot and standing above the spot's bottom edge by a
// row offset taken from the spot divided by the rows. Only the records are
// drawn: no closet frame and no new-item labels. The list opens at its
// middle row. A song whose file has gone is neither drawn nor made.

#include "World/SpriteCloset.h"

class SpriteRecordCloset : public SpriteCloset {
public:
    static constexpr int cAcceptMask = 0x20000;
    // Row offsets of the pictures, indexed by spot / rows; a closet of more
    // columns uses the last entry for the rest.
    static constexpr int cNumRowOffsets = 10;
    static constexpr int cRowOffsets[cNumRowOffsets] = {7, 8, 10, 10, 10, 10, 10, 10, 10, 10};
    static constexpr int cCaptionDuration = 28;

    SpriteRecordCloset(const int& columns, const int& rows, const char* buttonsFilm, const char* artFilm,
        const char* soundList, const int* left, const int* top, const int* right, const int* bottom);
    ~SpriteRecordCloset() override;

    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    void KillVodaData() override;
    // The song's caption on the banner.
    bool check_run_over_rect(const int& spot, XTPoint<int>& point, bool& handled) override;
    // One listed record per table entry; the list opens at its middle row.
    void LoadVodaData() override;
    // A new press on a record makes it; the button up, the mouse-over.
    void RunClicks() override;

    // ---- non-virtual operations ----

    // The row offset of the spot's picture.
    int GetRowOffset(int spot) const;
    // The rectangle of the record picture of listed item `index` in the
    // spot, in the window; false when its picture or colour frame is
    // missing.
    bool GetRecordRect(int spot, int index, XRect& rect) const;
    // Listed item `index` can be shown and made: a table entry whose song
    // file exists, of which the room allows another record.
    bool RecordAvailable(int index);
    // "Song: " and the name in double quotes; a three-letter extension is
    // left out ("Song: \"Waltz\"" for "Waltz.mid"). The buffer holds
    // Banner::cTextSize characters.
    static void MakeCaption(const char* song, char* caption);

private:
    // Makes the record of listed item `index` and hands it out; false when
    // the module made no record.
    bool TakeRecord(int spot, int index);
    // The spot shows its record.
    bool SpotShowsRecord(int spot, int index);
};
