#include "Items/Sprite_Picture_Book_Base.h"

#include "Graphics/Filmstrip.h"
#include "Objects/ZuraInfo.h"
#include "Platform/System/Random.h"

Sprite_Picture_Book_Base::Sprite_Picture_Book_Base()
{
    m_Baskable = true;
    m_Caseable = true;
    m_Presable = true;
    m_Bumpable = false;
    m_Bumpuseable = true;
    m_WordConceptIndex = eWordConceptIndex_book;
}

Sprite_Picture_Book_Base::~Sprite_Picture_Book_Base() = default;

void Sprite_Picture_Book_Base::InitToyExtraCode(bool fresh, Host*)
{
    if (!fresh)
        return;
    const auto r = [](int n) { return (plat::NextRandom() >> 2) % n; };
    SetAdjValue(eAdjVoda, cItemKind);
    SetAdjValue(eAdjColor, 0);
    SetAdjValue(eAdjFlavor, 8);
    SetAdjValue(eAdjSize, 100);
    SetAdjValue(eAdjMass, 60 + r(11));
    SetAdjValue(eAdjFriction, 60 + r(5));
    SetAdjValue(eAdjChew, 50 + r(11));
    SetAdjValue(eAdjSoft, 15 + r(11));
    SetAdjValue(eAdjFuzzy, 20 + r(11));
    SetAdjValue(eAdjBounce, 50 + r(11));
}

const char* Sprite_Picture_Book_Base::RestingGroupOf(int page)
{
    if (page == cLastPage)
        return "BackRest";
    return page > cFirstPage && page < cLastPage ? "MiddleRest" : "FrontRest";
}

void Sprite_Picture_Book_Base::SetCurrentPageNumber(int page)
{
    m_CurrentPage = page;
    Filmstrip* strip = GetFilmstrip();
    if (strip != nullptr && strip->GetFilmstripLoaded() && strip->GetCommentIndex(RestingGroupOf(page)) >= 0) {
        strip->JumpCut(RestingGroupOf(page));
        SetDirty(true);
    }
}

void Sprite_Picture_Book_Base::RunClicksDropped(const char* dropped, const char* resting)
{
    ToySprite::RunClicksDropped(dropped, resting != nullptr ? resting : RestingGroupOf(m_CurrentPage));
}

void Sprite_Picture_Book_Base::RemInHostExtraCode(Host& host, const char* grabbed, const char* resting)
{
    ToySprite::RemInHostExtraCode(host, grabbed, resting != nullptr ? resting : RestingGroupOf(m_CurrentPage));
}

void Sprite_Picture_Book_Base::save_registry_information(ZuraInfo& info)
{
    info.m_Extra[0] = m_CurrentPage;
}

void Sprite_Picture_Book_Base::receive_registry_information(ZuraInfo* info)
{
    // A saved page outside the book opens it at its first page.
    if (info != nullptr)
        m_CurrentPage = info->m_Extra[0] >= cFirstPage && info->m_Extra[0] <= cLastPage ? info->m_Extra[0] : cFirstPage;
}
