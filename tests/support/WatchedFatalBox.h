#pragma once

#include "ImportPatch.h"
#include "SFSE/Fatal.h"
#include "WindowsInclude.h"

#include <cstdio>
#include <string>

namespace EVTTest {

// Prints a fatal message box to standard error, where a death test can match it, as two lines:
// "box title=[...] style=N" and "box text=[...]". Install it inside the death test's statement, before the
// fatal path is reached.
class WatchedFatalBox {
public:
    WatchedFatalBox()
        : patch_(GetModuleHandleW(nullptr), "user32.dll", "MessageBoxW", reinterpret_cast<void*>(&print)) {
        if (!patch_.active()) {
            std::fprintf(stderr, "MessageBoxW is not imported\n");
        }
    }

private:
    static int WINAPI print(HWND, LPCWSTR text, LPCWSTR title, UINT style) {
        const std::string shownTitle = title ? SFSE::wide_to_utf8(title).value_or("") : "(none)";
        const std::string line = "box title=[" + shownTitle + "] style=" + std::to_string(style) +
                                 "\nbox text=[" + SFSE::wide_to_utf8(text).value_or("") + "]\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
        return IDOK;
    }

    ImportPatch patch_;
};

} // namespace EVTTest
