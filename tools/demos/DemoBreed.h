#pragma once
// The pet demo's breed (tools/demos/pets: "DemoDog.pers", item 0 a female
// dog, item 1 a male dog, item 2 a cat) as every demo that shows its pets
// uses it: its files laid into the demo's own program folder, and a pet of
// it brought to life as the adoption centre hands one over.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

#include "Characters/PetSprite.h"
#include "DemoModuleRoom.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XApex.h"
#include "Foundation/XDownload.h"
#include "Objects/SessionID.h"
#include "Records/FuzloInfo.h"

namespace demobreed {

// The breed module's program-folder path, and the breed's name: its
// module's file name, its catalogue name and its tag.
constexpr const char* cModule = "\\Resource\\Personalities\\DemoDog.pers";
constexpr const char* cName = "DemoDog";
enum Item { eFemaleDog = 0, eMaleDog = 1, eCat = 2 };

// Fills `program` with what the breed reads: from `starter` (the program
// folder of the build, bin/) the palette and the starter pets' figures,
// from `demo` (the pet demo's folder) the module, the pets' scripts and the
// dog's sounds; and the breed's ancestor figure, which mating reads by the
// breed's tag: the starter dog's, with its young figure beside it, and a
// coat texture (the mixer starts the child's textures from its ancestor's
// first). Throws std::runtime_error naming a missing piece.
inline void PrepareFolder(
    const std::filesystem::path& starter, const std::filesystem::path& demo, const std::filesystem::path& program)
{
    namespace fs = std::filesystem;
    for (const char* relative : {"Art/palette.bmp", "Art/pal.out", "FzlFiles/Dog", "FzlFiles/Cat"})
        demoworld::CopyIntoProgramFolder(starter, relative, program);
    for (const char* relative :
        {"Resource/Personalities/DemoDog.pers", "FzlFiles/Dog/dog.scp", "FzlFiles/Cat/cat.scp", "Art/Sounds/DemoDog"})
        demoworld::CopyIntoProgramFolder(demo, relative, program);
    const fs::path dog = program / "FzlFiles" / "Dog";
    const fs::path ancestor = dog / cName;
    fs::create_directories(ancestor);
    demoworld::CopyIntoProgramFolder(starter, "FzlFiles/Baby/skin.bmp", program);
    fs::copy_file(
        program / "FzlFiles" / "Baby" / "skin.bmp", ancestor / "coat.bmp", fs::copy_options::overwrite_existing);
    const std::string textures = "[Texture List]\n\\FzlFiles\\Dog\\DemoDog\\coat.bmp 1\n\n";
    for (const auto& [from, to] : {std::pair<const char*, const char*>{"mutt.lnz", "DemoDog.lnz"},
             std::pair<const char*, const char*>{"mutt_young.lnz", "mutt_young.lnz"}}) {
        std::ifstream in(dog / from, std::ios::binary);
        std::string figure((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t at = figure.find("[Z Shade Slope]");
        figure.insert(at != std::string::npos ? at : figure.size(), textures);
        std::ofstream out(ancestor / to, std::ios::binary | std::ios::trunc);
        out << figure;
        if (!in || !out)
            throw std::runtime_error("the demo could not write " + (ancestor / to).string());
    }
}

// A pet of the breed's item, with the catalogue's record and a session
// identifier of its own, brought to life and in the room shown. Throws
// std::runtime_error when the module does not load, makes no pet, or the
// pet's files fail (nothing half made stays in the world).
inline PetSprite& MakePet(int item)
{
    XDownload* made = nullptr;
    try {
        made = XDownload::DLLNew(eLoadType_Pet, cModule, item);
    } catch (ErrorType code) {
        XApex::ClearError();
        throw std::runtime_error(
            "the demo breed could not be loaded (error " + std::to_string(static_cast<int>(code)) + ")");
    }
    auto* pet = dynamic_cast<PetSprite*>(made);
    if (pet == nullptr) {
        delete made;
        throw std::runtime_error(
            "the demo breed " + std::string(cModule) + " made no pet of item " + std::to_string(item));
    }
    const LoadInfo* entry = DownloadInfo::FindLoadInfo(eLoadType_Personality, cModule, item);
    LoadInfo info = entry != nullptr ? *entry : LoadInfo();
    info.itsClassID = GetNewSessionID(3000);
    try {
        pet->InitBreedSprite(info, false);
    } catch (ErrorType code) {
        delete pet;
        XApex::ClearError();
        throw std::runtime_error("a demo pet's files did not load (error " + std::to_string(static_cast<int>(code)) +
                                 ", " + XApex::theirErrorParamString1 + ")");
    }
    return *pet;
}

// The pet's age biorhythm set (0 to 100) and its figure blended to match;
// the script's next pose keeps the record's scales.
inline void SetAge(PetSprite& pet, int age)
{
    zqvector<XBrain>& brains = pet.GetBiorhythms();
    if (brains.GetSize() <= FuzloInfo::c_AgeBiorhythm)
        return;
    brains[FuzloInfo::c_AgeBiorhythm].SetVal(std::clamp(age, 0, 100));
    pet.UpdateLinezFileStuff();
    pet.GetNextBallState().m_Scale = pet.GetCurBallState().m_Scale;
    pet.GetNextBallState().m_BallScale = pet.GetCurBallState().m_BallScale;
}

} // namespace demobreed
