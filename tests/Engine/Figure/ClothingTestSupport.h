#pragma once
// Helpers shared by the clothing tests: a wearer (a description bound to a
// figure of a given ball count), items read from texts held in memory, a
// printout of everything an item may change in a description, and a
// capture of the engine's debug lines.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Figure/LinezTestSupport.h"
#include "Figure/Clothing.h"
#include "Figure/ClothingInfo.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XLibraryList.h"
#include "Platform/Files/Module.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Sound/CDxSound.h"
#include "support/TestSandbox.h"

// A figure bound to its description, as a character's figure is.
class WearerFigure : public XOrbel {
public:
    explicit WearerFigure(int balls) : XOrbel(nullptr)
    {
        m_NumOrbel = balls;
        for (int i = 0; i < cMaxFigureBalls; ++i)
            m_BallSizes[i] = 20;
    }
    void Bind(Linez* linez) { m_Linez = linez; }
};

// A description read from a text, worn by a figure of `balls` real balls.
struct Wearer {
    std::unique_ptr<Linez> lnz = std::make_unique<Linez>(nullptr);
    XTRefCountSmartPtr<XOrbelDataBase*> figureRef;
    WearerFigure* figure = nullptr;

    explicit Wearer(const std::string& text, int balls = 10)
    {
        figure = new WearerFigure(balls);
        figureRef = figure;
        lnz->m_CachedText = new std::ostringstream(text);
        lnz->LoadLinezFile("wearer.lnz", figure, 1);
        figure->Bind(lnz.get());
    }
    ~Wearer()
    {
        // The set's items point at the figure; they go first.
        lnz.reset();
    }
    Linez& L() { return *lnz; }
    Clothing& Set() { return *lnz->GetClothing(); }
};

// Every item of one kind in a text's section, read as the set reads them.
template <class Item>
std::vector<Item> ParseItems(const std::string& text, ESpecies species = eSpecies_Baby)
{
    LinezCache cache;
    cache.SetupCache("item.clz", ClothingInfo::GetSpeciesSeed(species), nullptr, text.c_str());
    std::vector<Item> items;
    if (!cache.SetFilePosition(Item::Tag))
        return items;
    Item item;
    while (item.Parse(cache, nullptr))
        items.push_back(item);
    return items;
}

template <class Item>
Item ParseOne(const std::string& text)
{
    std::vector<Item> items = ParseItems<Item>(text);
    EXPECT_EQ(items.size(), 1u) << text;
    return items.empty() ? Item() : items[0];
}

// Everything a clothing item may change in a description, over its live
// balls, added balls and lines, as text (a mismatch shows where).
inline std::string Describe(const Linez& d)
{
    std::ostringstream os;
    const int32_t real = d.GetNumRealOrbel();
    const int32_t added = d.GetNumAddedOrbel();
    const int32_t total = real + added;
    os << "R " << real << " A " << added << " base A " << d.GetBaseNumAddedOrbel() << " lines " << d.m_NumLinez
       << " textures " << d.m_Textures.GetSize() << "\n";
    for (int32_t i = 0; i < d.m_Textures.GetSize(); ++i)
        os << "texture " << i << (d.m_Textures[i].GetTexture() != nullptr ? " loaded" : " empty") << "\n";
    for (int32_t b = 0; b < total; ++b) {
        const TextureInfo& info = d.GetTextureInfo(b);
        os << "ball " << b << ": " << d.m_Color[b] << ' ' << d.m_OrigColor[b] << ' ' << d.m_OutlineColor[b] << ' '
           << d.m_Fuzz[b] << ' ' << d.m_OutlineType[b] << ' ' << d.m_SizeDiff[b] << ' ' << d.m_ColorArea[b]
           << " tex " << info.m_TextureIndex << " area " << d.GetBodyArea(b) << " omitted " << d.m_Omitted[b]
           << " clothing " << d.IsAClothingBall(b) << " paint";
        for (int32_t p = 0; p < info.m_PaintBalls.GetSize(); ++p)
            os << " (" << info.m_PaintBalls[p].GetColor() << ',' << info.m_PaintBalls[p].GetColorArea() << ','
               << info.m_PaintBalls[p].GetTextureIndex() << ')';
        os << " lookup";
        for (int32_t i = 0; i < d.m_LinezLookup[b].m_Count; ++i)
            os << ' ' << d.m_LinezLookup[b][i];
        os << "\n";
    }
    for (int32_t k = 0; k < added; ++k) {
        const BallAdd& a = d.m_AddBalls[k];
        os << "added " << k << ": " << a.m_BaseBall << ' ' << a.m_Offset[0] << ' ' << a.m_Offset[1] << ' '
           << a.m_Offset[2] << ' ' << a.m_Color << ' ' << a.m_OutlineColor << ' ' << a.m_Size << ' '
           << a.m_BodyArea << ' ' << a.m_ColorArea << ' ' << a.m_Texture << "\n";
    }
    for (int32_t i = 0; i < d.m_NumLinez; ++i) {
        const LinezInfo& l = d.m_Linez[i];
        os << "line " << i << ": " << l.m_StartBall << ' ' << l.m_EndBall << ' ' << l.m_Fuzz << ' ' << l.m_Color
           << ' ' << l.m_LeftOutlineColor << ' ' << l.m_RightOutlineColor << ' ' << l.m_StartThickness << ' '
           << l.m_EndThickness << "\n";
    }
    return os.str();
}

// The engine's debug lines while it lives.
class DebugLines {
public:
    DebugLines()
    {
        Lines().clear();
        SetDsPrintHookForTesting([](const char* text) { Lines().emplace_back(text); });
    }
    ~DebugLines() { SetDsPrintHookForTesting(nullptr); }
    DebugLines(const DebugLines&) = delete;
    DebugLines& operator=(const DebugLines&) = delete;

    bool Has(const std::string& text) const
    {
        for (const std::string& line : Lines()) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
    std::string All() const
    {
        std::string all;
        for (const std::string& line : Lines())
            all += line + "\n";
        return all;
    }

private:
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
};

// A sandbox program folder with the shell settings pointing at it and the
// fixture clothes add-on Gamma.clo installed and catalogued.
class ClothesAddonTest : public ::testing::Test {
protected:
    static constexpr char c_Gamma[] = "\\Resource\\Clothes\\Gamma.clo";

    void SetUp() override
    {
        plat::InstallHeadlessBackend();
        NewGlobals(plat::ProgramModule());
        SafeStringCopy(g_ShlGlobals->m_programFolder, sandbox.Program().string().c_str(),
            sizeof g_ShlGlobals->m_programFolder);
        DownloadInfo::GetToyInfo().RemoveAll();
        XLibraryList::s_DLLsToFree.RemoveAll();
        Install("Gamma.clo", "Resource/Clothes/Gamma.clo");
        DownloadInfo::LoadAll();
    }
    void TearDown() override { DownloadInfo::GetToyInfo().RemoveAll(); }

    // Copies a fixture module to a path below the program folder.
    void Install(const char* fixture, const std::filesystem::path& relative) const
    {
        const std::filesystem::path to = sandbox.Program() / relative;
        std::filesystem::create_directories(to.parent_path());
        std::filesystem::copy_file(std::filesystem::path(CUBBIT_FIXTURE_MODULE_DIR) / "addons" / fixture, to,
            std::filesystem::copy_options::overwrite_existing);
    }

    TestSandbox sandbox{"clothes"};
};
