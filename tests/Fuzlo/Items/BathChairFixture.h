#pragma once
// The feeding chair's, the tub's, the blower's and the brush's tests: the
// item tests' world with the add-on modules installed as the game loads
// them (whole or with their packs edited), a baby stand-in that the chair
// and the tub seat, and toys that log their uses and their drawing.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Foundation/DownloadInfo.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "PackagesFixture.h"
#include "support/DamagedModules.h"

namespace bathchair {

namespace fs = std::filesystem;

constexpr char cChairPath[] = "\\Resource\\Voda\\Perchlet.toy";
constexpr char cTubPath[] = "\\Resource\\Voda\\Sudsvat.toy";
constexpr char cBlowerPath[] = "\\Resource\\Voda\\Frothomat.toy";
constexpr char cBrushPath[] = "\\Resource\\Voda\\Brush.toy";

// Something the test draws into a log: its name.
using DrawLog = std::vector<std::string>;

// A sprite of the room that logs its drawing and its uses; a baby when
// asked (the chair and the tub seat babies).
class LogZura : public TestZura {
public:
    LogZura(std::string name, const XRect& rect, bool baby = false) : TestZura(name, rect), m_Baby(baby), m_Me(name)
    {
        m_Baskable = true;
        m_Tubbable = true;
    }
    bool GetIsBaby() const override { return m_Baby; }
    bool GetIsVoda() const override { return !m_Baby; }
    void DrawStacked(XDrawPort*, EStackDraw) override
    {
        if (m_Log != nullptr)
            m_Log->push_back(m_Me);
    }
    void SetUsed(ZuraSprite*) override { ++m_Uses; }
    bool m_Baby;
    std::string m_Me;
    DrawLog* m_Log = nullptr;
    int m_Uses = 0;
};

// A host that is a closet.
class ClosetHost : public TestZura {
public:
    using TestZura::TestZura;
    bool GetIsCloset() const override { return true; }
};

class BathChairTest : public items::PackagesTest {
protected:
    // Installs the module and reads the catalogue again.
    void Install(const char* name, const damaged_modules::PackEdit& edit = nullptr)
    {
        PackagesTest::Install(name, edit);
        DownloadInfo::LoadAll();
    }

    // An edit that drops the pack entries of that name.
    static damaged_modules::PackEdit Without(const std::string& name)
    {
        return [name](const plat::ResourceObject& e, std::vector<uint8_t>&) {
            return !(e.name.isText && e.name.text == name);
        };
    }

    // An edit that puts the strip written from the rows in place of the
    // pack's strip of that name.
    damaged_modules::PackEdit Replacing(const std::string& name, const std::vector<items::StripRow>& rows)
    {
        WriteStrip("Replacement", rows);
        const fs::path dir = m_Sandbox.Program() / "Art" / "Sprites" / "Items";
        auto read = [](const fs::path& p) {
            std::ifstream in(p, std::ios::binary);
            return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
        };
        const std::vector<uint8_t> flm = read(dir / "Replacement.flm");
        const std::vector<uint8_t> flh = read(dir / "Replacement.flh");
        return [name, flm, flh](const plat::ResourceObject& e, std::vector<uint8_t>& data) {
            if (e.name.isText && e.name.text == name && e.type.isText)
                data = e.type.text == "FLH" ? flh : flm;
            return true;
        };
    }

    // Made from the catalogue as a room makes an item, standing in the room
    // with its draw point at `at`; `prepare` runs before InitToy.
    template <class T>
    T* MakeItem(const char* path, const XPoint& at, void (*prepare)(T&) = nullptr)
    {
        XDownload* made = XDownload::DLLNew(eLoadType_Voda, path, 0);
        auto* item = dynamic_cast<T*>(made);
        if (item == nullptr) {
            delete made;
            return nullptr;
        }
        if (prepare != nullptr)
            prepare(*item);
        item->InitToy(true, nullptr);
        item->SetPhysical(false);
        g_Oberon.MoveZuraToHere(*item, -1);
        // Set out in a room: the size of its current frame.
        if (Filmstrip* strip = item->GetFilmstrip())
            item->SetDrawRect(strip->GetBounds(static_cast<int>(strip->GetCurIndex())));
        item->SetDrawPoint(at);
        item->FixRects(true);
        return item;
    }

    LogZura* Toy(const std::string& name, const XPoint& at, int height = 20)
    {
        auto* toy = new LogZura(name, XRect(at.x - 5, at.y - height / 2, at.x + 5, at.y + height - height / 2));
        toy->SetPhysical(false);
        g_Oberon.AddZura(*toy);
        g_Oberon.MoveZuraToHost(*toy, *m_Room, -1);
        return toy;
    }

    LogZura* Baby(const std::string& name, const XPoint& at)
    {
        auto* baby = new LogZura(name, XRect(at.x - 20, at.y - 40, at.x + 20, at.y + 40), true);
        baby->SetPhysical(false);
        g_Oberon.AddZura(*baby);
        g_Oberon.MoveZuraToHost(*baby, *m_Room, -1);
        return baby;
    }

};

} // namespace bathchair
