#pragma once
// A sound file held in memory, read or written through libsndfile's
// virtual I/O: the bytes of a wave image decoded without a file on disk, or
// an encoding collected into a buffer that grows as libsndfile writes.

#include <sndfile.h>

#include <cstdint>
#include <vector>

namespace plat {

class MemorySoundFile {
public:
    // Opens the bytes for reading; Get() is null when libsndfile cannot
    // read them.
    explicit MemorySoundFile(std::vector<uint8_t> bytes);
    // Opens an empty file for writing in the format `info` describes; Get()
    // is null when libsndfile refuses it.
    explicit MemorySoundFile(const SF_INFO& info);
    ~MemorySoundFile();
    // libsndfile keeps a pointer to this object: it stays where it is.
    MemorySoundFile(const MemorySoundFile&) = delete;
    MemorySoundFile& operator=(const MemorySoundFile&) = delete;

    SNDFILE* Get() const { return m_File; }
    const SF_INFO& Info() const { return m_Info; }
    // Closes the file, which completes a written one; libsndfile's result
    // (0 for success). Closing again does nothing and answers 0.
    int Close();
    // The file's bytes: what was read, or what has been written.
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }
    // Reopens the bytes for reading from their start (after writing them).
    bool Reopen();

private:
    static sf_count_t Length(void* user);
    static sf_count_t Seek(sf_count_t offset, int whence, void* user);
    static sf_count_t Read(void* out, sf_count_t count, void* user);
    static sf_count_t Write(const void* in, sf_count_t count, void* user);
    static sf_count_t Tell(void* user);
    void Open(int mode);

    std::vector<uint8_t> m_Bytes;
    sf_count_t m_Position = 0;
    SF_INFO m_Info{};
    SNDFILE* m_File = nullptr;
};

} // namespace plat
