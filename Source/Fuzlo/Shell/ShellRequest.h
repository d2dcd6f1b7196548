#pragma once
// A request that code running inside a game frame leaves for the shell, which
// carries it out after the frame (dialogs, message boxes and popup menus run
// message loops of their own and must not run inside a frame).

#include <cstdint>

#include "Foundation/XTSmartPtr.h"
#include "Foundation/XTRect.h"
#include "Objects/ZuraSprite.h"
#include "Platform/Handles.h"

class Sprite_PCan;

// The request kinds; the numbers are fixed.
enum EShlRequest : int32_t {
    eShlRequest_None = -1,
    eShlRequest_Help = 0,
    eShlRequest_WebNews = 1,
    eShlRequest_WebAdopt = 2,
    eShlRequest_WebToys = 3,
    eShlRequest_AdoptCertificate = 4,
    eShlRequest_UnadoptedBaby = 6,
    eShlRequest_NameNewBaby = 7,
    eShlRequest_Pledge = 8,
    eShlRequest_Photo = 9,
    eShlRequest_EngineError = 10,
    eShlRequest_EngineWarning = 11,
    eShlRequest_PopupSubMenu = 12,
    eShlRequest_PopupMenu = 13,
    eShlRequest_Birth = 14,
    eShlRequest_OnHisOwn = 15,
    eShlRequest_LoadPicture = 16,
};

// A record copied by assignment. Each constructor sets only the fields its
// kind uses; the rest stay zero. The sprite is watched, not owned: when it
// is deleted before the request's turn, the record reads null.
class ShellRequest {
public:
    ShellRequest() : m_Kind(eShlRequest_None) {}
    explicit ShellRequest(EShlRequest kind) : m_Kind(kind) {}
    ShellRequest(EShlRequest kind, int32_t pet) : m_Kind(kind), m_Pet(pet) {}
    ShellRequest(EShlRequest kind, ZuraSprite* sprite) : m_Kind(kind), m_Sprite(sprite) {}
    // A popup menu: the point (screen coordinates of the current main
    // window's client area) and the owner-drawn flag go into the shell
    // settings as the pending popup, not into the record.
    ShellRequest(EShlRequest kind, const XPoint& point, plat::MenuHandle menu, bool ownerDrawn);
    // A paint can's colour menu: the can becomes the shell's pending paint
    // can and the record's menu is the shell's colour menu.
    ShellRequest(EShlRequest kind, const XPoint& point, Sprite_PCan& paintCan);

    // Requests compare by kind only.
    bool operator==(const ShellRequest& other) const { return m_Kind == other.m_Kind; }

    EShlRequest GetKind() const { return m_Kind; }
    plat::MenuHandle GetMenu() const { return m_Menu; }
    int32_t GetPetID() const { return m_Pet; }
    ZuraSprite* GetZura() const { return m_Sprite.Get(); }

private:
    EShlRequest m_Kind;
    plat::MenuHandle m_Menu = nullptr;
    int32_t m_Pet = 0;
    XTSmartPtr<ZuraSprite*> m_Sprite;
};
