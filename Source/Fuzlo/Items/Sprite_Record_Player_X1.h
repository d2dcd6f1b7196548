#pragma once
// The record player (item kind 47). Stand-in of the toys and items: a toy
// that plays the record lying on it. Each frame it looks at its record: a
// record put on starts its song through the music engine and every
// character hears event 17; while the song plays they hear event 13 every
// cPlayingEventFrames frames; the song's end, the record taken off, or a
// song that fails to load or play stops it (GetPlaying false).

#include <cstdint>

#include "Objects/ToySprite.h"

class Sprite_Record_X1;

class Sprite_Record_Player_X1 : public ToySprite {
public:
    static constexpr int cItemType = 47;
    static constexpr int cPlayingEventFrames = 98;
    static constexpr int cStartEvent = 17;
    static constexpr int cPlayingEvent = 13;

    // Item kind 47, a toy.
    Sprite_Record_Player_X1();
    ~Sprite_Record_Player_X1() override;

    void RunUpdate() override;

    // ---- virtual operations added here ----

    // The first record directly on the player; null when none.
    virtual Sprite_Record_X1* GetRecordOnPlayer();
    // Whether a song plays.
    virtual bool GetPlaying() const { return m_Playing; }

    // One frame of the player at the shell's frame tick (RunUpdate's work).
    void UpdatePlaying(int32_t frameTick);

protected:
    // Starts the record's song; false when it does not load or play.
    virtual bool StartSong(Sprite_Record_X1& record);
    // Whether the song still sounds.
    virtual bool SongSounds();
    virtual void StopSong();

private:
    bool m_Playing = false;
    Sprite_Record_X1* m_PlayingRecord = nullptr;
    int32_t m_StartTick = 0;
};
