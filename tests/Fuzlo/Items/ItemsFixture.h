#pragma once
// The item tests' world: the objects' room (current, 640 x 480) with the
// hand and the empty sprite; film strips written from rows of (group,
// frames, bounds) into the program folder; items that record the sounds
// and the foley they play and the passes they draw; blocks made new
// through the class-prefixed entry point; and the pushed-event log.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Foundation/CShlGlobals.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/FilmstripFormat.h"
#include "Items/Sprite_Ball.h"
#include "Items/Sprite_Block_Bucket_X1.h"
#include "Items/Sprite_Block_X1.h"
#include "Platform/System/Random.h"
#include "World/Oberon.h"
#include "filmstrip/FilmstripWriter.h"
#include "../Objects/ObjectsFixture.h"
#include "support/FixtureWorld.h"

extern "C" XDownload* Sprite_Block_X1_GetSprite(const LoadInfo* info, XLibraryList* list);
extern "C" XDownload* Sprite_Block_Bucket_X1_GetSprite(const LoadInfo* info, XLibraryList* list);
extern "C" Filmstrip* Sprite_Block_X1_GetFilmstrip(const LoadInfo* info, XLibraryList* list);

namespace items {

// One group of a strip: its frames all of the same bounds.
struct StripRow {
    std::string group;
    int frames;
    XRect bounds;
};

// A block that records the sound-list entries and foley kinds it plays and
// the passes its drawing gets; it measures its draw rectangle until given
// a strip.
class TestBlock : public Sprite_Block_X1 {
public:
    DxSHandle PlaySoundIndex(int index, bool loop, int volume, int pan, int pitch) const override
    {
        m_Sounds.push_back(index);
        return ZuraSprite::PlaySoundIndex(index, loop, volume, pan, pitch);
    }
    void DrawStacked(XDrawPort* port, EStackDraw pass) override
    {
        if (m_DrawLog != nullptr)
            m_DrawLog->push_back(this);
        Sprite_Block_X1::DrawStacked(port, pass);
    }
    mutable std::vector<int> m_Sounds;
    std::vector<const TestBlock*>* m_DrawLog = nullptr;
};

class TestBall : public Sprite_Ball {
public:
    void PlayFoleySound(EFoleySound kind, EFlavor flavor) override
    {
        m_Foley.push_back(kind);
        Sprite_Ball::PlayFoleySound(kind, flavor);
    }
    std::vector<EFoleySound> m_Foley;
};

class ItemsTest : public ObjectsTest {
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        testsupport::MakeHandAndEmptySprite();
        g_ShlGlobals->m_StructureCheckCount = 1;
        PushedEventLog().clear();
        plat::SeedRandom(7);
    }

    void TearDown() override
    {
        EXPECT_EQ(g_ShlGlobals->m_StructureCheckCount, 1) << "every check pause ended";
        EXPECT_EQ(g_ShlGlobals->m_KnockSpeed, 0.0);
        EXPECT_FALSE(g_ShlGlobals->m_DrawingStructure);
        g_CursorSprite = nullptr;
        g_EmptySprite = nullptr;
        ObjectsTest::TearDown();
    }

    // A strip of the rows written to "\Art\Sprites\Items\<name>.flm".
    std::string WriteStrip(const std::string& name, const std::vector<StripRow>& rows)
    {
        const std::filesystem::path dir = m_Sandbox.Program() / "Art" / "Sprites" / "Items";
        std::filesystem::create_directories(dir);
        filmstrip_tool::Strip strip;
        strip.canvasWidth = 256;
        strip.canvasHeight = 256;
        std::vector<std::pair<size_t, std::string>> starts;
        for (const StripRow& row : rows) {
            starts.emplace_back(strip.frames.size(), row.group);
            for (int i = 0; i < row.frames; ++i) {
                filmstrip_tool::Frame f;
                f.left = row.bounds.left;
                f.top = row.bounds.top;
                f.right = row.bounds.right;
                f.bottom = row.bounds.bottom;
                const int w = f.right - f.left;
                const int h = std::max(f.bottom - f.top, 0);
                f.rows.assign(size_t(filmstrip_format::RowBytes(w)) * size_t(h), 1);
                strip.frames.push_back(std::move(f));
            }
        }
        filmstrip_tool::SetGroups(strip, starts);
        filmstrip_tool::WriteStrip(strip, dir / (name + ".flm"));
        return "\\Art\\Sprites\\Items\\" + name + ".flm";
    }

    // Gives the sprite a strip of the rows, at its first frame.
    void GiveStrip(ZuraSprite& sprite, const std::vector<StripRow>& rows)
    {
        static int count = 0;
        auto* strip = new Filmstrip;
        strip->LoadFilmstrip(WriteStrip("Strip" + std::to_string(++count), rows).c_str());
        strip->SetCurIndex(0);
        delete sprite.GetFilmstrip();
        sprite.SetFilmstrip(strip);
    }

    // A new block (adjectives chosen, a fully open host) lying in the room
    // with its draw rectangle; no art: it measures the rectangle.
    TestBlock* NewBlock(const XRect& rect)
    {
        auto* block = new TestBlock;
        block->InitToy(true, nullptr);
        block->SetPhysical(false);
        g_Oberon.MoveZuraToHere(*block, -1);
        block->SetDrawRect(rect);
        return block;
    }

    // A block whose physics rectangle (22 x 27 from a 32 x 36 frame) has
    // its bottom-left corner at (left, bottom).
    TestBlock* BlockAt(int left, int bottom)
    {
        // Physics rectangle = (x - 11, y - 13, x + 11, y + 14).
        const int x = left + 11;
        const int y = bottom - 14;
        return NewBlock(XRect(x - 16, y - 18, x + 16, y + 18));
    }

    static int Count17()
    {
        int n = 0;
        for (const PushedEvent& e : PushedEventLog())
            n += e.event == 17 ? 1 : 0;
        return n;
    }

    // The sprites the host holds, in order.
    static std::vector<ZuraSprite*> Members(const Host& host)
    {
        std::vector<ZuraSprite*> out;
        for (ZuraSprite* s : Contents(host))
            if (s != nullptr)
                out.push_back(s);
        return out;
    }

    // Out of the room (into "Limbo", deleted with the world).
    static void Discard(ZuraSprite& sprite) { sprite.SetShouldIBeDeleted(true); }
};

} // namespace items
