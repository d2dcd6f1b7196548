#pragma once
// The adoption centre's door: an animated door with a lock, drawn over the
// sprites it holds. Pressing it swings it open backward; it stays open while
// the button is held on it and shuts (with its own animation and sound) once
// the button is let go or the mouse leaves it. A press on the lock toggles
// the lock, which is shared with the shell's door-lock flag and shown as a
// short animation while the door is shut. Code can hold it open
// (`SetOpen(state, true)`) and shut it at once, silently (`SetDone`).

#include <cstdint>

#include "Foundation/XTRect.h"
#include "Objects/ZuraSprite.h"

// The door's state.
enum EDoorOpen : int32_t {
    eDoorOpen_Shut = 0,
    eDoorOpen_Forward = 1,
    eDoorOpen_Back = 2,
};

class Sprite_Door : public ZuraSprite {
public:
    static constexpr int16_t cClassID = 211;
    static constexpr const char* cSoundListPath = "\\Art\\Sprites\\Door\\Sounds_Door.txt";
    // Sound-list ranges: opening and shutting, the lock locking, unlocking.
    static constexpr int cFirstSwingSound = 8;
    static constexpr int cNumSwingSounds = 8;
    static constexpr int cFirstLockSound = 20;
    static constexpr int cFirstUnlockSound = 23;
    static constexpr int cNumLockSounds = 3;
    // The pointer a press on the door shows, and the neutral one after it
    // shuts.
    static constexpr int32_t cOpenCursor = 7;
    static constexpr int32_t cShutCursor = 0;

    Sprite_Door();
    ~Sprite_Door() override;

    // ---- primary table, in slot order ----
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    int16_t GetClassID() const override { return cClassID; }
    void FixRects(bool force) override;

    // ---- host table ----
    void RunClicks() override;
    void RunUpdate() override;
    bool MoveZuraInside(ZuraSprite& zura, ZuraSprite* dropper) override
    {
        return Host::MoveZuraInside(zura, dropper);
    }

    // Loads "\Art\Sprites\<art>\<art>Door.flm", finds the lock group, loads
    // the door's sounds, adds the door to the world and makes it a fully
    // open host.
    void InitDoor(int16_t sessionID, const char* artName);
    // State 0 only clears the hold flag; 1 or 2 opens the door that way
    // (held open with `hold`). Returns the state afterwards.
    EDoorOpen SetOpen(EDoorOpen state, bool hold);
    // Shuts the door at once on "DoorA", without a sound; the lock picture
    // stays where it was.
    void SetDone();

    EDoorOpen GetOpen() const { return m_Open; }
    bool GetHold() const { return m_Hold; }
    bool GetLock() const { return m_Lock; }
    const XRect& GetDoorRect() const { return m_DoorRect; }
    const XRect& GetLockRect() const { return m_LockRect; }
    XPoint GetDoorPoint() const;
    int32_t GetLockFrame() const { return m_LockFrame; }
    int32_t GetFirstLockFrame() const { return m_FirstLockFrame; }
    int32_t GetLastLockFrame() const { return m_LastLockFrame; }
    // Whether the strip has a lock group; without one there is no lock
    // picture and no lock animation.
    bool HasLockGroup() const { return m_FirstLockFrame >= 0; }

private:
    // The strip has played everything pushed on it (no strip: idle).
    bool StripIdle() const;
    // Pushes the group when the strip has it.
    void PushIfPresent(const char* group);
    // One random entry of the range.
    void PlayRandomSound(int first, int count);
    // Jumps to "DoorA" and takes its bounds as the draw rectangle.
    void ShowDoorFrame();

    // ---- members, in order ----
    EDoorOpen m_Open = eDoorOpen_Shut;
    bool m_Hold = false;
    bool m_Lock = false;
    XRect m_DoorRect;
    XRect m_LockRect;
    int32_t m_LockFrame = 0;
    int32_t m_FirstLockFrame = 0;
    int32_t m_LastLockFrame = 0;
};
