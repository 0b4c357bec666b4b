#pragma once

#include "WatchedFatalBox.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

namespace EVTTest {

namespace detail {

class ContainsText : public testing::MatcherInterface<const std::string&> {
public:
    explicit ContainsText(std::string wanted) : wanted_(std::move(wanted)) {}

    bool MatchAndExplain(const std::string& output, testing::MatchResultListener*) const override {
        return output.find(wanted_) != std::string::npos;
    }
    void DescribeTo(std::ostream* os) const override { *os << "contains \"" << wanted_ << "\""; }
    void DescribeNegationTo(std::ostream* os) const override { *os << "lacks \"" << wanted_ << "\""; }

private:
    std::string wanted_;
};

} // namespace detail

// Matches the standard error of a child that reported exactly this message.
inline testing::Matcher<const std::string&> FatalMessage(std::string message) {
    // The box shows the call site first: "file(line): message".
    return testing::MakeMatcher(new detail::ContainsText("): " + message + "]\n"));
}

} // namespace EVTTest

// The statement must end in a fatal report whose standard error (the watched box's lines) the matcher or
// regular expression accepts.
#define EXPECT_FATAL_MATCHING(statement, matcher)                                                            \
    EXPECT_EXIT(                                                                                             \
        {                                                                                                    \
            const EVTTest::WatchedFatalBox watch;                                                            \
            statement;                                                                                       \
        },                                                                                                   \
        testing::ExitedWithCode(1), matcher)

// The statement must end in a fatal report with exactly this message.
#define EXPECT_FATAL(statement, message) EXPECT_FATAL_MATCHING(statement, EVTTest::FatalMessage(message))
