#pragma once
// Little-endian field readers and writers for the binary record streams:
// the std::istream / std::ostream form of plat::ByteReader / ByteWriter
// (Platform/Files/ByteStream.h), for records that are read from a stream rather
// than from bytes in memory. The bytes are assembled by plat::LoadLE/StoreLE.
// Readers never read past what they were asked for; a short read leaves the
// stream failed (failbit set) and the destination unchanged, so a record
// reader learns of damage from the stream state alone.

#include <cstddef>
#include <cstdint>
#include <iosfwd>

void StreamWriteU32(std::ostream& os, uint32_t value);
void StreamWriteI32(std::ostream& os, int32_t value);
void StreamWriteBytes(std::ostream& os, const void* data, size_t size);

// Each returns true when every byte was read.
bool StreamReadU32(std::istream& is, uint32_t& value);
bool StreamReadI32(std::istream& is, int32_t& value);
bool StreamReadBytes(std::istream& is, void* data, size_t size);

// The number of bytes between the read position and the end of the stream,
// or -1 when the stream cannot tell (not seekable, or already failed). The
// read position is left where it was.
int64_t StreamBytesRemaining(std::istream& is);

// Reads a record's element count (a signed 32-bit value) and checks it before
// anything is allocated: a count below zero, above `maximum` (the documented
// limit of that record kind), or needing more than the bytes left in the
// stream at `minElementSize` bytes per element (when the stream can tell) is
// refused. A refusal or a short read leaves the stream failed and `count`
// unchanged; true when the count may be used.
bool StreamReadCount(std::istream& is, int32_t& count, size_t minElementSize, int32_t maximum);
