#include "Objects/ZuraInfo.h"

#include <cstring>

#include "Foundation/LoadInfo.h"
#include "Objects/ZuraSprite.h"
#include "Platform/Files/ByteStream.h"

namespace {

// Far beyond any screen, yet small enough that sums and differences of two
// coordinates stay within 32 bits.
constexpr int32_t cMaxCoordinate = 1 << 20;

// Copies a text of at most textSize bytes into a fixed field: cut to leave
// room for the terminator, the rest zero.
template <size_t N>
void CopyField(char (&field)[N], const char* text, size_t textSize)
{
    std::memset(field, 0, N);
    std::memcpy(field, text, strnlen(text, textSize < N - 1 ? textSize : N - 1));
}

} // namespace

void ZuraInfo::CopyZuraInfo(const ZuraSprite& zura)
{
    const LoadInfo& info = zura.GetLoadInfo();
    CopyField(m_DLLName, info.itsDLLName, sizeof info.itsDLLName);
    CopyField(m_ItemName, info.itsName, sizeof info.itsName);
    m_ItemIndex = info.itsItemIndex;
    m_SessionID = zura.GetSessionID();
    m_DrawRect = zura.GetDrawRect();
    for (int adj = 0; adj < cNumAdj; ++adj)
        m_Adj[adj] = zura.GetAdjValue(static_cast<EAdj>(adj));
}

void ZuraInfo::FillZuraInfo(ZuraSprite& zura) const
{
    zura.SetSessionID(m_SessionID);
    zura.SetDrawRect(m_DrawRect);
    for (int adj = 0; adj < cNumAdj; ++adj)
        zura.SetAdjValue(static_cast<EAdj>(adj), m_Adj[adj]);
}

void ZuraInfo::StreamOut(std::vector<uint8_t>& out) const
{
    plat::ByteWriter w(out);
    // The names are written whole: zero after their terminator, whatever
    // the fields held before.
    char path[cPathSize];
    CopyField(path, m_DLLName, sizeof m_DLLName);
    w.Bytes(path, sizeof path);
    char item[cItemNameSize];
    CopyField(item, m_ItemName, sizeof m_ItemName);
    w.Bytes(item, sizeof item);
    w.I32(m_ItemIndex);
    w.I16(m_SessionID);
    w.Zeros(2);
    w.I32(m_DrawRect.left);
    w.I32(m_DrawRect.top);
    w.I32(m_DrawRect.right);
    w.I32(m_DrawRect.bottom);
    for (int32_t adj : m_Adj)
        w.I32(adj);
    w.I32(m_Kind);
    for (int32_t word : m_Extra)
        w.I32(word);
}

bool ZuraInfo::StreamIn(std::span<const uint8_t> bytes)
{
    if (bytes.size() != cStreamSize)
        return false;
    plat::ByteReader r(bytes);
    ZuraInfo in;
    r.Copy(in.m_DLLName, cPathSize);
    r.Copy(in.m_ItemName, cItemNameSize);
    // The store is the player's file: a name may lack its terminator.
    in.m_DLLName[cPathSize - 1] = '\0';
    in.m_ItemName[cItemNameSize - 1] = '\0';
    in.m_ItemIndex = r.I32();
    in.m_SessionID = r.I16();
    r.Skip(2);
    in.m_DrawRect.left = r.I32();
    in.m_DrawRect.top = r.I32();
    in.m_DrawRect.right = r.I32();
    in.m_DrawRect.bottom = r.I32();
    for (int32_t& adj : in.m_Adj)
        adj = r.I32();
    in.m_Kind = r.I32();
    for (int32_t& word : in.m_Extra)
        word = r.I32();
    if (!r.Ok() || !r.AtEnd())
        return false;
    *this = in;
    return true;
}

XPoint ZuraInfo::GetCenter() const
{
    const int64_t x = (int64_t(m_DrawRect.left) + m_DrawRect.right) / 2;
    const int64_t y = (int64_t(m_DrawRect.top) + m_DrawRect.bottom) / 2;
    return XPoint(static_cast<int32_t>(x), static_cast<int32_t>(y));
}

bool ZuraInfo::IsSanePoint(int32_t x, int32_t y)
{
    return x >= -cMaxCoordinate && x <= cMaxCoordinate && y >= -cMaxCoordinate && y <= cMaxCoordinate;
}

bool ZuraInfo::HasSaneRect() const
{
    return m_DrawRect.left <= m_DrawRect.right && m_DrawRect.top <= m_DrawRect.bottom &&
           IsSanePoint(m_DrawRect.left, m_DrawRect.top) && IsSanePoint(m_DrawRect.right, m_DrawRect.bottom);
}

std::vector<uint8_t> StreamOutZuraInfos(std::span<const ZuraInfo> infos)
{
    std::vector<uint8_t> out;
    out.reserve(infos.size() * ZuraInfo::cStreamSize);
    for (const ZuraInfo& info : infos)
        info.StreamOut(out);
    return out;
}

bool StreamInZuraInfos(std::span<const uint8_t> bytes, size_t count, std::vector<ZuraInfo>& out)
{
    out.clear();
    // Compared by division, so a huge count cannot overflow the product.
    if (bytes.size() % ZuraInfo::cStreamSize != 0 || bytes.size() / ZuraInfo::cStreamSize != count)
        return false;
    out.resize(count);
    for (size_t i = 0; i < count; ++i)
        out[i].StreamIn(bytes.subspan(i * ZuraInfo::cStreamSize, ZuraInfo::cStreamSize));
    return true;
}
