/*
 * Each lookup parses the whole text anew and keeps nothing between calls. ModelIniLookup splits
 * the text into lines, follows whether the wanted section is open, and overwrites its result at
 * each matching key. TrimCSpace strips lines, section names, keys and values before use, and
 * SameName compares names with letter case folded.
 */
#pragma once

// The settings file's rules written out again, independently of the plugin's reader, for the fuzzers to
// compare against: the value a lookup of one section and key finds.
#include "CConversionModel.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace EVTFuzz {

inline std::string_view TrimCSpace(std::string_view text) {
    while (!text.empty() && IsCSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsCSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

inline bool SameName(std::string_view left, std::string_view right) {
    if (left.size() != right.size()) {
        return false;
    }
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (LowerLetter(left[i]) != LowerLetter(right[i])) {
            return false;
        }
    }
    return true;
}

// The value the file holds for section and key, the last one given; no value when it has none.
inline std::optional<std::string> ModelIniLookup(std::string_view file, std::string_view section,
                                                 std::string_view key) {
    if (file.substr(0, 3) == "\xEF\xBB\xBF") {
        file.remove_prefix(3);
    }
    // One line exists from the start, so back() is valid even for an empty file.
    std::vector<std::string> lines(1);
    for (const char c : file) {
        if (c == '\n') {
            lines.emplace_back();
        } else if (c != '\r' && c != '\0') {
            // Carriage returns and zero bytes are dropped without ending the line, so "a\rb" reads
            // as "ab".
            lines.back() += c;
        }
    }

    std::optional<std::string> found;
    bool inSection = false;
    bool anySection = false;
    for (const std::string& raw : lines) {
        std::string_view line = TrimCSpace(raw);
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            // The comment is cut before the last bracket is sought, so "[A] ; ]" names A. A header
            // without a closing bracket falls through and is read as a key line.
            line = line.substr(0, line.find(';'));
            const std::size_t close = line.rfind(']');
            if (close != std::string_view::npos) {
                anySection = true;
                inSection = SameName(TrimCSpace(line.substr(1, close - 1)), section);
                continue;
            }
        }
        std::size_t equals = 0;
        // An equals sign right after a backslash belongs to the key: "a\=b=c" splits into key
        // "a=b", once the loop below drops the backslash, and value "c".
        while (equals < line.size() && !(line[equals] == '=' && (equals == 0 || line[equals - 1] != '\\'))) {
            ++equals;
        }
        if (equals == line.size() || !anySection || !inSection) {
            continue;
        }
        std::string lineKey;
        const std::string_view rawKey = TrimCSpace(line.substr(0, equals));
        for (std::size_t i = 0; i < rawKey.size(); ++i) {
            if (!(rawKey[i] == '\\' && i + 1 < rawKey.size() && rawKey[i + 1] == '=')) {
                lineKey += rawKey[i];
            }
        }
        if (SameName(lineKey, key)) {
            // "key=" yields an empty string, not an absent value, and a semicolon after the equals
            // sign stays in the value.
            found = std::string(TrimCSpace(line.substr(equals + 1)));
        }
    }
    return found;
}

} // namespace EVTFuzz
