// The editors' stored options and text styles: defaults, a round trip per document type, and
// stored values out of range, which give the defaults instead of a broken editor.
#include "app/EditorSettings.h"

#include "app/AppTestSupport.h"
#include "app/TextStyles.h"
#include "util/Registry.h"

#include <gtest/gtest.h>

namespace
{

TEST(EditorSettings, StylesAndOptionsRoundTripPerDocumentType)
{
    TSettingsScope scope;
    EXPECT_EQ(gGetEditorOptions(), TEditorOptions{});
    EXPECT_EQ(gGetTextStyle(kEditorTypeLog).faceName.GetRaw(), "Courier New");
    EXPECT_EQ(gGetTextStyle(kEditorTypeLog).warningColor, 0x0000FFu);
    EXPECT_EQ(gGetTextStyle(kEditorTypeLog).errorColor, 0xFF0000u);

    const TEditorOptions options{4, false, true, true};
    ASSERT_TRUE(gSetEditorOptions(options));
    EXPECT_EQ(gGetEditorOptions(), options);

    TTextStyle spice = gDefaultTextStyle(kEditorTypeSpice);
    spice.faceName = CStringU("DejaVu Sans Mono");
    spice.pointSize = 14;
    spice.commentColor = 0x123456;
    ASSERT_TRUE(gSetTextStyle(kEditorTypeSpice, spice));
    EXPECT_EQ(gGetTextStyle(kEditorTypeSpice), spice);
    // The other types keep their own styles.
    EXPECT_EQ(gGetTextStyle(kEditorTypePlain), gDefaultTextStyle(kEditorTypePlain));
    // The face and size are those of the style the settings dialog names "SPICE".
    EXPECT_EQ(gReadStyleFont("SPICE").face, spice.faceName);
    EXPECT_EQ(gReadStyleFont("SPICE").size, 14);
    ASSERT_TRUE(gWriteStyleFont("Log", {CStringU("Liberation Mono"), 24}));
    EXPECT_EQ(gGetTextStyle(kEditorTypeLog).faceName.GetRaw(), "Liberation Mono");
    EXPECT_EQ(gGetTextStyle(kEditorTypeLog).pointSize, 24);
}

TEST(EditorSettings, ValuesOutOfRangeGiveTheDefaults)
{
    TSettingsScope scope;
    const char16_t* editor = u"Software\\Quenby EDA\\ZMC\\Editor";
    const char16_t* style = u"Software\\Quenby EDA\\Internal Editor\\Log";
    ASSERT_TRUE(gRegWriteDword(kRegCurrentUser, editor, u"TabWidth", 0));
    ASSERT_TRUE(gRegWriteDword(kRegCurrentUser, editor, u"LineNumbers", 7));
    ASSERT_TRUE(gRegWriteDword(kRegCurrentUser, style, u"FontSize", 1000));
    ASSERT_TRUE(gRegWriteDword(kRegCurrentUser, style, u"ErrorColor", 0x1000000));
    ASSERT_TRUE(gRegWriteString(kRegCurrentUser, style, u"FontName", u""));
    EXPECT_EQ(gGetEditorOptions(), TEditorOptions{});
    EXPECT_EQ(gGetTextStyle(kEditorTypeLog), gDefaultTextStyle(kEditorTypeLog));
}

} // namespace
