// Tests of the settings store's text format: the exact text of a small store, round trips
// of every name and data shape, and strict rejection of damaged text.
#include "util/SettingsStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace
{

// Takes ints so that bytes above 0x7F can be listed without a cast at each use. Zero bytes are
// kept, because they are appended one character at a time and not read from a literal.
std::string gBytes(std::initializer_list<int> bytes)
{
    std::string data;
    for (const int b : bytes)
        data += static_cast<char>(b);
    return data;
}

// UTF-16 text as stored: units low byte first, then a zero unit.
std::string gSz(std::u16string_view text)
{
    std::string data;
    for (const char16_t unit : text)
    {
        data += static_cast<char>(unit & 0xFF);
        data += static_cast<char>(unit >> 8);
    }
    // The count form of the constructor is needed here: a literal of two zero characters would be
    // taken as an empty string.
    return data + std::string(2, '\0');
}

// Creates the keys along path that are missing and returns the last one. The parts are
// zero-terminated, so a name with a zero unit inside is cut there; a caller that needs such a name
// sets key.name afterwards.
TStoreKey& gAddKey(TStoreKey& top, std::initializer_list<const char16_t*> path)
{
    std::vector<CStringW> parts(path.begin(), path.end());
    return *gStoreCreateKey(top, parts);
}

// Same names, types, data and order, all the way down.
void gExpectSameTree(const TStoreKey& a, const TStoreKey& b, const std::string& where = "root")
{
    // The counts are asserted before the loops index both sides with one i. A failed ASSERT leaves
    // this call only, so a difference in one subkey does not stop the comparison of its siblings.
    ASSERT_EQ(a.name, b.name) << where;
    ASSERT_EQ(a.values.size(), b.values.size()) << where;
    for (std::size_t i = 0; i < a.values.size(); ++i)
    {
        EXPECT_EQ(a.values[i].name, b.values[i].name) << where << " value " << i;
        EXPECT_EQ(a.values[i].type, b.values[i].type) << where << " value " << i;
        EXPECT_EQ(a.values[i].data, b.values[i].data) << where << " value " << i;
    }
    ASSERT_EQ(a.subkeys.size(), b.subkeys.size()) << where;
    // The position is added to the label, so a failure at "root/0/2" lies in the third subkey of
    // the first.
    for (std::size_t i = 0; i < a.subkeys.size(); ++i)
        gExpectSameTree(*a.subkeys[i], *b.subkeys[i], where + "/" + std::to_string(i));
}

void gExpectRoundTrip(const TStoreKey& tree)
{
    // The text is printed when the parser refuses it, which shows the line that the formatter got
    // wrong.
    const std::string text = gStoreFormat(tree);
    TStoreKey parsed;
    ASSERT_TRUE(gStoreParse(text, parsed)) << text;
    gExpectSameTree(tree, parsed);
}

// Keys depth first, each with its values; "Software", which holds no values, is made by its
// subkeys' lines, while an empty key with no subkeys has a line of its own.
TEST(RegistryStore, FormatWritesKeysDepthFirstWithTypedAndEscapedValues)
{
    TStoreKey top;
    gStoreSetValue(top, u"Top", 4, gBytes({1, 0, 0, 0}));
    TStoreKey& product = gAddKey(top, {u"Software", u"Quenby EDA"});
    // '=' and '\' may stand as they are in value text, while '%' becomes %25 and the line feed
    // %0A, since a raw one would end the line. The accented letter is written as its UTF-8 bytes
    // C3 A9.
    gStoreSetValue(product, u"Name", 1, gSz(u"a=b%c\nd\\e \u00e9"));
    gStoreSetValue(product, u"", 1, gSz(u"default"));
    // The name ends at the first '=', so its own leading '=' has to be written as %3D; the '['
    // that follows is then no longer at the start of the line and stays. Eight bytes of 0xFF are
    // 2^64 - 1.
    gStoreSetValue(product, u"=[#x[", 11, gBytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    // The explicit length keeps the zero units. gSz adds one more as the end of the list, and the
    // text leaves that one out: a%00b%00.
    gStoreSetValue(product, u"List", 7, gSz(std::u16string(u"a\0b\0", 4)));
    gStoreSetValue(product, u"Blob", 3, gBytes({0x00, 0xAB}));
    // Two bytes cannot be a DWORD, so the value falls back to hex(4), which keeps the type number
    // and the exact bytes.
    gStoreSetValue(product, u"Short", 4, gBytes({1, 2}));
    // Three bytes are not whole UTF-16 units, so this string is written as hex(1) too.
    gStoreSetValue(product, u"Raw", 1, gBytes({0x41, 0x00, 0x42}));
    gAddKey(top, {u"Software", u"Quenby EDA", u"Queue"});
    // The backslash lies inside one name and is not a separator, so it comes out as %5C. This tree
    // is formatted and not parsed again.
    gAddKey(top, {u"Software", u"a\\b%]\t"});

    EXPECT_EQ(gStoreFormat(top), "# Quenby EDA settings store, format 1\n"
                                 "[]\n"
                                 "Top=dword:1\n"
                                 "[Software\\Quenby EDA]\n"
                                 "Name=sz:a=b%25c%0Ad\\e \xC3\xA9\n"
                                 "=sz:default\n"
                                 "%3D[#x[=qword:18446744073709551615\n"
                                 "List=multi_sz:a%00b%00\n"
                                 "Blob=binary:00ab\n"
                                 "Short=hex(4):0102\n"
                                 "Raw=hex(1):410042\n"
                                 "[Software\\Quenby EDA\\Queue]\n"
                                 "[Software\\a%5Cb%25]%09]\n");
}

TEST(RegistryStore, EveryNameAndDataShapeSurvivesTheTextFormat)
{
    // The names probe the line syntax ('[', '#', '=', '%', CR and LF), the code points where UTF-8
    // grows by a byte (0080, 0800), and surrogates that are alone or in the wrong order. The
    // explicit length of 8 keeps the zero unit in "nul\0unit".
    const std::u16string awkwardNames[] = {
        u"plain",
        u"",
        u" spaced ",
        u"[bracket",
        u"#hash",
        u"a=b",
        u"100%",
        u"back\\slash",
        std::u16string(u"nul\0unit", 8),
        u"cr\rlf\n",
        u"\u0080\u009f\u00a0\u07ff\u0800\uffff",
        u"pair \U0001F600",
        u"lone \xD800 high",
        u"lone \xDC00 low",
        u"reversed \xDC00\xD800",
    };
    TStoreKey top;
    int n = 0;
    for (const std::u16string& name : awkwardNames)
    {
        // Key names never hold '\' (it separates them); all other names go everywhere.
        std::u16string keyName = name.empty() ? u"k" : name;
        // "back\slash" becomes the key "back/slash". The empty name was replaced by "k" above
        // because the parser refuses an empty key name.
        std::replace(keyName.begin(), keyName.end(), u'\\', u'/');
        TStoreKey& key = gAddKey(top, {keyName.c_str()});
        key.name = keyName; // the nul unit must survive too
        gStoreSetValue(key, name, 1, gSz(name));
        // The prefix gives this value a name of its own beside the one just set, even when name is
        // empty.
        gStoreSetValue(key, u"x" + name, 7, gSz(name + std::u16string(1, u'\0')));
        gStoreSetValue(key, u"no terminator", 1, gBytes({0x41, 0x00}));
        gStoreSetValue(key, u"odd", 2, gBytes({0x41, 0x00, 0x00}));
        gStoreSetValue(key, u"empty binary", 3, "");
        gStoreSetValue(key, u"none", 0, gBytes({7}));
        gStoreSetValue(key, u"huge type", 0xFFFFFFFFu, gBytes({1, 2, 3}));
        // No bytes at all, which is different from an empty string stored as one zero unit; the
        // format has to keep the two apart.
        gStoreSetValue(key, u"empty sz", 1, "");
        gStoreSetValue(key, u"dword", 4, gBytes({0xFF, 0xFF, 0xFF, 0xFF}));
        // With 15 names the last character runs from '0' past '9' to '>', so one of these values
        // is called "n=" and needs its name escaped.
        gStoreSetValue(key, u"n" + std::u16string(1, static_cast<char16_t>(u'0' + n++)), 11,
                       gBytes({0, 0, 0, 0, 0, 0, 0, 0}));
    }
    gExpectRoundTrip(top);

    // Random names and data of random units and bytes, from a fixed seed.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> unit(0, 0xFFFF), byte(0, 255), length(0, 12);
    TStoreKey fuzzed;
    for (int k = 0; k < 50; ++k)
    {
        std::u16string keyName;
        const int keyLength = 1 + length(random);
        while (static_cast<int>(keyName.size()) < keyLength)
        {
            const char16_t u = static_cast<char16_t>(unit(random));
            // A backslash is dropped and another unit drawn, as key names cannot hold one.
            if (u != u'\\')
                keyName += u;
        }
        // A name that is already there would give back the existing key, so the draw is skipped.
        if (gStoreFindSubkey(fuzzed, keyName))
            continue;
        TStoreKey& key = gAddKey(fuzzed, {keyName.c_str()});
        key.name = keyName;
        for (int v = 0; v < 5; ++v)
        {
            // The digit comes first, so the five names differ whatever random units follow it.
            std::u16string name(1, static_cast<char16_t>(u'0' + v)); // distinct names in one key
            for (int i = length(random); i > 0; --i)
                name += static_cast<char16_t>(unit(random));
            std::string data;
            for (int i = length(random); i > 0; --i)
                data += static_cast<char>(byte(random));
            // Types 0 to 11 take in the string, DWORD, multi-string and QWORD types. The data is 0
            // to 12 random bytes, so it often does not suit the type and takes the hex form.
            gStoreSetValue(key, name, static_cast<std::uint32_t>(byte(random) % 12), data);
        }
    }
    gExpectRoundTrip(fuzzed);
}

TEST(RegistryStore, HandWrittenVariantsAreRead)
{
    TStoreKey top;
    // A byte-order mark, CR LF line ends, comments, blank lines, lower-case escapes, a key
    // named before its parent, and a key line that names an existing key in other case.
    ASSERT_TRUE(gStoreParse("\xEF\xBB\xBF# Quenby EDA settings store, format 1\r\n"
                            "\r\n"
                            "# a comment\n"
                            "[A\\B]\n"
                            "v=sz:x%0a\n"
                            "[a]\n"
                            "W=dword:0\n",
                            top));
    // "[a]" has to find the key "A" that "[A\B]" made as a parent, or there would be two subkeys
    // here.
    ASSERT_EQ(top.subkeys.size(), 1u);
    const TStoreKey& a = *top.subkeys[0];
    EXPECT_EQ(a.name, u"A");
    ASSERT_EQ(a.values.size(), 1u);
    EXPECT_EQ(a.values[0].name, u"W");
    ASSERT_EQ(a.subkeys.size(), 1u);
    EXPECT_EQ(a.subkeys[0]->values[0].data, gSz(u"x\n"));

    // Empty text is an empty store even without the header, and parsing replaces what top held
    // from the text above.
    EXPECT_TRUE(gStoreParse("", top));
    EXPECT_TRUE(top.subkeys.empty() && top.values.empty());
}

TEST(RegistryStore, DamagedTextIsRejectedWhole)
{
    // Put before the rows below the first three, so that those fail for the damage they name and
    // not for a missing header.
    const std::string header = "# Quenby EDA settings store, format 1\n";
    const struct
    {
        // Says which rule the text breaks; printed on failure. The limits are missed by one where
        // possible: 4294967296 is 2^32, and %C1%81 would decode to 0x41, the letter 'A', in two
        // bytes where one is enough.
        const char* what;
        std::string text;
    } cases[] = {
        {"no header", "[a]\nv=dword:1\n"},
        {"other format version", "# Quenby EDA settings store, format 2\n"},
        {"byte-order mark alone", "\xEF\xBB\xBF"},
        {"value line without '='", header + "[a]\nvalue\n"},
        {"data without type", header + "[a]\nv=1\n"},
        {"unknown type", header + "[a]\nv=text:1\n"},
        {"escape cut short", header + "[a]\nv=sz:ab%4\n"},
        {"escape not hex", header + "[a]\nv=sz:%G1\n"},
        {"invalid UTF-8", header + "[a]\nv=sz:\xC3(\n"},
        {"overlong UTF-8", header + "[a]\nv=sz:%C0%80\n"},
        {"overlong 'A'", header + "[a]\nv=sz:%C1%81\n"},
        {"overlong three bytes", header + "[a]\nv=sz:\xE0\x81\x81\n"},
        {"overlong four bytes", header + "[a]\nv=sz:\xF0\x80\x81\x81\n"},
        {"overlong in a key name", header + "[a\\%C1%81]\n"},
        {"stray continuation byte", header + "[a]\nv=sz:%80\n"},
        {"sequence cut by the line end", header + "[a]\nv=sz:\xE2\x82\n"},
        {"beyond U+10FFFF", header + "[a]\nv=sz:\xF4\x90\x80\x80\n"},
        {"dword too large", header + "[a]\nv=dword:4294967296\n"},
        {"dword with sign", header + "[a]\nv=dword:-1\n"},
        {"empty dword", header + "[a]\nv=dword:\n"},
        {"qword too large", header + "[a]\nv=qword:18446744073709551616\n"},
        {"odd hex", header + "[a]\nv=binary:abc\n"},
        {"hex type not a number", header + "[a]\nv=hex(x):00\n"},
        {"same value twice, other case", header + "[a]\nv=dword:1\nV=dword:2\n"},
        {"same value twice across key lines", header + "[a]\nv=dword:1\n[b]\n[A]\nv=dword:2\n"},
        {"empty key name", header + "[a\\\\b]\n"},
        {"trailing separator", header + "[a\\]\n"},
        {"unclosed key line", header + "[a\n"},
        {"backslash escaped into a key name", header + "[a%5Cb]\n"},
        {"too deep", header + "[" +
                         []
                         {
                             // One name plus kStoreMaxDepth more makes the path one level deeper
                             // than the parser takes.
                             std::string path = "k";
                             for (std::size_t i = 1; i <= kStoreMaxDepth; ++i)
                                 path += "\\k";
                             return path;
                         }() +
                         "]\n"},
    };
    for (const auto& c : cases)
    {
        TStoreKey top;
        // Something for the parser to clear: a refused text must leave an empty tree, not the
        // earlier content and not the part read before the damage.
        gStoreSetValue(top, u"stale", 4, gBytes({0, 0, 0, 0}));
        EXPECT_FALSE(gStoreParse(c.text, top)) << c.what;
        EXPECT_TRUE(top.values.empty() && top.subkeys.empty()) << c.what;
    }
}

TEST(RegistryStore, DamagedBytesNeverCrashTheParser)
{
    TStoreKey tree;
    TStoreKey& key = gAddKey(tree, {u"Software", u"Quenby EDA"});
    gStoreSetValue(key, u"Name", 1, gSz(u"text \u00e9 %"));
    gStoreSetValue(key, u"Count", 4, gBytes({1, 2, 3, 4}));
    gStoreSetValue(key, u"Blob", 3, gBytes({9, 8}));
    const std::string valid = gStoreFormat(tree);
    std::mt19937 random(7);
    int accepted = 0;
    for (int round = 0; round < 2000; ++round)
    {
        std::string text = valid;
        // One to four changes are piled on the same text, so damage can also combine.
        for (int changes = 1 + static_cast<int>(random() % 4); changes > 0; --changes)
        {
            const std::size_t at = random() % text.size();
            switch (random() % 3)
            {
            case 0:
                text[at] = static_cast<char>(random());
                break;
            case 1:
                // May ask for more bytes than are left; erase then stops at the end of the text.
                text.erase(at, 1 + random() % 8);
                break;
            default:
                // The literal has ten characters, and index 10 picks its terminating zero, so a
                // zero byte is inserted as well.
                text.insert(at, 1, "%\\[]=:\n\r\xC3\xF0"[random() % 11]);
                break;
            }
            // Keeps the text from being empty, because the next change takes a remainder by its
            // size.
            if (text.empty())
                text = "x";
        }
        TStoreKey parsed;
        if (gStoreParse(text, parsed))
        {
            ++accepted;
            gExpectRoundTrip(parsed); // whatever is accepted is a store that formats and reads back
        }
    }
    EXPECT_GT(accepted, 0); // some damage (in a value's text, say) leaves a readable store
}

} // namespace
