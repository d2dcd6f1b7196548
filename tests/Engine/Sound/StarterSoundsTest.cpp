// The starter sounds the content build makes: the global foley list names
// sounds that the sound module holds, each a wave the engine builds; the
// foley sounds are IMA ADPCM and the ambience is long enough to stream.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "Platform/Files/Module.h"
#include "Sound/CWave.h"

namespace {

const std::string cProgram = CUBBIT_STARTER_CONTENT_DIR;

uint16_t ImageFormatTag(const CWave& wave)
{
    // The format chunk directly follows the RIFF header in the starter files.
    const uint8_t* image = wave.GetImage();
    return static_cast<uint16_t>(image[20] | (image[21] << 8));
}

CWave Resource(plat::ModuleHandle module, const std::string& name)
{
    CWave wave;
    plat::ResourceHandle found = plat::FindModuleResource(module, plat::ResName::Text("WAV"), plat::ResName::Text(name.c_str()));
    EXPECT_NE(found, nullptr) << name;
    if (found != nullptr) {
        EXPECT_TRUE(wave.Create(name.c_str(), plat::ResourceData(module, found), plat::ResourceSize(module, found)))
            << name;
    }
    return wave;
}

} // namespace

TEST(StarterSounds, TheFoleyListNamesSoundsOfTheSoundModule)
{
    std::ifstream in(cProgram + "/Art/AutoBuild/Sounds_Global.txt", std::ios::binary);
    ASSERT_TRUE(in);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line.rfind("Sounds root path=", 0), 0u);
    std::set<std::string> names;
    int entries = 0;
    while (std::getline(in, line)) {
        ASSERT_FALSE(line.empty()) << "an empty line would end the list at entry " << entries;
        ASSERT_LE(line.size(), 259u);
        ++entries;
        names.insert(line.substr(0, line.rfind('.')));
    }
    // Every position the items' foley sounds use, 0 to 84.
    EXPECT_EQ(entries, 85);

    plat::ModuleHandle module = plat::LoadModuleAsData(cProgram + "/Resource/CubbitSnd.dll");
    ASSERT_NE(module, nullptr) << plat::LastModuleError();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const CWave wave = Resource(module, name);
        ASSERT_NE(wave.GetFormat(), nullptr);
        EXPECT_EQ(ImageFormatTag(wave), cWaveFormatImaAdpcm);
        EXPECT_EQ(wave.GetFormat()->formatTag, cWaveFormatPcm); // converted
        EXPECT_GT(wave.Size(), 0u);
        EXPECT_LT(wave.GetDuration(), 3000u); // short sounds play whole
    }
    const CWave ambience = Resource(module, "ambience");
    EXPECT_EQ(ImageFormatTag(ambience), cWaveFormatImaAdpcm);
    EXPECT_GE(ambience.GetDuration(), 3000u);
    plat::ReleaseModule(module);
}

TEST(StarterSounds, TheHandsListNamesShortSoundsOfTheSecondSoundModule)
{
    std::ifstream in(cProgram + "/Art/Sprites/Voda/Curs/Sounds_Cursor.txt", std::ios::binary);
    ASSERT_TRUE(in);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "Sounds root path=Art\\Sprites\\Voda\\Curs");
    std::set<std::string> names;
    int entries = 0;
    for (; std::getline(in, line); ++entries) {
        ASSERT_FALSE(line.empty()) << entries;
        names.insert(line.substr(0, line.rfind('.')));
    }
    // The animations' entries 10 to 17 and the intercom's 18 to 80.
    EXPECT_EQ(entries, 81);

    plat::ModuleHandle module = plat::LoadModuleAsData(cProgram + "/Resource/Cubbit2Snd.dll");
    ASSERT_NE(module, nullptr) << plat::LastModuleError();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const CWave wave = Resource(module, name);
        ASSERT_NE(wave.GetFormat(), nullptr);
        EXPECT_GT(wave.Size(), 0u);
        EXPECT_LT(wave.GetDuration(), 1000u);
    }
    plat::ReleaseModule(module);
}
