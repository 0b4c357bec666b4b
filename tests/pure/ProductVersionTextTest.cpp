/*
 * Parses product version texts and compares the outcome as text, once for texts that yield a
 * version and once for texts that must be rejected whole.
 */
#include "REL/ProductVersionText.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using REL::Version;

// Turns each unit from 0x80 up into a question mark, so the text can go into a failure message.
std::string Printable(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text) {
        out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
}

// "none" for no value, so that a failure shows both sides as text.
std::string Read(std::u16string_view text) {
    const auto version = REL::ParseProductVersion(text);
    return version ? version->text(".") : "none";
}

TEST(ProductVersionText, ReadsUpToFourPiecesKeepingTheLow16Bits) {
    struct Case {
        std::u16string_view text;
        Version expected;
    };
    // Each piece is read as a signed 32-bit integer and cut to 16 bits: 70000 - 65536 = 4464, and
    // -1 becomes 65535. Missing pieces count as 0, and text after the fourth is ignored.
    const Case cases[] = {
        {u"1.7.23", {1, 7, 23, 0}},
        {u"1.7.23.0.5", {1, 7, 23, 0}},
        {u"1.2.3.4.not a number", {1, 2, 3, 4}},
        {u"70000.1.2.3", {4464, 1, 2, 3}},
        {u"65536.65537", {0, 1, 0, 0}},
        {u"1.2.", {1, 2, 0, 0}},
        {u"", {0, 0, 0, 0}},
        {u" +1.-0.3x.4", {1, 0, 3, 4}},
        {u"\t\r\n\v\f 12.0012.0x10.7 beta", {12, 12, 0, 7}},
        {u"-1.2147483647.-2147483648.-32768", {65535, 65535, 0, 32768}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Read(c.text), c.expected.text(".")) << Printable(c.text);
    }
}

TEST(ProductVersionText, APieceWithoutDigitsOrOutsideInt32FailsTheWholeText) {
    // 1.2.3.x fails because x is the fourth piece; as a fifth it would not matter.
    const std::u16string_view cases[] = {
        u"1..2",
        u".5",
        u".",
        u"x.1",
        u"1.+.2",
        u"1.- 2",
        u"1.+-2",
        u"1. .2",
        u"2147483648",
        u"-2147483649",
        u"1.99999999999999999999",
        u"1.2.3.x",
        u"1.\uFF12", // a full-width digit is no decimal digit here
    };
    for (const auto text : cases) {
        EXPECT_EQ(Read(text), "none") << Printable(text);
    }
}

} // namespace
