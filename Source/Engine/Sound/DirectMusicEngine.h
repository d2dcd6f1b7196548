#pragma once
// The music engine. Only its creation and deletion exist so far; music
// playback arrives with the sound subsystem.

class DirectMusicEngine {
public:
    // Creates an engine into *engine.
    static void construct_direct_music_engine(DirectMusicEngine** engine);
    // Deletes *engine when it is not null and nulls it.
    static void destruct_direct_music_engine(DirectMusicEngine** engine);
};
