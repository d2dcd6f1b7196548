/*
 * Collects a report's text in one static, fixed-size buffer and copies finished text to the log
 * file or to standard error. The appending methods share one rule: the used length stays at or
 * below the capacity minus one, and a NUL stands right after the text. Output goes through plain
 * write calls, which are repeated until all bytes are out or an error comes.
 */
#include "ReportBuffer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace blurt {

const char kSeparator[] = "------------------------------------------------------------------\r\n";
static_assert(sizeof(kSeparator) == 66 + 2 + 1);

void ReportBuffer::Reset()
{
    m_Used = 0;
    m_Text[0] = '\0';
}

void ReportBuffer::Append(const char* format, ...)
{
    if (m_Used >= kCapacity - 1)
        return;
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(m_Text + m_Used, kCapacity - m_Used, format, args);
    va_end(args);
    // A failed format may have left partial output behind, so the text is ended again at its old
    // length.
    if (written < 0) {
        m_Text[m_Used] = '\0';
        return;
    }
    // vsnprintf returns the length the full text would have had, not what it stored. With 31,990
    // characters used, room is 9; a 20-character text returns 20, and the length moves only to
    // 31,999.
    const size_t room = kCapacity - 1 - m_Used;
    m_Used += static_cast<size_t>(written) < room ? static_cast<size_t>(written) : room;
}

void ReportBuffer::AppendText(const char* text)
{
    while (*text != '\0' && m_Used < kCapacity - 1)
        m_Text[m_Used++] = *text++;
    m_Text[m_Used] = '\0';
}

void ReportBuffer::AppendNumber(uint64_t value, unsigned base, int minWidth)
{
    char digits[24];
    int count = 0;
    // The digits come out lowest first and are copied in reverse below. The loop runs at least
    // once, so 0 gives "0"; 255 in base 16 with a minimum width of 4 gives two blanks and "FF".
    do {
        const unsigned digit = static_cast<unsigned>(value % base);
        digits[count++] = static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10);
        value /= base;
    } while (value != 0 && count < static_cast<int>(sizeof digits));
    char text[48];
    int length = 0;
    for (int pad = count; pad < minWidth && length < 24; ++pad)
        text[length++] = ' ';
    while (count > 0)
        text[length++] = digits[--count];
    text[length] = '\0';
    AppendText(text);
}

namespace {
// Constant-initialised, so a signal handler may be its first user.
constinit ReportBuffer s_Buffer;

bool WriteAll(int fd, const char* data, size_t length)
{
    while (length > 0) {
        const ssize_t n = write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write may take only part of the data; go on with the rest.
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}
} // namespace

ReportBuffer& TheReportBuffer()
{
    return s_Buffer;
}

void AppendToLog(const char* text, size_t length)
{
    // A handler may interrupt code that is about to read errno, so its value is put back on each
    // way out.
    const int savedErrno = errno;
    const int fd = open("Assert.log", O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        errno = savedErrno;
        return;
    }
    // Translate through a small stack buffer: no allocation.
    char chunk[1024];
    size_t used = 0;
    bool ok = true;
    auto put = [&](char c) {
        if (used == sizeof chunk) {
            // After one failed write, ok stays false and later chunks are dropped, so the log gets
            // no text with a gap in the middle.
            ok = ok && WriteAll(fd, chunk, used);
            used = 0;
        }
        chunk[used++] = c;
    };
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '\n')
            put('\r');
        put(text[i]);
    }
    put('\r');
    put('\n');
    if (ok)
        WriteAll(fd, chunk, used);
    close(fd);
    errno = savedErrno;
}

void EchoToStderr(const char* text, size_t length)
{
    const int savedErrno = errno;
    if (WriteAll(STDERR_FILENO, text, length))
        WriteAll(STDERR_FILENO, "\n", 1);
    errno = savedErrno;
}

} // namespace blurt
