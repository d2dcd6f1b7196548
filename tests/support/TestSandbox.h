#pragma once
// A scratch world for one test: a fresh folder under the system's temporary
// folder (removed afterwards) holding a program folder and a settings-store
// folder, which the platform layer is pointed at. The current folder, the
// program folder and the store folder are put back when the sandbox goes.

#include <filesystem>
#include <string>
#include <string_view>

class TestSandbox {
public:
    // `tag` names the sandbox's folder, together with the process and test.
    explicit TestSandbox(std::string_view tag);
    ~TestSandbox();
    TestSandbox(const TestSandbox&) = delete;
    TestSandbox& operator=(const TestSandbox&) = delete;

    const std::filesystem::path& Root() const { return m_Root; }
    std::filesystem::path Program() const { return m_Root / "program"; }
    std::filesystem::path Store() const { return m_Root / "settings"; }

    // The full game path of a path relative to the program folder
    // ("\Art\x.bmp" gives "<program>\Art\x.bmp").
    std::string Full(std::string_view relative) const;

    // Writes bytes to a file below the program folder (native relative path;
    // folders are made as needed).
    void Write(const std::filesystem::path& relative, std::string_view bytes) const;

private:
    std::filesystem::path m_Root;
    std::filesystem::path m_SavedCurrent;
    std::string m_SavedProgramFolder;
};
