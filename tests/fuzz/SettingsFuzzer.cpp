// Any settings file gives five value lines in order, each value the file's or the default after its failure
// line, and the values returned are the ones the lines show.
#include "SettingsReader.h"

#include "CConversionModel.h"
#include "FuzzCheck.h"
#include "IniModel.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using EVTFuzz::ModelIniLookup;
using EVTFuzz::SameFloat;

class ExpectedLines {
public:
    ExpectedLines(std::string_view file, std::vector<std::string> lines)
        : file_(file), lines_(std::move(lines)) {}

    template <class Value, class Model>
    Value next(std::string_view type, std::string_view section, std::string_view key, Value fallback,
               Model model) {
        const std::string name = "[" + std::string(section) + "]" + std::string(key);
        const auto value = model(ModelIniLookup(file_, section, key).value_or(""));
        if (!value) {
            take("Failed to read " + name + " ini value");
        }
        valuePrefix_ = std::string(type) + " value " + name + " is ";
        return value.value_or(fallback);
    }

    // The value line's text after its fixed prefix.
    std::string_view take_value() {
        FUZZ_CHECK(next_ < lines_.size());
        const std::string_view line = lines_[next_++];
        FUZZ_CHECK(line.substr(0, valuePrefix_.size()) == valuePrefix_);
        return line.substr(valuePrefix_.size());
    }

    void take(const std::string& line) {
        FUZZ_CHECK(next_ < lines_.size() && lines_[next_] == line);
        ++next_;
    }

    bool all_taken() const { return next_ == lines_.size(); }

private:
    std::string_view file_;
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
    std::string valuePrefix_;
};

void ExpectBoolLine(ExpectedLines& lines, bool expected) {
    FUZZ_CHECK(lines.take_value() == (expected ? "true" : "false"));
}

void ExpectIntLine(ExpectedLines& lines, std::int32_t expected) {
    FUZZ_CHECK(lines.take_value() == std::to_string(expected));
}

// The shortest form is checked where the conversions are fuzzed; here the line must read back to the value.
void ExpectFloatLine(ExpectedLines& lines, float expected) {
    const std::string text(lines.take_value());
    char* end = nullptr;
    const float read = std::strtof(text.c_str(), &end);
    FUZZ_CHECK(!text.empty() && end == text.c_str() + text.size() && SameFloat(read, expected));
}

} // namespace

// Without a file there is one line and every default, whatever the input; checked once per run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::vector<std::string> lines;
    const auto values =
        EVTSettings::ReadSettings(std::nullopt, [&](std::string_view line) { lines.emplace_back(line); });
    FUZZ_CHECK(lines == std::vector<std::string>{"Config read error, all settings set to default"});
    FUZZ_CHECK(values.sleepTime == 50 && values.boostpackEnabled && values.boostpackLowValue == 25.0f &&
               values.spaceshipEnabled && values.spaceshipLowValue == 1.0f);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    // The model covers the failure and value lines; the lines that explain them stand beside them, and
    // must be whole lines too.
    std::vector<std::string> lines;
    const EVTSettings::SettingsValues values = EVTSettings::ReadSettings(file, [&](std::string_view line) {
        FUZZ_CHECK(!line.empty() && line.find('\n') == std::string_view::npos &&
                   line.find('\r') == std::string_view::npos);
        const bool modelled = line.starts_with("Failed to read ") || line.starts_with("Int value ") ||
                              line.starts_with("Bool value ") || line.starts_with("Float value ");
        if (modelled) {
            lines.emplace_back(line);
        }
    });

    using namespace EVTFuzz;
    ExpectedLines expected(file, std::move(lines));
    const std::int32_t sleepTime = expected.next("Int", "General", "iSleepTime", 50, ModelInt32);
    ExpectIntLine(expected, sleepTime);
    const bool boostpackEnabled = expected.next("Bool", "Boostpack", "bEnabled", true, ModelBool);
    ExpectBoolLine(expected, boostpackEnabled);
    const float boostpackLowValue = expected.next("Float", "Boostpack", "fLowValue", 25.0f, ModelFloat32);
    ExpectFloatLine(expected, boostpackLowValue);
    const bool spaceshipEnabled = expected.next("Bool", "Spaceship", "bEnabled", true, ModelBool);
    ExpectBoolLine(expected, spaceshipEnabled);
    const float spaceshipLowValue = expected.next("Float", "Spaceship", "fLowValue", 1.0f, ModelFloat32);
    ExpectFloatLine(expected, spaceshipLowValue);
    FUZZ_CHECK(expected.all_taken());

    FUZZ_CHECK(values.sleepTime == sleepTime);
    FUZZ_CHECK(values.boostpackEnabled == boostpackEnabled);
    FUZZ_CHECK(SameFloat(values.boostpackLowValue, boostpackLowValue));
    FUZZ_CHECK(values.spaceshipEnabled == spaceshipEnabled);
    FUZZ_CHECK(SameFloat(values.spaceshipLowValue, spaceshipLowValue));
    return 0;
}
