#pragma once
// A scene loop whose only keys are Esc, which ends the demo, and T, which
// turns the overlay's text off and on. The scene starts from the seed given
// with its text on.

#include <cstdint>

#include "DemoRunner.h"
#include "Platform/Input/Input.h"

template <class Scene>
class TextToggleLoop : public SceneLoop<Scene> {
public:
    explicit TextToggleLoop(uint32_t seed) : SceneLoop<Scene>(seed) { this->GetScene().SetText(true); }

    bool Input(const plat::InputMessage& message) override
    {
        if (message.message != plat::msg::KeyDown)
            return false;
        if (message.key == 0x1B)
            return true;
        if (message.key == 'T') {
            m_Text = !m_Text;
            this->GetScene().SetText(m_Text);
        }
        return false;
    }

private:
    bool m_Text = true;
};
