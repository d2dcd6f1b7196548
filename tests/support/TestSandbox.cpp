/*
 * Creates the scratch folders first and points the platform layer at them last, after noting the
 * current and program folders; the destructor undoes this in time for the folders to be deleted.
 */
#include "support/TestSandbox.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "Platform/Files/Paths.h"
#include "Platform/Settings/SettingsStore.h"

namespace fs = std::filesystem;

TestSandbox::TestSandbox(std::string_view tag)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "cubbit-" + std::string(tag) + "-" + std::to_string(::getpid());
    if (info != nullptr)
        name += std::string("-") + info->test_suite_name() + "-" + info->name();
    // Parameterised tests have slashes in their names, which would otherwise turn one folder name
    // into nested folders.
    for (char& c : name)
        if (c == '/')
            c = '_';
    m_Root = fs::temp_directory_path() / name;
    fs::remove_all(m_Root);
    fs::create_directories(Program());
    fs::create_directories(Store());
    m_SavedCurrent = fs::current_path();
    m_SavedProgramFolder = plat::ProgramFolder();
    plat::SetProgramFolder(Program().string());
    plat::SetSettingsFolderForTesting(Store().string());
}

TestSandbox::~TestSandbox()
{
    // The error codes keep a failed clean-up from throwing out of the destructor.
    std::error_code ignored;
    fs::current_path(m_SavedCurrent, ignored);
    plat::SetSettingsWriteFailureForTesting(-1);
    plat::SetSettingsFolderForTesting("");
    plat::SetProgramFolder(m_SavedProgramFolder);
    fs::remove_all(m_Root, ignored);
}

std::string TestSandbox::Full(std::string_view relative) const
{
    // Plain joining, not the path operator: the argument brings its own leading separator, and "/"
    // would add another.
    return Program().string() + std::string(relative);
}

void TestSandbox::Write(const fs::path& relative, std::string_view bytes) const
{
    fs::path file = Program() / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}
