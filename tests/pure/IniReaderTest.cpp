/*
 * Feeds small INI texts to the parser and looks values up in the resulting map of sections to keys
 * to values. A table of cases fixes the rules for headers, comments, trimming, escapes, letter
 * case and line ends. The remaining tests look at the map itself: its stored spellings, when it is
 * empty, and that lookups leave it unchanged.
 */
#include "IniReader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace {

using EVTSettings::IniMap;
using EVTSettings::LookupIniValue;
using EVTSettings::ParseIni;

using namespace std::literals;

struct LookupCase {
    const char* name;
    // An owning string, because one case carries NUL bytes inside; built from a plain literal it
    // would end at the first of them.
    std::string file;
    std::string_view section;
    std::string_view key;
    std::string_view expected;
};

// Names the case in test names, which must stay the same from build to build.
void PrintTo(const LookupCase& c, std::ostream* os) {
    *os << c.name;
}

class IniLookupTest : public testing::TestWithParam<LookupCase> {};

TEST_P(IniLookupTest, FindsTheValueTheFileGives) {
    const auto& param = GetParam();
    EXPECT_EQ(LookupIniValue(ParseIni(param.file), param.section, param.key), param.expected);
}

// An empty expected value covers a missing section, a missing key and a key with nothing after its
// equals sign, as the lookup answers all three alike. In "[k=v ; ]" the closing bracket stands
// behind the semicolon, so the line is no header; it becomes key [k with value v, its tail cut,
// whereas a line that does not start with a bracket keeps "50 ; ms" whole.
const LookupCase kLookupCases[] = {
    {"PlainValue", "[General]\niSleepTime=50", "General", "iSleepTime", "50"},
    {"NoInlineCommentInValues", "[General]\niSleepTime = 50 ; ms\n", "General", "iSleepTime", "50 ; ms"},
    {"CommentCutFromHeader", "[General] ; main\niSleepTime = 10 ; pause\n", "General", "iSleepTime",
     "10 ; pause"},
    {"HeaderNameUpToLastBracket", "[ A ] x ]\nk=v", "A ] x", "k", "v"},
    {"TextAfterHeaderIgnored", "[A] trailing\nk=v", "A", "k", "v"},
    {"HeaderTrimmed", "  [ \tGeneral ]  \n  iSleepTime  =  5  ", "General", "iSleepTime", "5"},
    {"BracketAfterCommentMakesNoHeader", "[A]\n[k=v ; ]", "A", "[k", "v"},
    {"BracketLineWithoutCloseIsKeyLine", "[A]\n[k = v", "A", "[k", "v"},
    {"KeyAboveFirstSectionIgnored", "iSleepTime = 10\n[General]\n", "General", "iSleepTime", ""},
    {"KeyAboveFirstSectionDoesNotLeakIn", "iSleepTime = 10\n[General]\nother=1", "", "iSleepTime", ""},
    {"RepeatedSectionContinues", "[Boostpack]\nbEnabled=false\n[Spaceship]\nx=1\n[Boostpack]\nfLowValue=3\n",
     "Boostpack", "bEnabled", "false"},
    {"RepeatedSectionTakesNewKeys",
     "[Boostpack]\nbEnabled=false\n[Spaceship]\nx=1\n[Boostpack]\nfLowValue=3\n", "Boostpack", "fLowValue",
     "3"},
    {"LastValueWins", "[A]\nk=1\n[B]\nk=2\n[a]\nK=3\n", "A", "k", "3"},
    {"SectionCaseIgnored", "[BOOSTPACK]\nBENABLED = true", "Boostpack", "bEnabled", "true"},
    {"OnlyAsciiLettersFolded", "[\xC3\x84]\nk=v", "\xC3\xA4", "k", ""},
    {"ValueKeepsCaseAndInnerSpaces", "[A]\nk =  Hello \t World  ", "A", "k", "Hello \t World"},
    {"AllWhitespaceKindsTrimmed", "[A]\n\t\f\vk \t= \v v \f\t", "A", "k", "v"},
    {"EscapedEqualsInKey", "[A]\na\\=b = c=d", "A", "a=b", "c=d"},
    {"ValueKeepsEscapes", "[A]\nk = x\\=y", "A", "k", "x\\=y"},
    {"OnlyEscapedEqualsIsNoKeyLine", "[A]\nk\\=v", "A", "k=v", ""},
    {"EmptyValue", "[A]\nk =", "A", "k", ""},
    {"SemicolonLineIsComment", "[A]\n  ; k=v", "A", "; k", ""},
    {"HashIsNotAComment", "[A]\n#k=v", "A", "#k", "v"},
    {"CrLfLineEnds", "[A]\r\nk=v\r\nj=w\r\n", "A", "j", "w"},
    {"CrAndNulDroppedInside", "[A]\nk\0e\ry = va\rl\0ue\r"s, "A", "key", "value"},
    {"LoneCrIsNoLineEnd", "[A]\rk=v", "A", "k", ""},
    {"ByteOrderMarkSkipped", "\xEF\xBB\xBF[A]\nk=v", "A", "k", "v"},
    {"PartialByteOrderMarkKept", "\xEF\xBB[A]\nk=v", "A", "k", ""},
    {"ByteOrderMarkOnlyAtStart", "[A]\n\xEF\xBB\xBFk=v", "A", "\xEF\xBB\xBFk", "v"},
    {"LastLineWithoutLineFeed", "[A]\nk=v", "A", "k", "v"},
    {"MissingSection", "[A]\nk=v", "B", "k", ""},
    {"MissingKey", "[A]\nk=v", "A", "j", ""},
};

// GoogleTest accepts just letters, digits and underscores in these names and wants them unique, so
// a new case's name has to follow that.
INSTANTIATE_TEST_SUITE_P(Rules, IniLookupTest, testing::ValuesIn(kLookupCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IniReaderTest, ByteOrderMarkAndCrLfReadAsPlainLf) {
    const std::string lf =
        "; settings\n[General]\niSleepTime = 20\n\n[Boostpack]\nbEnabled = false\nfLowValue=5\n";
    std::string windows = "\xEF\xBB\xBF";
    for (const char c : lf) {
        windows += c == '\n' ? "\r\n" : std::string(1, c);
    }
    const IniMap expected = ParseIni(lf);
    // Finding both General and Boostpack makes sure that the comparison below is not one of two
    // empty maps.
    ASSERT_EQ(expected.size(), 2u);
    EXPECT_EQ(ParseIni(windows), expected);
}

TEST(IniReaderTest, StoresTrimmedNamesInFirstSpelling) {
    // The second header and key differ from the first in case alone, so they reach the same entry:
    // the value becomes 2 while General and Key=A keep their first spelling.
    const IniMap ini = ParseIni("[ General ]\n  Key\\=A  = 1\n[GENERAL]\nKEY\\=a = 2\n");
    ASSERT_EQ(ini.size(), 1u);
    EXPECT_EQ(ini.begin()->first, "General");
    ASSERT_EQ(ini.begin()->second.size(), 1u);
    EXPECT_EQ(ini.begin()->second.begin()->first, "Key=A");
    EXPECT_EQ(ini.begin()->second.begin()->second, "2");
}

TEST(IniReaderTest, FilesWithoutEntriesGiveAnEmptyMap) {
    // Keys without a section above them are dropped, and a header behind a semicolon opens none.
    for (const std::string_view file :
         {""sv, "\xEF\xBB\xBF"sv, "\n\r\n"sv, "k=v\nj=w"sv, "; [A]\n# x\nnoequals\n"sv}) {
        EXPECT_TRUE(ParseIni(file).empty()) << file;
    }
}

TEST(IniReaderTest, LookupsAddNothing) {
    const IniMap ini = ParseIni("[A]\nk=v\n");
    const IniMap before = ini;
    // One miss on the section and one on the key; a lookup that inserted what it did not find
    // would make the maps differ.
    EXPECT_EQ(LookupIniValue(ini, "B", "k"), "");
    EXPECT_EQ(LookupIniValue(ini, "A", "j"), "");
    EXPECT_EQ(ini, before);
}

} // namespace
