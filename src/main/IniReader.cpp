#include "IniReader.h"

#include "REL/AsciiText.h"

#include <algorithm>
#include <optional>

namespace EVTSettings {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Names compare as unsigned bytes, so a byte above 0x7F sorts after every ASCII one.
constexpr unsigned char FoldedByte(char c) {
    return static_cast<unsigned char>(REL::ascii::ToLower(c));
}

// A backslash in front of '=' keeps it from splitting the line, so keys can contain '='.
std::size_t FindUnescapedEquals(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '=' && (i == 0 || line[i - 1] != '\\')) {
            return i;
        }
    }
    return std::string_view::npos;
}

std::string UnescapeKey(std::string_view key) {
    std::string result;
    result.reserve(key.size());
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (key[i] == '\\' && i + 1 < key.size() && key[i + 1] == '=') {
            continue;
        }
        result += key[i];
    }
    return result;
}

// A line opening with '[' is a header only if a ']' survives cutting off its comment. Otherwise the cut line
// is left in `line` to be read as a key/value line, so "[x=1 ; note" still stores "1".
std::optional<std::string_view> SectionHeaderName(std::string_view& line) {
    if (line.empty() || line.front() != '[') {
        return std::nullopt;
    }
    line = line.substr(0, line.find(';'));
    const auto closing = line.rfind(']');
    if (closing == std::string_view::npos) {
        return std::nullopt;
    }
    return REL::ascii::TrimSpace(line.substr(1, closing - 1));
}

class IniLineReader {
public:
    explicit IniLineReader(IniMap& ini) : ini_(ini) {}

    void read(std::string_view rawLine) {
        auto line = REL::ascii::TrimSpace(rawLine);
        if (line.empty() || line.front() == ';') {
            return;
        }
        if (const auto name = SectionHeaderName(line)) {
            current_ = &ini_[std::string(*name)];
            return;
        }
        const auto equals = FindUnescapedEquals(line);
        if (equals == std::string_view::npos || current_ == nullptr) {
            return;
        }
        (*current_)[UnescapeKey(REL::ascii::TrimSpace(line.substr(0, equals)))] =
            std::string(REL::ascii::TrimSpace(line.substr(equals + 1)));
    }

private:
    IniMap& ini_;
    // Map nodes never move, so the pointer stays valid while later sections are added.
    IniSection* current_ = nullptr;
};

} // namespace

bool IniNameLess::operator()(std::string_view left, std::string_view right) const noexcept {
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(),
                                        [](char a, char b) { return FoldedByte(a) < FoldedByte(b); });
}

IniMap ParseIni(std::string_view bytes) {
    if (bytes.size() >= kByteOrderMark.size() && bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        bytes.remove_prefix(kByteOrderMark.size());
    }

    IniMap ini;
    IniLineReader reader(ini);
    std::string line;
    for (const char byte : bytes) {
        if (byte == '\n') {
            reader.read(line);
            line.clear();
        } else if (byte != '\r' && byte != '\0') {
            line += byte;
        }
    }
    reader.read(line);
    return ini;
}

std::string LookupIniValue(const IniMap& ini, std::string_view section, std::string_view key) {
    const auto sectionIt = ini.find(section);
    if (sectionIt == ini.end()) {
        return {};
    }
    const auto keyIt = sectionIt->second.find(key);
    return keyIt == sectionIt->second.end() ? std::string() : keyIt->second;
}

} // namespace EVTSettings
