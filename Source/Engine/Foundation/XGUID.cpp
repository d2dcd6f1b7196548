/*
 * Makes, compares and streams 16-byte identifiers, leaving creation and comparison to the platform
 * layer and passing the raw bytes unchanged through the stream helpers.
 */
#include "Foundation/XGUID.h"

#include <cstring>

#include "Foundation/StreamIO.h"
#include "Platform/System/Uuid.h"

const XGUID XGUID::c_InvalidID;

bool XGUID::MakeGUID()
{
    const plat::UuidStatus status = plat::CreateUuid(m_Bytes);
    return status == plat::UuidStatus::Ok || status == plat::UuidStatus::LocalOnly;
}

bool XGUID::operator==(const XGUID& other) const
{
    return plat::UuidEqual(m_Bytes, other.m_Bytes);
}

bool XGUID::operator!=(const XGUID& other) const
{
    return !plat::UuidEqual(m_Bytes, other.m_Bytes);
}

void XGUID::StreamOut(std::ostream& os) const
{
    StreamWriteBytes(os, m_Bytes, sizeof m_Bytes);
}

void XGUID::StreamIn(std::istream& is)
{
    // Read into a local buffer first, so a short read cannot leave half an identifier behind.
    uint8_t bytes[sizeof m_Bytes];
    if (StreamReadBytes(is, bytes, sizeof bytes))
        std::memcpy(m_Bytes, bytes, sizeof m_Bytes);
}
