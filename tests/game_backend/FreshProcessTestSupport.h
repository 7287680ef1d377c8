#pragma once
// Runs a test's body in a copy of the test binary that runs only that test,
// for what a process builds once (the back end, the server environments'
// records): the copy starts without them. The copy's failures fail the case.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

inline void InFreshProcess(const std::function<void()>& body) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            body();
            // The parent shows what the copy wrote to stderr.
            const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
            for (int i = 0; i < result->total_part_count(); ++i) {
                const ::testing::TestPartResult& part = result->GetTestPartResult(i);
                if (part.failed())
                    std::fprintf(stderr, "%s:%d: %s\n", part.file_name(), part.line_number(), part.message());
            }
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}
