#pragma once
// Item tests that install built item modules into the sandbox's toy folder,
// whole or with their pack edited, and free the catalogue and the modules
// after.

#include <filesystem>
#include <string>

#include "Foundation/DownloadInfo.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "ItemsFixture.h"
#include "support/DamagedModules.h"
#include "support/PlaceItem.h"

namespace items {

class PackagesTest : public ItemsTest {
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        m_Voda = m_Sandbox.Program() / "Resource" / "Voda";
        std::filesystem::create_directories(m_Voda);
    }

    void TearDown() override
    {
        ItemsTest::TearDown();
        DownloadInfo::GetToyInfo().RemoveAll();
        XLibraryList::s_FreeDLLs();
    }

    // Copies the built module `name` into the toy folder, its pack edited
    // when asked: a new file, never one rewritten under a module still
    // mapped. The catalogue is not read again.
    void Install(const char* name, const damaged_modules::PackEdit& edit = nullptr)
    {
        namespace fs = std::filesystem;
        const fs::path from =
            fs::path(CUBBIT_STARTER_CONTENT_DIR) / "Resource" / "Voda" / (std::string(name) + ".toy");
        const fs::path to = m_Voda / (std::string(name) + ".toy");
        fs::remove(to);
        if (!edit) {
            fs::copy_file(from, to, fs::copy_options::overwrite_existing);
            return;
        }
        const std::string error = damaged_modules::CopyWithEditedPack(from, to, edit);
        ASSERT_TRUE(error.empty()) << error;
    }

    // The item of the module at `path`, initialised, in the room at `at`.
    static ToySprite* MakeItem(const char* path, int index, const XPoint& at)
    {
        return testsupport::PlaceNewItem(path, index, at);
    }

    // Whole world frames.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            ++g_ShlGlobals->m_frameTick;
            g_Oberon.Run();
        }
    }

    std::filesystem::path m_Voda;
};

// A pack edit by name: "NoStrips" removes the film strips, "NoSoundLists"
// the sound lists; any other name cuts the strips and texts to a third.
inline damaged_modules::PackEdit PackDamage(const std::string& what)
{
    using plat::ResourceObject;
    if (what == "NoStrips")
        return [](const ResourceObject& e, std::vector<uint8_t>&) {
            return !(e.type.isText && (e.type.text == "FLM" || e.type.text == "FLH"));
        };
    if (what == "NoSoundLists")
        return [](const ResourceObject& e, std::vector<uint8_t>&) {
            return !(e.type.isText && e.type.text == "TXT" && e.name.isText && e.name.text.rfind("Sounds", 0) == 0);
        };
    return [](const ResourceObject& e, std::vector<uint8_t>& data) {
        if (e.type.isText && (e.type.text == "FLM" || e.type.text == "FLH" || e.type.text == "TXT"))
            data.resize(data.size() / 3);
        return true;
    };
}

} // namespace items
