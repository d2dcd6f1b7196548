#pragma once
// Owned texts of a baby's record: the owner's name (TextInfo) and the
// player's dated comments (CommentInfo). The dialogs read them through
// GetText and replace them through AdoptText.
//
// Stream form, little-endian, no padding:
//   TextInfo     length (int32), then `length` characters without the
//                terminating zero (none when the length is 0)
//   CommentInfo  the TextInfo form, then the comment time (int32 calendar
//                seconds)
// Writers and readers go through the virtual slots, so a TaggedCommentInfo
// held in a CommentInfo place streams as a CommentInfo (its tag is not
// written).
//
// Reading: the texts come from saved babies a player may copy from anywhere,
// before the file's checksum can be checked, so a length is refused when it
// is negative, above c_MaxStreamedLength or longer than what the stream
// still holds. A refused or short read leaves the stream failed and the
// record empty; nothing of the text held before survives a read (its
// buffer is freed first), so nothing half-read can be used later.

#include <cstdint>
#include <iosfwd>

class XTimestamp;

class TextInfo {
public:
    // The text of an empty record.
    static const char s_NullText[1];
    // The longest text a stream may hand over: far above any name or
    // comment the dialogs take.
    static constexpr int32_t c_MaxStreamedLength = 1 << 16;

    TextInfo() = default;
    // Empty for a null text or a length of 0. A negative length takes the
    // text up to its terminating zero; any other length is held exactly:
    // the text's characters up to its zero, then zero bytes up to `length`.
    TextInfo(const char* text, int32_t length);
    // An independent copy of the source's length; characters after the
    // source's first zero byte copy as zero bytes.
    TextInfo(const TextInfo& source);
    TextInfo& operator=(const TextInfo& source);
    virtual ~TextInfo();

    // Never null: the static empty text for an empty record.
    const char* GetText() const { return m_Text != nullptr ? m_Text : s_NullText; }
    int32_t GetTextLength() const { return m_Length; }
    // Frees the current text, then fills the record as the two-argument
    // constructor does.
    void AdoptText(const char* text, int32_t length);

    virtual void StreamOut(std::ostream& os) const;
    virtual void StreamIn(std::istream& is);

private:
    void Free();

    // Length + 1 bytes from FuzloNew, zero at index m_Length; null when empty.
    char* m_Text = nullptr;
    int32_t m_Length = 0;
};

class CommentInfo : public TextInfo {
public:
    // Written now (the wall clock).
    CommentInfo();
    CommentInfo(const char* text, int32_t length);
    CommentInfo(const XTimestamp& written, const char* text, int32_t length);
    CommentInfo(const CommentInfo& source) = default;
    CommentInfo& operator=(const CommentInfo& source) = default;
    ~CommentInfo() override;

    // Calendar seconds, 32 bits as saved.
    int32_t GetCommentTime() const { return m_CommentTime; }
    void SetCommentTime(int32_t seconds) { m_CommentTime = seconds; }

    void StreamOut(std::ostream& os) const override;
    // A failed read of the time also empties the text.
    void StreamIn(std::istream& is) override;

private:
    int32_t m_CommentTime;
};

// A comment with the tag the profile dialog keeps beside it while it lists
// the comments; the tag is never streamed.
class TaggedCommentInfo : public CommentInfo {
public:
    TaggedCommentInfo() = default;
    TaggedCommentInfo(const CommentInfo& comment, int32_t tag) : CommentInfo(comment), m_Tag(tag) {}

    int32_t GetTag() const { return m_Tag; }
    void SetTag(int32_t tag) { m_Tag = tag; }

private:
    int32_t m_Tag = 0;
};
