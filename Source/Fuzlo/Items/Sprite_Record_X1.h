#pragma once
// The record: a toy disc in a coloured sleeve that carries one song, a file
// of the song folder "\Resource\Songz\". The record closet makes each one
// from the item of the record module ("\Resource\Voda\Record.toy"), binds it
// to a song with set_song_file and to a sleeve colour, then initialises it.
//
// Stand-in of the toys and items: the binding, the song test and the sleeve
// drawn in its colour, and the music style of its song. No stored binding (a
// record rebuilt from a saved room has no song and goes), no banner.
//
// The sleeve colours are the frames of the record module's away strip named
// by g_RecordColorCodes; the record closet draws the same frames.

#include <cstdint>

#include "Objects/ToySprite.h"

// Colours of a record sleeve, each the name of its frame.
constexpr int cNumRecordColors = 20;
extern const char* const g_RecordColorCodes[cNumRecordColors];

// One record's binding to a song and a colour.
struct RecordInfo {
    static constexpr int cSongFileSize = 128;

    // Zero-terminated file name of the song inside the song folder, with
    // its extension; empty when unbound.
    char m_SongFile[cSongFileSize] = {};
    // 0 to 19, an index into g_RecordColorCodes; -1 when unbound.
    int32_t m_ColorIndex = -1;
};

// How babies take a song: lively tunes to dance to, lullabies to sing and
// listen to; any other song counts as danceable.
enum EMusicStyle : int32_t { eMusicStyle_Other = 0, eMusicStyle_Lively = 1, eMusicStyle_Lullaby = 2 };

class Sprite_Record_X1 : public ToySprite {
public:
    static constexpr const char* cSongFolder = "\\Resource\\Songz\\";

    Sprite_Record_X1();
    ~Sprite_Record_X1() override;

    bool is_song_record() const override { return true; }
    // The song names the record: a closet allowing one record of a song per
    // room compares it.
    const char* get_item_instance_name() const override { return m_RecordInfo.m_SongFile; }
    // The base resources; an unbound colour becomes 0, and a record whose
    // song file does not exist marks itself for deletion.
    void InitToyResources() override;
    // The sleeve of the record's colour, centred on the draw rectangle;
    // the plain strip when the colour has no frame.
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;

    // ---- virtual operations added here ----

    // Copies the name (cut to the field) into the binding; a record whose
    // song file does not exist marks itself for deletion. The colour stays.
    virtual void set_song_file(const char* name);

    // True when program folder + "\Resource\Songz\" + name is an existing
    // plain file. An empty name, or one holding a separator or "..", names
    // no song.
    static bool does_song_file_exist(const char* name);
    // A name the song folder can hold as one file: not empty, shorter than
    // the binding's field, without separators or "..".
    static bool IsSongFileName(const char* name);
    // The style of the record's song (MusicStyleOfSong of its file name).
    virtual EMusicStyle GetMusicStyle() const;
    // The style of a song file name: its stem (a trailing ".mid" in any
    // case dropped) compared without regard to case with the built-in
    // lively tunes and lullabies; any other name, null or empty is
    // eMusicStyle_Other. Reads at most the name's own characters and no file.
    static EMusicStyle MusicStyleOfSong(const char* name);
    // Whether the song file name begins with "disco" in any mix of cases.
    static bool IsDiscoSong(const char* name);

    // The frame name of a colour; null outside 0 to 19.
    static const char* GetColorCode(int color);

    RecordInfo& GetRecordInfo() { return m_RecordInfo; }
    const RecordInfo& GetRecordInfo() const { return m_RecordInfo; }

    // ---- members, in order ----

    bool m_OnPlayer = false;
    RecordInfo m_RecordInfo;
};
