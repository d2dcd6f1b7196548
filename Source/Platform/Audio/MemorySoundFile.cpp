/*
 * Lets libsndfile read or write a byte vector as if it were a file. Open hands it five static
 * callbacks with this object as their user pointer, and they all work on m_Bytes and the one
 * cursor m_Position. A written file must be closed before its bytes are complete; Reopen does that
 * and then decodes them.
 */
#include "Platform/Audio/MemorySoundFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace plat {

MemorySoundFile::MemorySoundFile(std::vector<uint8_t> bytes) : m_Bytes(std::move(bytes))
{
    Open(SFM_READ);
}

MemorySoundFile::MemorySoundFile(const SF_INFO& info) : m_Info(info)
{
    Open(SFM_WRITE);
}

MemorySoundFile::~MemorySoundFile()
{
    // Closing can still write through the callbacks, so it must happen here, while m_Bytes is
    // alive.
    Close();
}

void MemorySoundFile::Open(int mode)
{
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    m_Position = 0;
    m_File = sf_open_virtual(&io, mode, &m_Info, this);
}

int MemorySoundFile::Close()
{
    if (m_File == nullptr)
        return 0;
    const int result = sf_close(m_File);
    m_File = nullptr;
    return result;
}

bool MemorySoundFile::Reopen()
{
    Close();
    // libsndfile wants a cleared format when it opens for reading; it fills in what it finds.
    m_Info = SF_INFO{};
    Open(SFM_READ);
    return m_File != nullptr;
}

sf_count_t MemorySoundFile::Length(void* user)
{
    return static_cast<sf_count_t>(static_cast<MemorySoundFile*>(user)->m_Bytes.size());
}

sf_count_t MemorySoundFile::Seek(sf_count_t offset, int whence, void* user)
{
    auto* file = static_cast<MemorySoundFile*>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR)
        base = file->m_Position;
    else if (whence == SEEK_END)
        base = static_cast<sf_count_t>(file->m_Bytes.size());
    // Refuses a target before the first byte and leaves the cursor alone: at 10, an offset of -12
    // from SEEK_CUR gives -1. A target past the end is allowed; Read then answers 0.
    if (offset < -base)
        return -1;
    file->m_Position = base + offset;
    return file->m_Position;
}

sf_count_t MemorySoundFile::Read(void* out, sf_count_t count, void* user)
{
    auto* file = static_cast<MemorySoundFile*>(user);
    const auto size = static_cast<sf_count_t>(file->m_Bytes.size());
    if (count <= 0 || file->m_Position >= size)
        return 0;
    const sf_count_t n = std::min(count, size - file->m_Position);
    std::memcpy(out, file->m_Bytes.data() + file->m_Position, static_cast<size_t>(n));
    file->m_Position += n;
    return n;
}

sf_count_t MemorySoundFile::Write(const void* in, sf_count_t count, void* user)
{
    auto* file = static_cast<MemorySoundFile*>(user);
    if (count <= 0)
        return 0;
    // Only a write past the end grows the vector; one after a seek back overwrites in place.
    const auto end = static_cast<size_t>(file->m_Position + count);
    if (end > file->m_Bytes.size())
        file->m_Bytes.resize(end);
    std::memcpy(file->m_Bytes.data() + file->m_Position, in, static_cast<size_t>(count));
    file->m_Position += count;
    return count;
}

sf_count_t MemorySoundFile::Tell(void* user)
{
    return static_cast<MemorySoundFile*>(user)->m_Position;
}

} // namespace plat
