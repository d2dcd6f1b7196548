#pragma once
// The world manager. Stand-in of the world: the list of all sprites of the
// world, which the settings screen for babies left out.

#include "Foundation/zqvector.h"

class ZuraSprite;

class Oberon {
public:
    // Every sprite of the world (not owned here).
    zqvector<ZuraSprite*>& GetAllSprites() { return m_AllSprites; }
    const zqvector<ZuraSprite*>& GetAllSprites() const { return m_AllSprites; }

private:
    zqvector<ZuraSprite*> m_AllSprites;
};

// The world manager; null while there is no world.
extern Oberon* g_Oberon;
