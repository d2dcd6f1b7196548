#pragma once
// The game's blocks in the demos that show them beside toys of their own:
// made by the Block module, as the game makes them.

#include <stdexcept>
#include <string>

#include "Foundation/DownloadInfo.h"
#include "Foundation/XDownload.h"
#include "Items/Sprite_Block_X1.h"

namespace demoblocks {

constexpr const char* cModule = "\\Resource\\Voda\\Block.toy";

// A block made by the Block module, not yet started as a toy (starting it
// draws its look and adjectives at random); its name is the module's
// "Block". The module's catalogue entry is read first when no catalogue
// holds it (a damaged module gets the game's warning). A module that is
// missing or makes no block raises std::runtime_error.
inline Sprite_Block_X1* NewBlock()
{
    if (DownloadInfo::FindLoadInfo(eLoadType_Voda, cModule, 0) == nullptr)
        DownloadInfo::GetToyInfo().FindDownloadedFile("\\Resource\\Voda", "Block.toy", eLoadType_Voda);
    ToySprite* toy = XDownload::NewVoda(cModule, 0);
    auto* block = dynamic_cast<Sprite_Block_X1*>(toy);
    if (block == nullptr) {
        delete toy;
        throw std::runtime_error(std::string("the module ") + cModule + " made no block");
    }
    return block;
}

} // namespace demoblocks
