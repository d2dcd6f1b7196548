#pragma once
// A record player whose song goes to the music engine as the game's does,
// but sounds until its owner ends it: a headless run hears nothing and could
// not tell the song's end. A song file that is missing does not start.

#include "Items/Sprite_Record_Player_X1.h"
#include "Items/Sprite_Record_X1.h"

namespace testsupport {

class RecordPlayerEndedByCaller : public Sprite_Record_Player_X1 {
public:
    void EndSong() { m_Sounds = false; }

protected:
    bool StartSong(Sprite_Record_X1& record) override
    {
        Sprite_Record_Player_X1::StartSong(record);
        m_Sounds = Sprite_Record_X1::does_song_file_exist(record.GetRecordInfo().m_SongFile);
        return m_Sounds;
    }
    bool SongSounds() override { return m_Sounds; }
    void StopSong() override
    {
        Sprite_Record_Player_X1::StopSong();
        m_Sounds = false;
    }

private:
    bool m_Sounds = false;
};

} // namespace testsupport
