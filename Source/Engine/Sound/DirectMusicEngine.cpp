#include "Sound/DirectMusicEngine.h"

void DirectMusicEngine::construct_direct_music_engine(DirectMusicEngine** engine)
{
    *engine = new DirectMusicEngine;
}

void DirectMusicEngine::destruct_direct_music_engine(DirectMusicEngine** engine)
{
    delete *engine;
    *engine = nullptr;
}
