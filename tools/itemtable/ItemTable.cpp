/*
 * Turns item arguments into the bytes of a module's item table: ParseItem splits and range-checks
 * one argument, and BuildTable lays the parsed items out one after another behind the count, with
 * no state kept between calls.
 */
#include "itemtable/ItemTable.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace itemtable {

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

void PutName(std::vector<uint8_t>& out, const std::string& name)
{
    // The loop runs over the field, not the name, so a short name is padded with zeros and each
    // entry keeps its 72 bytes.
    for (size_t i = 0; i < cNameSize; ++i)
        out.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
}

// A whole decimal number in [low, high].
std::optional<long long> Number(const std::string& text, long long low, long long high)
{
    if (text.empty())
        return std::nullopt;
    // strtoll sets errno on overflow but does not clear it, so an old error would refuse a good
    // number.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size() || v < low || v > high)
        return std::nullopt;
    return v;
}

} // namespace

std::vector<uint8_t> BuildTable(const std::vector<Item>& items, std::optional<int32_t> count, long sizeDelta)
{
    std::vector<uint8_t> table;
    table.reserve(cHeaderSize + cEntrySize * items.size());
    PutU32(table, static_cast<uint32_t>(count.value_or(static_cast<int32_t>(items.size()))));
    for (const Item& item : items) {
        PutName(table, item.className);
        PutName(table, item.displayName);
        const auto id = static_cast<uint16_t>(item.classID);
        table.push_back(static_cast<uint8_t>(id & 0xFF));
        table.push_back(static_cast<uint8_t>(id >> 8));
        table.push_back(0);
        table.push_back(0);
        PutU32(table, item.flags);
    }
    // Applied last, so the stored count stays as it was. A cut larger than the table leaves it
    // empty: one item makes 76 bytes, and -80 drops all 76.
    if (sizeDelta > 0)
        table.insert(table.end(), static_cast<size_t>(sizeDelta), 0);
    else if (sizeDelta < 0)
        table.resize(table.size() - std::min(table.size(), static_cast<size_t>(-sizeDelta)));
    return table;
}

std::optional<Item> ParseItem(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t bar = text.find('|', start);
        parts.push_back(text.substr(start, bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    // A bar inside a name makes a fifth part, so such an item is refused.
    if (parts.size() != 4)
        return std::nullopt;
    const auto id = Number(parts[2], -32768, 32767);
    const auto flags = Number(parts[3], 0, 0xFFFFFFFFLL);
    if (!id || !flags)
        return std::nullopt;
    return Item{parts[0], parts[1], static_cast<int16_t>(*id), static_cast<uint32_t>(*flags)};
}

} // namespace itemtable
