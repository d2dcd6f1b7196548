#include "Characters/StochasticsManager.h"

#include <cstring>

#include "Sound/CDxSound.h"

StochasticsManager::~StochasticsManager() = default;

int StochasticsManager::IndexOf(const char* label) const
{
    if (label == nullptr)
        return -1;
    for (size_t i = 0; i < m_Labels.size(); ++i) {
        if (std::strcmp(m_Labels[i].first.c_str(), label) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

bool StochasticsManager::RegisterLabel(const char* label, int value)
{
    if (label == nullptr || IndexOf(label) >= 0)
        return false;
    m_Labels.emplace_back(label, value);
    return true;
}

int StochasticsManager::GetLabelValue(const char* label) const
{
    const int i = IndexOf(label);
    if (i >= 0)
        return m_Labels[static_cast<size_t>(i)].second;
    CDxSound::dsprintf("StochasticsManager: no chance labelled \"%s\"", label != nullptr ? label : "(null)");
    return 0;
}

bool StochasticsManager::SetLabelValue(const char* label, int value)
{
    const int i = IndexOf(label);
    if (i < 0)
        return false;
    m_Labels[static_cast<size_t>(i)].second = value;
    return true;
}
