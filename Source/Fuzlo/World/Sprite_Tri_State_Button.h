#pragma once
// A clickable sprite over a piece of room art (a closet's up or down arrow)
// with three states: normal, lit while the mouse is over it, and depressed
// while it is pressed. Only the lit and depressed pictures are drawn; in the
// normal state the art underneath shows through. Every change of state calls
// the owner's function with the new state and ten data words, so that one
// button can drive several receivers. A button tied to a two-state
// decoration (a cabinet door) works and shows only while that decoration is
// open. A repeating button held down fires again every cRepeatFrames frames.

#include <cstdint>

#include "Foundation/XTRect.h"
#include "Objects/ZuraSprite.h"

class Sprite_Bi_State_Zura;
class XLibraryList;

class Sprite_Tri_State_Button : public ZuraSprite {
public:
    enum EButtonState : int32_t { eNormal = 0, eHighlit = 1, eDepressed = 2 };

    static constexpr int16_t cClassID = 203;
    static constexpr int cNumCallbackData = 10;
    static constexpr int cNameSize = 256;
    // Frames between two firings of a held repeating button.
    static constexpr int cRepeatFrames = 8;
    static constexpr EAddY cButtonAddY = -50000;

    // Called with the new state and the button's ten data words.
    using Callback = void (*)(int state, void* data[cNumCallbackData]);

    // Loads nothing: the button is untouchable, unsaved and not clipped; its
    // first data word is `data`, the other nine are null. A name longer than
    // the field is cut (and then finds no frame).
    Sprite_Tri_State_Button(const char* name, Callback callback, void* data, Sprite_Bi_State_Zura* linked,
                            bool autoRepeat, int32_t topInset, int32_t bottomInset, int32_t leftInset,
                            int32_t rightInset);
    ~Sprite_Tri_State_Button() override;

    // ---- primary table, in slot order ----
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    int16_t GetClassID() const override { return cClassID; }
    // Keeps the button on its art when the view is shifted, then takes the
    // insets off the draw rectangle for the hit rectangle.
    void FixRects(bool force) override;
    // Names it "<name> Button", loads its film strip from `filmPath` on a
    // copy of `list`, starts on "<name>_Lit" and adds it to the world (in
    // "Limbo"; the owner moves it into its area).
    virtual void Initialize_Button(int16_t sessionID, const XLibraryList* list, const char* filmPath);
    // The "<name>_Lit" frame's bounds moved by `offset` become the draw
    // rectangle when they differ from it.
    virtual void correct_button_draw_offset(const XPoint& offset);

    // ---- host table ----
    void RunClicks() override;
    void RunUpdate() override;

    // Stores data word `index` (0 to 9); another index is ignored.
    void set_callback_data(int index, void* data);
    void on_normal();
    void on_highlit();
    void on_depressed();

    // Active while there is no linked decoration or it is open.
    bool IsButtonActive() const;
    int32_t GetState() const { return m_State; }
    const char* get_name() const { return m_Name; }
    const XRect& GetHitRect() const { return m_HitRect; }
    void* GetCallbackData(int index) const
    {
        return index >= 0 && index < cNumCallbackData ? m_CallbackData[index] : nullptr;
    }

    // ---- members, in order ----
    XRect m_HitRect;
    int32_t m_TopInset;
    int32_t m_BottomInset;
    int32_t m_LeftInset;
    int32_t m_RightInset;
    int32_t m_RepeatCountdown = 0;
    int32_t m_State = eNormal;
    char m_Name[cNameSize] = {};
    Callback m_Callback;
    void* m_CallbackData[cNumCallbackData] = {};
    Sprite_Bi_State_Zura* m_Linked;
    bool m_AutoRepeat;

private:
    // Changes to `state` only when it differs: dirty, then the callback.
    void SetButtonState(int32_t state);
    // Forms "<name><suffix>"; false (with a trace) when it does not fit.
    bool FrameName(const char* suffix, char* out, size_t size) const;

    // "<name>_Lit", formed once: the frame whose bounds place the button,
    // looked up every frame.
    char m_LitName[cNameSize + 8] = {};
};
