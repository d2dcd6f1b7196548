#pragma once
// The intercom of the baby monitor: a film-strip toy that shows itself
// switched on or off. The monitor itself lives elsewhere: the nursery marks
// the hand when an intercom stays behind there (outside the toy chest), and
// the hand relays the crib babies' noises while an intercom lies loose in
// the room the player is in. Both find it by its kind, Voda 32.
//
// The switch is drawn but not wired: its test is made and unused, nothing
// calls TogglePower, every intercom comes on again when it is set up, and
// the power written on destruction is never read back.

#include "Foundation/XTRect.h"
#include "Objects/ToySprite.h"

class Sprite_Intercom_X1 : public ToySprite {
public:
    static constexpr int cItemKind = 32;
    static constexpr const char* cPowerKey = "Intercom Power Status";
    // The switch strip: width along the right edge, inset from the top and
    // the bottom of the drawn intercom.
    static constexpr int cSwitchWidth = 20;
    static constexpr int cSwitchTop = 58;
    static constexpr int cSwitchBottom = 28;

    Sprite_Intercom_X1();
    // Writes the power as one raw byte under "Intercom Power Status".
    ~Sprite_Intercom_X1() override;

    // ---- overrides, in slot order ----

    // The toy's handlers with the power's groups as the defaults.
    void RunClicksGrabbed(const char* group) override;
    void RunClicksDropped(const char* dropped, const char* resting) override;
    // In a room: the grab rectangle is the drawn one and the switch a strip
    // along its right edge; elsewhere both are empty.
    void FixRects(bool force) override;
    void RemInHostExtraCode(Host& host, const char* grabbed, const char* resting) override;
    // A new intercom's adjectives (kind 32); every intercom is switched on.
    void InitToyExtraCode(bool fresh, Host* host) override;
    // Makes the switch test (unused), then the object's clicks.
    void RunClicks() override;
    void RunUpdate() override;

    // ---- own operations ----

    // Flips the power and shows the held or resting group of the new power.
    void TogglePower();
    // The group names of the current power, written into the buffer (room
    // for 16 characters) and returned.
    char* GetGrabbedGroupName(char* buffer) const;
    char* GetDroppedGroupName(char* buffer) const;
    char* GetRestingGroupName(char* buffer) const;

    const XRect& GetSwitchRect() const { return m_SwitchRect; }
    bool GetPower() const { return m_Power; }
    // The last switch test RunClicks made (the mouse pressed on the switch).
    bool GetLastSwitchHit() const { return m_LastSwitchHit; }

    // ---- members, in order ----

    XRect m_SwitchRect{0, 0, 0, 0};
    bool m_Power = false;

private:
    char* GroupName(char* buffer, const char* situation) const;
    bool m_LastSwitchHit = false;
};
