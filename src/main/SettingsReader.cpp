#include "SettingsReader.h"

#include "IniReader.h"
#include "REL/AsciiText.h"
#include "ValueConversion.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace EVTSettings {
namespace {

// The explanations the log gives beside the settings lines: why a value does not read, and which names in
// the file the plugin does not know.

struct KnownSetting {
    std::string_view section;
    std::string_view key;
};

// The settings the reader reads, in its order.
constexpr KnownSetting kSleepTime{"General", "iSleepTime"};
constexpr KnownSetting kBoostpackEnabled{"Boostpack", "bEnabled"};
constexpr KnownSetting kBoostpackLowValue{"Boostpack", "fLowValue"};
constexpr KnownSetting kSpaceshipEnabled{"Spaceship", "bEnabled"};
constexpr KnownSetting kSpaceshipLowValue{"Spaceship", "fLowValue"};
constexpr std::array<KnownSetting, 5> kKnownSettings = {
    {kSleepTime, kBoostpackEnabled, kBoostpackLowValue, kSpaceshipEnabled, kSpaceshipLowValue}};

// What a setting that the file lacks, or whose value does not read, takes instead.
enum class Fallback {
    default_value, // the load at start: the built-in default, after a failure line
    value_in_force // a reload: the value in force, so a half-written file changes nothing it lacks
};

constexpr std::size_t kLongestQuote = 80;
constexpr std::size_t kMostNamedUnknowns = 10;

bool SameName(std::string_view a, std::string_view b) {
    const IniNameLess less;
    return !less(a, b) && !less(b, a);
}

// Edits between two names, letters in either case alike, a swap of two neighbours counting as one: the
// slips of typing ("fLowVaule").
std::size_t TypingDistance(std::string_view a, std::string_view b) {
    const auto same = [](char x, char y) { return REL::ascii::ToLower(x) == REL::ascii::ToLower(y); };
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) {
        d[i][0] = i;
    }
    for (std::size_t j = 0; j <= b.size(); ++j) {
        d[0][j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = same(a[i - 1], b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1])) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

// Close enough to be a slip: at most two edits, and fewer than half the name's letters.
bool Close(std::string_view written, std::string_view known) {
    const std::size_t distance = TypingDistance(written, known);
    return distance <= 2 && distance * 2 < known.size();
}

std::string Escaped(std::string_view text) {
    std::string result;
    for (const char c : text.substr(0, kLongestQuote)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            result += '\\';
            result += c;
        } else if (byte >= 0x20 && byte < 0x7F) {
            result += c;
        } else {
            char hex[5];
            std::snprintf(hex, sizeof(hex), "\\x%02X", byte);
            result += hex;
        }
    }
    if (text.size() > kLongestQuote) {
        result += "... (" + std::to_string(text.size()) + " bytes)";
    }
    return result;
}

std::string_view AfterSpaceAndSign(std::string_view value) {
    while (!value.empty() && REL::ascii::IsSpace(value.front())) {
        value.remove_prefix(1);
    }
    if (!value.empty() && (value.front() == '+' || value.front() == '-')) {
        value.remove_prefix(1);
    }
    return value;
}

bool StartsWithDigit(std::string_view text) {
    return !text.empty() && REL::ascii::IsDigit(text.front());
}

std::optional<std::string> UnknownSectionLine(std::string_view section) {
    for (const KnownSetting& known : kKnownSettings) {
        if (SameName(section, known.section)) {
            return std::nullopt;
        }
    }
    std::string line = "Unknown section [" + Escaped(section) + "] in the settings file, ignored";
    for (const KnownSetting& known : kKnownSettings) {
        if (Close(section, known.section)) {
            line += "; did you mean [" + std::string(known.section) + "]?";
            break;
        }
    }
    return line;
}

std::optional<std::string> UnknownKeyLine(std::string_view section, std::string_view key) {
    std::string_view knownSection;
    for (const KnownSetting& known : kKnownSettings) {
        if (SameName(section, known.section)) {
            knownSection = known.section;
            if (SameName(key, known.key)) {
                return std::nullopt;
            }
        }
    }
    std::string line =
        "Unknown key [" + std::string(knownSection) + "]" + Escaped(key) + " in the settings file, ignored";
    // A slip within the section first; else a key of another section, written there by mistake.
    for (const KnownSetting& known : kKnownSettings) {
        if (known.section == knownSection && Close(key, known.key)) {
            return line + "; did you mean " + std::string(known.key) + "?";
        }
    }
    for (const KnownSetting& known : kKnownSettings) {
        if (known.section != knownSection && Close(key, known.key)) {
            return line + "; did you mean [" + std::string(known.section) + "]" + std::string(known.key) +
                   "?";
        }
    }
    return line;
}

// The file's text as a log line quotes it: in double quotes, printable ASCII as it is, a quote or backslash
// after a backslash, any other byte as \xNN; a long text is cut, with its length told.
std::string QuotedText(std::string_view text) {
    return "\"" + Escaped(text) + "\"";
}

// Why the value does not read as a bool, an integer or a float: "a comment after a value is not allowed".
std::string WhyNoBool(std::string_view value) {
    if (value.empty()) {
        return "the value is empty";
    }
    const auto comment = value.find(';');
    if (comment != std::string_view::npos && ParseBool(REL::ascii::TrimSpace(value.substr(0, comment)))) {
        return "a comment after a value is not allowed";
    }
    return "a bool is written true, false, 1 or 0";
}

std::string WhyNoInt(std::string_view value) {
    if (value.empty()) {
        return "the value is empty";
    }
    if (StartsWithDigit(AfterSpaceAndSign(value))) {
        return "the number lies outside -2147483648 to 2147483647";
    }
    return "it does not begin with a whole number";
}

std::string WhyNoFloat(std::string_view value) {
    if (value.empty()) {
        return "the value is empty";
    }
    const std::string_view number = AfterSpaceAndSign(value);
    if (StartsWithDigit(number) ||
        (number.size() > 1 && number[0] == '.' && StartsWithDigit(number.substr(1)))) {
        return "the number is too large or too small for a 32-bit float";
    }
    return "it does not begin with a number";
}

// One line for each section or key that the plugin does not know, with the name it probably meant where one
// is close; a section it does not know is named once, its keys not. Ten names at most, then a line that
// counts the rest.
std::vector<std::string> UnknownNameLines(const IniMap& ini) {
    std::vector<std::string> lines;
    std::size_t unnamed = 0;
    const auto add = [&](std::optional<std::string> line) {
        if (!line) {
            return;
        }
        if (lines.size() < kMostNamedUnknowns) {
            lines.push_back(std::move(*line));
        } else {
            ++unnamed;
        }
    };
    for (const auto& [section, keys] : ini) {
        if (auto line = UnknownSectionLine(section)) {
            add(std::move(line));
            continue;
        }
        for (const auto& entry : keys) {
            add(UnknownKeyLine(section, entry.first));
        }
    }
    if (unnamed > 0) {
        lines.push_back("The settings file holds " + std::to_string(unnamed) +
                        " more unknown sections or keys, ignored");
    }
    return lines;
}

std::string SettingName(std::string_view section, std::string_view key) {
    std::string name = "[";
    name += section;
    name += ']';
    name += key;
    return name;
}

bool HasKey(const IniMap& ini, std::string_view section, std::string_view key) {
    const auto found = ini.find(section);
    return found != ini.end() && found->second.find(key) != found->second.end();
}

template <class Value, class Parse, class Why>
Value ReadValue(const IniMap& ini, std::string_view section, std::string_view key, Value fallback,
                Parse parse, Why why, std::string_view type, const SettingsLineSink& sink, Fallback kind) {
    const std::string text = LookupIniValue(ini, section, key);
    if (const auto value = parse(text)) {
        return *value;
    }
    const std::string name = SettingName(section, key);
    const char* const taken =
        kind == Fallback::default_value ? "its default is used" : "the value in force is kept";
    if (!HasKey(ini, section, key)) {
        // On a reload a key the file lacks is what a save that is not yet whole shows: no failure.
        if (kind == Fallback::default_value) {
            sink("Failed to read " + name + " ini value");
        }
        sink(name + " is not in the settings file, so " + taken);
        return fallback;
    }
    sink("Failed to read " + name + " ini value");
    sink(name + " holds " + QuotedText(text) + ", which does not read as " + std::string(type) + ": " +
         why(text) + "; " + taken);
    return fallback;
}

// One setting from the parsed file, or `fallback` with a line telling why; then its value line.
bool ReadBoolSetting(const IniMap& ini, std::string_view section, std::string_view key, bool fallback,
                     const SettingsLineSink& sink, Fallback kind) {
    const bool value = ReadValue(ini, section, key, fallback, ParseBool, WhyNoBool, "a bool", sink, kind);
    sink("Bool value " + SettingName(section, key) + " is " + (value ? "true" : "false"));
    return value;
}

std::int32_t ReadIntSetting(const IniMap& ini, std::string_view section, std::string_view key,
                            std::int32_t fallback, const SettingsLineSink& sink, Fallback kind) {
    const std::int32_t value =
        ReadValue(ini, section, key, fallback, ParseInt32, WhyNoInt, "an integer", sink, kind);
    sink("Int value " + SettingName(section, key) + " is " + std::to_string(value));
    return value;
}

float ReadFloatSetting(const IniMap& ini, std::string_view section, std::string_view key, float fallback,
                       const SettingsLineSink& sink, Fallback kind) {
    const float value =
        ReadValue(ini, section, key, fallback, ParseFloat32, WhyNoFloat, "a float", sink, kind);
    sink("Float value " + SettingName(section, key) + " is " + ShortestFloat(value));
    return value;
}

SettingsValues ReadAll(const IniMap& ini, SettingsValues values, const SettingsLineSink& sink,
                       Fallback kind) {
    values.sleepTime = ReadIntSetting(ini, kSleepTime.section, kSleepTime.key, values.sleepTime, sink, kind);
    if (values.sleepTime <= 0) {
        sink("[General]iSleepTime is 0 or below: the fuel keeper runs without a pause between its passes, "
             "which keeps a whole processor core busy");
    }
    values.boostpackEnabled = ReadBoolSetting(ini, kBoostpackEnabled.section, kBoostpackEnabled.key,
                                              values.boostpackEnabled, sink, kind);
    values.boostpackLowValue = ReadFloatSetting(ini, kBoostpackLowValue.section, kBoostpackLowValue.key,
                                                values.boostpackLowValue, sink, kind);
    values.spaceshipEnabled = ReadBoolSetting(ini, kSpaceshipEnabled.section, kSpaceshipEnabled.key,
                                              values.spaceshipEnabled, sink, kind);
    values.spaceshipLowValue = ReadFloatSetting(ini, kSpaceshipLowValue.section, kSpaceshipLowValue.key,
                                                values.spaceshipLowValue, sink, kind);
    for (const std::string& line : UnknownNameLines(ini)) {
        sink(line);
    }
    return values;
}

} // namespace

SettingsValues ReadSettings(std::optional<std::string_view> bytes, const SettingsLineSink& sink) {
    if (!bytes) {
        sink("Config read error, all settings set to default");
        return kDefaultSettings;
    }
    return ReadAll(ParseIni(*bytes), kDefaultSettings, sink, Fallback::default_value);
}

SettingsValues ReadSettingsAgain(std::string_view bytes, const SettingsValues& inForce,
                                 const SettingsLineSink& sink) {
    return ReadAll(ParseIni(bytes), inForce, sink, Fallback::value_in_force);
}

} // namespace EVTSettings
