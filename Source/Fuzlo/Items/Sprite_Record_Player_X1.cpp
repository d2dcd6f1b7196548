#include "Items/Sprite_Record_Player_X1.h"

#include "Foundation/CShlGlobals.h"
#include "Items/Sprite_Record_X1.h"
#include "Sound/DirectMusicEngine.h"
#include "World/Oberon.h"

namespace {

DirectMusicEngine* MusicEngine()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->get_direct_music_engine() : nullptr;
}

} // namespace

Sprite_Record_Player_X1::Sprite_Record_Player_X1()
{
    SetAdjValue(eAdjType, 6);
    SetAdjValue(eAdjVoda, cItemType);
}

Sprite_Record_Player_X1::~Sprite_Record_Player_X1()
{
    if (m_Playing)
        StopSong();
}

Sprite_Record_X1* Sprite_Record_Player_X1::GetRecordOnPlayer()
{
    zqvector<ZuraSprite*> inside;
    GetHostList(inside, 0);
    for (int32_t i = 0; i < inside.GetSize(); ++i) {
        if (auto* record = dynamic_cast<Sprite_Record_X1*>(inside[i]))
            return record;
    }
    return nullptr;
}

void Sprite_Record_Player_X1::RunUpdate()
{
    ToySprite::RunUpdate();
    UpdatePlaying(g_ShlGlobals != nullptr ? g_ShlGlobals->m_frameTick : 0);
}

void Sprite_Record_Player_X1::UpdatePlaying(int32_t frameTick)
{
    Sprite_Record_X1* record = GetRecordOnPlayer();
    if (m_Playing && (record != m_PlayingRecord || !SongSounds())) {
        StopSong();
        m_Playing = false;
        // A record left on after its song ended stays silent until it is
        // put on again.
        if (record != m_PlayingRecord)
            m_PlayingRecord = nullptr;
        return;
    }
    if (!m_Playing && record != nullptr && record != m_PlayingRecord) {
        m_PlayingRecord = record;
        if (!StartSong(*record))
            return;
        m_Playing = true;
        m_StartTick = frameTick;
        PushEventToAllChrz(static_cast<EventName>(cStartEvent), this, nullptr, nullptr);
        return;
    }
    if (!m_Playing && record == nullptr)
        m_PlayingRecord = nullptr;
    if (m_Playing && (frameTick - m_StartTick) % cPlayingEventFrames == 0 && frameTick != m_StartTick)
        PushEventToAllChrz(static_cast<EventName>(cPlayingEvent), this, nullptr, nullptr);
}

bool Sprite_Record_Player_X1::StartSong(Sprite_Record_X1& record)
{
    DirectMusicEngine* music = MusicEngine();
    const char* song = record.GetRecordInfo().m_SongFile;
    if (music == nullptr || !Sprite_Record_X1::does_song_file_exist(song))
        return false;
    char folder[cMaxPath];
    CShlGlobals::MakeFullPath(Sprite_Record_X1::cSongFolder, folder);
    music->load_music_file(folder, song);
    music->play();
    return music->is_playing();
}

bool Sprite_Record_Player_X1::SongSounds()
{
    DirectMusicEngine* music = MusicEngine();
    return music != nullptr && music->is_playing();
}

void Sprite_Record_Player_X1::StopSong()
{
    if (DirectMusicEngine* music = MusicEngine())
        music->stop();
}
