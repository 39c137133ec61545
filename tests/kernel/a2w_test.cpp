// Narrow-to-wide conversion.
#include <kernel/dizazi15d.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The wide field is the expected result in UTF-16 code units, so one four-byte sequence counts as
// two units.
struct Good {
    const char* name;
    const char* narrow;
    std::u16string wide;
};

const Good kGood[] = {
    {"empty", "", u""},
    {"ascii", "Hello, World", u"Hello, World"},
    {"two-byte", "caf\xC3\xA9 \xC3\x9F", u"caf\u00E9 \u00DF"},
    {"three-byte", "\xE2\x82\xAC\xEF\xBF\xBD", u"\u20AC\uFFFD"},
    {"four-byte becomes a surrogate pair", "a\xF0\x9F\x98\x80z", std::u16string{u'a', 0xD83D, 0xDE00, u'z'}},
    {"highest code point", "\xF4\x8F\xBF\xBF", std::u16string{0xDBFF, 0xDFFF}},
    {"edges of each length", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xF0\x90\x80\x80",
     std::u16string{0x7F, 0x80, 0x7FF, 0x800, 0xD800, 0xDC00}},
};

// The last two have lead bytes that UTF-8 does not allow at all.
const char* const kMalformed[] = {
    "\xC3",              // truncated at the end
    "\xE2\x82",          // truncated at the end
    "\xC3(",             // continuation missing
    "\x80",              // stray continuation
    "ab\xBF",            // stray continuation after text
    "\xC0\xAF",          // overlong '/'
    "\xE0\x80\xAF",      // overlong
    "\xF0\x80\x80\xAF",  // overlong
    "\xED\xA0\x80",      // a surrogate code point
    "\xF4\x90\x80\x80",  // beyond U+10FFFF
    "\xF8\x88\x80\x80\x80",
    "\xFF",
};

TEST(A2W, ConvertsWellFormedText) {
    for (const Good& g : kGood) {
        SCOPED_TRACE(g.name);
        dz::Qor_A2W a2w;
        ASSERT_EQ(a2w.Convert(g.narrow), 1);
        ASSERT_NE(a2w.Value(), nullptr);
        // The string is built up to the first zero unit, so a missing or early terminator shows as
        // a mismatch.
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(a2w.Value())), g.wide);
    }
}

TEST(A2W, RefusesMalformedTextAndNull) {
    for (const char* bad : kMalformed) {
        SCOPED_TRACE(testing::PrintToString(std::string(bad)));
        dz::Qor_A2W a2w;
        // Leaves text behind first, so the zero checked below proves that the failed call emptied
        // the old result.
        ASSERT_EQ(a2w.Convert("previous"), 1);
        EXPECT_EQ(a2w.Convert(bad), 0);
        ASSERT_NE(a2w.Value(), nullptr);
        EXPECT_EQ(a2w.Value()[0], 0);
    }
    dz::Qor_A2W a2w;
    EXPECT_EQ(a2w.Value()[0], 0);  // before any conversion
    EXPECT_EQ(a2w.Convert(nullptr), 0);
    EXPECT_EQ(a2w.Value()[0], 0);
}

}  // namespace
