#pragma once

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

// Reads the five settings from the settings file's bytes at load; no bytes means the file could not be read,
// and then every setting keeps its default. Every outcome goes to `sink`: one "Config read error" line
// without bytes, otherwise five value lines in order, each after a failure line and a line telling why when
// its setting keeps the default; after them a line for a pause of 0 or below, and one for each section or key
// that is not known.
[[nodiscard]] SettingsValues ReadSettings(std::optional<std::string_view> bytes,
                                          const SettingsLineSink& sink);

// Reads the file again while playing: as at load, except that a setting that does not read keeps its value in
// `inForce`, and one the file lacks is no failure, only a line saying that it is kept.
[[nodiscard]] SettingsValues ReadSettingsAgain(std::string_view bytes, const SettingsValues& inForce,
                                               const SettingsLineSink& sink);

} // namespace EVTSettings
