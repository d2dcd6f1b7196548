#pragma once
// Logging objects for the world tests: sprites that note their passes,
// events and deletion, and an area that notes its passes, entering and
// leaving and the window messages offered to it, each into a log the test
// shares.

#include <functional>
#include <string>
#include <vector>

#include "Characters/CharacterSprite.h"
#include "Characters/MouseSprite.h"
#include "Characters/PetSprite.h"
#include "support/TestPets.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"

using WorldLogLines = std::vector<std::string>;

// What a logging sprite says it is.
struct LogKind {
    bool voda = false;
    bool baby = false;
};

// A sprite of class Base that notes its passes and its deletion. Its
// deletion also notes whether the frame's draw list still held it.
template <class Base>
class Logged : public Base {
public:
    Logged(std::string name, WorldLogLines* log, LogKind kind = {}) : m_Name(std::move(name)), m_Log(log), m_Kind(kind)
    {
        this->GetLoadInfo().itsName[0] = '\0';
        this->SetSName(m_Name.c_str());
    }
    ~Logged() override
    {
        bool drawn = false;
        for (int32_t i = 0; i < g_Oberon.GetSortList().GetSize(); ++i)
            drawn = drawn || g_Oberon.GetSortList()[i] == this;
        Note(drawn ? "deleted (in draw list)" : "deleted");
    }

    void RunClicks() override
    {
        Note("click");
        Base::RunClicks();
    }
    void RunAlways() override
    {
        Note("always");
        Base::RunAlways();
        if (m_OnAlways)
            m_OnAlways();
    }
    void RunUpdate() override
    {
        Note("update");
        Base::RunUpdate();
    }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    bool GetIsVoda() const override { return m_Kind.voda; }
    bool GetIsBaby() const override { return m_Kind.baby; }

    void Note(const std::string& what) const
    {
        if (m_Log != nullptr)
            m_Log->push_back(m_Name + " " + what);
    }

    const std::string m_Name;
    // Runs in the always pass, after the note.
    std::function<void()> m_OnAlways;

protected:
    WorldLogLines* m_Log;
    LogKind m_Kind;
};

using LogZura = Logged<ZuraSprite>;

class LogChrz : public Logged<CharacterSprite> {
public:
    using Logged::Logged;
    void PushEvent(EventName event, ZuraSprite*, ZuraSprite*) override { Note("event " + std::to_string(event)); }
    int16_t GetClassID() const override { return ZuraSprite::GetClassID(); }
    zqvector<XBrain>& GetBiorhythms() override { return m_Brains; }

private:
    zqvector<XBrain> m_Brains;
};

class LogPet : public Logged<TestDog> {
public:
    using Logged::Logged;
    void PushEvent(EventName event, ZuraSprite*, ZuraSprite*) override { Note("event " + std::to_string(event)); }
};

class LogMouse : public Logged<MouseSprite> {
public:
    using Logged::Logged;
    void HandleSpriteDestroyed(ZuraSprite* sprite) override
    {
        auto* named = dynamic_cast<LogZura*>(sprite);
        Note(std::string("forgets ") + (named != nullptr ? named->m_Name : "?"));
    }
};

// A room (fully open, registered with the world as it is set up) that
// notes its passes, its entering and leaving and the messages offered to
// it; its window limits are set by the test.
class LogArea : public DownloadArea {
public:
    LogArea(const char* name, WorldLogLines* log) : m_Log(log)
    {
        SetAreaName(name);
        RealInitArea();
    }

    void RunClicks() override
    {
        Note("click");
        DownloadArea::RunClicks();
    }
    void RunAlways() override
    {
        Note("always");
        DownloadArea::RunAlways();
    }
    void RunUpdate() override
    {
        Note("update");
        DownloadArea::RunUpdate();
    }
    void RealGoToArea() override
    {
        Note("enter");
        DownloadArea::RealGoToArea();
        if (m_OnEnter)
            m_OnEnter();
    }
    void RealExitArea() override
    {
        Note("exit");
        DownloadArea::RealExitArea();
        if (m_OnExit)
            m_OnExit();
    }
    int HandleWindozMessage(plat::WindowHandle, uint32_t message, uintptr_t wParam, intptr_t, intptr_t&) override
    {
        Note("offered " + std::to_string(message) + " " + std::to_string(wParam));
        return 0;
    }
    plat::BitmapHandle LoadAreaIcon(const char* name) override
    {
        Note(std::string("icon ") + name);
        return nullptr;
    }
    void GetMinWindowSize(int32_t& width, int32_t& height) const override
    {
        width = m_Min.x;
        height = m_Min.y;
    }
    void GetMaxWindowSize(int32_t& width, int32_t& height) const override
    {
        width = m_Max.x;
        height = m_Max.y;
    }
    void AdjustMaximizedOrigin(int32_t& x, int32_t& y, int32_t width, int32_t height) const override
    {
        Note("maximised at " + std::to_string(x) + "," + std::to_string(y) + " size " + std::to_string(width) + "x" +
             std::to_string(height));
    }

    void Note(const std::string& what) const
    {
        if (m_Log != nullptr)
            m_Log->push_back(std::string(GetAreaName()) + " " + what);
    }

    plat::Point m_Min{0, 0};
    plat::Point m_Max{0, 0};
    std::function<void()> m_OnEnter;
    std::function<void()> m_OnExit;

private:
    WorldLogLines* m_Log;
};
