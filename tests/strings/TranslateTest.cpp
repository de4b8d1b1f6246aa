/*
 * Pins the English fallback: a complete marker prefix is removed, text without it or with only
 * part of it stays whole, and null gives an empty string.
 */
#include "strings/Translate.h"

#include <gtest/gtest.h>

TEST(Translate, EnglishFallbackRemovesTheMarkerOnly)
{
    EXPECT_EQ(gTranslate(u"__$$Translatable$$_Parse Error: "), CStringW(u"Parse Error: "));
    EXPECT_EQ(gTranslate(u"plain"), CStringW(u"plain"));
    EXPECT_EQ(gTranslate(u"__$$Translatable"), CStringW(u"__$$Translatable"));
    EXPECT_EQ(gTranslate(nullptr), CStringW());
    EXPECT_EQ(gTranslateU(u"__$$Translatable$$_caf\u00E9").Stored(), "\x80"
                                                                     "caf\xC3\xA9");
}
