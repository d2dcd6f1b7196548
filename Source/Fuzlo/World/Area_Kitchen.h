#pragma once
// The kitchen ("Kitchen.env"). Each time it becomes the current room it
// builds around itself the freezer and fridge doors, three cabinet doors,
// the microwave, three windows, two faucets and the running water, and the
// five containers behind the doors (the food closet behind the right
// cabinet); leaving takes them down again, their states and contents saved.
// Once per saved world it lays out food and, on a large stage, five letter
// magnets on the fridge; once per run it sets out a feeding chair (two on a
// large stage once two babies are adopted). Every frame it runs the fridge's
// compressor and the sink's water sounds. On a stage narrower than 950
// pixels the room's art is shifted left (the play offset), and its
// decorations and toys follow. Cockroaches live here.
//
// The class is compiled into the program, which exports it for the food
// closet and the letter magnets, and into its room module; the module's copy
// runs for the room the module makes.

#include <cstdint>

#include "Foundation/XTSmartPtr.h"
#include "Sound/CDxSound.h"
#include "World/DownloadArea.h"

class Kitchen_Freezer;
class Kitchen_Fridge;
class Kitchen_Left_Cabinet;
class Kitchen_Middle_Cabinet;
class Area_Right_Cabinet;
class Kitchen_Microwave;
class Sprite_Bi_State_Zura;
class Sprite_Kitchen_Middle_Right_Window;
class Sprite_Window;
class SpriteCabinet;
class ToySprite;

class Area_Kitchen : public DownloadArea {
public:
    static constexpr const char* cName = "Kitchen";
    // The stage is narrow for the play offset below this width.
    static constexpr int32_t cOffsetWidth = 950;
    // The room's own sound-list entries.
    static constexpr int cSoundCompressorOn = 259;
    static constexpr int cSoundHum = 260;
    static constexpr int cSoundCompressorOff = 261;
    static constexpr int cSoundTap = 262;
    static constexpr int cSoundFlow = 263;
    static constexpr int cSoundSinkOff = 264; // and 265
    static constexpr int cSoundDrip = 266;    // and 267
    // The compressor: checked on whole seconds; its chances in a hundred and
    // least gaps after its last start with a door open and with both shut;
    // its least run; the hum's delay after the start; the pan of its sounds.
    static constexpr int32_t cCompressorCheck = 14;
    static constexpr int cOpenChance = 25;
    static constexpr int32_t cOpenGap = 350;
    static constexpr int cShutChance = 2;
    static constexpr int32_t cShutGap = 2520;
    static constexpr int cKeepChance = 95;
    static constexpr int32_t cLeastRun = 140;
    static constexpr int32_t cHumDelay = 35;
    static constexpr int cFridgePan = -40;
    // The sink: the flow after the tap, the drip after the stop.
    static constexpr int32_t cFlowDelay = 2;
    static constexpr int32_t cDripDelay = 13;

    static constexpr const char* cFridgeSounds = "\\Art\\Sprites\\Area\\Kitchen\\Sounds_Area_Kitchen_Fridge.txt";
    static constexpr const char* cCabinetSounds = "\\Art\\Sprites\\Area\\Kitchen\\Sounds_Area_Kitchen_Cabinet.txt";
    static constexpr const char* cWindowSounds = "\\Art\\Sprites\\Area\\Kitchen\\Sounds_Area_Kitchen_Window.txt";
    static constexpr const char* cSinkSounds = "\\Art\\Sprites\\Area\\Kitchen\\Sounds_Area_Kitchen_Sink.txt";
    static constexpr const char* cMicrowaveSounds =
        "\\Art\\Sprites\\Area\\Kitchen\\Sounds_Area_Kitchen_Microwave.txt";

    Area_Kitchen();
    // Whatever the room still holds of its decorations is deleted.
    ~Area_Kitchen() override;

    // ---- overrides, in slot order ----
    // The compressor and the sink.
    void RunUpdate() override;
    // The first fill, once per saved world: food and, on a large stage, the
    // letter magnets.
    void RealFillOnce() override;
    // The containers' rectangles, then the decorations moved by the play
    // offset.
    void correct_prop_offsets() override;
    // Regions 11 and 10.
    void SetAdjRegion() override;
    bool GetHasCockroaches() const override { return true; }
    // The play offset for the stage's width (nothing for a minimised window),
    // the decorations moved with it, and in the run's first frames the toys.
    void AdjustClipping(int32_t width, int32_t height) override;
    // The room's files, then its three ledges.
    void RealInitArea() override;
    // The play offset and the toys laid out for it, then the common entry.
    void RealGoToArea() override;
    // The play offset remembered and cleared, then the room's leaving.
    void RealExitArea() override;
    void InitTempZura() override;
    void KillTempZura() override;

    // ---- added after DownloadArea's slots ----

    // Marks the cabinets, the fridge and the freezer and their doors dirty,
    // each when it exists: the right cabinet and the food closet overlap
    // them, so a change there redraws them too.
    virtual void AwfulSetDirtyHack();
    // Moves the room's toys by the change of the play offset since they were
    // laid out.
    virtual void AdjustToyClipping();

    // The feeding chairs: the first once per run, the second (facing the
    // other way) when more than one baby is adopted and the stage is large.
    void create_necessary_perchlets();

    // The package's four cabinets; null while the kitchen is not current.
    static SpriteCabinet* s_FreezerCabinet;
    static SpriteCabinet* s_FridgeCabinet;
    static SpriteCabinet* s_LeftCabinet;
    static SpriteCabinet* s_MiddleCabinet;

    // The calls of AwfulSetDirtyHack so far (tests and benchmarks).
    int GetDirtyHackCalls() const { return m_DirtyHackCalls; }

    // The remembered offset point of the area (kept between visits).
    const XPoint& GetRememberedOffset() const { return m_RoomOffset; }

    // ---- members, in order ----
    Kitchen_Freezer* m_Freezer = nullptr;
    Kitchen_Fridge* m_Fridge = nullptr;
    Sprite_Window* m_FarRightWindow = nullptr;
    Sprite_Kitchen_Middle_Right_Window* m_MiddleWindow = nullptr;
    Sprite_Window* m_LeftWindow = nullptr;
    Sprite_Bi_State_Zura* m_RightFaucet = nullptr;
    Sprite_Bi_State_Zura* m_LeftFaucet = nullptr;
    Kitchen_Left_Cabinet* m_LeftCabinetDoor = nullptr;
    Area_Right_Cabinet* m_RightCabinetDoor = nullptr;
    Kitchen_Microwave* m_Microwave = nullptr;
    Kitchen_Middle_Cabinet* m_MiddleCabinetDoor = nullptr;
    Sprite_Bi_State_Zura* m_Water = nullptr;
    // The chairs are the room's toys: kept, never deleted here. A pointer
    // that detaches lets a chair that is gone be made again.
    XTSmartPtr<ToySprite*> m_FirstChair;
    XTSmartPtr<ToySprite*> m_SecondChair;
    bool m_FridgeRunning = false;
    int32_t m_HumStartFrame = 0;
    int32_t m_LastCompressorStart = 0;
    DxSHandle m_HumHandle;
    bool m_WaterRunning = false;
    int32_t m_FlowStartFrame = 0;
    int32_t m_DripFrame = 0;
    DxSHandle m_FlowHandle;

private:
    // The decorations in the order the play offset moves them.
    template <class F>
    void ForEachDecoration(F&& f) const;
    bool FaucetOpen() const;
    void RunCompressor(int32_t now);
    void RunSink(int32_t now);
    // Food left in the microwave goes back into the room below it.
    void TakeFoodOutOfMicrowave();
    // The containers, then the decorations, each pointer nulled.
    void DeleteTempZura();

    int m_DirtyHackCalls = 0;
};
