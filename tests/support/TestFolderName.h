#pragma once

#include "SFSE/Fatal.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace EVTTest {

// A folder name after the running test, "everthrust-<suite>-<test><suffix>", the same in a death test's child
// as in its parent: for a TempFolder whose path a fatal message shows.
inline std::wstring TestFolderName(std::wstring_view suffix = {}) {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    std::wstring name =
        L"everthrust-" +
        SFSE::utf8_to_wide(std::string(test->test_suite_name()) + "-" + test->name()).value_or(L"test");
    for (auto& c : name) {
        if (c == L'/') {
            c = L'-';
        }
    }
    return name + std::wstring(suffix);
}

} // namespace EVTTest
