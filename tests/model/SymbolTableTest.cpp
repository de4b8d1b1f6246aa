// Symbol tables: the hash values, the name order and duplicate rules, removal, detached
// records, growth past many names, the pooled variant and the dump in fixed-table order.
#include "model/SymbolTable.h"

#include "context/Memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{

// A heap table freed at the end of the test.
class TTable
{
public:
    TTable() : table(gSymbolTableNew()) {}
    // Frees the table but not the names or data, which belong to the tests: they are literals,
    // locals or strings in a vector. gSymbolTableFreeAll, which frees those too, must not be used
    // here.
    ~TTable() { gSymbolTableFree(table); }
    TTable(const TTable&) = delete;
    TTable& operator=(const TTable&) = delete;

    SymbolTable* table;
};

// gSymbolInsert takes a char* and the record keeps that pointer. Casting a literal's const away is
// fine only as long as nothing writes through it.
char* gText(const char* text)
{
    return const_cast<char*>(text);
}

// The lines a dump writes.
std::string gDumpText(const SymbolTable* table, const char* prefix)
{
    std::FILE* stream = std::tmpfile();
    gSymbolTableDump(stream, prefix, table);
    // C requires a repositioning call between writing a stream and reading it; this one also goes
    // back to the first line.
    std::rewind(stream);
    std::string text;
    // c is an int so that EOF stays distinct from a 0xFF byte.
    for (int c; (c = std::fgetc(stream)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(stream);
    return text;
}

// The text of %p differs between platforms, so expected dumps get their pointers through the same
// conversion instead of as fixed text.
std::string gPointerText(const void* pointer)
{
    char text[64];
    std::snprintf(text, sizeof text, "%p", pointer);
    return text;
}

} // namespace

TEST(SymbolTableTest, HashGivesTheBucketsOfAFixedTable)
{
    // The values follow h = h * 33 + upper-case character, from 0, modulo 65521: "ab" gives 65 *
    // 33 + 66 = 2211, and "VDD" gives 95966 - 65521 = 30445. Bytes from 0x80 count as negative: C3
    // A9 gives -61 * 33 - 87 = -2100, which wraps in 32 bits and leaves 63646.
    const struct
    {
        const char* name;
        std::uint32_t bucket;
    } cases[] = {
        {"A", 65},      {"ab", 2211},    {"AB", 2211},        {"VDD", 30445},
        {"vdd", 30445}, {"net1", 63645}, {"\xC3\xA9", 63646}, {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gSymbolHash(c.name), c.bucket) << c.name;
}

TEST(SymbolTableTest, NamesDifferingInCaseAreOneName)
{
    TTable t;
    int first = 1;
    int second = 2;
    ASSERT_NE(gSymbolInsert(t.table, NODE_SYM, gText("VDD"), &first), nullptr);
    // A duplicate is refused with null and changes nothing: the first spelling and the first data
    // pointer stay, as the checks below show.
    EXPECT_EQ(gSymbolInsert(t.table, NODE_SYM, gText("Vdd"), &second), nullptr);
    EXPECT_EQ(gSymbolCount(t.table), 1u);
    const SymbolRec* found = gSymbolFind(t.table, "vDd");
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->name, "VDD");
    EXPECT_EQ(gSymbolData(found), &first);
}

TEST(SymbolTableTest, BytesFromHexEightyAreComparedAsTheyAre)
{
    TTable t;
    // e acute and E acute: a case pair outside ASCII, so two names.
    EXPECT_NE(gSymbolInsert(t.table, NODE_SYM, gText("n\xC3\xA9"), nullptr), nullptr);
    EXPECT_NE(gSymbolInsert(t.table, NODE_SYM, gText("n\xC3\x89"), nullptr), nullptr);
    // Only the ASCII letter differs in case here, so this is the first name again and is refused.
    EXPECT_EQ(gSymbolInsert(t.table, NODE_SYM, gText("N\xC3\xA9"), nullptr), nullptr);
    EXPECT_EQ(gSymbolCount(t.table), 2u);
    EXPECT_LT(gSymbolCompare("n\xC3\x89", "n\xC3\xA9"), 0);
    EXPECT_LT(gSymbolCompare("ab", "abc"), 0);
    // Holds only if bytes compare as unsigned: as a signed char, 0xC3 would be negative and sort
    // before z. The hash, in contrast, takes such bytes as signed.
    EXPECT_LT(gSymbolCompare("z", "\xC3\xA9"), 0);
}

TEST(SymbolTableTest, TheEmptyNameCanBeInsertedOnce)
{
    TTable t;
    // The empty name hashes to 0 and is still an ordinary name: it occupies a record, can be found
    // and blocks a second insertion.
    EXPECT_NE(gSymbolInsert(t.table, UNKNOWN_SYM, gText(""), nullptr), nullptr);
    EXPECT_EQ(gSymbolInsert(t.table, UNKNOWN_SYM, gText(""), nullptr), nullptr);
    EXPECT_NE(gSymbolFind(t.table, ""), nullptr);
}

TEST(SymbolTableTest, RemovalTakesOnlyAnEqualName)
{
    TTable t;
    gSymbolInsert(t.table, ELEMENT_SYM, gText("R1"), nullptr);
    gSymbolInsert(t.table, ELEMENT_SYM, gText("R2"), nullptr);
    // Removing an absent name leaves the count and the other records alone.
    gSymbolRemove(t.table, "R3");
    EXPECT_EQ(gSymbolCount(t.table), 2u);
    gSymbolRemove(t.table, "r1");
    EXPECT_EQ(gSymbolFind(t.table, "R1"), nullptr);
    EXPECT_NE(gSymbolFind(t.table, "R2"), nullptr);
    EXPECT_EQ(gSymbolCount(t.table), 1u);
    gSymbolRemove(nullptr, "R2");
    EXPECT_EQ(gSymbolFind(nullptr, "R2"), nullptr);
}

TEST(SymbolTableTest, ANullTableMakesADetachedRecord)
{
    int data = 7;
    // With no table to own it, the record belongs to the caller. Only the record is freed below,
    // because the name is a literal and the data is a local.
    SymbolRec* record = gSymbolInsert(nullptr, ELEMENT_SYM, gText("X1"), &data);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind, ELEMENT_SYM);
    EXPECT_EQ(record->hash, gSymbolHashValue("X1"));
    EXPECT_STREQ(record->name, "X1");
    EXPECT_EQ(record->data, &data);
    std::free(record);
}

TEST(SymbolTableTest, KindNames)
{
    // Kinds without a name, 1 between the known ones and 7 beyond them, give an empty string and
    // not null, so the result can be printed directly.
    const struct
    {
        std::int32_t kind;
        const char* name;
    } cases[] = {{0, "UNKNOWN_SYM"}, {1, ""}, {2, "NODE_SYM"}, {3, "ELEMENT_SYM"}, {7, ""}};
    for (const auto& c : cases)
    {
        SymbolRec record{gText("n"), nullptr, 0, c.kind};
        EXPECT_STREQ(gSymbolKindName(&record), c.name) << c.kind;
    }
    EXPECT_STREQ(gSymbolKindName(nullptr), "");
    EXPECT_EQ(gSymbolData(nullptr), nullptr);
}

TEST(SymbolTableTest, BucketsGrowWithTheNamesAndEveryNameStaysFound)
{
    TTable t;
    constexpr int kNames = 200000;
    std::vector<std::string> names;
    names.reserve(kNames);
    // The table will hold pointers to these strings and their characters, so the vector is filled
    // completely before the first insertion and not resized afterwards.
    for (int i = 0; i < kNames; ++i)
        names.push_back("net" + std::to_string(i) + "(X1/X2/)");
    for (int i = 0; i < kNames; ++i)
        ASSERT_NE(gSymbolInsert(t.table, NODE_SYM, names[i].data(), &names[i]), nullptr);
    EXPECT_EQ(gSymbolCount(t.table), std::uint64_t{kNames});
    EXPECT_GE(gSymbolBucketCount(t.table), std::uint64_t{kNames});
    // Even names go and odd ones stay, so the loop below checks both that removed names are gone
    // and that their removal left the others reachable.
    for (int i = 0; i < kNames; i += 2)
        gSymbolRemove(t.table, names[i].c_str());
    for (int i = 0; i < kNames; ++i)
    {
        const SymbolRec* found = gSymbolFind(t.table, names[i].c_str());
        if (i % 2 == 0)
            ASSERT_EQ(found, nullptr) << names[i];
        else
            ASSERT_EQ(gSymbolData(found), &names[i]) << names[i];
    }
    // Upper-case forms find the same records.
    EXPECT_EQ(gSymbolData(gSymbolFind(t.table, "NET1(x1/x2/)")), &names[1]);
}

TEST(SymbolTableTest, DumpListsRecordsInTheOrderOfAFixedTable)
{
    TTable t;
    // Inserted in another order than their buckets of a 65521-bucket table: 66, 2211, 65.
    int data = 0;
    gSymbolInsert(t.table, NODE_SYM, gText("B"), nullptr);
    gSymbolInsert(t.table, ELEMENT_SYM, gText("ab"), &data);
    gSymbolInsert(t.table, UNKNOWN_SYM, gText("A"), nullptr);
    // Ordered by bucket, not by insertion: A (65), B (66), ab (2211).
    const std::string expected = "t:<UNKNOWN_SYM,A," + gPointerText(nullptr) + ">\n" + "t:<NODE_SYM,B," +
                                 gPointerText(nullptr) + ">\n" + "t:<ELEMENT_SYM,ab," + gPointerText(&data) +
                                 ">\n";
    EXPECT_EQ(gDumpText(t.table, "t:"), expected);
}

TEST(SymbolTableTest, FreeAllReleasesNamesAndData)
{
    SymbolTable* table = gSymbolTableNew();
    for (int i = 0; i < 100; ++i)
    {
        const std::string name = "n" + std::to_string(i);
        // Name and data both come from the heap because the table frees them here. The name needs
        // its own copy, as the local string ends with this iteration.
        gSymbolInsert(table, NODE_SYM, gStrDup(name.c_str()), gMemAlloc(16));
    }
    gSymbolRemoveAndFree(table, "n5");
    EXPECT_EQ(gSymbolFind(table, "n5"), nullptr);
    EXPECT_EQ(gSymbolCount(table), 99u);
    // The leak checker of the sanitizer run proves that names and data went with the records.
    gSymbolTableFreeAll(table);
}

TEST(SymbolTableTest, PooledTablesLiveInTheReaderPoolAndGrowThere)
{
    SymbolTable* table = gSymbolTableNewPooled();
    ASSERT_TRUE(table->isPooled);
    constexpr int kNames = 150000; // more buckets than one pool block holds
    for (int i = 0; i < kNames; ++i)
    {
        const std::string name = "port" + std::to_string(i);
        // The table stores its own copy of the name, so the local string may go. The kind is not
        // passed: these records become NODE_SYM.
        ASSERT_NE(gSymbolInsertNodeCopy(table, name.c_str(), nullptr), nullptr);
    }
    EXPECT_EQ(gSymbolInsertNodeCopy(table, "PORT7", nullptr), nullptr);
    const SymbolRec* found = gSymbolFind(table, "Port149999");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->kind, NODE_SYM);
    EXPECT_STREQ(found->name, "port149999");
    gSymbolRemove(table, "port3");
    EXPECT_EQ(gSymbolFind(table, "port3"), nullptr);
    gSymbolTableFree(table); // not for pooled tables: nothing happens
    EXPECT_NE(gSymbolFind(table, "port4"), nullptr);
    // Ends the table together with the pool it lives in, so the pointer must not be used after
    // this.
    gSpcMemFreeAll();
}

TEST(SymbolTableTest, RandomInsertionsAndRemovalsAgreeWithAnOrderedMap)
{
    // Removal moves the slots after a hole back; many short names in a small table make long
    // runs of occupied slots, wrapping around the array's end, for it to move through.
    TTable t;
    std::vector<std::string> names;
    // 1500 different names, each held by two strings: names[0] and names[1500] are both "N0".
    // Their addresses differ, so the data pointer tells which of the two was inserted.
    for (int i = 0; i < 3000; ++i)
        names.push_back((i % 3 == 0 ? "N" : "n") + std::to_string(i % 1500));
    std::map<std::string, void*> expected; // by lower-case name
    auto lower = [](std::string text)
    {
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    // A fixed seed repeats the same steps in each run, so a failing step number can be reproduced.
    // The shift drops the low bits, which repeat quickly in such a generator.
    unsigned state = 12345;
    auto next = [&state]() { return (state = state * 1103515245u + 12345u) >> 8; };
    for (int step = 0; step < 60000; ++step)
    {
        std::string& name = names[next() % names.size()];
        const std::string key = lower(name);
        // About two steps in three insert, so the table stays well filled while removals keep
        // opening holes.
        if (next() % 3 != 0)
        {
            SymbolRec* record = gSymbolInsert(t.table, NODE_SYM, name.data(), &name);
            EXPECT_EQ(record != nullptr, expected.count(key) == 0) << name;
            // The map changes only when the table took the name; after a refused duplicate both
            // must still hold the earlier string's address.
            if (record != nullptr)
                expected[key] = &name;
        }
        else
        {
            gSymbolRemove(t.table, name.c_str());
            expected.erase(key);
        }
        // The full comparison is costly, so it runs every 997 steps, from step 0. It probes all
        // 1500 names, so absent ones are checked as well.
        if (step % 997 == 0)
        {
            ASSERT_EQ(gSymbolCount(t.table), expected.size());
            for (int i = 0; i < 1500; ++i)
            {
                const std::string probe = "n" + std::to_string(i);
                const auto found = expected.find(probe);
                ASSERT_EQ(gSymbolData(gSymbolFind(t.table, probe.c_str())),
                          found == expected.end() ? nullptr : found->second)
                    << probe << " at step " << step;
            }
        }
    }
    // The dump writes one line per record, so its line count checks a walk over the table against
    // the map after the last step.
    const std::string dump = gDumpText(t.table, "");
    EXPECT_EQ(static_cast<std::size_t>(std::count(dump.begin(), dump.end(), '\n')), expected.size());
}

TEST(SymbolTableTest, ReserveKeepsEveryNameAndTakesMoreWithoutGrowing)
{
    TTable t;
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i)
        names.push_back("E" + std::to_string(i));
    // Half the names go in first, so the reservation has existing records to carry over.
    for (int i = 0; i < 500; ++i)
        gSymbolInsert(t.table, ELEMENT_SYM, names[i].data(), &names[i]);
    gSymbolReserve(t.table, 1000);
    const std::uint64_t buckets = gSymbolBucketCount(t.table);
    // Room for 1000 names means at least 2000 buckets, so the table is at most half full once they
    // are all in.
    EXPECT_GE(buckets, 2000u);
    for (int i = 500; i < 1000; ++i)
        gSymbolInsert(t.table, ELEMENT_SYM, names[i].data(), &names[i]);
    EXPECT_EQ(gSymbolBucketCount(t.table), buckets);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(gSymbolData(gSymbolFind(t.table, names[i].c_str())), &names[i]) << names[i];
    // A null table is accepted and ignored.
    gSymbolReserve(nullptr, 10);
}
