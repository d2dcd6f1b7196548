#pragma once
// The record player (item kind 47): holds one record and plays its song, a
// wave song looping through the system sound player or any other song
// through the music engine. A record dropped with its centre over an empty
// player lying in a room is taken in and starts at once; the tone arm (the
// needle, a sprite of its own that the player places and draws) swings onto
// the disc and every character hears that music starts (event 17), then
// every 98 frames that it still plays (event 13). Taking the record off,
// moving the player into another sprite or a sound fix-up stops the song; a
// right click on a silent player with a record starts it again.

#include <cstdint>

#include "Foundation/XTSmartPtr.h"
#include "Objects/ToySprite.h"

class Sprite_Record_X1;
class Sprite_Record_Player_X1;

// The tone arm: a prop the player makes, places and draws; it never takes
// clicks. The world owns it (the player marks it for deletion when it goes).
class Sprite_Record_Player_X1_Needle : public ZuraSprite {
public:
    static constexpr int16_t cClassID = 207;

    Sprite_Record_Player_X1_Needle() = default;
    ~Sprite_Record_Player_X1_Needle() override;

    // Keeps the player, initialises the needle as a prop under the session
    // identifier, loads its strip through the player's library list, rests
    // it and puts it in the world and the current room.
    void InitNeedle(int16_t sessionID, Sprite_Record_Player_X1* player);

    void RunClicks() override;
    void RunUpdate() override;
    int16_t GetClassID() const override { return cClassID; }
    void FixRects(bool) override {}

    Sprite_Record_Player_X1* m_Player = nullptr;
};

class Sprite_Record_Player_X1 : public ToySprite {
public:
    static constexpr int cItemType = 47;
    static constexpr int cPlayingEventFrames = 98;
    static constexpr int cStartEvent = 17;
    static constexpr int cPlayingEvent = 13;
    static constexpr EFoleySound cFoleyUse = 5;
    // The song kinds.
    static constexpr int cWaveSong = 0;
    static constexpr int cMusicSong = 1;
    // The system sound player's flags for a wave song.
    static constexpr uint32_t cWaveSongFlags = 0x2200B;
    static constexpr const char* cNeedleStrip = "Record_Player_Needle_X1";
    static constexpr const char* cPlayerTag = "Record_Player_X1";

    explicit Sprite_Record_Player_X1(const int& = 0, const int& = 0);
    // Stops its own song and hands the needle to the world for deletion.
    ~Sprite_Record_Player_X1() override;

    // Host operations.
    void RunClicks() override;
    void RunAlways() override;
    void RunUpdate() override;
    bool MoveZuraInside(ZuraSprite& zura, ZuraSprite* other) override;

    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    void RunClicksGrabbed(const char* group) override;
    void RunClicksDropped(const char* dropped, const char* resting) override;
    void on_move_into_zura_sprite(ZuraSprite&) override { stop_playing(); }
    EDrop GetDropTest(const ZuraSprite& dropped) const override;
    void FixRects(bool force) override;
    void FixSound() override { stop_playing(); }
    void RemInHostExtraCode(Host& host, const char* grabbed, const char* resting) override;
    XPoint GetHoldMagic() const override { return XPoint(300, 310); }
    void SetUsed(ZuraSprite* user) override;
    void PlayFoleySound(EFoleySound kind, EFlavor flavor) override;
    void post_init_toy_host_stuff() override;
    void InitToyExtraCode(bool fresh, Host* host) override;
    void InitToyHostStuff() override;

    // ---- virtual operations added here, in table order ----

    // The record on the player; null when none.
    virtual Sprite_Record_X1* GetRecordOnPlayer();
    // Whether the player's song sounds: a music song while the engine plays
    // it (false without an engine), a wave song from its start until it is
    // stopped or the sound player no longer plays it.
    virtual bool GetPlaying() const;

    // Plays the song of the record on the player.
    void start_playing();
    // Stops the song; the needle goes back to rest.
    void stop_playing();

    Sprite_Record_Player_X1_Needle* GetNeedle() const { return m_Needle.Get(); }

    // ---- members, in order ----

    XTSmartPtr<Sprite_Record_X1*> m_Record;
    XRect m_RecordRect;
    int m_SongKind = cWaveSong;
    XTSmartPtr<Sprite_Record_Player_X1_Needle*> m_Needle;

protected:
    // The music engine's part, one place for a test to stand in.
    virtual void music_load_and_play(const char* folder, const char* name);
    virtual void music_stop();
    virtual bool music_is_playing() const;

private:
    // Pushes the group on the needle's strip, when it has it.
    void needle_push(const char* group) const;
    // Puts the record and the needle where the player draws them; a part
    // that moves has its old and new places marked for drawing.
    void place_record_and_needle();
    // The wave song started by this player is the sound player's current
    // sound (its play's serial), while m_WaveStarted.
    bool m_WaveStarted = false;
    uint32_t m_WaveSerial = 0;
};
