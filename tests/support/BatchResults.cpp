#include "support/BatchResults.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdlib.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

class BatchResultWriter : public ::testing::EmptyTestEventListener {
public:
    BatchResultWriter(fs::path folder, std::string shard) : m_Folder(std::move(folder)), m_Shard(std::move(shard)) {}

    // GoogleTest has read the batch's sharding by now. Programs the tests
    // start (often this program again, to run one test) must not take the
    // batch for theirs.
    void OnTestProgramStart(const ::testing::UnitTest&) override
    {
        ::unsetenv("CUBBIT_TEST_RESULTS");
        ::unsetenv("GTEST_TOTAL_SHARDS");
        ::unsetenv("GTEST_SHARD_INDEX");
    }

    // A result left by an earlier run of this shard must not stand for a
    // test that does not get to its end this time.
    void OnTestIterationStart(const ::testing::UnitTest& unit, int) override
    {
        std::error_code ignored;
        fs::create_directories(m_Folder, ignored);
        for (int i = 0; i < unit.total_test_suite_count(); ++i) {
            const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
            for (int j = 0; j < suite.total_test_count(); ++j) {
                const ::testing::TestInfo& test = *suite.GetTestInfo(j);
                if (test.should_run())
                    fs::remove(FileOf(test), ignored);
            }
        }
    }

    void OnTestStart(const ::testing::TestInfo&) override { m_Messages.clear(); }

    void OnTestPartResult(const ::testing::TestPartResult& part) override
    {
        if (part.type() == ::testing::TestPartResult::kSuccess)
            return;
        if (part.file_name() != nullptr)
            m_Messages += std::string(part.file_name()) + ":" + std::to_string(part.line_number()) + ": ";
        m_Messages += part.skipped() ? "Skipped\n" : "Failure\n";
        m_Messages += part.message();
        m_Messages += "\n";
    }

    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        const ::testing::TestResult& result = *test.result();
        const char* status = result.Skipped() ? "[  SKIPPED ]" : result.Failed() ? "[  FAILED  ]" : "[       OK ]";
        // Written aside and renamed, so a reader never sees half a result.
        const fs::path file = FileOf(test);
        const fs::path partial = file.string() + ".partial";
        std::error_code ignored;
        fs::create_directories(file.parent_path(), ignored);
        {
            std::ofstream out(partial, std::ios::binary | std::ios::trunc);
            out << status << " " << FullName(test) << " (" << result.elapsed_time() << " ms)\n" << m_Messages;
        }
        fs::rename(partial, file, ignored);
    }

    void OnTestProgramEnd(const ::testing::UnitTest& unit) override
    {
        std::ofstream out(m_Folder / (".complete-" + m_Shard), std::ios::binary | std::ios::trunc);
        out << unit.failed_test_count() << " " << (unit.ad_hoc_test_result().Failed() ? 1 : 0) << "\n";
    }

private:
    static std::string FullName(const ::testing::TestInfo& test)
    {
        return std::string(test.test_suite_name()) + "." + test.name();
    }

    // A parameterised test's name holds '/': its file lies in folders.
    fs::path FileOf(const ::testing::TestInfo& test) const { return m_Folder / FullName(test); }

    fs::path m_Folder;
    std::string m_Shard;
    std::string m_Messages;
};

} // namespace

void InstallBatchResults()
{
    const char* folder = std::getenv("CUBBIT_TEST_RESULTS");
    if (folder == nullptr || *folder == '\0')
        return;
    const char* shard = std::getenv("GTEST_SHARD_INDEX");
    ::testing::UnitTest::GetInstance()->listeners().Append(
        new BatchResultWriter(folder, shard != nullptr ? shard : "0"));
}
