#include "Sound/CDEngine.h"

void CDEngine::construct_cd_engine(CDEngine** engine)
{
    *engine = new CDEngine;
}

void CDEngine::destruct_cd_engine(CDEngine** engine)
{
    delete *engine;
    *engine = nullptr;
}
