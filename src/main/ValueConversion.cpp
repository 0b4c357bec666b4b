#include "main/ValueConversion.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace EVTSettings {

namespace {

// The float's lowest bit below 1 is worth 2^-149; anything finer cannot be held exactly.
constexpr int kLowestFloatBitExponent =
    std::numeric_limits<float>::min_exponent - std::numeric_limits<float>::digits;

// A subnormal float has at most 112 significant decimal digits (2^23 * 5^149 < 10^112), so this many places
// print it exactly.
constexpr int kExactSubnormalPlaces = 120;

// Caps exponents far beyond any float so that long inputs cannot overflow the arithmetic on them.
constexpr std::int64_t kExponentCap = 1'000'000'000'000;

// C's isspace in the "C" locale, which is what strtol and strtof skip.
constexpr bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr int HexDigitValue(char c) {
    if (IsDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

constexpr char LowerAsciiLetter(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

struct SignedText {
    bool negative = false;
    std::string_view rest;
};

SignedText SkipSpaceAndSign(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && IsSpace(text[start])) {
        ++start;
    }
    text.remove_prefix(start);
    SignedText result{false, text};
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        result.negative = text.front() == '-';
        result.rest.remove_prefix(1);
    }
    return result;
}

// Reads "[sign]digits" as far as it goes, keeping the magnitude within the cap.
std::int64_t ReadCappedExponent(std::string_view text) {
    const auto [negative, digits] = SkipSpaceAndSign(text);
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

// A binary value is exact in a subnormal float when its lowest set bit is not below the float's lowest bit.
bool IsExactHex(std::string_view written) {
    std::int64_t digitIndex = 0;
    std::int64_t pointIndex = -1;
    std::int64_t lastNonzeroIndex = -1;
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
            lastNonzeroIndex = digitIndex;
            lastNonzeroValue = value;
        }
        ++digitIndex;
    }
    if (pointIndex < 0) {
        pointIndex = digitIndex;
    }
    int trailingZeroBits = 0;
    while (((lastNonzeroValue >> trailingZeroBits) & 1) == 0 && trailingZeroBits < 4) {
        ++trailingZeroBits;
    }
    const std::int64_t binaryExponent = i < written.size() ? ReadCappedExponent(written.substr(i + 1)) : 0;
    return 4 * (pointIndex - 1 - lastNonzeroIndex) + trailingZeroBits + binaryExponent >=
           kLowestFloatBitExponent;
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

// `digits` follows the "0x". Without a hex digit there, strtof reads just the "0" and stops at the 'x'.
std::optional<float> ParseHexMagnitude(std::string_view digits) {
    if (digits.empty() || (digits.front() != '.' && HexDigitValue(digits.front()) < 0)) {
        return 0.0f;
    }
    float value = 0.0f;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::hex);
    if (error == std::errc::invalid_argument) {
        return 0.0f;
    }
    if (error != std::errc()) {
        return std::nullopt;
    }
    if (IsSubnormal(value) && !IsExactHex(digits.substr(0, static_cast<std::size_t>(end - digits.data())))) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<bool> ParseBool(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        c = LowerAsciiLetter(c);
    }
    if (lowered == "true" || lowered == "1") {
        return true;
    }
    if (lowered == "false" || lowered == "0") {
        return false;
    }
    return std::nullopt;
}

std::optional<std::int32_t> ParseInt32(std::string_view text) {
    const auto [negative, rest] = SkipSpaceAndSign(text);
    // long is 32 bits on Windows, where strtol reports a range error for anything outside this range.
    const std::int64_t limit = negative ? -std::int64_t{std::numeric_limits<std::int32_t>::min()}
                                        : std::int64_t{std::numeric_limits<std::int32_t>::max()};
    std::int64_t magnitude = 0;
    std::size_t digitCount = 0;
    for (; digitCount < rest.size() && IsDigit(rest[digitCount]); ++digitCount) {
        magnitude = magnitude * 10 + (rest[digitCount] - '0');
        if (magnitude > limit) {
            return std::nullopt;
        }
    }
    if (digitCount == 0) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::optional<float> ParseFloat32(std::string_view text) {
    const auto [negative, rest] = SkipSpaceAndSign(text);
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
