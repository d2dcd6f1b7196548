#include "Dialogs/BabyBookFile.h"

#include <algorithm>

namespace {

// A reader over the bytes as a text-mode read sees them: CR LF is one LF.
class BookReader {
public:
    explicit BookReader(std::string_view bytes) : m_Bytes(bytes) {}

    bool AtEnd() const { return m_At >= m_Bytes.size(); }

    int Peek() const
    {
        if (AtEnd())
            return -1;
        const char c = m_Bytes[m_At];
        if (c == '\r' && m_At + 1 < m_Bytes.size() && m_Bytes[m_At + 1] == '\n')
            return '\n';
        return static_cast<unsigned char>(c);
    }

    void Next()
    {
        if (AtEnd())
            return;
        if (m_Bytes[m_At] == '\r' && m_At + 1 < m_Bytes.size() && m_Bytes[m_At + 1] == '\n')
            ++m_At;
        ++m_At;
    }

    static bool IsWhiteSpace(int c)
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    }

    void SkipWhiteSpace()
    {
        while (IsWhiteSpace(Peek()))
            Next();
    }

    // The rest of the marker's line: blanks, then its line end. The next
    // line is the next page's photo line, which may be empty.
    void SkipLineEnd()
    {
        while (Peek() == ' ' || Peek() == '\t')
            Next();
        if (Peek() == '\n')
            Next();
    }

    // Only white space left (a file that ends in blank lines): no page.
    bool OnlyWhiteSpaceLeft() const
    {
        for (size_t i = m_At; i < m_Bytes.size(); ++i)
            if (!IsWhiteSpace(static_cast<unsigned char>(m_Bytes[i])))
                return false;
        return true;
    }

    // Bytes up to (not including) `end`, at most `limit` kept; the stop byte
    // is left unread. A NUL ends what is kept.
    std::string ReadUntil(int end, size_t limit)
    {
        std::string text;
        bool cut = false;
        for (int c = Peek(); c != -1 && c != end; c = Peek()) {
            if (c == 0)
                cut = true;
            if (!cut && text.size() < limit)
                text.push_back(static_cast<char>(c));
            Next();
        }
        return text;
    }

private:
    std::string_view m_Bytes;
    size_t m_At = 0;
};

void AppendWithCrLf(std::string& out, std::string_view text)
{
    for (char c : text) {
        if (c == '\n')
            out.push_back('\r');
        out.push_back(c);
    }
}

} // namespace

int ReadBabyBookText(std::string_view bytes, BabyBookPages& pages)
{
    BookReader in(bytes);
    int count = 0;
    while (count < cMaxBabyBookPages) {
        if (in.AtEnd() || (count > 0 && in.OnlyWhiteSpaceLeft()))
            break;
        BabyBookPage& page = pages[static_cast<size_t>(count)];
        page.photo = in.ReadUntil('\n', cMaxPhotoEntry);
        in.Next();
        in.SkipWhiteSpace();
        page.caption = in.ReadUntil(static_cast<unsigned char>(cCaptionEnd), cMaxCaption);
        in.Next();
        in.SkipWhiteSpace();
        for (size_t i = 0; i < cPageEndMarker.size() && in.Peek() == '@'; ++i)
            in.Next();
        in.SkipLineEnd();
        ++count;
    }
    return count;
}

std::string WriteBabyBookText(const BabyBookPages& pages, int count)
{
    std::string out;
    count = std::clamp(count, 0, cMaxBabyBookPages);
    for (int i = 0; i < count; ++i) {
        const BabyBookPage& page = pages[static_cast<size_t>(i)];
        AppendWithCrLf(out, page.photo);
        out += "\r\n";
        std::string caption = page.caption;
        std::replace(caption.begin(), caption.end(), cCaptionEnd, ' ');
        AppendWithCrLf(out, caption);
        out += cCaptionEnd;
        out += "\r\n";
        out += cPageEndMarker;
        out += "\r\n";
    }
    return out;
}

bool IsPlainSnapshotName(std::string_view name)
{
    return !name.empty() && name != "." && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name.find("..") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}
