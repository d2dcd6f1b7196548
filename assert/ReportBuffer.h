#pragma once
// The text of one report, in a fixed buffer of 32,000 characters that always
// keeps its terminating NUL: text that would run past the end is cut there,
// and once the buffer is full nothing more is added. AppendText and
// AppendNumber are safe in a signal handler; the printf-style Append is not.

#include <cstddef>
#include <cstdint>

namespace blurt {

// The line between a report's header and its call stack: 66 hyphens.
extern const char kSeparator[];

class ReportBuffer {
public:
    static constexpr size_t kCapacity = 32000;

    void Reset();
    void Append(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void AppendText(const char* text);
    // `minWidth` pads with blanks on the left; hexadecimal digits are
    // upper case.
    void AppendNumber(uint64_t value, unsigned base, int minWidth = 0);

    const char* Text() const { return m_Text; }
    size_t Length() const { return m_Used; }

private:
    char m_Text[kCapacity] = {};
    size_t m_Used = 0;
};

// The buffer every report is built in (guarded by the report lock).
ReportBuffer& TheReportBuffer();

// Appends a report and one line end to "Assert.log" in the current folder,
// writing every line feed as CR LF as a text-mode stream does. Nothing
// happens when the file cannot be opened. Safe in a signal handler.
void AppendToLog(const char* text, size_t length);

// Writes a report and a line feed to standard error, so a process that ends
// on it says why even where no one reads the log. Safe in a signal handler.
void EchoToStderr(const char* text, size_t length);

} // namespace blurt
