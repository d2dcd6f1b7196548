#include "Objects/BannerSprite.h"

#include <cstdint>
#include <cstring>

zqvector<Banner> BannerSprite::s_BCycle;

BannerSprite::~BannerSprite() = default;

namespace {

bool IsLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

// White space as the formatted scan knows it.
bool IsScanSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Scans one line into the working record, field by field; stops at the first
// field that does not match, leaving the later fields as they were.
class RowScanner {
public:
    explicit RowScanner(const char* line) : m_At(line) {}

    void Scan(Banner& row)
    {
        if (!Text(row.m_Text, sizeof row.m_Text))
            return;
        SkipSpace();
        if (!Text(row.m_Name, sizeof row.m_Name))
            return;
        int32_t discarded = 0;
        int32_t* const fields[] = {&row.m_Kind, &row.m_ShowCondition, &discarded, &row.m_Mode,
            &row.m_DrawValues[0], &row.m_DrawValues[1], &row.m_DrawValues[2], &row.m_DrawValues[3],
            &row.m_DrawValues[4], &row.m_DrawValues[5], &row.m_DrawValues[6], &row.m_Chance, &row.m_Duration,
            &row.m_LastValue};
        for (int32_t* field : fields) {
            SkipSpace();
            if (!Integer(*field))
                return;
        }
    }

private:
    // A run of at least one character up to the next tab; cut to fit the
    // field, the rest of the run skipped.
    bool Text(char* field, size_t size)
    {
        const char* start = m_At;
        while (*m_At != '\0' && *m_At != '\t')
            ++m_At;
        const size_t length = static_cast<size_t>(m_At - start);
        if (length == 0)
            return false;
        const size_t kept = length < size - 1 ? length : size - 1;
        std::memcpy(field, start, kept);
        field[kept] = '\0';
        return true;
    }

    void SkipSpace()
    {
        while (*m_At != '\0' && IsScanSpace(*m_At))
            ++m_At;
    }

    // An optional sign and at least one decimal digit.
    bool Integer(int32_t& field)
    {
        const char* p = m_At;
        bool negative = false;
        if (*p == '+' || *p == '-')
            negative = *p++ == '-';
        if (*p < '0' || *p > '9')
            return false;
        int64_t value = 0;
        for (; *p >= '0' && *p <= '9'; ++p) {
            if (value <= INT32_MAX)
                value = value * 10 + (*p - '0');
        }
        if (negative)
            value = -value;
        if (value > INT32_MAX)
            value = INT32_MAX;
        if (value < INT32_MIN)
            value = INT32_MIN;
        field = static_cast<int32_t>(value);
        m_At = p;
        return true;
    }

    const char* m_At;
};

} // namespace

void BannerSprite::AddBannerDataToBArray(const char* text, zqvector<Banner>& list)
{
    if (text == nullptr)
        return;
    Banner row{};
    char line[cLineSize];
    int length = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (!IsLineBreak(*p)) {
            // Beyond the buffer the line is cut; its rest is skipped.
            if (length < cLineSize - 1)
                line[length++] = *p;
            continue;
        }
        if (length == 0)
            continue;
        line[length] = '\0';
        length = 0;
        RowScanner(line).Scan(row);
        row.m_Value0 = 0;
        list.Append(row);
    }
}
