#pragma once
// A piece of room art with two states, such as a cabinet door, a drawer or a
// window: the default state (0), painted into the room's background, and the
// non-default state (1), which the decoration draws over it. A clickable one
// toggles on a click with its sound; a follower takes the state of one or two
// leaders (a pane that opens with its sash) and plays its animation groups
// when it changes. A change can move or hide the stains lying on it, is
// reported to the owner's callback, and can be saved per room so that the
// door is still open at the next visit.
//
// Art: "\Art\Sprites\Area\<film>", whose group "<name>_State1" is the open
// picture. Sounds: entries 0 to 3 of the sound list open, 4 to 6 shut.

#include <cstdint>

#include "Foundation/XTRect.h"
#include "Objects/ZuraSprite.h"

class XLibraryList;

enum e_bi_state_zura_states : int32_t {
    e_bi_state_zura_default = 0,
    e_bi_state_zura_non_default = 1,
};

class Sprite_Bi_State_Zura : public ZuraSprite {
public:
    static constexpr int16_t cClassID = 217;
    static constexpr int cNameSize = 128;
    static constexpr int cGroupSize = 64;
    static constexpr int cNumGroups = 3;
    static constexpr EAddY cDecorationAddY = -50000;
    static constexpr char cArtFolder[] = "\\Art\\Sprites\\Area\\";
    // Sound-list entries: the opening range, then the closing one.
    static constexpr int cFirstOpenSound = 0;
    static constexpr int cNumOpenSounds = 4;
    static constexpr int cFirstCloseSound = 4;
    static constexpr int cNumCloseSounds = 3;
    // The settings key of a saved state, filled with the area's name and the
    // decoration's name; room modules use it too.
    static const char* const s_c_sprite_bi_state_zura_state_key;

    using StateCallback = void (*)(e_bi_state_zura_states& state, void* data);

    // Null group names are stored empty. A name or group longer than its
    // field is cut (and then finds no frame or group).
    Sprite_Bi_State_Zura(const char* name, StateCallback callback, void* data, Sprite_Bi_State_Zura* firstLeader,
                         Sprite_Bi_State_Zura* secondLeader, bool animated, bool clickable, const char* onGroup1,
                         const char* onGroup2, const char* offGroup1, const char* offGroup2, bool saveState,
                         const int32_t& transitionX, const int32_t& transitionY, bool advanceFilm,
                         bool catchesDrops, const char* onGroup3, const char* offGroup3);
    // A saveable decoration writes its state under the current area's name.
    ~Sprite_Bi_State_Zura() override;

    // ---- primary table, in slot order ----
    // The current frame while open, or once it has followed a leader.
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    int16_t GetClassID() const override { return cClassID; }
    // With the catches-drops flag, 1 for a sprite dropped with its draw point
    // over the decoration while the decoration is in an area.
    EDrop GetDropTest(const ZuraSprite& dropped) const override;
    void FixRects(bool force) override;
    bool is_bi_state_zura() const override { return true; }
    // Kind 0: a random opening sound; kind 1: a random closing one.
    void PlayFoleySound(EFoleySound kind, EFlavor flavor) override;
    // Loads the art and sounds, starts on "<name>_State1", restores the saved
    // state (nothing reacts to it here) and adds it to the world.
    virtual void Init(int16_t sessionID, const XLibraryList* list, const char* filmName, const char* soundList);
    virtual void correct_draw_offset(const XPoint& offset);
    // True when opening moves or hides the stains on it.
    virtual bool causes_non_default_external_sprite_transition() const;
    virtual e_bi_state_zura_states GetState() const { return m_State; }

    // ---- host table ----
    void RunClicks() override;
    void RunUpdate() override;

    const char* get_name() const { return m_Name; }
    int32_t get_non_default_x_transition() const { return m_TransitionX; }
    int32_t get_non_default_y_transition() const { return m_TransitionY; }
    int32_t GetWindowRecordIndex() const { return m_WindowRecordIndex; }
    void SetWindowRecordIndex(int32_t index) { m_WindowRecordIndex = index; }
    bool GetFollowed() const { return m_Followed; }

    // Takes `newState`; pushes the groups for it and calls back when it
    // differs from `current` or with `force`; the hooks run only on a real
    // change. Moves no stains, plays nothing, claims nothing.
    void switch_state(e_bi_state_zura_states newState, e_bi_state_zura_states current, StateCallback callback,
                      void* data, bool force, const char* onGroup1, const char* onGroup2, const char* onGroup3,
                      const char* offGroup1, const char* offGroup2, const char* offGroup3);
    // The callback, then the stains on the decoration moved or hidden; a
    // change by the user also claims the click.
    void on_state_changed(bool byUser);
    virtual void on_default_state() {}
    virtual void on_non_default_state() {}

    // ---- members, in order ----
    int32_t m_WindowRecordIndex = -1;
    bool m_Followed = false;
    e_bi_state_zura_states m_State = e_bi_state_zura_default;
    char m_Name[cNameSize] = {};
    StateCallback m_Callback;
    void* m_CallbackData;
    Sprite_Bi_State_Zura* m_FirstLeader;
    Sprite_Bi_State_Zura* m_SecondLeader;
    bool m_Animated;
    bool m_Clickable;
    bool m_SaveState;
    bool m_AdvanceFilm;
    bool m_CatchesDrops;
    // Entering state 0, then entering state 1.
    char m_OffGroups[cNumGroups][cGroupSize] = {};
    char m_OnGroups[cNumGroups][cGroupSize] = {};
    int32_t m_TransitionX;
    int32_t m_TransitionY;

private:
    // "<name>_State1"; empty (with a trace) when it does not fit.
    void State1Name(char* out, size_t size) const;
    void PushGroups(const char (&groups)[cNumGroups][cGroupSize]);
    void MoveStains();
};
