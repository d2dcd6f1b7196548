/*
 * Builds the two popup requests, whose point and owner-drawn flag live in the shell globals: a
 * second popup request replaces the first one's point even while both records exist.
 */
#include "Shell/ShellRequest.h"

#include "Foundation/CShlGlobals.h"
#include "Items/Sprite_PCan.h"

ShellRequest::ShellRequest(EShlRequest kind, const XPoint& point, plat::MenuHandle menu, bool ownerDrawn)
    : m_Kind(kind), m_Menu(menu)
{
    g_ShlGlobals->m_popupPoint = point;
    g_ShlGlobals->m_popupOwnerDrawn = ownerDrawn;
}

ShellRequest::ShellRequest(EShlRequest kind, const XPoint& point, Sprite_PCan& paintCan) : m_Kind(kind)
{
    CShlGlobals& shl = *g_ShlGlobals;
    shl.m_popupPoint = point;
    shl.m_popupOwnerDrawn = false;
    // Only the globals hold the can; the record's sprite stays null.
    shl.m_pendingPaintCan = &paintCan;
    m_Menu = shl.m_hPaintCanMenu;
}
