#pragma once
// A record player whose music song sounds until its owner ends it: a
// headless run hears nothing and could not tell the song's end. The song
// still goes to the music engine as the game's does.

#include "Items/Sprite_Record_Player_X1.h"
#include "Items/Sprite_Record_X1.h"

namespace testsupport {

class RecordPlayerEndedByCaller : public Sprite_Record_Player_X1 {
public:
    // The kind and make-up a fresh player from its module has: characters
    // know a record player by its kind.
    RecordPlayerEndedByCaller() { Sprite_Record_Player_X1::InitToyExtraCode(true, nullptr); }

    void EndSong() { m_Sounds = false; }

protected:
    void music_load_and_play(const char* folder, const char* name) override
    {
        Sprite_Record_Player_X1::music_load_and_play(folder, name);
        m_Sounds = true;
    }
    bool music_is_playing() const override { return m_Sounds; }
    void music_stop() override
    {
        Sprite_Record_Player_X1::music_stop();
        m_Sounds = false;
    }

private:
    bool m_Sounds = false;
};

} // namespace testsupport
