// Writes the seed corpora of the harnesses, one folder per harness, from the
// project's own writers and the content the build has just generated:
//
//   fuzz_seed_writer <out folder> <program folder> <generated folder> <source folder>
//
// settings   a store written by the settings store itself
// respack    the starter resource module (rescomp's data module)
// rescomp    the program's resource script
// dib        the game palette bitmap (palettegen) and its stream form (XDib)
// filmstrip  the starter film strips (the film strip writer), header and
//            pixels joined as parts
// cursor     the program's pointer images (cursorgen)
// profile    a profile written by PrivateProfile
// loadinfo   load records of both versions (LoadInfo::StreamOut)
// itemtable  item tables of one and of three items
// mystring   streamed strings (mystring::StreamOut)
// linez      the starter baby's description behind a seed byte
// balldata   the starter baby's ball animation data, header and groups as
//            parts (the ball data writer)
//
// Hand-made edge inputs live in tests/fuzz/seeds/<harness>/ and are used
// beside these.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Foundation/LoadInfo.h"
#include "Foundation/PrivateProfile.h"
#include "Foundation/mystring.h"
#include "FuzzHarness.h"
#include "Graphics/DibUtil.h"
#include "Graphics/XDib.h"
#include "Platform/Settings/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

fs::path g_Out;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Seed(const std::string& harness, const std::string& name, const std::string& bytes)
{
    fs::create_directories(g_Out / harness);
    std::ofstream(g_Out / harness / name, std::ios::binary | std::ios::trunc) << bytes;
}

void Put(std::string& s, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        s.push_back(char((v >> (8 * i)) & 0xFF));
}

void SettingsSeeds()
{
    const fs::path folder = g_Out / "settings-store";
    fs::create_directories(folder);
    plat::SetSettingsFolderForTesting(folder.string());
    plat::SettingsKey key;
    key.Create("Software\\Zendrel\\Cubbit\\1.00.00");
    const uint32_t number = 0x11000000u;
    key.SetValue("Version", 4, &number, sizeof number);
    key.SetValue("", 1, "default", 7);
    key.SetValue("Settings", 3, "\x01\x02\x03", 3);
    plat::SettingsKey other;
    other.Create("Software\\Other");
    other.SetValue("a", 1, "b", 1);
    // The harness takes a mode byte, then (odd mode) the first slot's content.
    const std::string file = ReadFile(plat::SettingsFilePath());
    if (file.size() >= 24) {
        const uint32_t length = uint32_t(uint8_t(file[16])) | uint32_t(uint8_t(file[17])) << 8 |
            uint32_t(uint8_t(file[18])) << 16 | uint32_t(uint8_t(file[19])) << 24;
        if (length <= file.size() - 24)
            Seed("settings", "store", std::string(1, '\x01') + file.substr(24, length));
    }
    plat::SetSettingsFolderForTesting("");
    fs::remove_all(folder);
}

void DibSeeds(const fs::path& program)
{
    const std::string palette = ReadFile(program / "Art" / "palette.bmp");
    Seed("dib", "palette.bmp", palette);
    // The stream form of the same picture, as a saved baby holds it.
    if (plat::MemoryHandle dib = OpenDIB((program / "Art" / "palette.bmp").c_str())) {
        XDib picture;
        picture.Init(dib, eColorType_Highlight);
        std::ostringstream out;
        picture.Write(out);
        Seed("dib", "palette.stream", out.str());
    }
}

void ProfileSeeds()
{
    const fs::path file = g_Out / "seed.ini";
    {
        PrivateProfile profile(file.c_str(), false, true);
        std::string text = "Cubbit";
        profile.ReadOrWriteString(cProfileWrite, "Game", "Name", text, "");
        int32_t number = -42;
        profile.ReadOrWriteInt(cProfileWrite, "Game", "Number", number, 0);
        double real = 2.5;
        profile.ReadOrWriteDouble(cProfileWrite, "Other", "Real", real, 0);
        ProfileList list(nullptr, " ,\t", "{([", "})]");
        list.PushBack("(1 2)");
        list.PushBack("three");
        profile.ReadOrWriteList(cProfileWrite, "Other", "List", list, "");
        std::string longText(700, 'x');
        longText += "&!&";
        profile.ReadOrWriteString(cProfileWrite, "Other", "Long", longText, "");
        profile.Write();
    }
    Seed("profile", "written.ini", ReadFile(file));
    fs::remove(file);
}

void LoadInfoSeeds()
{
    LoadInfo record(-1, "Ball");
    record.itsClassID = 10010;
    record.itsLoadType = eLoadType_Voda;
    record.itsItemIndex = 0;
    std::snprintf(record.itsDLLName, sizeof record.itsDLLName, "%s", "\\Resource\\Voda\\Ball.toy");
    std::ostringstream current;
    record.StreamOut(current);
    Seed("loadinfo", "current", current.str());
    record.itsVersion = cLoadInfoOldVersion;
    record.itsLoadType = eLoadType_Personality;
    std::ostringstream old;
    record.StreamOut(old);
    Seed("loadinfo", "old-personality", old.str());
}

void ItemTableSeeds()
{
    auto table = [](const std::vector<int>& ids) {
        std::string s;
        Put(s, uint32_t(ids.size()), 4);
        for (int id : ids) {
            std::string name = "Sprite_Item" + std::to_string(id);
            name.resize(32, '\0');
            s += name;
            std::string display = "Item " + std::to_string(id);
            display.resize(32, '\0');
            s += display;
            Put(s, uint32_t(id), 2);
            Put(s, 0, 2);
            Put(s, id % 2 == 0 ? 8u : 0u, 4);
        }
        return s;
    };
    Seed("itemtable", "one", table({10010}));
    Seed("itemtable", "three", table({10020, 10021, 15001}));
}

void StringSeeds()
{
    std::ostringstream out;
    for (const char* text : {"", "Cubbit", "a longer text with blanks and \xE9"})
        mystring(text).StreamOut(out);
    Seed("mystring", "three", out.str());
}

void ContentSeeds(const fs::path& program, const fs::path& generated, const fs::path& source)
{
    Seed("respack", "CubbitRez.dll", ReadFile(program / "Resource" / "CubbitRez.dll"));
    Seed("rescomp", "Cubbit.rcs", ReadFile(source / "Source" / "Resources" / "Cubbit.rcs"));
    Seed("rescomp", "CubbitRez.rcs", ReadFile(source / "content" / "Resource" / "CubbitRez.rcs"));

    for (const auto& entry : fs::directory_iterator(program / "Art" / "Sprites")) {
        const std::string name = entry.path().filename().string();
        const fs::path base = entry.path() / name;
        Seed("filmstrip", name, fuzz::JoinParts({ReadFile(base.string() + ".flh"), ReadFile(base.string() + ".flm")}));
    }

    int cursors = 0;
    for (const auto& entry : fs::directory_iterator(generated / "cursors")) {
        if (entry.path().extension() == ".cur" && cursors++ < 6)
            Seed("cursor", entry.path().filename().string(), ReadFile(entry.path()));
    }

    const fs::path baby = program / "FzlFiles" / "Baby";
    const std::string description = ReadFile(baby / "baby.lnz");
    Seed("linez", "baby-seed1", std::string(1, '\0') + description);
    Seed("linez", "baby-seed7", std::string(1, '\6') + description);
    std::vector<std::string> parts{ReadFile(baby / "baby.bhd")};
    for (int g = 0; fs::exists(baby / ("baby" + std::to_string(g) + ".bdt")); ++g)
        parts.push_back(ReadFile(baby / ("baby" + std::to_string(g) + ".bdt")));
    Seed("balldata", "baby", fuzz::JoinParts(parts));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: fuzz_seed_writer <out folder> <program folder> <generated folder> <source folder>\n");
        return 2;
    }
    try {
        g_Out = argv[1];
        fs::create_directories(g_Out);
        fuzz::SetUpEnvironment();
        SettingsSeeds();
        DibSeeds(argv[2]);
        ProfileSeeds();
        LoadInfoSeeds();
        ItemTableSeeds();
        StringSeeds();
        ContentSeeds(argv[2], argv[3], argv[4]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fuzz_seed_writer: %s\n", e.what());
        return 1;
    } catch (ErrorType code) {
        std::fprintf(stderr, "fuzz_seed_writer: engine error %d\n", int(code));
        return 1;
    }
    return 0;
}
