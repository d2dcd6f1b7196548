#pragma once
// The class of toy chests. Stand-in of the toys and items: an interactive
// object (a host too), and the name of the current toy-chest type, which the
// settings store as "Last Toy Chest Type". Its catalogue record is the
// object's own (ZuraSprite::m_LoadInfo).

#include "Foundation/LoadInfo.h"
#include "Foundation/XTSmartPtr.h"
#include "Graphics/Filmstrip.h"
#include "Objects/ZuraSprite.h"

// The toy chest's sizes.
using ECaseSize = int32_t;

class Sprite_Case : public ZuraSprite {
public:
    Sprite_Case() = default;
    ~Sprite_Case() override;

    static constexpr int16_t cClassID = 207;
    int16_t GetClassID() const override { return cClassID; }

    // The chest's four icon film strips, in the order of their fields.
    Filmstrip& GetIconCatF() { return m_IconCatF; }
    Filmstrip& GetIconCatM() { return m_IconCatM; }
    Filmstrip& GetIconDogF() { return m_IconDogF; }
    Filmstrip& GetIconDogM() { return m_IconDogM; }

    // Drawn over the closed chest; a kind of chest with something of its
    // own to show overrides it. Draws nothing here.
    virtual void on_draw_case_closed(XRect* clip, XRect* spriteRect, XDrawPort* port, EStackDraw pass);

    // The current toy-chest type's name ("" until one is chosen).
    static const char* GetCurrentTypeName() { return s_CurrentTypeName; }
    // Cut to 255 characters; null gives "".
    static void SetCurrentTypeName(const char* name);
    // The toy-chest kind the world is to have: becomes the current type
    // (the world replaces its chest when the toys arrive).
    static void set_case_instance_type(const char* name) { SetCurrentTypeName(name); }

    // Stand-ins until the chest is built: the idle step (which makes or
    // swaps the chest), the preparation for moving into a new area and the
    // size do nothing without a chest.
    static void do_idle_case_processing() {}
    void AreaMoveCode() {}
    ECaseSize GetSize() const { return m_Size; }
    void SetSize(ECaseSize size) { m_Size = size; }

    // Puts the toys of the current area back into their closets; tidies
    // nothing yet (no toys are made), the call is recorded.
    void CleanUpPlaypen(bool all);
    // Deletes every toy of the world; nothing yet, the call is recorded.
    void DestroyAllToys();

private:
    Filmstrip m_IconCatF;
    Filmstrip m_IconCatM;
    Filmstrip m_IconDogF;
    Filmstrip m_IconDogM;
    ECaseSize m_Size = 0;
    static char s_CurrentTypeName[cLoadInfoNameSize];
};

// The toy chest of the world; null while there is none (and once it is
// gone).
extern XTSmartPtr<Sprite_Case*> g_Case;
