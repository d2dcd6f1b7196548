#pragma once
// A drawn starter baby for the care tests: the starter clothes modules (the
// bubble garments among them) in
// the sandbox's program folder and in the catalogue, the hand and the empty
// sprite in the world, the headless backend and seeded dice. The baby has
// been loaded twice, so its pox spots may be chosen.

#include <filesystem>

#include "BabyFixture.h"
#include "Figure/Clothing.h"
#include "Figure/XOrbel.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XLibraryList.h"
#include "Platform/Backend.h"
#include "Platform/System/Random.h"
#include "Platform/headless/HeadlessBackend.h"

namespace babycare {

constexpr int cBio(BabyBiorhythm which)
{
    return static_cast<int>(which);
}

class BabyCareTest : public babytest::BabyTest {
protected:
    void SetUp() override
    {
        BabyTest::SetUp();
        plat::InstallHeadlessBackend();
        plat::SeedRandom(7);
        testsupport::MakeHandAndEmptySprite();
        g_Oberon.MoveZuraToHost(*g_CursorSprite, *m_Limbo, -1);
        g_Oberon.MoveZuraToHost(*g_EmptySprite, *m_Limbo, -1);
        g_ShlGlobals->m_frameTick = 1000;
        const std::filesystem::path clothes = m_Sandbox.Program() / "Resource" / "Clothes";
        std::filesystem::create_directories(clothes);
        for (const char* name : {"Plainfold", "Stripetee", "Toasties", "Bobblecap", "Left Bubble Hip Pants",
                 "Bubble Pants Center", "Right Bubble Hip Pants"})
            std::filesystem::copy_file(std::filesystem::path(CUBBIT_STARTER_CONTENT_DIR) / "Resource" / "Clothes" /
                                           (std::string(name) + ".clo"),
                clothes / (std::string(name) + ".clo"), std::filesystem::copy_options::overwrite_existing);
        DownloadInfo::LoadAll();
    }

    void TearDown() override
    {
        BabyTest::TearDown();
        g_CursorSprite = nullptr;
        g_EmptySprite = nullptr;
        XLibraryList::s_FreeDLLs();
    }

    // An initialised starter baby in the room at (320, 300), loaded twice,
    // bare (its description dresses it in the house diaper).
    BabySprite* Baby()
    {
        BabySprite* baby = InitialisedBaby();
        baby->SetDrawPoint(XPoint(320, 300));
        baby->GetFuzloInfo()->m_LoadCount = 2;
        zqvector<ClothingSpec> taken;
        Clothes(baby).RemoveAllClothingFromChrz(*baby, taken);
        Clothes(baby).Init();
        return baby;
    }

    static FuzloInfo& Record(BabySprite* baby) { return *baby->GetFuzloInfo(); }
    static Clothing& Clothes(BabySprite* baby) { return Record(baby).GetClothing(); }
    static int Bio(BabySprite* baby, BabyBiorhythm which) { return Record(baby).GetBiorhythmValue(cBio(which)); }
    static void SetBio(BabySprite* baby, BabyBiorhythm which, int value)
    {
        Record(baby).SetBiorhythmValue(cBio(which), value);
    }
    static bool Wears(BabySprite* baby, int32_t kind) { return Clothes(baby).IsBeingWorn(kind, false); }

    // The number of objects in the world.
    static int WorldCount() { return g_Oberon.GetFastList().GetSize(); }

    // The spots shown (positive sizes).
    static int Shown(BabySprite* baby)
    {
        int n = 0;
        const zqvector<int32_t>& sizes = Record(baby).m_PoxSpotSizes;
        for (int32_t i = 0; i < sizes.GetSize(); ++i)
            n += sizes[i] > 0 ? 1 : 0;
        return n;
    }
};

} // namespace babycare
