#pragma once
// The kitchen's microwave: a two-state decoration whose state is off (0) or
// cooking (1), with a door of its own. Opened by a click, it takes one
// edible item dropped through the door; the food leaves the room ("Limbo")
// and is drawn through the door's window. Shut and switched on, it beeps,
// starts heating the food, hums and switches itself off; the food is
// taken out hot by a click on it and cools from then on. Opening it while
// it cooks cancels the cooking. Only the state is saved: a microwave comes
// back shut and empty.
//
// Compiled into the program and into the kitchen's room module.

#include <cstdint>

#include "Foundation/XTSmartPtr.h"
#include "Sound/CDxSound.h"
#include "World/Sprite_Bi_State_Zura.h"

class Filmstrip;

class Kitchen_Microwave : public Sprite_Bi_State_Zura {
public:
    static constexpr const char* cEntireFrame = "MWave_Entire";
    // Sound-list entries.
    static constexpr int cSoundBeep = 0;
    static constexpr int cSoundClose = 1; // and 2
    static constexpr int cSoundHum = 3;
    static constexpr int cSoundOff = 4;
    static constexpr int cSoundOn = 5;
    static constexpr int cSoundOpen = 6; // to 8
    // The timeline, in frames of the start countdown and the run countdown.
    static constexpr int32_t cStartCountdown = 40;
    static constexpr int32_t cBeepAt = 30;
    static constexpr int32_t cHeatAt = 12;
    static constexpr int32_t cRunLength = 104;
    static constexpr int32_t cHumEvery = 26;
    // The food stands this far above the microwave's bottom.
    static constexpr int cFoodRaise = 15;

    Kitchen_Microwave();
    ~Kitchen_Microwave() override;

    // ---- main table ----
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    // 2 for one edible item, not a spoon, dropped inside the open, empty
    // microwave standing in a room; else 0.
    EDrop GetDropTest(const ZuraSprite& dropped) const override;
    // The base's, its rectangle from "MWave_Entire".
    void Init(int16_t sessionID, const XLibraryList* list, const char* filmName, const char* soundList) override;
    void correct_draw_offset(const XPoint& offset) override;

    // ---- host table ----
    void RunClicks() override;
    void RunAlways() override;
    // The food leaves the room for "Limbo"; the door stays open.
    bool MoveZuraInside(ZuraSprite& zura, ZuraSprite* source) override;

    void on_microwave_open(bool quiet);
    void on_microwave_off();
    void on_microwave_on();

    // The food inside; null when empty or once the food is deleted.
    ZuraSprite* GetFood() const { return m_Food.Get(); }
    // Takes the food out of the microwave without a click (the room does it
    // when it is left); null when empty.
    ZuraSprite* ReleaseFood();
    bool GetDoorOpen() const { return m_DoorOpen; }
    int32_t GetStartCountdown() const { return m_StartCountdown; }
    int32_t GetRunCountdown() const { return m_RunCountdown; }

    // The picture the food is drawn with and its rectangle, placed at the
    // bottom middle of the microwave, not yet moved by the play offset;
    // false when there is no food or no picture.
    bool FoodPicture(Filmstrip*& strip, int& frame, XRect& at) const;

    // ---- members, in order ----
    bool m_DoorOpen = false;
    // Held through a pointer that detaches: a food deleted elsewhere (the
    // world's sweep, shut-down) leaves the microwave empty.
    XTSmartPtr<ZuraSprite*> m_Food;
    int32_t m_StartCountdown = 0;
    int32_t m_RunCountdown = 0;
    DxSHandle m_HumHandle;

private:
    void draw_contained_food(XDrawPort* port);
    void draw_microwave_open(XDrawPort* port);
    void draw_microwave_closed_and_off(XDrawPort* port);
    void draw_microwave_closed_and_on(XDrawPort* port);
    // The door, the state, the click counter and the state change claimed.
    void SetDoorAndState(bool open, e_bi_state_zura_states state);
    void DrawFrame(const char* frame, XDrawPort* port, int dx, int dy);
    void PlayOne(int first, int count);
    void Play(int index);
    XRect EntireBounds() const;
};
