#pragma once
// The paint demo's scene: the pet demo's room (its plug-ins, see
// PetDemoScene.h) with a dog of the demo breed, the paint can and brush of
// the playroom's toy closet and the attic's picture frame and wall clock,
// played by a scripted pointer. The brush, picked up, is drawn across the
// dog and paints it colour group by colour group (a new colour for each),
// then over a mouse of the mouse demo, sitting still, whose ball 9's group
// takes the colour;
// it is let go over the can's opening and goes in, then taken out again;
// the can takes a colour as its menu's command gives it; the frame hangs
// on the wall and is given a chosen picture, then a 24-bit file it refuses
// (the earlier picture stays); the clock hangs showing a fixed time. What
// the script did is kept in the log for the test. The demo program shows
// it in a window; a test runs it with the headless backend.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/XTRect.h"

class MouseSprite;
class PetSprite;
class Sprite_Cloc;
class Sprite_PBru;
class Sprite_PCan;
class Sprite_Pict;
class ToySprite;
class XDrawPort;
class XStage;

constexpr int cPaintDemoWidth = 1024;
constexpr int cPaintDemoHeight = 768;

struct PaintDemoLog {
    // The dog's colour groups the brush painted, in order, and the colour
    // each took.
    std::vector<int> paintedGroups;
    std::vector<int> paintedColors;
    // The mouse painted, and its ball 9's colour before and after.
    bool mousePainted = false;
    int mouseColorBefore = -1;
    int mouseColorAfter = -1;
    bool brushWentIntoCan = false;
    bool brushTakenOut = false;
    int canColor = -1;
    bool frameHangs = false;
    std::string picture;        // the frame's picture after the choice
    bool refusedKeptPicture = false;
    bool clockHangs = false;
};

class PaintDemoScene {
public:
    // The wall clock's fixed time: 10:10 (UTC) on 14 November 2023.
    static constexpr int64_t cClockTime = 1'699'956'600;
    // The frames the script lasts.
    static constexpr int cScriptFrames = 360;

    // Fills `program` as the pet demo's scene does, with the decorating
    // items' modules and the frames' default pictures beside them, and the
    // two pictures the frame is given (an 8-bit one and a 24-bit one, in
    // "BabyPix"). Throws std::runtime_error naming a missing piece.
    static void PrepareProgramFolder(const std::filesystem::path& starter, const std::filesystem::path& demo,
        const std::filesystem::path& program);

    // Needs the shell settings with the main window and the program folder
    // prepared as above. `warnOnRefusal`: the refused file is told in a
    // message box (the headless test answers it; the demo program on
    // screen leaves it out). Throws std::runtime_error when a plug-in or
    // module makes nothing.
    explicit PaintDemoScene(bool warnOnRefusal = true);
    ~PaintDemoScene();
    PaintDemoScene(const PaintDemoScene&) = delete;
    PaintDemoScene& operator=(const PaintDemoScene&) = delete;

    // One step of the script, then one world frame with the pointer.
    void Step();
    bool ShowFrame();
    bool Done() const { return m_Frame >= cScriptFrames; }

    XStage& Stage() { return *m_Stage; }
    const PaintDemoLog& Log() const { return m_Log; }
    PetSprite& Dog() { return *m_Dog; }
    int Frame() const { return m_Frame; }

private:
    ToySprite* TakeOut(const char* module, const XPoint& at);
    // The pointer moved a few pixels toward putting the held item's point
    // `held` at `to`.
    void Toward(const XPoint& held, const XPoint& to);
    void Script();

    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XStage> m_Stage;
    PetSprite* m_Dog = nullptr;
    MouseSprite* m_Mouse = nullptr;
    Sprite_PBru* m_Brush = nullptr;
    Sprite_PCan* m_Can = nullptr;
    Sprite_Pict* m_Picture = nullptr;
    Sprite_Cloc* m_Clock = nullptr;
    PaintDemoLog m_Log;
    XPoint m_Pointer{500, 300};
    bool m_Left = false;
    bool m_WarnOnRefusal = true;
    // The group the brush makes for, -1 between groups.
    int m_Group = -1;
    XPoint m_GroupPoint;
    int m_Frame = 0;
};
