// The settings value conversions against the C rules, and the shortest float form against printf's forms.
#include "ValueConversion.h"

#include "CConversionModel.h"
#include "FuzzCheck.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using namespace EVTFuzz;

// The shortest text printf's %g gives that reads back as the value.
std::string ShortestPrintedForm(float value) {
    char text[64];
    // The loop has no upper bound. It ends for finite values because nine significant digits
    // identify any float, but a NaN never equals itself and would keep it running, so callers must
    // keep NaN out.
    for (int digits = 1;; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) {
            return text;
        }
    }
}

void CheckShortestFloat(float value) {
    const std::string text = EVTSettings::ShortestFloat(value);
    char* end = nullptr;
    const float read = std::strtof(text.c_str(), &end);
    // The end pointer must reach the end of the text, so a number followed by stray characters
    // fails.
    FUZZ_CHECK(!text.empty() && end == text.c_str() + text.size() && SameFloat(read, value));
    if (std::isfinite(value)) {
        // Only lengths are compared, since two equally short texts may differ. For 100000 the
        // printed form is "1e+05", so at most five characters are allowed.
        FUZZ_CHECK(text.size() <= ShortestPrintedForm(value).size());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    FUZZ_CHECK(EVTSettings::ParseBool(text) == ModelBool(text));
    FUZZ_CHECK(EVTSettings::ParseInt32(text) == ModelInt32(text));
    const std::optional<float> parsed = EVTSettings::ParseFloat32(text);
    FUZZ_CHECK(SameFloat(parsed, ModelFloat32(text)));

    if (parsed) {
        CheckShortestFloat(*parsed);
    }
    if (size >= sizeof(float)) {
        std::uint32_t bits = 0;
        // Raw input bits also reach NaNs, infinities and subnormals that text input seldom
        // produces; copying them avoids an unaligned read.
        std::memcpy(&bits, data, sizeof bits);
        CheckShortestFloat(std::bit_cast<float>(bits));
    }
    return 0;
}
