#pragma once
// A small world for the effect sprites (props, bubbles, the bubble suit,
// footprints): the room "Room" (current) and "Limbo", the hand and the
// empty sprite, frames run with the mouse parked in a corner, and film
// strips written into the sandbox's art folders.

#include <filesystem>
#include <string>

#include "Fuzlo/Objects/GrabFixture.h"
#include "Platform/System/Random.h"
#include "filmstrip/FilmstripWriter.h"

class EffectSpritesTest : public GrabTest {
protected:
    // Where the mouse rests: outside the window, over nothing.
    static constexpr XPoint cParked{-50, -50};

    void SetUp() override
    {
        GrabTest::SetUp();
        plat::SeedRandom(45);
        // A measured rate above the slow threshold, unless a test lowers it.
        g_ShlGlobals->m_frameRate = 300;
    }

    // Writes "\Art\Sprites\<folder>\<name>" from a description.
    void WriteStrip(const char* folder, const char* name, const std::string& description)
    {
        const std::filesystem::path dir = m_Sandbox.Program() / "Art" / "Sprites" / folder;
        std::filesystem::create_directories(dir);
        filmstrip_tool::WriteStrip(filmstrip_tool::ParseDescription(description, dir), dir / name);
    }

    // Copies a file of the starter content into the sandbox's program folder.
    void CopyStarter(const char* relative)
    {
        const std::filesystem::path target = m_Sandbox.Program() / relative;
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(std::filesystem::path(CUBBIT_STARTER_CONTENT_DIR) / relative, target,
            std::filesystem::copy_options::overwrite_existing);
    }

    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Frame(cParked, false);
    }

    bool InLimbo(const ZuraSprite& sprite) const { return sprite.GetInHost() == m_Limbo; }
    bool InRoom(const ZuraSprite& sprite) const { return sprite.GetInHost() == m_Room; }
};
