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
// wave       the starter sounds (the sound generator's wave files)
// soundlist  the program's sound lists (the kitchen's among them)
// clothing   the starter clothes' item texts
// lnzinfo    the starter baby's figure record (LnzInfo::StreamOut)
// colors     colour records saved from the starter baby (XOrbel)
// hostsave   a room's saved contents written by a host of the starter world
// storedvalues  the values the starter world saved at its end
// palette    the palette text (palettegen)
// surfacemap the starter rooms' maps (the surface-map writer)
// babyfile   baby file headers (LoadInfo::StreamOut), an older-format
//            file, a whole current file and one carrying a second record
//            (the baby-file tool's library)
// elfcheck   a starter add-on module
// autostart  an entry written by the autostart writer
// statenames the program's state-name tables (rescomp's STBL statement)
// mindrec   association matrices written by the matrix (empty, and one of
//           items, characters, the empty identifier and affinities), and
//           the nine brain values of a new baby's record
// genome    the default genome's section followed by each of its attitudes
// relationships  relationship lists written by a record (FuzloInfo), empty
//           and of two babies
// recordstreams  family trees (a bare node, three generations) and health
//           logs (empty, one series and snapshot) behind their entry byte
// wallpaper  the starter wallpapers (filmstrip --bmp)
// roompicture  the starter wallpapers and room menu icons
// foodblob   the starter blob's tag with its figure and script
// items      the starter Block, block bucket, ball, feeding chair, tub and
//            bubble blower modules' art
// mouse      the starter mouse's figure, scripts and sound list
// pet        a load record and figure record (LoadInfo, LnzInfo::StreamOut)
//           over the starter dog's description and a new record's brains
//
// Hand-made edge inputs live in tests/fuzz/seeds/<harness>/ and are used
// beside these.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Characters/AssociationMatrix.h"
#include "Characters/BehaviorDescriptor.h"
#include "Records/AncestryInfo.h"
#include "Records/FuzloInfo.h"
#include "Records/VeterinaryHistory.h"
#include "FigureViewerDraw.h"
#include "Figure/Linez.h"
#include "Figure/LnzInfo.h"
#include "Figure/PetSavedColorInfo.h"
#include "Figure/XOrbel.h"
#include "Foundation/CDataFile.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/PrivateProfile.h"
#include "Foundation/mystring.h"
#include "FuzzHarness.h"
#include "Graphics/DibUtil.h"
#include "Graphics/XDib.h"
#include "Heredity/Genome.h"
#include "Objects/Host.h"
#include "Objects/ZuraSprite.h"
#include "Objects/ZuraInfo.h"
#include "Platform/Files/ResourcePack.h"
#include "Platform/Settings/SettingsStore.h"
#include "Platform/System/Autostart.h"
#include "BabyFileText.h"
#include "OlderBabyWriter.h"
#include "Records/BabyRecordParts.h"
#include "RecordStreams.h"
#include "Speech/WordTokens.h"
#include "WorldHarness.h"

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
    {
        plat::ResourcePack pack;
        std::string error;
        const std::string bytes = ReadFile(generated / "Cubbit.pack");
        if (pack.Parse(std::vector<uint8_t>(bytes.begin(), bytes.end()), error)) {
            for (int table : {1000, 2000, 3000, 4000}) {
                const plat::ResourceObject* entry =
                    pack.Find(plat::ResName::Text("STBL"), plat::ResName::Number(table));
                if (entry != nullptr)
                    Seed("statenames", "table" + std::to_string(table) + ".bin",
                        std::string(reinterpret_cast<const char*>(pack.Data(*entry)), entry->size));
            }
        }
    }

    // A sprite folder holds strips of other names than its own too
    // ("Hand/Hand_X1"): every header with its pixels.
    for (const auto& folder : fs::directory_iterator(program / "Art" / "Sprites")) {
        if (!folder.is_directory())
            continue;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            if (entry.path().extension() != ".flh")
                continue;
            const fs::path base = entry.path().parent_path() / entry.path().stem();
            Seed("filmstrip", entry.path().stem().string(),
                fuzz::JoinParts({ReadFile(base.string() + ".flh"), ReadFile(base.string() + ".flm")}));
        }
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

    // The mouse's two coats and the cockroach on one body.
    // The parts of the starter item modules that an item reads by its tag.
    for (const auto& [module, main] : {std::pair<const char*, const char*>{"Block", "Block_1"},
             {"BlockBucket", nullptr}, {"Ball", nullptr}, {"Bouncestar", nullptr}, {"Perchlet", "perchlet_tray_x1"},
             {"Sudsvat", "Sudsvat_X1_Front"}, {"Frothomat", nullptr}, {"Basket", nullptr}, {"Chew Toy", nullptr},
             {"Flowers", "BFly_O1"}}) {
        std::vector<uint8_t> bytes;
        std::string error;
        plat::ResourcePack pack;
        const fs::path file = program / "Resource" / "Voda" / (std::string(module) + ".toy");
        if (plat::ReadPackFromFile(file.string(), bytes, error) != plat::PackFile::Found || !pack.Parse(bytes, error))
            continue;
        const auto entry = [&pack](plat::ResName type, const std::string& name) {
            const plat::ResourceObject* found = pack.Find(type, plat::ResName::Text(name.c_str()));
            return found == nullptr ? std::string()
                                    : std::string(reinterpret_cast<const char*>(pack.Data(*found)), found->size);
        };
        const plat::ResourceObject* tagEntry =
            pack.Find(plat::ResName::Number(plat::rt::String), plat::ResName::Number(1002));
        if (tagEntry == nullptr)
            continue;
        const std::string tag(reinterpret_cast<const char*>(pack.Data(*tagEntry)), tagEntry->size);
        const std::string strip = main != nullptr ? main : tag;
        const plat::ResName flh = plat::ResName::Text("FLH");
        const plat::ResName flm = plat::ResName::Text("FLM");
        const plat::ResName txt = plat::ResName::Text("TXT");
        Seed("items", module,
            fuzz::JoinParts({tag, entry(flh, strip), entry(flm, strip), entry(flh, tag + "_Away"),
                entry(flm, tag + "_Away"), entry(txt, "Sounds_" + tag), entry(txt, "BEvent_" + tag)}));
    }
    // The pillow, present, seed-box and toy-car packages: the module, its
    // item table, every strip, sound list and banner table it carries.
    for (const char* module : {"Snowcush", "Skycush", "Surprise", "Zoomlet", "Pipbox"}) {
        const fs::path file = program / "Resource" / "Voda" / (std::string(module) + ".toy");
        std::vector<uint8_t> bytes;
        std::string error;
        plat::ResourcePack pack;
        if (plat::ReadPackFromFile(file.string(), bytes, error) != plat::PackFile::Found || !pack.Parse(bytes, error))
            continue;
        Seed("respack", std::string(module) + ".toy", ReadFile(file));
        const auto data = [&pack](const plat::ResourceObject& e) {
            return std::string(reinterpret_cast<const char*>(pack.Data(e)), e.size);
        };
        for (const plat::ResourceObject& e : pack.Entries()) {
            const std::string name = e.name.isText ? e.name.text : std::to_string(e.name.number);
            if (!e.type.isText && e.type.number == 10 && !e.name.isText && e.name.number == 1003)
                Seed("itemtable", module, data(e));
            if (!e.type.isText || !e.name.isText)
                continue;
            if (e.type.text == "FLH") {
                const plat::ResourceObject* pixels = pack.Find(plat::ResName::Text("FLM"), plat::ResName::Text(name.c_str()));
                if (pixels != nullptr)
                    Seed("filmstrip", name, fuzz::JoinParts({data(e), data(*pixels)}));
            } else if (e.type.text == "TXT" && name.rfind("Sounds_", 0) == 0) {
                Seed("soundlist", name, data(e));
            } else if (e.type.text == "TXT" && name.rfind("BEvent_", 0) == 0) {
                Seed("banner", name, data(e));
            }
        }
    }
    const fs::path mouse = program / "FzlFiles" / "Mouse";
    for (const char* name : {"mouse1", "cockroach"})
        Seed("linez", name, std::string(1, '\0') + ReadFile(mouse / (std::string(name) + ".lnz")));
    std::vector<std::string> mouseParts{ReadFile(mouse / "Mouse.bhd")};
    for (int g = 0; fs::exists(mouse / ("Mouse" + std::to_string(g) + ".bdt")); ++g)
        mouseParts.push_back(ReadFile(mouse / ("Mouse" + std::to_string(g) + ".bdt")));
    Seed("balldata", "mouse", fuzz::JoinParts(mouseParts));
}

// Up to `most` files of the extension below a folder, in name order.
std::vector<fs::path> FilesBelow(const fs::path& folder, const std::string& extension, size_t most)
{
    std::vector<fs::path> found;
    if (!fs::is_directory(folder))
        return found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == extension)
            found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    if (found.size() > most)
        found.resize(most);
    return found;
}

void SeedFilesBelow(const std::string& harness, const fs::path& folder, const std::string& extension, size_t most)
{
    for (const fs::path& file : FilesBelow(folder, extension, most))
        Seed(harness, file.filename().string(), ReadFile(file));
}

// A 16-bit PCM wave of `frames` frames: a ramp, the most negative sample
// among them.
std::string PcmWave(uint32_t rate, uint16_t channels, uint32_t frames)
{
    std::string out;
    auto u32 = [&](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t data = frames * channels * 2;
    out += "RIFF";
    u32(36 + data);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(channels);
    u32(rate);
    u32(rate * channels * 2);
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    out += "data";
    u32(data);
    for (uint32_t i = 0; i < frames * channels; ++i)
        u16(static_cast<uint16_t>(i == 7 ? 0x8000u : (i * 97u) & 0xFFFFu));
    return out;
}

void ReaderSeeds(const fs::path& program, const fs::path& source)
{
    SeedFilesBelow("wave", program, ".wav", 6);
    // The capture driver's format (11025 Hz, mono, 16-bit), one record's
    // worth and a little more, and a stereo file it turns into it.
    Seed("wave", "capture-format.wav", PcmWave(11025, 1, 1600));
    Seed("wave", "capture-stereo.wav", PcmWave(44100, 2, 2000));
    SeedFilesBelow("soundlist", source / "content" / "sounds", ".txt", 4);
    SeedFilesBelow("clothing", program, ".clz", 4);
    SeedFilesBelow("clothing", source / "content" / "clothes", ".clz", 4);
    SeedFilesBelow("surfacemap", program / "Art" / "Sprites" / "Area", ".srf", 3);
    // The kitchen's strips, sound lists, a wave or two, its surface map and
    // its banner row.
    const fs::path kitchen = program / "Art" / "Sprites" / "Area" / "Kitchen";
    if (fs::is_directory(kitchen)) {
        for (const fs::path& header : FilesBelow(kitchen, ".flh", 20)) {
            const fs::path base = header.parent_path() / header.stem();
            Seed("filmstrip", header.stem().string(),
                fuzz::JoinParts({ReadFile(base.string() + ".flh"), ReadFile(base.string() + ".flm")}));
        }
        SeedFilesBelow("soundlist", kitchen, ".txt", 5);
        SeedFilesBelow("wave", kitchen / "Sounds", ".wav", 2);
    }
    Seed("banner", "kitchen.bevent", ReadFile(source / "content" / "rooms" / "kitchen.bevent"));
    Seed("palette", "pal.out", ReadFile(program / "Art" / "pal.out"));
    const std::vector<fs::path> modules = FilesBelow(program / "Resource" / "Clothes", ".clo", 1);
    if (!modules.empty())
        Seed("elfcheck", modules[0].filename().string(), ReadFile(modules[0]));
    Seed("autostart", "written.desktop", plat::AutostartEntryText("/opt/cubbit/cubbit", "Cubbit"));

    LoadInfo baby(-1, "Fuzz");
    baby.itsLoadType = eLoadType_Pet;
    std::ostringstream header;
    baby.StreamOut(header);
    Seed("babyfile", "current.baby", header.str());
    baby.itsVersion = cLoadInfoOldVersion;
    std::ostringstream oldHeader;
    baby.StreamOut(oldHeader);
    Seed("babyfile", "old.baby", oldHeader.str());
    // A whole older-format file (the baby-file writer), with a record that
    // hands values over and holds an attitude, without a picture.
    babyfile::OlderBabyRecord older(1700000000);
    older.SetAge(3);
    older.SetNeglect(20);
    older.SetAttitude(0, 5);
    for (int i = 0; i < FuzloInfoV2TransferData::c_NumValues; ++i)
        older.SetTransferValue(i, i + 1);
    Seed("babyfile", "older.baby",
        babyfile::OlderBabyFileBytes(babyfile::OlderBabyHeader("Older", "Kitten", eLoadType_Personality, 0x800), older));
    // Whole current files from the baby-file tool's library (the game's own
    // writer over the starter baby): one with every kind of row, one that
    // carries a second record.
    fuzz::IgnoringEngineErrors([] {
        const auto twin = [](const std::string&, std::string& text) {
            text = "name Pip\nsex female\nage 2\n";
            return true;
        };
        const struct {
            const char* name;
            const char* description;
        } babies[] = {
            {"whole.baby", "name Whole\nsex male\nage 14\nbiorhythm Neglect 20\nword 5 60 1 7\n"
                           "comment Main\ncomment Listed\nunborn female\nancestry father Bo Baby\n"},
            {"second.baby", "name Carrier\nage 30\ncarries twin\n"},
        };
        for (const auto& b : babies) {
            babyfile::Baby baby;
            std::string error;
            std::string bytes;
            if (babyfile::BabyFromText(b.description, baby, error, twin) && babyfile::BabyFileBytes(baby, bytes, error))
                Seed("babyfile", b.name, bytes);
            else
                std::fprintf(stderr, "fuzz_seed_writer: %s: %s\n", b.name, error.c_str());
        }
    });

    fuzz::IgnoringEngineErrors([] {
        LnzInfo info;
        info.Load(nullptr, "\\FzlFiles\\Baby\\baby.lnz", 7);
        std::ostringstream record;
        info.StreamOut(record);
        Seed("lnzinfo", "baby", record.str());
    });
    fuzz::IgnoringEngineErrors([] {
        FigureViewerFigure figure(FigureViewerBaby(), 1);
        PetSavedColorInfo record;
        figure.Figure().SaveChangedColors(record);
        std::ostringstream plain;
        record.StreamOut(plain);
        Seed("colors", "baby", plain.str());
        record.m_Valid = true;
        for (int32_t ball : {0, 3, 9, 40, 644}) {
            record.m_Changed[ball] = true;
            record.m_Colors[ball] = 40 + ball % 200;
        }
        record.m_GroupColors[2] = 90;
        std::ostringstream changed;
        record.StreamOut(changed);
        Seed("colors", "baby-recoloured", changed.str());
    });

    // Relationship lists written by a record: none, and two babies met.
    {
        FuzloInfo record;
        std::ostringstream none;
        record.StreamOutRelationships(none);
        Seed("relationships", "none", none.str());
        XGUID first;
        XGUID second;
        first.MakeGUID();
        second.MakeGUID();
        record.m_Relationships.push_back({first, 1700000000, 100});
        record.m_Relationships.push_back({second, 0, 0});
        std::ostringstream met;
        record.StreamOutRelationships(met);
        Seed("relationships", "two-met", met.str());
    }

    // A stain and a hole saved in the playroom.
    std::vector<ZuraInfo> records(2);
    std::snprintf(records[0].m_ItemName, sizeof records[0].m_ItemName, "%s", "Stain");
    records[0].m_Kind = ZuraInfo::cKindStain;
    records[0].m_DrawRect = XRect(100, 300, 140, 320);
    records[0].m_Extra[0] = 3;
    records[0].m_Extra[1] = 1;
    std::snprintf(records[1].m_ItemName, sizeof records[1].m_ItemName, "%s", "Hole");
    records[1].m_DrawRect = XRect(200, 400, 230, 420);
    std::string count;
    Put(count, 2, 4);
    const std::vector<uint8_t> bytes = StreamOutZuraInfos(records);
    Seed("hostsave", "playroom", fuzz::JoinParts({"Playroom", count, std::string(bytes.begin(), bytes.end())}));

    // The playroom's twenty stains at most: every kind of both places (nine
    // on the wall, the three drips first, two on the floor), one of each
    // drawn and hidden, in the food colours, and one kind past each place's
    // range.
    {
        std::vector<ZuraInfo> stains;
        const auto stain = [&stains](bool onFloor, int kind, bool drawn) {
            ZuraInfo& info = stains.emplace_back();
            std::snprintf(info.m_ItemName, sizeof info.m_ItemName, "%s", "Stain");
            info.m_Kind = ZuraInfo::cKindStain;
            const int x = 60 + 45 * static_cast<int>(stains.size());
            info.m_DrawRect = onFloor ? XRect(x, 600, x + 40, 620) : XRect(x, 200, x + 30, 260);
            info.m_Extra[0] = 135 + 10 * static_cast<int>(stains.size() % 10);
            info.m_Extra[1] = onFloor ? 1 : 0;
            info.m_Extra[2] = drawn ? 1 : 0;
            info.m_Extra[3] = kind;
        };
        for (int kind = 0; kind < 9; ++kind)
            stain(false, kind, true);
        for (int kind = 0; kind < 2; ++kind)
            stain(true, kind, true);
        stain(false, 4, false);
        stain(true, 1, false);
        stain(false, 9, true);
        stain(true, 2, true);
        std::string n;
        Put(n, static_cast<uint32_t>(stains.size()), 4);
        const std::vector<uint8_t> saved = StreamOutZuraInfos(stains);
        Seed("hostsave", "stains-every-kind",
            fuzz::JoinParts({"Playroom", n, std::string(saved.begin(), saved.end())}));
    }

    // The kitchen's letter magnets: every letter stuck and loose, and one
    // letter and one stuck word outside their values.
    {
        std::vector<ZuraInfo> magnets;
        const auto magnet = [&magnets](int32_t stuck, int32_t letter) {
            ZuraInfo& info = magnets.emplace_back();
            std::snprintf(info.m_ItemName, sizeof info.m_ItemName, "%s", "Fridgeling");
            std::snprintf(info.m_DLLName, sizeof info.m_DLLName, "%s", "\\Resource\\Voda\\Fridgeling.toy");
            info.m_Kind = ZuraInfo::cKindFridgeling;
            const int x = 130 + 22 * static_cast<int>(magnets.size());
            info.m_DrawRect = XRect(x - 10, 150, x + 10, 180);
            info.m_Extra[0] = stuck;
            info.m_Extra[1] = letter;
            info.m_Extra[2] = x;
            info.m_Extra[3] = 165;
        };
        for (int32_t letter = 0; letter < 5; ++letter) {
            magnet(1, letter);
            magnet(0, letter);
        }
        magnet(1, 9);
        magnet(7, 2);
        std::string n;
        Put(n, static_cast<uint32_t>(magnets.size()), 4);
        const std::vector<uint8_t> saved = StreamOutZuraInfos(magnets);
        Seed("hostsave", "magnets-every-letter", fuzz::JoinParts({"Kitchen", n, std::string(saved.begin(), saved.end())}));
    }

    // The values the starter world saves as it ends.
    fuzz::RunStarterWorld(2);
    std::vector<std::string> parts;
    for (const char* name : {"Oberon's Area", "BBar_X1 Position", "HouseNav Spot", "gravity", "Toy Closet's ListSize",
             "Toy Closet's NameInfo", "Watch Window 1 Location", "Watch Window 1 Minimized"}) {
        std::vector<char> value(64 * 1024);
        uint32_t length = 0;
        if (!g_DataFile.GetInstDataSize(name, length, true) || length == 0 || length > value.size())
            continue;
        if (g_DataFile.GetInstData(name, value.data(), length, cRegBinary, true))
            parts.push_back(std::string(name) + '\0' + std::string(value.data(), length));
    }
    if (!parts.empty())
        Seed("storedvalues", "saved-by-the-world", fuzz::JoinParts(parts));
}

// The seeds of the background pictures, the food blob, the mouse and the
// pet, from the starter content and the record writers.
void CharacterAndPictureSeeds(const fs::path& program)
{
    for (const fs::path& file : FilesBelow(program / "Resource" / "Wallpaper", "", 3)) {
        Seed("wallpaper", file.filename().string(), ReadFile(file));
        Seed("roompicture", file.filename().string(), ReadFile(file));
    }
    for (const fs::path& file : FilesBelow(program / "Art" / "Sprites" / "Area", ".bmp", 40)) {
        if (file.filename().string().rfind("Icon_", 0) == 0 && fs::file_size(file) < 64 * 1024)
            Seed("roompicture", file.filename().string(), ReadFile(file));
    }
    const fs::path blob = program / "FzlFiles" / "FoodBlob";
    Seed("foodblob", "starter",
        fuzz::JoinParts({"FoodBlob", ReadFile(blob / "FoodBlob.lnz"), ReadFile(blob / "FoodBlob.scp")}));
    const fs::path mouse = program / "FzlFiles" / "Mouse";
    for (const char* figure : {"mouse1.lnz", "mouse2.lnz", "cockroach.lnz"})
        Seed("mouse", figure,
            fuzz::JoinParts({ReadFile(mouse / figure), ReadFile(mouse / "mouse.scp"), ReadFile(mouse / "Sounds_Mouse.txt")}));

    fuzz::IgnoringEngineErrors([&program] {
        for (const int32_t version : {cLoadInfoOldVersion, LoadInfo().itsVersion}) {
            LoadInfo header(3001, "Fuzz");
            header.itsLoadType = eLoadType_Pet;
            header.itsVersion = version;
            std::ostringstream headerBytes;
            header.StreamOut(headerBytes);
            LnzInfo info;
            info.Load(nullptr, "\\FzlFiles\\Dog\\mutt.lnz", 5);
            std::ostringstream record;
            info.StreamOut(record);
            FuzloInfo brains;
            std::ostringstream values;
            for (int i = 0; i < brains.GetBiorhythms().GetSize(); ++i)
                brains.GetBiorhythms()[i].StreamOut(values);
            Seed("pet", "mutt-version-" + std::to_string(version),
                fuzz::JoinParts({headerBytes.str(), record.str(), ReadFile(program / "FzlFiles" / "Dog" / "mutt.lnz"),
                    values.str()}));
        }
    });
}

// An item or character of a chosen class for the matrix seeds.
class MindSeedSprite : public ZuraSprite {
public:
    MindSeedSprite(int16_t classID, bool character) : m_Character(character) { m_ClassID = classID; }
    bool GetIsBaby() const override { return m_Character; }

private:
    bool m_Character;
};

void MindSeeds()
{
    AssociationMatrix matrix;
    std::ostringstream empty;
    matrix.StreamOut(empty);
    Seed("mindrec", "empty", empty.str());
    MindSeedSprite ball(40, false), block(41, false), baby(700, true);
    baby.GetLoadInfo().itsGUID.MakeGUID();
    matrix.ReinforceAssociation(&ball, AssociationMatrix::cNoGoalClassID, 0);
    matrix.ReinforceAssociation(&ball, 20001, 12);
    matrix.ReinforceAssociation(&block, 20001, -40);
    matrix.ReinforceAssociation(&baby, 20002, 100);
    matrix.ReinforceAssociation(nullptr, 20002, -3);
    matrix.SetAffinity(baby.GetInstanceID(), AffinityDescriptor(eAffinity_Positive, eAffinityMod_FirstBase));
    matrix.SetTemporaryAffinity(baby.GetInstanceID(), AffinityDescriptor(eAffinity_Negative, eAffinityMod_Terrified));
    std::ostringstream full;
    matrix.StreamOut(full);
    Seed("mindrec", "items-characters-affinities", full.str());
    FuzloInfo record;
    std::ostringstream brains;
    for (int i = 0; i < record.GetBiorhythms().GetSize(); ++i)
        record.GetBiorhythms()[i].StreamOut(brains);
    Seed("mindrec", "brains-new-record", brains.str());

    const Genome genome;
    std::ostringstream section;
    genome.StreamOut(section);
    std::unique_ptr<SpriteDescriptor> sprite(genome.CreateSpriteAttitudes());
    std::unique_ptr<GoalDescriptor> goals(genome.CreateBehaviorAttitudes());
    std::ostringstream withSprite, withGoals;
    sprite->StreamOut(withSprite);
    goals->StreamOut(withGoals);
    Seed("genome", "default-with-sprite-attitudes", section.str() + withSprite.str());
    Seed("genome", "default-with-goal-attitudes", section.str() + withGoals.str());
}

void RecordStreamSeeds()
{
    using fuzz::RecordStreamSeed;
    using fuzz::StreamedRecord;
    Seed("recordstreams", "ancestry-bare", RecordStreamSeed("ancestry", StreamedRecord(AncestryInfo())));
    auto child = std::make_unique<AncestryInfo>(true, false);
    child->SetName("Pip");
    child->SetBreed("Litter");
    child->SetAdopter("Sam");
    child->SetBirthDate(XTimestamp(1700000000));
    child->SetAdoptionDate(XTimestamp(1700086400));
    XGUID id;
    id.MakeGUID();
    child->SetID(id);
    auto mother = std::make_unique<AncestryInfo>(true, true);
    mother->SetName("Bella");
    mother->AdoptMother(std::make_unique<AncestryInfo>(true, true));
    mother->AdoptFather(std::make_unique<AncestryInfo>(false, false));
    child->AdoptMother(std::move(mother));
    child->AdoptFather(std::make_unique<AncestryInfo>(false, true));
    Seed("recordstreams", "ancestry-three-generations", RecordStreamSeed("ancestry", StreamedRecord(*child)));

    VeterinaryHistory history;
    Seed("recordstreams", "healthlog-empty", RecordStreamSeed("healthlog", StreamedRecord(history)));
    history.Record(0x4D415445, 1, 60);
    history.RecordBiorhythms(FuzloInfo());
    Seed("recordstreams", "healthlog-mated", RecordStreamSeed("healthlog", StreamedRecord(history)));

    BabyTalkWordMemory words;
    Seed("recordstreams", "wordmemory-empty", RecordStreamSeed("wordmemory", StreamedRecord(words)));
    words.AddWord(BabyTalkWordToken(static_cast<BabyTalkWordIndex>(3), {eBabyTalkPhoneme_ma}, 50));
    words.AddWord(BabyTalkWordToken(static_cast<BabyTalkWordIndex>(7),
        {eBabyTalkPhoneme_da, eBabyTalkPhoneme_ga, eBabyTalkPhoneme_boo}, 100));
    Seed("recordstreams", "wordmemory-two-words", RecordStreamSeed("wordmemory", StreamedRecord(words)));

    Seed("recordstreams", "text-empty", RecordStreamSeed("text", StreamedRecord(TextInfo())));
    Seed("recordstreams", "text-padded", RecordStreamSeed("text", StreamedRecord(TextInfo("abc", 5))));
    Seed("recordstreams", "comment", RecordStreamSeed("comment",
        StreamedRecord(CommentInfo(XTimestamp(1700000000), "hello", -1))));
    fuzz::LinkList links;
    XGUID other;
    other.MakeGUID();
    links.links = {{other, 0x90000000u, -3}, {XGUID(), 0, 100}};
    Seed("recordstreams", "links-two", RecordStreamSeed("links", StreamedRecord(links)));
}

} // namespace

// The food packages' files: each module whole (its pack and its item
// table), and from its pack every strip, sound list, banner table and word
// list.
void FoodPackageSeeds(const fs::path& program)
{
    for (const char* name : {"Crunchbin", "Biskpot", "Lactobot"}) {
        const fs::path file = program / "Resource" / "Voda" / (std::string(name) + ".toy");
        const std::string module = ReadFile(file);
        if (module.empty())
            continue;
        Seed("respack", std::string(name) + ".toy", module);
        Seed("itemtable", std::string(name) + ".toy", module);
        std::vector<uint8_t> bytes;
        std::string error;
        plat::ResourcePack pack;
        if (plat::ReadPackFromFile(file.string(), bytes, error) != plat::PackFile::Found || !pack.Parse(bytes, error))
            continue;
        const auto data = [&pack](const plat::ResourceObject& entry) {
            return std::string(reinterpret_cast<const char*>(pack.Data(entry)), entry.size);
        };
        for (const plat::ResourceObject& entry : pack.Entries()) {
            if (!entry.type.isText || !entry.name.isText)
                continue;
            const std::string& type = entry.type.text;
            const std::string& base = entry.name.text;
            if (type == "FLH") {
                const plat::ResourceObject* frames =
                    pack.Find(plat::ResName::Text("FLM"), plat::ResName::Text(base.c_str()));
                if (frames != nullptr)
                    Seed("filmstrip", std::string(name) + "-" + base, fuzz::JoinParts({data(entry), data(*frames)}));
            } else if (type == "TXT") {
                const std::string lower = [&base] {
                    std::string l = base;
                    for (char& c : l)
                        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    return l;
                }();
                const char* harness = lower.starts_with("sounds_") ? "soundlist"
                    : lower.starts_with("bevent_")                 ? "banner"
                    : lower.starts_with("voicerec_")               ? "wordlist"
                                                                   : nullptr;
                if (harness != nullptr)
                    Seed(harness, std::string(name) + "-" + base + ".txt", data(entry));
            }
        }
    }
}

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
        FoodPackageSeeds(argv[2]);
        ReaderSeeds(argv[2], argv[4]);
        CharacterAndPictureSeeds(argv[2]);
        MindSeeds();
        RecordStreamSeeds();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fuzz_seed_writer: %s\n", e.what());
        return 1;
    } catch (ErrorType code) {
        std::fprintf(stderr, "fuzz_seed_writer: engine error %d\n", int(code));
        return 1;
    }
    return 0;
}
