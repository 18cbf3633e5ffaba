// Under Wine each test executable is one ctest entry, run with
// --gtest_brief, which names failed tests only: a skipped one would pass
// unseen. Linked into those executables, this names every skipped test and
// its reason when the run ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

class SkippedTestsReport final : public testing::EmptyTestEventListener {
public:
    void OnTestEnd(const testing::TestInfo& test) override {
        const testing::TestResult& result = *test.result();
        if (!result.Skipped()) return;
        std::string reason;
        for (int i = 0; i < result.total_part_count(); ++i) {
            const testing::TestPartResult& part = result.GetTestPartResult(i);
            if (part.skipped()) reason += part.message();
        }
        for (char& c : reason)
            if (c == '\n' || c == '\r') c = ' ';
        lines_.push_back(std::string(test.test_suite_name()) + "." + test.name() + ": " +
                         (reason.empty() ? "no reason given" : reason));
    }

    void OnTestProgramEnd(const testing::UnitTest&) override {
        for (const std::string& line : lines_) std::printf("[  SKIPPED ] %s\n", line.c_str());
        std::fflush(stdout);
    }

private:
    std::vector<std::string> lines_;
};

// Before main: the listener list outlives the flag parsing, which only
// swaps the default printer for the brief one.
const bool kRegistered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new SkippedTestsReport);
    return true;
}();

}  // namespace
