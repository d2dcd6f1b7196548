#pragma once
// The room the character demos share: a screen port, the stage, a new
// playroom with the hand and the empty sprite in it, a plain background of
// two colours and a few starter toys standing still.

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "Characters/SBehaviorRegistry.h"
#include "DemoWorld.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XDownload.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Objects/CursorSprite.h"
#include "Objects/ToySprite.h"
#include "World/Oberon.h"
#include "support/FixtureWorld.h"
#include "support/ScreenPort.h"

namespace demoworld {

// A picture of the given size, its upper third `upper`, the rest `lower`.
inline void FillTwoColourPicture(Filmstrip& picture, int width, int height, unsigned char upper, unsigned char lower)
{
    picture.LoadEmptyFilmstrip(XSize(width, height));
    unsigned char* bits = picture.GetBits(0);
    const int rowBytes = picture.GetRowBytes(0);
    for (int y = 0; y < height; ++y)
        std::fill(bits + y * rowBytes, bits + y * rowBytes + width, y < height / 3 ? upper : lower);
    picture.CloseBits();
}

// The parts of the room a character demo owns.
struct CharacterRoomParts {
    std::unique_ptr<XDrawPort>& screen;
    std::unique_ptr<XStage>& stage;
    std::unique_ptr<Filmstrip>& background;
    Area*& room;
};

// Starts the behaviour registry and opens the room: the stage over a new
// playroom the size of the shell rectangle, the hand in it, the two-colour
// background shown, and each named starter toy made from its module and
// stood, without physics, at its point (toys[i] the world's). Throws when a
// toy cannot be made.
inline void OpenCharacterRoom(const CharacterRoomParts& parts, unsigned char upper, unsigned char lower,
    const char* const* toyNames, const XPoint* toyPoints, int toyCount, ToySprite** toys)
{
    InitMath();
    SBehaviorRegistry::Initialize();
    parts.screen = testsupport::MakeScreenPort();
    parts.stage = MakeStage();
    parts.room = EnterNewPlayroom();
    testsupport::MakeHandAndEmptySprite();
    if (g_CursorSprite != nullptr)
        g_Oberon.MoveZuraToHere(*g_CursorSprite, -1);

    const XRect shell = g_ShlGlobals->GetShlRect();
    parts.background = std::make_unique<Filmstrip>();
    FillTwoColourPicture(*parts.background, shell.right - shell.left, shell.bottom - shell.top, upper, lower);
    ShowBackground(*parts.stage, *parts.background);

    DownloadInfo::LoadAll();
    for (int i = 0; i < toyCount; ++i) {
        toys[i] = XDownload::NewVoda(toyNames[i], 0);
        if (toys[i] == nullptr)
            throw std::runtime_error(std::string("the starter toy ") + toyNames[i] + " could not be made");
        toys[i]->InitToy(true, nullptr);
        g_Oberon.MoveZuraToHere(*toys[i], -1);
        toys[i]->SetPhysical(false);
        toys[i]->SetDrawPoint(toyPoints[i]);
    }
}

} // namespace demoworld
