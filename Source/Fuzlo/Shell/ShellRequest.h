#pragma once
// A request that code running inside a game frame leaves for the shell, which
// carries it out after the frame (dialogs, message boxes and popup menus run
// message loops of their own and must not run inside a frame).

#include <cstdint>

#include "Platform/Handles.h"

class ZuraSprite;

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

// A plain record, copied by assignment. Each constructor sets only the fields
// its kind uses; the rest stay zero (records are made in zero-filled storage).
class ShellRequest {
public:
    ShellRequest() : m_Kind(eShlRequest_None) {}
    explicit ShellRequest(EShlRequest kind) : m_Kind(kind) {}
    ShellRequest(EShlRequest kind, int32_t pet) : m_Kind(kind), m_Pet(pet) {}
    ShellRequest(EShlRequest kind, ZuraSprite* sprite) : m_Kind(kind), m_Sprite(sprite) {}

    // Requests compare by kind only.
    bool operator==(const ShellRequest& other) const { return m_Kind == other.m_Kind; }

    EShlRequest GetKind() const { return m_Kind; }
    plat::MenuHandle GetMenu() const { return m_Menu; }
    int32_t GetPetID() const { return m_Pet; }
    ZuraSprite* GetZura() const { return m_Sprite; }

private:
    EShlRequest m_Kind;
    plat::MenuHandle m_Menu = nullptr;
    int32_t m_Pet = 0;
    ZuraSprite* m_Sprite = nullptr;
};
