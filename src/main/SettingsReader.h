#pragma once

#include "IniReader.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace EVTSettings {

// The five settings, each initialised to its default.
struct SettingsValues {
    std::int32_t sleepTime = 50;
    bool boostpackEnabled = true;
    float boostpackLowValue = 25.0f;
    bool spaceshipEnabled = true;
    float spaceshipLowValue = 1.0f;
};

inline constexpr SettingsValues kDefaultSettings{};

// Receives each settings line, finished, in the order it is written.
using SettingsLineSink = std::function<void(std::string_view line)>;

// Reads the five settings from the settings file's bytes; no bytes means the file could not be read, and
// then every setting keeps its default. Every outcome goes to `sink`: one "Config read error" line without
// bytes, otherwise five value lines in order, each after a failure line when its setting keeps the default.
[[nodiscard]] SettingsValues ReadSettings(std::optional<std::string_view> bytes,
                                          const SettingsLineSink& sink);

// One setting from the parsed file, or `fallback` with a failure line; then its value line.
[[nodiscard]] bool ReadBoolSetting(const IniMap& ini, std::string_view section, std::string_view key,
                                   bool fallback, const SettingsLineSink& sink);
[[nodiscard]] std::int32_t ReadIntSetting(const IniMap& ini, std::string_view section, std::string_view key,
                                          std::int32_t fallback, const SettingsLineSink& sink);
[[nodiscard]] float ReadFloatSetting(const IniMap& ini, std::string_view section, std::string_view key,
                                     float fallback, const SettingsLineSink& sink);

} // namespace EVTSettings
