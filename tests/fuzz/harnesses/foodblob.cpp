// The food blob's art tag (Items/Sprite_FoodBlob: string 1002 of the food
// blob module) and the figure and script it names ("\FzlFiles\<tag>\<tag>.lnz"
// and ".scp"), read as the bite makes a blob: the module opened as data, the
// blob initialised on it as a toy in a small world, given a food's colour,
// run a few frames and deleted.
//
// Input: three parts, the tag, the figure description and the script; the
// two files are written into the tag's folder (over the starter content)
// when the tag names one. A tag
// that would leave the figure folder must leave the blob without a figure
// (else a finding).

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "Figure/XOrbel.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "FuzzHarness.h"
#include "Items/Sprite_FoodBlob.h"
#include "ModuleHarness.h"
#include "WorldHarness.h"

// The starter program and a first small world, made before the first input.
CUBBIT_FUZZ_SETUP(foodblob)
{
    fuzz::InstallStarterProgram();
    fuzz::MakeSmallWorld();
    fuzz::EndSmallWorld();
}

CUBBIT_FUZZ_HARNESS(foodblob)
{
    fuzz::SetUpEnvironment();
    const std::vector<std::string_view> parts = fuzz::SplitParts(data, size);
    // The tag as the module's string table holds it: up to its first zero.
    std::string tag(parts[0].substr(0, 63));
    tag = tag.substr(0, tag.find('\0'));
    const bool plain = std::strpbrk(tag.c_str(), "\\/:") == nullptr && tag.find("..") == std::string::npos;
    // The starter blob's folder ("FoodBlob") holds its ball data; a folder
    // of another tag is made for the input and removed after it.
    fuzz::InstallStarterProgram();
    const std::string folder = "FzlFiles/" + tag;
    const bool write = plain && !tag.empty();
    const bool made = write && !std::filesystem::exists(fuzz::ProgramPath(folder));
    if (write) {
        fuzz::WriteProgramFile(folder + "/" + tag + ".lnz", parts.size() > 1 ? parts[1] : std::string_view());
        if (parts.size() > 2)
            fuzz::WriteProgramFile(folder + "/" + tag + ".scp", parts[2]);
        else
            fuzz::RemoveProgramFile(folder + "/" + tag + ".scp");
    }
    using plat::ResKey;
    plat::ModuleHandle module = fuzz::WriteDataModule("Resource/Voda/Fuzz Blob.toy", "Food Blob", "FoodBlob",
        {{ResKey::Number(plat::rt::String), ResKey::Number(1002), tag}});
    LoadInfo info(30028, "Food Blob");
    info.itsLoadType = eLoadType_Voda;
    SafeStringCopy(info.itsDLLName, "\\Resource\\Voda\\Fuzz Blob.toy", sizeof info.itsDLLName);

    fuzz::MakeSmallWorld();
    auto* blob = new Sprite_FoodBlob;
    fuzz::IgnoringEngineErrors([&] {
        blob->InitDownload(info, new XLibraryListSmall(module, nullptr));
        blob->InitToy(true, nullptr);
        if (!plain && blob->GetOrbel() != nullptr)
            std::abort(); // a figure read from outside its folder
        blob->SetFood(zqvector<TextureToLendOut>(), 3, EFlavor(2), WordConceptIndex(110));
        blob->SetDrawPoint(XPoint(320, 300));
        for (int frame = 0; frame < 3; ++frame)
            blob->RunUpdate();
    });
    delete blob;
    fuzz::EndSmallWorld();
    XDownload::FreeDLLs();
    if (made) {
        std::error_code ignored;
        std::filesystem::remove_all(fuzz::ProgramPath(folder), ignored);
    }
}
