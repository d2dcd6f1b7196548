#include "Platform/headless/HeadlessBackend.h"

namespace plat {

bool HeadlessBackend::PeekInput(uint32_t first, uint32_t last, bool remove, InputMessage* out)
{
    for (auto it = m_Input.begin(); it != m_Input.end(); ++it) {
        if (it->message < first || it->message > last)
            continue;
        if (out != nullptr)
            *out = *it;
        if (remove)
            m_Input.erase(it);
        return true;
    }
    return false;
}

void HeadlessBackend::PostInput(const InputMessage& message)
{
    m_Input.push_back(message);
}

} // namespace plat
