#pragma once
// The music engine. Only its creation and deletion and the master volume's
// mute and restore exist so far; music playback arrives with the sound
// subsystem.

class DirectMusicEngine {
public:
    // Creates an engine into *engine.
    static void construct_direct_music_engine(DirectMusicEngine** engine);
    // Deletes *engine when it is not null and nulls it.
    static void destruct_direct_music_engine(DirectMusicEngine** engine);

    // The master volume in hundredths of a decibel; -10000 is silent.
    void set_volume_percent(double volume) { m_Volume = volume; }
    // Silences the music, keeping the volume for un_mute; a second mute
    // keeps the volume saved by the first.
    void mute()
    {
        if (m_Volume > 0.0)
            m_SavedVolume = m_Volume;
        set_volume_percent(-10000.0);
    }
    void un_mute() { set_volume_percent(m_SavedVolume); }

    double m_Volume = 50.0;
    double m_SavedVolume = 50.0;
};
