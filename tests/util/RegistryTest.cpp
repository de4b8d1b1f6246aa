// Tests of the registry functions over the settings store. Every test points
// XDG_CONFIG_HOME and XDG_CONFIG_DIRS at folders of its own, so the user's and the
// machine's files are fresh and the real ones are never touched.
#include "util/Registry.h"
#include "util/SettingsStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// A path below a root, without a leading backslash; an empty name in a path makes it invalid.
const char16_t* const kTestKey = u"Software\\Quenby EDA\\Test";
// The first line of a settings file, for files written by hand and for comparing whole files.
const std::string kHeader = "# Quenby EDA settings store, format 1\n";

// Gives each test a folder and an environment that point the store there. The store looks at the
// environment at every call, so a test can also move its files halfway through. The old variables
// go back in TearDown, as the environment is shared by the whole process.
class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An array and not a pointer to a literal, because mkdtemp writes the name it chose over
        // the X characters.
        char pattern[] = "/tmp/zmc-registry-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        // HOME is saved too: it decides the user's file when XDG_CONFIG_HOME is not an absolute
        // path, and one test changes it.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "HOME"})
        {
            const char* value = std::getenv(name);
            // The text is copied at once, since a later setenv may invalidate the pointer from
            // getenv. An empty optional stands for a variable that was not set, which is not the
            // same as one set to "".
            m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("XDG_CONFIG_HOME", (m_dir + "/user").c_str(), 1);
        // Only the first entry is the machine root; the real one behind it must not be read.
        ::setenv("XDG_CONFIG_DIRS", (m_dir + "/machine:/etc/xdg").c_str(), 1);
    }

    void TearDown() override
    {
        for (const auto& [name, value] : m_saved)
        {
            // A variable that was absent has to be removed again; setting it to "" would leave a
            // different environment.
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    std::string UserFile() const { return m_dir + "/user/quenby-eda/registry.txt"; }
    std::string MachineFile() const { return m_dir + "/machine/quenby-eda/registry.txt"; }

    // Puts text in place without going through the store, so that a test can supply damaged files
    // or machine settings. Missing folders are created, and a file already there is replaced.
    static void WriteText(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the caller reads the file through the store.
        std::ofstream(path, std::ios::binary) << text;
    }

    // Gives the whole file byte for byte, or an empty string when it cannot be opened.
    static std::string ReadText(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Sets a value of any type and data, as another program could have written it.
    static void Plant(TStoreRoot root, const char16_t* path, const char16_t* name, std::uint32_t type,
                      const std::string& data)
    {
        // Goes to the store directly, because the typed writers cannot produce data that is too
        // short, unterminated or of a type they do not offer. A failed ASSERT here ends this
        // helper and not the test that called it.
        std::vector<CStringW> parts;
        ASSERT_TRUE(gStoreSplitPath(path, parts));
        ASSERT_TRUE(gStoreUpdate(root,
                                 [&](TStoreKey& top)
                                 {
                                     gStoreSetValue(*gStoreCreateKey(top, parts), name, type, data);
                                     return true;
                                 }));
    }

    std::string m_dir;                                                       // this test's own folder
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved; // environment to restore
};

// The same byte layout as a stored string, with the closing zero unit left out on request. For
// "AB" that is 41 00 42 00, followed by 00 00 when terminated.
std::string gUtf16Data(std::u16string_view text, bool terminate = true)
{
    std::string data;
    for (const char16_t unit : text)
    {
        data += static_cast<char>(unit & 0xFF);
        data += static_cast<char>(unit >> 8);
    }
    return terminate ? data + std::string(2, '\0') : data;
}

// Runs body in a child process, without root's rights when this process has them, and
// gives its result.
bool gRunUnprivileged(const std::function<bool()>& body)
{
    // The rights are dropped in a child, because a process that has given them up cannot take them
    // back for the tests that follow. The child leaves through _exit, so it does not run on into
    // the rest of the tests.
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        bool ok = true;
        // Root passes file permission checks, so the body would prove nothing with its rights. The
        // user id goes last: after it has changed, the process may no longer change its groups. If
        // a step fails, body is not run and the result is false.
        if (::geteuid() == 0)
            ok = ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
        ::_exit(ok && body() ? 0 : 1);
    }
    int status = 0;
    // A failed fork gives -1 and must not reach waitpid, which would take it as "any child". A
    // child that is killed by a signal counts as a failure too.
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(RegistryTest, TypedValuesRoundTripAndOtherTypesCountAsMissing)
{
    // Holds a line feed, '=', '%' and a backslash, which the file format treats specially, and
    // characters of two, three and four UTF-8 bytes, ending in an unpaired surrogate.
    const std::u16string text = u"line\nnext = 100% \\ \u00e9\u4e2d \U0001F600 \xD800";
    ASSERT_TRUE(gRegWriteString(kRegCurrentUser, kTestKey, u"Text", text.c_str()));
    ASSERT_TRUE(gRegWriteDword(kRegCurrentUser, kTestKey, u"Signed", std::int32_t{-1}));
    ASSERT_TRUE(gRegWriteDword(kRegCurrentUser, kTestKey, u"Dword", std::uint32_t{7}));
    // Stored as its two's complement bits, so it is read back below as 0xFFFFFFFFFFFFFFFB.
    ASSERT_TRUE(gRegWriteQword(kRegCurrentUser, kTestKey, u"Qword", std::int64_t{-5}));
    ASSERT_TRUE(gRegWriteQword(kRegCurrentUser, kTestKey, u"Big", std::uint64_t{0x123456789ABCDEF0}));
    ASSERT_TRUE(gRegWriteMultiString(kRegCurrentUser, kTestKey, u"Multi", {u"one", u"two \u00e9"}));

    CStringW s;
    std::uint32_t d = 0;
    std::uint64_t q = 0;
    CStringArray list;
    EXPECT_TRUE(gRegReadString(kRegCurrentUser, kTestKey, u"TEXT", &s)); // names fold case
    EXPECT_EQ(s, text);
    EXPECT_TRUE(gRegReadDword(kRegCurrentUser, kTestKey, u"Signed", &d));
    EXPECT_EQ(d, 0xFFFFFFFFu);
    EXPECT_TRUE(gRegReadDword(kRegCurrentUser, kTestKey, u"Dword", &d));
    EXPECT_EQ(d, 7u);
    EXPECT_TRUE(gRegReadQword(kRegCurrentUser, kTestKey, u"Qword", &q));
    EXPECT_EQ(q, 0xFFFFFFFFFFFFFFFBu);
    // The names in the key path fold case in the same way as value names.
    EXPECT_TRUE(gRegReadQword(kRegCurrentUser, u"software\\QUENBY EDA\\test", u"big", &q));
    EXPECT_EQ(q, 0x123456789ABCDEF0u);
    EXPECT_TRUE(gRegReadMultiString(kRegCurrentUser, kTestKey, u"Multi", &list));
    EXPECT_EQ(list, (CStringArray{u"one", u"two \u00e9"}));

    // Every reader of another type fails and leaves its output alone.
    s = u"untouched";
    // Marker values: a reader that wrote to its output before it failed would change them.
    d = 99;
    q = 99;
    EXPECT_FALSE(gRegReadString(kRegCurrentUser, kTestKey, u"Dword", &s));
    EXPECT_FALSE(gRegReadString(kRegCurrentUser, kTestKey, u"Multi", &s));
    EXPECT_FALSE(gRegReadString(kRegCurrentUser, kTestKey, u"Missing", &s));
    EXPECT_FALSE(gRegReadDword(kRegCurrentUser, kTestKey, u"Text", &d));
    EXPECT_FALSE(gRegReadDword(kRegCurrentUser, kTestKey, u"Qword", &d));
    EXPECT_FALSE(gRegReadQword(kRegCurrentUser, kTestKey, u"Dword", &q));
    EXPECT_FALSE(gRegReadQword(kRegCurrentUser, kTestKey, u"Text", &q));
    EXPECT_FALSE(gRegReadMultiString(kRegCurrentUser, kTestKey, u"Text", &list));
    EXPECT_EQ(s, u"untouched");
    EXPECT_EQ(d, 99u);
    EXPECT_EQ(q, 99u);

    // The mixed readers take the other width: widened without sign, or the low 32 bits.
    EXPECT_TRUE(gRegReadQwordOrDword(kRegCurrentUser, kTestKey, u"Signed", q));
    EXPECT_EQ(q, 0xFFFFFFFFu);
    EXPECT_TRUE(gRegReadDwordOrQword(kRegCurrentUser, kTestKey, u"Big", d));
    // The low half of 0x123456789ABCDEF0.
    EXPECT_EQ(d, 0x9ABCDEF0u);
    EXPECT_FALSE(gRegReadDwordOrQword(kRegCurrentUser, kTestKey, u"Text", d));
    EXPECT_TRUE(gRegDwordEquals(kRegCurrentUser, kTestKey, u"Big", 0x9ABCDEF0u));
    EXPECT_TRUE(gRegQwordEquals(kRegCurrentUser, kTestKey, u"Dword", 7));
    EXPECT_FALSE(gRegQwordEquals(kRegCurrentUser, kTestKey, u"Dword", 8));
    EXPECT_TRUE(gRegStringEquals(kRegCurrentUser, kTestKey, u"Text", text.c_str()));
    EXPECT_FALSE(gRegStringEquals(kRegCurrentUser, kTestKey, u"Text", u"LINE"));
    // Without a text to compare, the call asks only whether a string can be read there: true for
    // this one, false for the DWORD below.
    EXPECT_TRUE(gRegStringEquals(kRegCurrentUser, kTestKey, u"Text"));
    EXPECT_FALSE(gRegStringEquals(kRegCurrentUser, kTestKey, u"Dword"));
    EXPECT_TRUE(gRegValueExists(kRegCurrentUser, kTestKey, u"multi"));
    EXPECT_FALSE(gRegValueExists(kRegCurrentUser, kTestKey, u"Missing"));

    // Writing a name again replaces type and data; deleting removes it once.
    ASSERT_TRUE(gRegWriteDword(kRegCurrentUser, kTestKey, u"text", std::uint32_t{3}));
    EXPECT_FALSE(gRegReadString(kRegCurrentUser, kTestKey, u"Text"));
    EXPECT_TRUE(gRegDwordEquals(kRegCurrentUser, kTestKey, u"Text", 3));
    EXPECT_TRUE(gRegDeleteValue(kRegCurrentUser, kTestKey, u"TEXT"));
    EXPECT_FALSE(gRegDeleteValue(kRegCurrentUser, kTestKey, u"Text"));
    EXPECT_FALSE(gRegValueExists(kRegCurrentUser, kTestKey, u"Text"));
}

TEST_F(RegistryTest, ReadersKeepTheirBufferLimits)
{
    const char16_t* key = kTestKey;
    // Two limits are tried with one length at each limit and one just past it: 1024 units for
    // gRegReadString and 2048 for gRegReadValueText.
    ASSERT_TRUE(gRegWriteString(kRegCurrentUser, key, u"1024", std::u16string(1024, u'x').c_str()));
    ASSERT_TRUE(gRegWriteString(kRegCurrentUser, key, u"1025", std::u16string(1025, u'x').c_str()));
    ASSERT_TRUE(gRegWriteString(kRegCurrentUser, key, u"2048", std::u16string(2048, u'y').c_str()));
    ASSERT_TRUE(gRegWriteString(kRegCurrentUser, key, u"2049", std::u16string(2049, u'y').c_str()));
    ASSERT_TRUE(gRegWriteDword(kRegCurrentUser, key, u"MinusOne", std::uint32_t{0xFFFFFFFF}));
    // Needs more than 32 bits, so a conversion to text through a 32-bit number would show.
    ASSERT_TRUE(gRegWriteQword(kRegCurrentUser, key, u"Q", std::int64_t{-5000000000}));
    Plant(TStoreRoot::kUser, key, u"Expand", kRegExpandSz, gUtf16Data(u"%HOME%"));
    Plant(TStoreRoot::kUser, key, u"Binary", kRegBinary, "\x01\x02");
    // The two bytes of the closing zero are missing; the reader must end the text where the data
    // ends.
    Plant(TStoreRoot::kUser, key, u"Unterminated", kRegSz, gUtf16Data(u"AB", false));
    // One byte short of a DWORD. The type alone is not enough for a read to succeed.
    Plant(TStoreRoot::kUser, key, u"ShortDword", kRegDword, std::string(3, '\0'));
    // Here 2049 units without a terminator are 4098 bytes, which just fit the buffer of
    // gRegReadValueText; the text is then cut to 2048 units to leave room for the end. The
    // terminated "2049" is 4100 bytes and gives nothing.
    Plant(TStoreRoot::kUser, key, u"Unterminated2049", kRegSz, gUtf16Data(std::u16string(2049, u'z'), false));

    CStringW s;
    EXPECT_TRUE(gRegReadString(kRegCurrentUser, key, u"1024", &s));
    EXPECT_EQ(s.size(), 1024u);
    EXPECT_FALSE(gRegReadString(kRegCurrentUser, key, u"1025", &s));
    // A caller that only tests for a string gets the same answer as one that reads it, so a
    // successful test is not followed by a failing read.
    EXPECT_FALSE(gRegReadString(kRegCurrentUser, key, u"1025")); // the test alone has the same limit
    EXPECT_FALSE(gRegReadString(kRegCurrentUser, key, u"Expand", &s));
    EXPECT_TRUE(gRegReadString(kRegCurrentUser, key, u"Unterminated", &s));
    EXPECT_EQ(s, u"AB");
    std::uint32_t d = 0;
    EXPECT_FALSE(gRegReadDword(kRegCurrentUser, key, u"ShortDword", &d));

    // The expected text per value name. Numbers are shown as signed decimals, and what cannot be
    // shown, including a missing value, gives an empty text and no error.
    const struct
    {
        const char* name;
        std::string text;
    } texts[] = {
        {"2048", std::string(2048, 'y')},
        {"2049", ""}, // 4100 bytes do not fit the 4098-byte buffer
        {"Unterminated2049", std::string(2048, 'z')},
        {"MinusOne", "-1"},
        {"Q", "-5000000000"},
        {"Binary", ""},
        {"Expand", ""},
        {"ShortDword", ""},
        {"Missing", ""},
    };
    for (const auto& t : texts)
        EXPECT_EQ(gRegReadValueText(kRegCurrentUser, CStringU(key), CStringU(t.name)).GetUtf8(), t.text)
            << t.name;
}

TEST_F(RegistryTest, MultiStringsAppendAndEndAtTheFirstEmptyString)
{
    ASSERT_TRUE(gRegWriteMultiString(kRegCurrentUser, kTestKey, u"Two", {u"one", u"two"}));
    // An empty string ends the list for the reader, so "b" is stored behind it but not returned.
    ASSERT_TRUE(gRegWriteMultiString(kRegCurrentUser, kTestKey, u"Gap", {u"a", u"", u"b"}));
    ASSERT_TRUE(gRegWriteMultiString(kRegCurrentUser, kTestKey, u"FirstEmpty", {u"", u"x"}));
    ASSERT_TRUE(gRegWriteMultiString(kRegCurrentUser, kTestKey, u"None", {}));
    // "p", a zero unit and "q" are 6 bytes, and substr drops the last, which is the high byte of
    // "q". The reader must still give "q", so the missing byte counts as zero.
    Plant(TStoreRoot::kUser, kTestKey, u"Unterminated", kRegMultiSz,
          gUtf16Data(std::u16string_view(u"p\0q", 3), false).substr(0, 5));

    // Reading adds to the list and does not replace it, which is why the test clears the list
    // between reads.
    CStringArray list{u"keep"};
    EXPECT_TRUE(gRegReadMultiString(kRegCurrentUser, kTestKey, u"Two", &list));
    EXPECT_EQ(list, (CStringArray{u"keep", u"one", u"two"}));
    list.clear();
    EXPECT_TRUE(gRegReadMultiString(kRegCurrentUser, kTestKey, u"Gap", &list));
    EXPECT_EQ(list, (CStringArray{u"a"}));
    list.clear();
    // The first string is empty, so the read succeeds and adds nothing. The value written from an
    // empty list behaves in the same way.
    EXPECT_TRUE(gRegReadMultiString(kRegCurrentUser, kTestKey, u"FirstEmpty", &list));
    EXPECT_TRUE(gRegReadMultiString(kRegCurrentUser, kTestKey, u"None", &list));
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(gRegReadMultiString(kRegCurrentUser, kTestKey, u"Unterminated", &list));
    EXPECT_EQ(list, (CStringArray{u"p", u"q"}));
    EXPECT_TRUE(gRegReadMultiString(kRegCurrentUser, kTestKey, u"Two"));

    // The empty list is stored as a single zero unit.
    TStoreKey top;
    // Reads the stored bytes past the registry functions, since an empty list and a list that
    // starts with an empty string look the same through the reader.
    ASSERT_TRUE(gStoreLoad(TStoreRoot::kUser, top));
    std::vector<CStringW> parts;
    gStoreSplitPath(kTestKey, parts);
    EXPECT_EQ(gStoreFindValue(*gStoreFindKey(top, parts), u"None")->data, std::string(2, '\0'));
    // The list's end takes 2 bytes, and "one" and "two" take 8 each: three letters and a zero
    // unit, 2 bytes apiece.
    EXPECT_EQ(gStoreFindValue(*gStoreFindKey(top, parts), u"Two")->data.size(), 2u + 8u + 8u);
}

TEST_F(RegistryTest, EnumerationFollowsCreationOrderAndKeepsTheCaseOfNames)
{
    // "BETA" folds onto "Beta", so four writes make three subkeys and the first spelling stays.
    for (const char16_t* sub : {u"Beta", u"alpha", u"Gamma", u"BETA"})
    {
        const std::u16string path = std::u16string(kTestKey) + u"\\" + sub;
        // Writing a value creates the keys of its path that are missing, so the subkeys need no
        // call of their own.
        ASSERT_TRUE(gRegWriteDword(kRegCurrentUser, path.c_str(), u"v", std::uint32_t{1}));
    }
    ASSERT_TRUE(gRegWriteString(kRegCurrentUser, kTestKey, u"Zed", u"z"));
    ASSERT_TRUE(gRegWriteDword(kRegCurrentUser, kTestKey, u"abc", std::uint32_t{2}));
    ASSERT_TRUE(gRegWriteQword(kRegCurrentUser, kTestKey, u"Mid", std::uint64_t{3}));
    ASSERT_TRUE(gRegWriteString(kRegCurrentUser, kTestKey, u"ZED", u"again")); // keeps place and case

    const TRegKey key = gRegOpenKey(kRegCurrentUser, kTestKey);
    // The enumerations replace the array, unlike gRegReadMultiString, which appends; "stale" must
    // be gone.
    CStringArray names{u"stale"};
    EXPECT_EQ(gRegEnumSubKeys(key, names), 3);
    EXPECT_EQ(names, (CStringArray{u"Beta", u"alpha", u"Gamma"}));
    EXPECT_EQ(gRegEnumValueNames(key, names), 3);
    EXPECT_EQ(names, (CStringArray{u"Zed", u"abc", u"Mid"}));

    // A key deleted and created again comes last.
    ASSERT_TRUE(gRegDeleteKeyTree(key, u"ALPHA"));
    // The new key takes both its place at the end and its spelling from this write; nothing is
    // remembered of the deleted "alpha".
    ASSERT_TRUE(gRegWriteDword(key, u"Alpha", u"v", std::uint32_t{1}));
    const std::vector<CStringU> subkeys = gRegListSubKeys(kRegCurrentUser, CStringU(kTestKey));
    ASSERT_EQ(subkeys.size(), 3u);
    EXPECT_STREQ(subkeys[0].GetUtf8(), "Beta");
    EXPECT_STREQ(subkeys[1].GetUtf8(), "Gamma");
    EXPECT_STREQ(subkeys[2].GetUtf8(), "Alpha");
    const std::vector<RegValueInfo> values = gRegListValues(kRegCurrentUser, CStringU(kTestKey));
    ASSERT_EQ(values.size(), 3u);
    EXPECT_STREQ(values[0].name.GetUtf8(), "Zed");
    EXPECT_EQ(values[0].type, kRegSz);
    EXPECT_EQ(values[1].type, kRegDword);
    EXPECT_STREQ(values[2].name.GetUtf8(), "Mid");
    EXPECT_EQ(values[2].type, kRegQword);
    // A missing key lists as empty, so this result alone does not tell it from an empty key.
    EXPECT_TRUE(gRegListSubKeys(kRegCurrentUser, CStringU("Software\\Missing")).empty());
    EXPECT_TRUE(gRegListValues(kRegCurrentUser, CStringU("Software\\Missing")).empty());
}

TEST_F(RegistryTest, ListingsStopAtANameLongerThanTheirBuffer)
{
    // The lengths fall on both sides of two limits. A name of 513 units stops gRegEnumSubKeys and
    // gRegEnumValueNames, while the gRegList functions still pass it and stop at 1025.
    const std::u16string long513(513, u'n'), long1025(1025, u'm');
    for (const std::u16string& name :
         {std::u16string(u"first"), long513, std::u16string(u"middle"), long1025, std::u16string(u"last")})
    {
        // The same five names serve as values and as subkeys, so both kinds of listing meet them
        // in the same order.
        ASSERT_TRUE(gRegWriteDword(kRegCurrentUser, kTestKey, name.c_str(), std::uint32_t{0}));
        ASSERT_TRUE(gRegWriteDword(kRegCurrentUser, (std::u16string(kTestKey) + u"\\" + name).c_str(), u"v",
                                   std::uint32_t{0}));
    }
    const TRegKey key = gRegOpenKey(kRegCurrentUser, kTestKey);
    CStringArray names;
    // Listing ends at the first name that does not fit and does not skip it: "middle" and "last"
    // are short enough but come after it.
    EXPECT_EQ(gRegEnumValueNames(key, names), 1);
    EXPECT_EQ(gRegEnumSubKeys(key, names), 1);
    EXPECT_EQ(names, CStringArray{u"first"});
    // "first", the 513-unit name and "middle" are listed; the 1025-unit name ends it before
    // "last".
    EXPECT_EQ(gRegListValues(kRegCurrentUser, CStringU(kTestKey)).size(), 3u);
    EXPECT_EQ(gRegListSubKeys(kRegCurrentUser, CStringU(kTestKey)).size(), 3u);
    // A null key gives -1, while the pseudo-root gives 0 like a key without subkeys. A caller that
    // looks for failure must not test for 0.
    EXPECT_EQ(gRegEnumSubKeys(TRegKey(), names), -1);
    EXPECT_EQ(gRegEnumSubKeys(REG_ROOT_USER_THEN_MACHINE, names), 0);
}

TEST_F(RegistryTest, DeleteKeyTreeRemovesTheKeyAndEverythingBelowIt)
{
    for (const char16_t* path :
         {u"Software\\Quenby EDA\\Test\\a\\b\\c", u"Software\\Quenby EDA\\Test\\a\\b\\d",
          u"Software\\Quenby EDA\\Test\\a\\e", u"Software\\Quenby EDA\\Test\\f"})
        ASSERT_TRUE(gRegWriteString(kRegCurrentUser, path, u"v", u"x"));

    // Deletes through another spelling: the path folds case, and b, c, d and e go along with a.
    EXPECT_TRUE(gRegDeleteKeyTree(kRegCurrentUser, u"Software\\Quenby EDA\\TEST\\A"));
    EXPECT_FALSE(gRegKeyExists(kRegCurrentUser, u"Software\\Quenby EDA\\Test\\a"));
    EXPECT_TRUE(gRegKeyExists(kRegCurrentUser, u"Software\\Quenby EDA\\Test\\f"));
    // A key that is already gone is a failure and not a success, and so is a path with a missing
    // parent below.
    EXPECT_FALSE(gRegDeleteKeyTree(kRegCurrentUser, u"Software\\Quenby EDA\\Test\\a"));
    EXPECT_FALSE(gRegDeleteKeyTree(kRegCurrentUser, u"Software\\Missing\\a"));

    // Through a key handle, as the queue manager clears its queue.
    const TRegKey test = gRegOpenKey(kRegCurrentUser, kTestKey);
    CStringArray names;
    ASSERT_EQ(gRegEnumSubKeys(test, names), 1);
    // The names were collected before the first deletion, so removing keys does not disturb the
    // loop.
    for (const CStringW& name : names)
        EXPECT_TRUE(gRegDeleteKeyTree(test, name.c_str()));
    EXPECT_EQ(gRegEnumSubKeys(test, names), 0);
}

TEST_F(RegistryTest, DeleteKeyTreeWithEmptySubkeyDeletesNothing)
{
    // A key outside the test key, which would be lost if an empty subkey were taken to mean the
    // root or the opened key itself.
    ASSERT_TRUE(gRegWriteString(kRegCurrentUser, u"Software\\Other Program", u"v", u"keep me"));
    ASSERT_TRUE(gRegWriteString(kRegCurrentUser, kTestKey, u"v", u"keep me too"));
    const TRegKey test = gRegOpenKey(kRegCurrentUser, u"Software");
    const std::string before = ReadText(UserFile());

    // Elsewhere an empty or null subkey means the key that is passed in. Deleting is the
    // exception: it refuses, since one empty string would otherwise remove the user's whole store.
    EXPECT_FALSE(gRegDeleteKeyTree(kRegCurrentUser, u""));
    EXPECT_FALSE(gRegDeleteKeyTree(kRegCurrentUser, nullptr));
    EXPECT_FALSE(gRegDeleteKeyTree(test, u""));
    // Compared as file text, which shows any change and not just one to the two values above.
    EXPECT_EQ(ReadText(UserFile()), before);
    EXPECT_TRUE(gRegStringEquals(kRegCurrentUser, u"Software\\Other Program", u"v", u"keep me"));
}

TEST_F(RegistryTest, DeleteKeyTreeLeavesASubkeyItCannotEnumerate)
{
    const std::u16string a = std::u16string(kTestKey) + u"\\a";
    // Subkeys are listed in the order they were created, so y is met before x.
    ASSERT_TRUE(gRegWriteString(kRegCurrentUser, (a + u"\\y\\deep").c_str(), u"v", u"x"));
    // A name of 600 units is valid in the store but longer than gRegEnumSubKeys can return, as the
    // test above shows with 513.
    ASSERT_TRUE(
        gRegWriteString(kRegCurrentUser, (a + u"\\x\\" + std::u16string(600, u'L')).c_str(), u"v", u"x"));

    // y goes, depth first; x keeps the child no listing shows, so neither x nor a can go.
    EXPECT_FALSE(gRegDeleteKeyTree(kRegCurrentUser, a.c_str()));
    EXPECT_FALSE(gRegKeyExists(kRegCurrentUser, (a + u"\\y").c_str()));
    EXPECT_TRUE(gRegKeyExists(kRegCurrentUser, (a + u"\\x").c_str()));
}

TEST_F(RegistryTest, ClearKeyEmptiesTheKeyAndKeepsIt)
{
    ASSERT_TRUE(gRegWriteString(kRegCurrentUser, kTestKey, u"v", u"x"));
    ASSERT_TRUE(gRegWriteDword(kRegCurrentUser, kTestKey, u"w", std::uint32_t{1}));
    // Two levels down, so that clearing has to remove a subkey that has a subkey itself.
    ASSERT_TRUE(gRegWriteDword(kRegCurrentUser, (std::u16string(kTestKey) + u"\\sub\\deeper").c_str(), u"w",
                               std::uint32_t{1}));
    // Lies in the parent key, so it shows that clearing does not reach upwards.
    ASSERT_TRUE(gRegWriteString(kRegCurrentUser, u"Software\\Quenby EDA", u"Sibling", u"stays"));

    EXPECT_TRUE(gRegClearKey(kRegCurrentUser, kTestKey));
    EXPECT_TRUE(gRegKeyExists(kRegCurrentUser, kTestKey));
    const TRegKey test = gRegOpenKey(kRegCurrentUser, kTestKey);
    CStringArray names;
    EXPECT_EQ(gRegEnumSubKeys(test, names), 0);
    EXPECT_EQ(gRegEnumValueNames(test, names), 0);
    EXPECT_TRUE(gRegValueExists(kRegCurrentUser, u"Software\\Quenby EDA", u"Sibling"));
    EXPECT_TRUE(gRegClearKey(kRegCurrentUser, kTestKey)); // already empty
    // Clearing does not create the key, so a missing one is a failure, whereas an empty one counts
    // as done.
    EXPECT_FALSE(gRegClearKey(kRegCurrentUser, u"Software\\Missing"));
    EXPECT_FALSE(gRegClearKey(REG_ROOT_USER_THEN_MACHINE, kTestKey));
}

TEST_F(RegistryTest, TwoRootReadersTryTheUserRootFirst)
{
    // The machine's file is written as text, because only the reading side is under test.
    // 4294967298 is 2^32 + 2, which makes a read that keeps the low 32 bits recognizable by its
    // result of 2.
    WriteText(MachineFile(), kHeader + "[Software\\Quenby EDA\\Test]\n"
                                       "Both=sz:machine\n"
                                       "MachineOnly=sz:machine only\n"
                                       "Number=dword:9\n"
                                       "MachineDword=dword:4294967295\n"
                                       "MachineQword=qword:4294967298\n");
    ASSERT_TRUE(gRegWriteString(kRegCurrentUser, kTestKey, u"Both", u"user"));
    // The same name as the machine's DWORD 9 but with another width and value: its low 32 bits are
    // 5, so the result tells which root answered.
    ASSERT_TRUE(gRegWriteQword(kRegCurrentUser, kTestKey, u"Number", std::uint64_t{0x100000005}));
    const TRegKey pseudo = REG_ROOT_USER_THEN_MACHINE;

    CStringW s;
    EXPECT_TRUE(gRegReadString(pseudo, kTestKey, u"Both", &s));
    EXPECT_EQ(s, u"user");
    EXPECT_TRUE(gRegReadString(pseudo, kTestKey, u"MachineOnly", &s));
    EXPECT_EQ(s, u"machine only");
    EXPECT_FALSE(gRegReadString(kRegCurrentUser, kTestKey, u"MachineOnly"));
    EXPECT_TRUE(gRegStringEquals(pseudo, kTestKey, u"Both", u"user"));

    // The user's QWORD comes before the machine's DWORD of the same name.
    std::uint32_t d = 0;
    std::uint64_t q = 0;
    // With a plain root the type must match exactly. Through the pseudo-root the same reader also
    // takes the other width, as the next call shows.
    EXPECT_FALSE(gRegReadDword(kRegCurrentUser, kTestKey, u"Number", &d));
    EXPECT_TRUE(gRegReadDword(pseudo, kTestKey, u"Number", &d));
    EXPECT_EQ(d, 5u);
    EXPECT_TRUE(gRegReadDword(pseudo, kTestKey, u"MachineQword", &d));
    EXPECT_EQ(d, 2u);
    // Widened without sign: 0xFFFFFFFF stays 4294967295 and does not become -1 in 64 bits.
    EXPECT_TRUE(gRegReadQword(pseudo, kTestKey, u"MachineDword", &q));
    EXPECT_EQ(q, 0xFFFFFFFFu);
    EXPECT_TRUE(gRegDwordEquals(pseudo, kTestKey, u"Number", 5));
    EXPECT_TRUE(gRegQwordEquals(pseudo, kTestKey, u"Number", 0x100000005));

    EXPECT_STREQ(gRegReadValueText(pseudo, CStringU(kTestKey), CStringU("Both")).GetUtf8(), "user");
    EXPECT_STREQ(gRegReadValueText(pseudo, CStringU(kTestKey), CStringU("MachineOnly")).GetUtf8(),
                 "machine only");
    // The text form shows the same DWORD as signed.
    EXPECT_STREQ(gRegReadValueText(pseudo, CStringU(kTestKey), CStringU("MachineDword")).GetUtf8(), "-1");
    // This is the overload that takes CStringU, and it does search both roots. The overload with
    // char16_t pointers rejects the pseudo-root, as checked below, so the two cannot be swapped
    // freely.
    EXPECT_TRUE(gRegValueExists(pseudo, CStringU(kTestKey), CStringU("MachineOnly")));
    EXPECT_FALSE(gRegValueExists(kRegCurrentUser, CStringU(kTestKey), CStringU("MachineOnly")));

    // Everything else fails on the pseudo-root as on any invalid key.
    EXPECT_FALSE(gRegValueExists(pseudo, kTestKey, u"Both"));
    EXPECT_FALSE(gRegKeyExists(pseudo, kTestKey));
    EXPECT_FALSE(gRegReadMultiString(pseudo, kTestKey, u"Both"));
    // A write has to name its root; none is picked on the caller's behalf.
    EXPECT_FALSE(gRegWriteString(pseudo, kTestKey, u"New", u"x"));
    EXPECT_FALSE(gRegDeleteValue(pseudo, kTestKey, u"Both"));
    EXPECT_TRUE(gRegOpenKey(pseudo, kTestKey).IsNull());
    EXPECT_TRUE(gRegListSubKeys(pseudo, CStringU("Software")).empty());

    // A damaged user file reads as empty, so the machine's value shows through.
    WriteText(UserFile(), "not a settings file");
    EXPECT_TRUE(gRegReadString(pseudo, kTestKey, u"Both", &s));
    EXPECT_EQ(s, u"machine");
}

TEST_F(RegistryTest, MachineRootReadsWithoutWriteAccess)
{
    const std::string text =
        kHeader + "[Software\\Quenby EDA]\nLicense=sz:site\n[Software\\Quenby EDA\\Queue]\n";
    // Written before the permissions are taken away. The folder loses its write bit as well as the
    // file, so no other file can be made beside it. The test's own folder is opened to 0755,
    // because mkdtemp makes it for its owner alone and the child may run as another user.
    WriteText(MachineFile(), text);
    ::chmod(MachineFile().c_str(), 0444);
    ::chmod((m_dir + "/machine/quenby-eda").c_str(), 0555);
    ::chmod(m_dir.c_str(), 0755);

    // The child can report one bit only, so the checks form a single chain: the reads must succeed
    // and the four changes must fail.
    EXPECT_TRUE(gRunUnprivileged(
        []
        {
            const CStringU key("Software\\Quenby EDA");
            return !gRegHasMachineWriteAccess() && gRegListSubKeys(kRegLocalMachine, key).size() == 1 &&
                   gRegListValues(kRegLocalMachine, key).size() == 1 &&
                   gRegValueExists(kRegLocalMachine, key, CStringU("License")) &&
                   gRegValueExists(REG_ROOT_USER_THEN_MACHINE, key, CStringU("License")) &&
                   std::string(gRegReadValueText(kRegLocalMachine, key, CStringU("License")).GetUtf8()) ==
                       "site" &&
                   gRegReadString(kRegLocalMachine, u"Software\\Quenby EDA", u"License") &&
                   !gRegWriteString(kRegLocalMachine, u"Software\\Quenby EDA", u"License", u"mine") &&
                   !gRegDeleteValue(kRegLocalMachine, u"Software\\Quenby EDA", u"License") &&
                   !gRegClearKey(kRegLocalMachine, u"Software\\Quenby EDA") &&
                   !gRegDeleteKeyTree(kRegLocalMachine, u"Software\\Quenby EDA\\Queue");
        }));
    // A failed change must also leave no partial write behind, so the bytes are compared and not
    // just the results.
    EXPECT_EQ(ReadText(MachineFile()), text);
    ::chmod((m_dir + "/machine/quenby-eda").c_str(), 0755); // so that the folder can be removed
}

TEST_F(RegistryTest, MachineWriteAccessFollowsTheMachineFolder)
{
    EXPECT_TRUE(gRegHasMachineWriteAccess()); // the folder can be created below this test's folder
    ASSERT_TRUE(gRegWriteString(kRegLocalMachine, u"Software\\Quenby EDA", u"Site", u"x"));
    EXPECT_TRUE(gRegHasMachineWriteAccess());
    EXPECT_NE(ReadText(MachineFile()).find("Site=sz:x\n"), std::string::npos);

    // A plain file stands where a folder is needed. Creating a folder below it fails for root too,
    // so unlike the permission bits this needs no child process.
    WriteText(m_dir + "/plain-file", "");
    ::setenv("XDG_CONFIG_DIRS", (m_dir + "/plain-file/below").c_str(), 1);
    EXPECT_FALSE(gRegHasMachineWriteAccess());
    EXPECT_FALSE(gRegWriteString(kRegLocalMachine, u"Software", u"v", u"x"));
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing)
{
    // A write rewrites the whole file. If two processes could read the same state and both write
    // it back, the later one would drop the other's value; many rounds make such an overlap
    // likely.
    constexpr int kPerProcess = 200;
    pid_t children[2];
    for (int p = 0; p < 2; ++p)
    {
        children[p] = ::fork();
        ASSERT_GE(children[p], 0);
        // The child must end inside this block. If it returned to the loop, it would fork again
        // and then run the rest of the tests.
        if (children[p] == 0)
        {
            bool ok = true;
            for (int i = 0; i < kPerProcess; ++i)
            {
                const std::u16string name = u"p" + CStringU(std::to_string(p).c_str()).ToWide() + u"-" +
                                            CStringU(std::to_string(i).c_str()).ToWide();
                // The write stands before ok in the condition, so it is still carried out after an
                // earlier one has failed.
                ok = gRegWriteDword(kRegCurrentUser, kTestKey, name.c_str(), std::uint32_t(p * 1000 + i)) &&
                     ok;
            }
            ::_exit(ok ? 0 : 1);
        }
    }
    // Both children must have finished before the values are counted.
    for (const pid_t child : children)
    {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    CStringArray names;
    // 400 values are expected. The names carry the process number, so "p0-5" and "p1-5" do not
    // replace each other.
    EXPECT_EQ(gRegEnumValueNames(gRegOpenKey(kRegCurrentUser, kTestKey), names), 2 * kPerProcess);
    for (int p = 0; p < 2; ++p)
    {
        for (int i = 0; i < kPerProcess; ++i)
        {
            const std::u16string name = u"p" + CStringU(std::to_string(p).c_str()).ToWide() + u"-" +
                                        CStringU(std::to_string(i).c_str()).ToWide();
            // The value holds both numbers, such as 1005 for "p1-5", so a value stored under a
            // wrong name shows as well.
            EXPECT_TRUE(
                gRegDwordEquals(kRegCurrentUser, kTestKey, name.c_str(), std::uint32_t(p * 1000 + i)));
        }
    }
}

TEST_F(RegistryTest, OpenedKeysServeAsRootsWhileTheyExist)
{
    ASSERT_TRUE(gRegWriteString(kRegCurrentUser, u"Software\\Quenby EDA\\Queue\\Item0", u"File", u"a.vdb"));
    const TRegKey queue = gRegOpenKey(kRegCurrentUser, u"software\\quenby eda\\queue");
    ASSERT_FALSE(queue.IsNull());
    EXPECT_TRUE(gRegOpenKey(kRegCurrentUser, u"Software\\Missing").IsNull());
    // A null key is not taken as the user's root; opening below it gives a null key again.
    EXPECT_TRUE(gRegOpenKey(TRegKey(), u"Software").IsNull());

    // A null subkey stands for the opened key itself, so Count lands in Queue and not in a key
    // below it.
    ASSERT_TRUE(gRegWriteDword(queue, nullptr, u"Count", std::uint32_t{1}));
    ASSERT_TRUE(gRegWriteString(queue, u"Item1", u"File", u"b.vdb"));
    EXPECT_TRUE(gRegDwordEquals(kRegCurrentUser, u"Software\\Quenby EDA\\Queue", u"Count", 1));
    // An opened key can itself be the start for another, and an empty subkey means the same as a
    // null one.
    EXPECT_TRUE(gRegStringEquals(gRegOpenKey(queue, u"Item1"), u"", u"File", u"b.vdb"));
    CStringArray names;
    EXPECT_EQ(gRegEnumSubKeys(queue, names), 2);

    // Once the key is gone, its handle opens nothing and writes do not bring it back.
    ASSERT_TRUE(gRegDeleteKeyTree(kRegCurrentUser, u"Software\\Quenby EDA\\Queue"));
    EXPECT_FALSE(gRegWriteString(queue, u"Item2", u"File", u"c.vdb"));
    EXPECT_FALSE(gRegWriteDword(queue, nullptr, u"Count", std::uint32_t{1}));
    EXPECT_FALSE(gRegKeyExists(kRegCurrentUser, u"Software\\Quenby EDA\\Queue"));
    // A handle whose key has gone gives 0, while a null key gives -1.
    EXPECT_EQ(gRegEnumSubKeys(queue, names), 0);
}

TEST_F(RegistryTest, EmptySubkeyMeansTheRootAndTheClassesRootIsAUserSubtree)
{
    // With an empty path there is nothing to look up, so even a null key counts as existing,
    // although it cannot be opened from.
    EXPECT_TRUE(gRegKeyExists(TRegKey(), u""));
    EXPECT_TRUE(gRegKeyExists(kRegCurrentUser, nullptr));
    ASSERT_TRUE(gRegWriteString(kRegCurrentUser, nullptr, u"Top", u"v"));
    EXPECT_TRUE(gRegStringEquals(kRegCurrentUser, u"", u"Top", u"v"));
    // The root's own values stand under "[]", a key line with an empty path.
    EXPECT_NE(ReadText(UserFile()).find("[]\nTop=sz:v\n"), std::string::npos);

    EXPECT_FALSE(gRegReadString(kRegClassesRoot, nullptr, u"Missing"));
    CStringArray names;
    // Nothing has been written below the classes root yet. It still behaves as an empty key, and
    // clearing it succeeds, so callers need not create it first.
    EXPECT_EQ(gRegEnumSubKeys(kRegClassesRoot, names), 0);
    EXPECT_TRUE(gRegClearKey(kRegClassesRoot, nullptr));
    ASSERT_TRUE(gRegWriteString(kRegClassesRoot, u".vdb", u"", u"Quenby.Document"));
    // The same value read through the user root, which shows where the classes root is kept: below
    // Software\Classes in the user's file.
    EXPECT_TRUE(gRegStringEquals(kRegCurrentUser, u"Software\\Classes\\.vdb", u"", u"Quenby.Document"));
    EXPECT_EQ(gRegEnumSubKeys(kRegClassesRoot, names), 1);
    EXPECT_EQ(names, CStringArray{u".vdb"});

    // Paths with an empty name in them name no key.
    for (const char16_t* bad : {u"\\Software", u"Software\\", u"Software\\\\Quenby EDA"})
    {
        EXPECT_FALSE(gRegWriteString(kRegCurrentUser, bad, u"v", u"x"));
        EXPECT_FALSE(gRegKeyExists(kRegCurrentUser, bad));
    }
    EXPECT_FALSE(gRegWriteString(static_cast<TRegRoot>(0x80000001), u"Software", u"v", u"x"));
}

TEST_F(RegistryTest, SettingsFileFollowsTheEnvironmentAtEveryCall)
{
    ASSERT_TRUE(gRegWriteString(kRegCurrentUser, kTestKey, u"Where", u"first"));
    // The whole file is compared. "Software" and "Software\Quenby EDA" hold no values and get no
    // lines, because the line of the key below them implies both.
    EXPECT_EQ(ReadText(UserFile()), kHeader + "[Software\\Quenby EDA\\Test]\nWhere=sz:first\n");

    ::setenv("XDG_CONFIG_HOME", (m_dir + "/other").c_str(), 1);
    // The value is still in the first file, but the lookup now goes to the new folder, where there
    // is no file yet.
    EXPECT_FALSE(gRegValueExists(kRegCurrentUser, kTestKey, u"Where"));
    // A relative XDG_CONFIG_HOME is ignored in favour of $HOME/.config.
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    ::setenv("HOME", (m_dir + "/home").c_str(), 1);
    ASSERT_TRUE(gRegWriteString(kRegCurrentUser, kTestKey, u"Where", u"home"));
    EXPECT_NE(ReadText(m_dir + "/home/.config/quenby-eda/registry.txt").find("Where=sz:home"),
              std::string::npos);

    ::setenv("XDG_CONFIG_HOME", (m_dir + "/user").c_str(), 1);
    // Back at the first folder the old value is there: neither the change of environment nor the
    // write under HOME touched that file.
    EXPECT_TRUE(gRegStringEquals(kRegCurrentUser, kTestKey, u"Where", u"first"));
}

TEST_F(RegistryTest, RewritesLeaveOnlyTheFileAndKeepItsPermissions)
{
    ASSERT_TRUE(gRegWriteString(kRegCurrentUser, kTestKey, u"v", u"1"));
    ::chmod(UserFile().c_str(), 0640);
    // Several rewrites in a row, since a file left over by one of them would show in the folder
    // listing below.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(gRegWriteDword(kRegCurrentUser, kTestKey, u"n", std::uint32_t(i)));
    ASSERT_TRUE(gRegDeleteValue(kRegCurrentUser, kTestKey, u"v"));

    struct stat st;
    ASSERT_EQ(::stat(UserFile().c_str(), &st), 0);
    // The mask removes the file type bits, which st_mode also carries, and leaves the permissions.
    // 0640 was set by hand above, so a file made anew with default rights would differ.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir + "/user/quenby-eda"))
        files.push_back(entry.path().filename().string());
    // directory_iterator gives the entries in no fixed order, so the names are sorted before they
    // are compared.
    std::sort(files.begin(), files.end());
    // The lock file stays beside the settings file between writes and is not a leftover.
    EXPECT_EQ(files, (std::vector<std::string>{"registry.lock", "registry.txt"}));
}

// A settings file that is a link into a folder of kept settings stays a link: the file it
// leads to takes the change, and no temporary file is left in either folder.
TEST_F(RegistryTest, ASettingsFileThatIsALinkStaysALink)
{
    ASSERT_TRUE(gRegWriteString(kRegCurrentUser, kTestKey, u"v", u"1"));
    const std::string kept = m_dir + "/kept/settings.txt";
    std::filesystem::create_directories(m_dir + "/kept");
    // Moves a file that the store wrote itself, so that the link put in its place leads to valid
    // text.
    std::filesystem::rename(UserFile(), kept);
    // A relative target is resolved from the folder that holds the link: two levels up from
    // user/quenby-eda is the test's folder, and kept lies there.
    std::filesystem::create_symlink("../../kept/settings.txt", UserFile());

    ASSERT_TRUE(gRegWriteString(kRegCurrentUser, kTestKey, u"v", u"2"));
    // Replacing the file by renaming a new one over this path would turn the link into a plain
    // file and leave the kept settings at their old value.
    EXPECT_TRUE(std::filesystem::is_symlink(UserFile()));
    EXPECT_NE(ReadText(kept).find("v=sz:2"), std::string::npos);
    CStringW value;
    EXPECT_TRUE(gRegReadString(kRegCurrentUser, kTestKey, u"v", &value));
    EXPECT_EQ(value, u"2");
    const auto listing = [](const std::string& folder)
    {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        return files;
    };
    // The lock file belongs to the folder of the link, so the folder of the target holds nothing
    // but the settings.
    EXPECT_EQ(listing(m_dir + "/kept"), std::vector<std::string>{"settings.txt"});
    EXPECT_EQ(listing(m_dir + "/user/quenby-eda"),
              (std::vector<std::string>{"registry.lock", "registry.txt"}));
}

TEST_F(RegistryTest, DamagedFileReadsAsEmptyAndIsNeverOverwritten)
{
    // The first value is sound and the second is too large for a DWORD. One bad line makes the
    // whole file unusable, so v is not found either.
    const std::string damaged = kHeader + "[Software\\Quenby EDA\\Test]\nv=sz:ok\nw=dword:99999999999\n";
    WriteText(UserFile(), damaged);

    EXPECT_FALSE(gRegReadString(kRegCurrentUser, kTestKey, u"v"));
    EXPECT_FALSE(gRegKeyExists(kRegCurrentUser, kTestKey));
    EXPECT_TRUE(gRegListValues(kRegCurrentUser, CStringU(kTestKey)).empty());
    // To write, the store would have to start from the empty tree that it reads here, and saving
    // that would wipe out everything a person could still repair in the file. So every change is
    // refused.
    EXPECT_FALSE(gRegWriteString(kRegCurrentUser, kTestKey, u"v", u"new"));
    EXPECT_FALSE(gRegDeleteValue(kRegCurrentUser, kTestKey, u"v"));
    EXPECT_FALSE(gRegDeleteKeyTree(kRegCurrentUser, kTestKey));
    EXPECT_FALSE(gRegClearKey(kRegCurrentUser, nullptr));
    EXPECT_EQ(ReadText(UserFile()), damaged);

    // A folder where the file should be is no file either.
    std::filesystem::remove(UserFile());
    // The path exists but cannot be read as a file, so the result must be a failure and not the
    // fresh start that a missing file gets.
    std::filesystem::create_directory(UserFile());
    EXPECT_FALSE(gRegKeyExists(kRegCurrentUser, kTestKey));
    EXPECT_FALSE(gRegWriteString(kRegCurrentUser, kTestKey, u"v", u"new"));
    EXPECT_TRUE(std::filesystem::is_directory(UserFile()));
}

// What the store makes of its file, as the application reports it at start-up: a file it
// cannot use is named by the reason, and kept as it is.
TEST_F(RegistryTest, TheStateOfTheFileNamesWhyItCannotBeUsed)
{
    // A missing file is the normal state before the first write, so it is usable and not a reason
    // for a report.
    EXPECT_EQ(gStoreFileState(TStoreRoot::kUser), TStoreFileState::kUsable); // none yet
    WriteText(UserFile(), kHeader + "[Software]\nv=sz:ok\n");
    EXPECT_EQ(gStoreFileState(TStoreRoot::kUser), TStoreFileState::kUsable);
    // The line has no type before its data, which the parser refuses.
    WriteText(UserFile(), kHeader + "[Software]\nv=nonsense\n");
    EXPECT_EQ(gStoreFileState(TStoreRoot::kUser), TStoreFileState::kDamaged);
    // Larger than the store reads (made sparse, so that it costs no disk).
    WriteText(UserFile(), kHeader);
    // One byte past the limit. The added part is a hole in the file and reads as zeros, so the
    // text would be damaged as well; the size has to be reported first.
    std::filesystem::resize_file(UserFile(), kStoreMaxFileBytes + 1);
    EXPECT_EQ(gStoreFileState(TStoreRoot::kUser), TStoreFileState::kTooLarge);
    EXPECT_FALSE(gRegWriteString(kRegCurrentUser, kTestKey, u"v", u"new"));
    // An unchanged size shows that the refused write neither cut nor replaced the file.
    EXPECT_EQ(std::filesystem::file_size(UserFile()), static_cast<std::uintmax_t>(kStoreMaxFileBytes + 1));
    // The file has to go first, because a folder cannot be created under a name that is in use.
    std::filesystem::remove(UserFile());
    std::filesystem::create_directory(UserFile());
    EXPECT_EQ(gStoreFileState(TStoreRoot::kUser), TStoreFileState::kUnreadable);
}

// A rewrite costs what was read: a file whose one key path is 500 levels deep, the values at
// its end, is written back at the size it was read (plus the change), every key still there,
// rather than with a line of its whole path for every key along it.
TEST_F(RegistryTest, ADeepKeyPathIsRewrittenAtTheSizeItWasRead)
{
    // The same path is built twice: as UTF-16 for the registry functions and as the UTF-8 key line
    // for the file.
    std::u16string path;
    std::string line = "[";
    for (int level = 0; level < 500; ++level)
    {
        // Long names make the difference in size plain. The one key line is about 104000 bytes; a
        // line for each of the 500 keys along the path would add up to some 26 million.
        const std::string name = "level" + std::to_string(level) + std::string(200, 'k');
        path += (level ? u"\\" : u"") + CStringU(name.c_str()).ToWide();
        line += (level ? "\\" : "") + name;
    }
    const std::string read = kHeader + line + "]\nDeep=sz:value\n";
    WriteText(UserFile(), read);

    ASSERT_TRUE(gRegWriteString(kRegCurrentUser, kTestKey, u"v", u"new"));
    const std::string written = ReadText(UserFile());
    // The new key line and its value take 36 bytes, so 100 leaves room for them but not for even
    // one more line of the long path.
    EXPECT_LT(written.size(), read.size() + 100);
    CStringW deep;
    // Size alone would not show a lost key, so the value is looked up through all 500 names.
    EXPECT_TRUE(gRegReadString(kRegCurrentUser, path.c_str(), u"Deep", &deep));
    EXPECT_EQ(deep, u"value");
    EXPECT_TRUE(gRegStringEquals(kRegCurrentUser, kTestKey, u"v", u"new"));
}

} // namespace
