/*
 * Tests the UTF-8 and UTF-16 conversions and the fatal report, which shows a message box and then
 * ends the process with code 1. The report is run in death tests, with a watched box whose title
 * and text can be matched in the output.
 */
#include "SFSE/Fatal.h"

#include "WatchedFatalBox.h"
#include "WindowsInclude.h"

#include <gtest/gtest.h>

namespace {

TEST(TextConversion, RoundTripsAndRejectsEmptyInput) {
    EXPECT_EQ(SFSE::utf8_to_wide("Fuel \xE2\x9B\xBD"), std::wstring(L"Fuel \u26FD"));
    EXPECT_EQ(SFSE::wide_to_utf8(L"Fuel \u26FD"), std::string("Fuel \xE2\x9B\xBD"));
    EXPECT_EQ(SFSE::utf8_to_wide(""), std::nullopt);
    EXPECT_EQ(SFSE::wide_to_utf8(L""), std::nullopt);
}

TEST(TextConversion, MalformedInputBecomesReplacementCharacters) {
    // The literal is split because a hex escape would otherwise take the b as another digit.
    EXPECT_EQ(SFSE::utf8_to_wide("a\xFF"
                                 "b"),
              std::wstring(L"a\uFFFDb"));
    // A high surrogate without its partner, which has no UTF-8 form.
    const wchar_t lone[] = {L'a', static_cast<wchar_t>(0xD800), L'b'};
    EXPECT_EQ(SFSE::wide_to_utf8(std::wstring_view(lone, 3)), std::string("a\xEF\xBF\xBD"
                                                                          "b"));
}

void ReportWithWatchedBox(const char* message) {
    // Must stay alive until report_fatal has shown its box. The expected call site is the line
    // below, in this file.
    const EVTTest::WatchedFatalBox box;
    SFSE::report_fatal(message);
}

TEST(ReportFatalDeathTest, ShowsCallSiteAndMessageThenExitsWithCodeOne) {
    EXPECT_EXIT(
        ReportWithWatchedBox("interface is null"), testing::ExitedWithCode(1),
        R"(box title=\[everthrust_unit_tests\.exe\] style=0\nbox text=\[\S*tests/unit/FatalTest\.cpp\(\d+\): interface is null\])");
}

TEST(ReportFatalDeathTest, KeepsLineFeedsAndReplacesInvalidBytes) {
    EXPECT_EXIT(ReportWithWatchedBox("first\nsecond \xFF"), testing::ExitedWithCode(1),
                "FatalTest\\.cpp\\(\\d+\\): first\nsecond \xEF\xBF\xBD\\]");
}

} // namespace
