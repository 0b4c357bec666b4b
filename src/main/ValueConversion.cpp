#include "ValueConversion.h"

#include "REL/AsciiText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace EVTSettings {

namespace {

using REL::ascii::HexDigitValue;
using REL::ascii::IsDigit;

// The float's lowest bit below 1 is worth 2^-149; anything finer cannot be held exactly.
constexpr int kLowestFloatBitExponent =
    std::numeric_limits<float>::min_exponent - std::numeric_limits<float>::digits;
// The highest bit a finite float holds is worth 2^127.
constexpr int kHighestFloatBitExponent = std::numeric_limits<float>::max_exponent - 1;

// A subnormal float has at most 112 significant decimal digits (2^23 * 5^149 < 10^112), so this many places
// print it exactly.
constexpr int kExactSubnormalPlaces = 120;

// Caps exponents far beyond any float so that long inputs cannot overflow the arithmetic on them.
constexpr std::int64_t kExponentCap = 1'000'000'000'000;

// Reads "[sign]digits" as far as it goes, keeping the magnitude within the cap.
std::int64_t ReadCappedExponent(std::string_view text) {
    const auto [negative, digits] = REL::ascii::SkipSpaceAndSign(text);
    std::int64_t magnitude = 0;
    for (std::size_t i = 0; i < digits.size() && IsDigit(digits[i]); ++i) {
        magnitude = std::min(magnitude * 10 + (digits[i] - '0'), kExponentCap);
    }
    return negative ? -magnitude : magnitude;
}

// A nonzero decimal number as d1.d2d3... * 10^exponent, with no leading or trailing zeros in the digits, so
// two spellings of one value compare equal.
struct NormalizedDecimal {
    std::string digits;
    std::int64_t exponent = 0;
    friend bool operator==(const NormalizedDecimal&, const NormalizedDecimal&) = default;
};

// Takes digits with at most one '.', then an optional exponent whose digits are known to be present, as both
// from_chars and to_chars delimit a number.
NormalizedDecimal NormalizeDecimal(std::string_view number) {
    NormalizedDecimal result;
    std::int64_t digitIndex = 0;
    std::int64_t pointIndex = -1;
    std::int64_t firstSignificant = -1;
    std::size_t i = 0;
    for (; i < number.size(); ++i) {
        const char c = number[i];
        if (c == '.') {
            pointIndex = digitIndex;
            continue;
        }
        if (!IsDigit(c)) {
            break;
        }
        if (firstSignificant < 0 && c != '0') {
            firstSignificant = digitIndex;
        }
        if (firstSignificant >= 0) {
            result.digits += c;
        }
        ++digitIndex;
    }
    if (pointIndex < 0) {
        pointIndex = digitIndex;
    }
    while (!result.digits.empty() && result.digits.back() == '0') {
        result.digits.pop_back();
    }
    const std::int64_t written = i < number.size() ? ReadCappedExponent(number.substr(i + 1)) : 0;
    result.exponent = pointIndex - 1 - firstSignificant + written;
    return result;
}

bool IsSubnormal(float value) {
    return value != 0.0f && std::fabs(value) < std::numeric_limits<float>::min();
}

bool IsExactDecimal(std::string_view written, float value) {
    std::array<char, kExactSubnormalPlaces + 16> exact{};
    const auto printed = std::to_chars(exact.data(), exact.data() + exact.size(), value,
                                       std::chars_format::scientific, kExactSubnormalPlaces);
    return NormalizeDecimal(written) ==
           NormalizeDecimal(std::string_view(exact.data(), printed.ptr - exact.data()));
}

// Where a hexadecimal constant's set bits lie: the exponents of its highest and lowest set bit, none when
// every digit is zero.
struct HexBitSpan {
    bool nonzero = false;
    std::int64_t highest = 0;
    std::int64_t lowest = 0;
};

HexBitSpan ReadHexBitSpan(std::string_view written) {
    std::int64_t digitIndex = 0;
    std::int64_t pointIndex = -1;
    std::int64_t firstNonzeroIndex = -1;
    std::int64_t lastNonzeroIndex = -1;
    int firstNonzeroValue = 0;
    int lastNonzeroValue = 0;
    std::size_t i = 0;
    for (; i < written.size(); ++i) {
        if (written[i] == '.') {
            pointIndex = digitIndex;
            continue;
        }
        const int value = HexDigitValue(written[i]);
        if (value < 0) {
            break;
        }
        if (value != 0) {
            if (firstNonzeroIndex < 0) {
                firstNonzeroIndex = digitIndex;
                firstNonzeroValue = value;
            }
            lastNonzeroIndex = digitIndex;
            lastNonzeroValue = value;
        }
        ++digitIndex;
    }
    HexBitSpan span;
    if (firstNonzeroIndex < 0) {
        return span;
    }
    if (pointIndex < 0) {
        pointIndex = digitIndex;
    }
    int highestBit = 3;
    while (((firstNonzeroValue >> highestBit) & 1) == 0) {
        --highestBit;
    }
    int lowestBit = 0;
    while (((lastNonzeroValue >> lowestBit) & 1) == 0) {
        ++lowestBit;
    }
    const std::int64_t binaryExponent = i < written.size() ? ReadCappedExponent(written.substr(i + 1)) : 0;
    span.nonzero = true;
    span.highest = 4 * (pointIndex - 1 - firstNonzeroIndex) + highestBit + binaryExponent;
    span.lowest = 4 * (pointIndex - 1 - lastNonzeroIndex) + lowestBit + binaryExponent;
    return span;
}

// Underflow is decided here rather than by a C runtime, because they disagree: glibc also flags some values
// that round up to the smallest normal and passes some inexact hexadecimal subnormals, and the MinGW runtime
// passes every hexadecimal subnormal. Our rule, the same on every build: a nonzero value underflows when its
// nearest float is zero, or subnormal and not exactly the value written. from_chars already rejects results
// of zero (and overflow); inexact subnormals are caught here.
std::optional<float> ParseDecimalMagnitude(std::string_view text) {
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc()) {
        return std::nullopt;
    }
    if (IsSubnormal(value) &&
        !IsExactDecimal(text.substr(0, static_cast<std::size_t>(end - text.data())), value)) {
        return std::nullopt;
    }
    return value;
}

// The hexadecimal constant strtof reads from `digits`, the text after "0x": hex digits with at most one '.',
// then a 'p' exponent only where a decimal digit follows the 'p' and its one optional sign. Empty when the
// significand has no digit.
std::string_view DelimitHexConstant(std::string_view digits) {
    std::size_t end = 0;
    std::size_t significandDigits = 0;
    bool point = false;
    for (; end < digits.size(); ++end) {
        if (digits[end] == '.' && !point) {
            point = true;
        } else if (HexDigitValue(digits[end]) >= 0) {
            ++significandDigits;
        } else {
            break;
        }
    }
    if (significandDigits == 0) {
        return {};
    }
    if (end < digits.size() && (digits[end] == 'p' || digits[end] == 'P')) {
        std::size_t exponent = end + 1;
        if (exponent < digits.size() && (digits[exponent] == '+' || digits[exponent] == '-')) {
            ++exponent;
        }
        if (exponent < digits.size() && IsDigit(digits[exponent])) {
            end = exponent;
            while (end < digits.size() && IsDigit(digits[end])) {
                ++end;
            }
        }
    }
    return digits.substr(0, end);
}

// The constant is delimited here and from_chars only converts it: libstdc++ 12 reads "0x1p+-1" as 0.5, taking
// "+-1" for an exponent, where strtof reads 1 and stops at the 'p'. It also wraps an exponent near the int
// limits, reading 0x.00000000000000000000000000000008p2147483647 as 0, so a value whose highest bit lies
// beyond the float's range is decided here and never reaches it: at 2^128 or more it overflows, below 2^-149
// it cannot be held exactly. What remains needs 2^29 leading zeros to come near the limits again, far more
// than a settings file holds.
std::optional<float> ParseHexMagnitude(std::string_view digits) {
    const std::string_view constant = DelimitHexConstant(digits);
    if (constant.empty()) {
        // Without a hex digit strtof reads just the "0" and stops at the 'x'.
        return 0.0f;
    }
    const HexBitSpan bits = ReadHexBitSpan(constant);
    if (bits.nonzero && (bits.highest > kHighestFloatBitExponent || bits.highest < kLowestFloatBitExponent)) {
        return std::nullopt;
    }
    float value = 0.0f;
    if (std::from_chars(constant.data(), constant.data() + constant.size(), value, std::chars_format::hex)
            .ec != std::errc()) {
        return std::nullopt;
    }
    // A binary value is exact in a subnormal float when its lowest set bit is not below the float's lowest
    // bit.
    if (IsSubnormal(value) && bits.lowest < kLowestFloatBitExponent) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<bool> ParseBool(std::string_view text) {
    const std::string lowered = REL::ascii::Lowered<char>(text);
    if (lowered == "true" || lowered == "1") {
        return true;
    }
    if (lowered == "false" || lowered == "0") {
        return false;
    }
    return std::nullopt;
}

std::optional<std::int32_t> ParseInt32(std::string_view text) {
    return REL::ascii::ParseLeadingInt32(text);
}

std::optional<float> ParseFloat32(std::string_view text) {
    const auto [negative, rest] = REL::ascii::SkipSpaceAndSign(text);
    // from_chars takes a '-' of its own, which strtof would not accept after the sign already read.
    if (rest.empty() || rest.front() == '-' || rest.front() == '+') {
        return std::nullopt;
    }
    const bool hex = rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X');
    const auto magnitude = hex ? ParseHexMagnitude(rest.substr(2)) : ParseDecimalMagnitude(rest);
    if (!magnitude) {
        return std::nullopt;
    }
    return negative ? -*magnitude : *magnitude;
}

std::string ShortestFloat(float value) {
    // The longest shortest form is 15 characters, as in "-1.17549435e-38".
    std::array<char, 32> buffer{};
    const auto printed = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), printed.ptr);
}

} // namespace EVTSettings
