#pragma once
// The furniture demo's scene: the furniture room with its door, window
// (sash and following pane), chest of drawers with a stain on its drawer, a
// cabinet with two shelves and a supply closet of the starter items with its
// scroll buttons. A fixed script drives the mouse through the world's own
// click passes: it opens and shuts the door, opens the sash (the pane
// follows), opens the drawer under the stain, scrolls the closet, takes an
// item onto a cabinet shelf, takes another and drops it back into the
// closet, then leaves the room (its furniture is destroyed, the cabinet
// saving its shelf) and enters it again, where the shelf still holds its
// item. The demo program shows it in a window; a test runs it headless.

#include <cstdint>
#include <memory>
#include <string>

class Area;
class Filmstrip;
class SpriteCabinet;
class SpriteCloset;
class Sprite_Bi_State_Zura;
class Sprite_Dumb_Zura;
class Sprite_Smart_Zura_Prop;
class Sprite_Stain;
class XDrawPort;
class XStage;

constexpr int cFurnitureDemoWidth = 640;
constexpr int cFurnitureDemoHeight = 480;

class FurnitureDemoScene {
public:
    // The frame after which the script has nothing more to do.
    static constexpr int cLastFrame = 150;
    // The frame at which the room is left and entered again.
    static constexpr int cReenterFrame = 130;

    // Needs the shell settings (g_ShlGlobals) with mHwndCurrent naming the
    // window and the shell rectangle 640 by 480, a settings store, and in the
    // program folder the palette, the furniture room's art
    // ("\Art\Sprites\Area\Furniture\"), "\Art\Sprites\Case\Sounds_Case.txt"
    // and the starter items in "Resource\Voda". Seeds the project's
    // generator with `seed`. Throws std::runtime_error when the room's
    // background is missing.
    explicit FurnitureDemoScene(uint32_t seed = 43);
    ~FurnitureDemoScene();
    FurnitureDemoScene(const FurnitureDemoScene&) = delete;
    FurnitureDemoScene& operator=(const FurnitureDemoScene&) = delete;

    // One step of the script, then one world frame.
    void Step();
    // Draws the room's objects over the background through the stage.
    bool ShowFrame();

    XStage& Stage() { return *m_Stage; }
    Area& Room() { return *m_Room; }
    SpriteCabinet& Cabinet() { return *m_Cabinet; }
    SpriteCloset& Closet() { return *m_Closet; }
    Sprite_Bi_State_Zura& Door() { return *m_Door; }
    Sprite_Bi_State_Zura& Pane() { return *m_Pane; }
    Sprite_Bi_State_Zura& Drawer() { return *m_Drawer; }
    Sprite_Stain& Stain() { return *m_Stain; }
    Sprite_Smart_Zura_Prop& Mobile() { return *m_Mobile; }
    int Frame() const { return m_Frame; }
    // The items the script dropped back into the closet.
    int ItemsPutBack() const { return m_PutBack; }
    // The module of the item the script put on the shelf.
    const std::string& ShelvedModule() const { return m_Shelved; }

private:
    // Makes the room's furniture, as a room does when it is entered.
    void MakeFurniture();
    // Destroys it, as a room does when it is left.
    void DestroyFurniture();
    // The mouse of this frame.
    void Mouse(int x, int y, bool down);
    // The closet's top-row spot of the n-th item the script can carry.
    int CaseableSpot(int n) const;

    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XStage> m_Stage;
    std::unique_ptr<Filmstrip> m_Background;
    Area* m_Room = nullptr;
    // The world's, made by MakeFurniture.
    SpriteCabinet* m_Cabinet = nullptr;
    SpriteCloset* m_Closet = nullptr;
    Sprite_Bi_State_Zura* m_Door = nullptr;
    Sprite_Bi_State_Zura* m_Sash = nullptr;
    Sprite_Bi_State_Zura* m_Pane = nullptr;
    Sprite_Bi_State_Zura* m_Drawer = nullptr;
    Sprite_Dumb_Zura* m_Clock = nullptr;
    Sprite_Smart_Zura_Prop* m_Mobile = nullptr;
    Sprite_Stain* m_Stain = nullptr;
    int m_Frame = 0;
    int m_PutBack = 0;
    std::string m_Shelved;
};
