#pragma once
// The record: a toy disc in a coloured sleeve that carries one song, a file
// of the song folder "\Resource\Songz\" under the program folder. The
// record closet makes each one from the item of the record module
// ("\Resource\Voda\Record.toy"), binds it to a song with set_song_file and
// to a sleeve colour, then initialises it; a record rebuilt from a saved
// room finds its binding in the settings store, where every record writes
// it when it is destroyed. Pointing at a record in a room, or picking it
// up, shows its song's title. On a record player the bare disc turns
// ("Play") and the player plays the song.
//
// The record's film strips are named by its colour code (g_RecordColorCodes);
// the record closet draws the module away strip's frames of the same names.

#include <cstdint>
#include <string>

#include "Objects/ToySprite.h"

class Sprite_Record_Player_X1;

// Colours of a record sleeve, each the name of its strips and frames.
constexpr int cNumRecordColors = 20;
extern const char* const g_RecordColorCodes[cNumRecordColors];

// One record's binding to a song and a colour: 132 bytes, stored as is.
struct RecordInfo {
    static constexpr int cSongFileSize = 128;

    RecordInfo() = default;
    RecordInfo(const RecordInfo&) = default;
    // Copies the whole record.
    RecordInfo& operator=(const RecordInfo&) = default;

    // Zero-terminated file name of the song inside the song folder, with
    // its extension; empty when unbound.
    char m_SongFile[cSongFileSize] = {};
    // 0 to 19, an index into g_RecordColorCodes; -1 when unbound.
    int32_t m_ColorIndex = -1;
};
static_assert(sizeof(RecordInfo) == 132);

// How babies take a song: the built-in play tunes to dance to, the built-in
// lullabies to sing and listen to.
enum EMusicStyle : int32_t {
    eMusicStyle_None = 0,
    eMusicStyle_Other = eMusicStyle_None,
    eMusicStyle_Lively = 1,
    eMusicStyle_Lullaby = 2
};

class Sprite_Record_X1 : public ToySprite {
public:
    static constexpr int cItemKind = 48;
    static constexpr const char* cSongFolder = "\\Resource\\Songz\\";
    // Frames a song banner stays up.
    static constexpr int cBannerFrames = 28;

    Sprite_Record_X1();
    // Writes the binding under the record's value name, whatever it holds.
    ~Sprite_Record_X1() override;

    void RunClicks() override;
    void RunUpdate() override;
    void RunClicksGrabbed(const char* group) override;
    void RunClicksDropped(const char* dropped, const char* resting) override;
    void FixRects(bool force) override;
    // Leaving a record player empties and stops it first.
    void RemInHostExtraCode(Host& host, const char* grabbed, const char* resting) override;
    XPoint GetHoldMagic() const override { return XPoint(300, 300); }
    void SetUsed(ZuraSprite*) override {}
    bool is_song_record() const override { return true; }
    // The song names the record: a closet allowing one record of a song per
    // room compares it.
    const char* get_item_instance_name() const override { return m_RecordInfo.m_SongFile; }
    // The binding (read from the store while the colour is unbound), the
    // strips of the colour code, the sounds and banners of the art tag.
    void InitToyResources() override;
    void InitToyExtraCode(bool fresh, Host* host) override;

    // ---- virtual operations added here, in table order ----

    // The style of the record's song: its name compared exactly with the
    // built-in tunes.
    virtual EMusicStyle GetMusicStyle() const;
    // Binds the song by name; a name that is no song of the song folder
    // marks the record for deletion. The colour stays.
    virtual void set_song_file(const char* name);

    // ---- non-virtual operations ----

    // Makes the song's title the pending event banner.
    void update_banner_info();
    // The banner text of a song name: Song: "<name>", a three-letter
    // extension cut off.
    static void MakeBannerText(const char* song, char* text, int size);

    // True when program folder + "\Resource\Songz\" + name is an existing
    // regular file and the name is a song name (IsSongFileName).
    static bool does_song_file_exist(const char* name);
    // The song's full path under the program folder; "" when the name is no
    // song name.
    static std::string SongPath(const char* name);
    // A name the song folder can hold as one file: not empty, shorter than
    // the binding's field, without separators or "..".
    static bool IsSongFileName(const char* name);
    // The built-in tunes' style by exact name; eMusicStyle_None otherwise.
    static EMusicStyle MusicStyleOfSong(const char* name);
    // Whether the song file name begins with "disco" in any mix of cases.
    static bool IsDiscoSong(const char* name);
    // The code of a colour; null outside 0 to 19.
    static const char* GetColorCode(int color);
    // The settings-store name of a record's binding.
    static std::string BindingValueName(int16_t sessionID);
    // Reads a stored binding: false (info untouched) when absent or damaged
    // (another size, a name without its end or no song name, a colour
    // outside the table).
    static bool ReadBinding(int16_t sessionID, RecordInfo& info);

    RecordInfo& GetRecordInfo() { return m_RecordInfo; }
    const RecordInfo& GetRecordInfo() const { return m_RecordInfo; }

    // ---- members, in order ----

    bool m_OnPlayer = false;
    RecordInfo m_RecordInfo;

};
