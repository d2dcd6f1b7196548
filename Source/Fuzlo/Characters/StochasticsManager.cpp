/*
 * Keeps an ordered list of text-and-number pairs, each in its own heap block, so inserting or
 * erasing an entry shifts pointers and never the texts themselves. Registration and reads by text
 * share one linear search, while the setters work by position. Both setters renumber entries, so
 * an index found earlier has to be looked up again after either of them.
 */
#include "Characters/StochasticsManager.h"

#include <cstring>

StochasticsManager::StochasticsManager(const StochasticsManager& other)
{
    *this = other;
}

StochasticsManager& StochasticsManager::operator=(const StochasticsManager& other)
{
    if (&other == this)
        return *this;
    std::vector<std::unique_ptr<Label>> copy;
    copy.reserve(other.m_Labels.size());
    for (const auto& label : other.m_Labels)
        copy.push_back(std::make_unique<Label>(*label));
    // The old labels die here, and text pointers taken from this table before the assignment die
    // with them.
    m_Labels = std::move(copy);
    return *this;
}

StochasticsManager::~StochasticsManager() = default;

bool StochasticsManager::RegisterLabel(const char* label, int value)
{
    if (label == nullptr)
        return false;
    const int i = FindLabelByName(label);
    if (i < 0) {
        m_Labels.push_back(std::make_unique<Label>(Label{label, value}));
        return true;
    }
    return value == 0 || value == m_Labels[static_cast<size_t>(i)]->value;
}

char* StochasticsManager::GetLabelString(int index)
{
    if (index < 0 || index >= GetNumLabels())
        return nullptr;
    return m_Labels[static_cast<size_t>(index)]->text.data();
}

int StochasticsManager::GetLabelValue(const char* label)
{
    const int i = FindLabelByName(label);
    return i < 0 ? 0 : m_Labels[static_cast<size_t>(i)]->value;
}

int StochasticsManager::GetAllLabelStrings(zqvector<char*>& labels)
{
    labels.RemoveAll();
    for (const auto& label : m_Labels)
        labels.Append(label->text.data());
    return GetNumLabels();
}

bool StochasticsManager::SetLabelString(int index, const char* label)
{
    if (label == nullptr || index < 0 || index > GetNumLabels())
        return false;
    // Duplicates are not looked for. If the text is already present, lookups by text see whichever
    // copy stands first.
    m_Labels.insert(m_Labels.begin() + index, std::make_unique<Label>(Label{label, 0}));
    return true;
}

bool StochasticsManager::SetLabelValue(int index, int value)
{
    if (index < 0 || index >= GetNumLabels())
        return false;
    std::unique_ptr<Label> moved = std::move(m_Labels[static_cast<size_t>(index)]);
    m_Labels.erase(m_Labels.begin() + index);
    // Entries behind the index have moved down one: setting index 1 of A, B, C leaves A, C, B.
    moved->value = value;
    m_Labels.push_back(std::move(moved));
    return true;
}

int StochasticsManager::FindLabelByName(const char* label)
{
    if (label == nullptr)
        return -1;
    for (size_t i = 0; i < m_Labels.size(); ++i) {
        if (std::strcmp(m_Labels[i]->text.c_str(), label) == 0)
            return static_cast<int>(i);
    }
    return -1;
}
