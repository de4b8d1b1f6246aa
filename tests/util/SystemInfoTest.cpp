// System and build information: the version text, the build stamp and its month rule, the
// operating-system texts and their shape, processor counting on fixture texts of
// /proc/cpuinfo, the processor tables, and the memory figures.
#include "util/SystemInfo.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

namespace
{

// Goes by way of CStringU and takes its raw form, so the tests can search, cut and print a wide
// result as a std::string.
std::string gNarrow(const CStringW& wide)
{
    return CStringU(wide).GetRaw();
}

// Stops at the first character that is no digit. A terminator counts as one, so a text shorter
// than count gives false without a read past its end. A count of 0 gives true.
bool gIsDigits(const char* text, std::size_t count)
{
    // The cast matters where char is signed: std::isdigit accepts just the values of an unsigned
    // char and EOF, and a byte such as 0xC3 would reach it as a negative number.
    for (std::size_t i = 0; i < count; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

} // namespace

TEST(SystemInfo, VersionTextIsTheProductVersion)
{
    EXPECT_EQ(gGetVersionString(), CStringW(u"2019.2"));
}

TEST(SystemInfo, BuildMonthFollowsTheLetterRule)
{
    // The one-letter rows at the end show which month remains when the later letters are missing:
    // J falls to July, M to May and A to August. Text that matches no month gives two dashes, and
    // so do an empty and a null text.
    const struct
    {
        const char* date;
        const char* digits;
    } cases[] = {
        {"Jan  1 2020", "01"},
        {"Feb 10 2020", "02"},
        {"Mar 10 2020", "03"},
        {"Apr 10 2020", "04"},
        {"May 14 2019", "05"},
        {"Jun  5 2020", "06"},
        {"Jul 10 2020", "07"},
        {"Aug 10 2020", "08"},
        {"Sep 10 2020", "09"},
        {"Oct 10 2020", "10"},
        {"Nov 10 2020", "11"},
        {"Dec 10 2020", "12"},
        {"Xyz 10 2020", "--"},
        {"", "--"},
        {nullptr, "--"},
        // Short texts are read only up to their terminator.
        {"J", "07"},
        {"M", "05"},
        {"A", "08"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.date ? c.date : "(null)");
        // 'x' occurs in no expected result, so a character the function leaves unwritten shows in
        // the comparison. The array has no terminator, which is why the string below is built with
        // a length of 2.
        char digits[2] = {'x', 'x'};
        gGetBuildMonthDigits(c.date, digits);
        EXPECT_EQ(std::string(digits, 2), c.digits);
    }
}

TEST(SystemInfo, BuildDateStampIsYearMonthDayAndAPoint)
{
    // A one-digit day is padded with a blank in the date text, and the stamp turns that blank into
    // a zero: 2020, 06, 05 and the point.
    EXPECT_EQ(gGetBuildDateStamp("Jun  5 2020"), CStringW(u"20200605."));
    EXPECT_EQ(gGetBuildDateStamp("Dec 25 2019"), CStringW(u"20191225."));
    // An unknown month does not spoil the stamp: its two dashes take the month's place between
    // year and day.
    EXPECT_EQ(gGetBuildDateStamp("Xyz 25 2019"), CStringW(u"2019--25."));
    // Five characters end before the year's place at the eighth, so the result is empty, as it is
    // for a null date.
    EXPECT_EQ(gGetBuildDateStamp("Jun 5"), CStringW());
    EXPECT_EQ(gGetBuildDateStamp(nullptr), CStringW());
}

TEST(SystemInfo, BuildRecordHoldsTheStampOfThisBuild)
{
    EXPECT_EQ(gGetBuildInfo(), &gBuildInfo);
    EXPECT_TRUE(gBuildInfo.label.empty());

    const char* date = gBuildInfo.buildDate;
    // Asserted and not just expected, because the lines below index the date up to its eleventh
    // character.
    ASSERT_EQ(std::strlen(date), 11u);
    char month[2];
    gGetBuildMonthDigits(date, month);
    EXPECT_NE(std::string(month, 2), "--");
    EXPECT_EQ(date[3], ' ');
    EXPECT_TRUE(gIsDigits(date + 7, 4)) << "the build year starts at the eighth character: " << date;
    const std::string stamp = gNarrow(gGetBuildDateStamp(date));
    // Four digits of year, two of month, two of day and the point make 9. The digit test covers
    // the first 8, so a blank left in a one-digit day would fail it.
    EXPECT_EQ(stamp.size(), 9u);
    EXPECT_TRUE(gIsDigits(stamp.c_str(), 8)) << stamp;

    const char* time = gBuildInfo.buildTime;
    ASSERT_EQ(std::strlen(time), 8u);
    EXPECT_TRUE(gIsDigits(time, 2) && time[2] == ':' && gIsDigits(time + 3, 2) && time[5] == ':' &&
                gIsDigits(time + 6, 2))
        << time;

    TBuildDateTime stampPointers;
    gGetBuildDateTime(stampPointers);
    // EXPECT_EQ compares char pointers by address, not by content: the caller gets pointers to the
    // record's own texts, not copies.
    EXPECT_EQ(stampPointers.date, gBuildInfo.buildDate);
    EXPECT_EQ(stampPointers.time, gBuildInfo.buildTime);
}

TEST(SystemInfo, VersionNumberTexts)
{
    // The minor number is padded to two digits but not cut to them, so 2 becomes 02 while 123
    // keeps its three digits.
    const struct
    {
        std::uint32_t minor;
        const char16_t* text;
    } minors[] = {{0, u"00"}, {2, u"02"}, {9, u"09"}, {10, u"10"}, {123, u"123"}};
    for (const auto& c : minors)
    {
        TOsVersionInfo info;
        info.minorVersion = c.minor;
        EXPECT_EQ(gGetOsMinorText(info), CStringW(c.text)) << c.minor;
    }
    TOsVersionInfo info;
    info.majorVersion = 6;
    info.buildNumber = 0x12345; // only the low 16 bits are shown
    EXPECT_EQ(gGetOsMajorText(info), CStringW(u"6"));
    // 0x12345 without its upper bits is 0x2345, which is 8192 + 768 + 69 = 9029.
    EXPECT_EQ(gGetOsBuildText(info), CStringW(u"9029"));
}

TEST(SystemInfo, OperatingSystemTextsHaveTheirShape)
{
    TOsVersionInfo version;
    ASSERT_TRUE(gGetOsVersionInfo(version));
    EXPECT_TRUE(version.systemName.EqualsA("Linux"));
    const std::string release = version.release.GetRaw();
    ASSERT_FALSE(release.empty());
    // A search with rfind from position 0 can match just at the start, so this is a prefix test.
    // The point after the major number keeps 6 from matching a release that begins with 61.
    EXPECT_EQ(release.rfind(gNarrow(gGetOsMajorText(version)) + ".", 0), 0u) << release;
    EXPECT_EQ(gBuildInfo.osVersion.release, version.release);

    TSystemInfo system;
    gGetSystemInfo(system);
    EXPECT_FALSE(system.machine.IsEmpty());
    EXPECT_GE(system.processorCount, 1u);
    EXPECT_GT(system.pageSize, 0u);
    EXPECT_EQ(gGetProcessorText(system), system.machine.ToWide());

    const std::string name = gNarrow(gGetOsDisplayName());
    EXPECT_EQ(name.rfind("Linux " + release + " (", 0), 0u) << name;
    const std::string machineEnd = "), " + system.machine.GetRaw();
    // Compares the tail of the name, from its length less that of the expected end. The text
    // between the brackets is left open.
    EXPECT_EQ(name.compare(name.size() - machineEnd.size(), std::string::npos, machineEnd), 0) << name;

    EXPECT_FALSE(gIsWineDisplay());
    EXPECT_EQ(gIsWineDisplay(), gIsWineDisplay());
    // The cached name must equal one built afresh.
    EXPECT_EQ(gGetOsNameCached(), gGetOsDisplayName());
}

TEST(SystemInfo, ProcessorsAreCountedFromTheProcessorList)
{
    // Two packages of two cores with two threads each, as an x86 machine lists them.
    std::string twoSockets;
    // Processor 5, for example, gets package 5 / 4 = 1 and core 5 % 4 / 2 = 0. Core ids repeat in
    // both packages, so the 4 cores come out just when a core is told apart by package and core id
    // together.
    for (int i = 0; i < 8; ++i)
        twoSockets += "processor\t: " + std::to_string(i) +
                      "\nvendor_id\t: GenuineIntel\nphysical id\t: " + std::to_string(i / 4) +
                      "\ncore id\t\t: " + std::to_string(i % 4 / 2) + "\n\n";
    // Without package and core ids, each processor counts as a core of its own and they share one
    // package, hence 3, 3 and 1.
    const struct
    {
        const char* name;
        std::string cpuInfo;
        int result;
        TProcessorCounts counts;
    } cases[] = {
        {"two sockets", twoSockets, kProcessorsManyShared, {8, 4, 2}},
        {"one core, two threads",
         "processor : 0\nphysical id : 0\ncore id : 0\nprocessor : 1\nphysical id : 0\ncore id : 0\n",
         kProcessorsOneCoreShared,
         {2, 1, 1}},
        {"one processor", "processor : 0\nphysical id : 0\ncore id : 0\n", kProcessorsOneCore, {1, 1, 1}},
        {"no topology",
         "processor : 0\nprocessor : 1\nprocessor : 2\nBogoMIPS : 50.00\n",
         kProcessorsManyCores,
         {3, 3, 1}},
        {"no processor", "MemTotal: 10 kB\n", kProcessorsUnknown, {7, 7, 7}},
        {"empty", "", kProcessorsUnknown, {7, 7, 7}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The rows without a processor expect these sevens back: a count that fails must leave the
        // caller's figures as they were.
        TProcessorCounts counts{7, 7, 7};
        EXPECT_EQ(gCountProcessors(c.cpuInfo, counts), c.result);
        EXPECT_EQ(counts.logical, c.counts.logical);
        EXPECT_EQ(counts.cores, c.counts.cores);
        EXPECT_EQ(counts.packages, c.counts.packages);
    }

    // The figures of the running machine are not known beforehand, so the test accepts the four
    // results that name a layout and checks how the counts relate.
    TProcessorCounts counts;
    const int result = gGetProcessorCounts(counts);
    EXPECT_TRUE(result == kProcessorsOneCoreShared || result == kProcessorsOneCore ||
                result == kProcessorsManyCores || result == kProcessorsManyShared)
        << result;
    EXPECT_GE(counts.logical, counts.cores);
    EXPECT_GE(counts.cores, 1u);
    EXPECT_GE(counts.packages, 1u);
}

TEST(SystemInfo, CountBitsAndSmallTests)
{
    // The last two masks need all 64 bits: cut to 32 they would give 1 and 32.
    const struct
    {
        std::uint64_t mask;
        int bits;
    } cases[] = {{0, 0}, {1, 1}, {0xFF, 8}, {0x8000000000000001u, 2}, {~std::uint64_t{0}, 64}};
    for (const auto& c : cases)
        EXPECT_EQ(gCountBits(c.mask), c.bits) << c.mask;

    // The second argument holds the required bits. 0b1010 lacks the bit of value 4, and an empty
    // requirement is met even by 0.
    EXPECT_TRUE(gHasAllBits(0b1110, 0b0110));
    EXPECT_FALSE(gHasAllBits(0b1010, 0b0110));
    EXPECT_TRUE(gHasAllBits(0, 0));
    int value = 0;
    int* stored = nullptr;
    gStorePointer(&stored, &value);
    EXPECT_EQ(stored, &value);
    gStorePointer<int>(nullptr, &value); // no destination: nothing happens
}

TEST(SystemInfo, ProcessorModelNamesComeFromTheVendorsTable)
{
    // A name needs all four numbers to fit: AMD family 6, model 10 is named with extended model 0
    // but not with 2. Without a match the text lists the numbers as given, with no extended part
    // added in. An empty vendor still finds an AMD name.
    const struct
    {
        const char* vendor;
        int family, extendedFamily, model, extendedModel;
        const char16_t* name;
    } cases[] = {
        {"GenuineIntel", 6, 0, 10, 2, u"Core i7 (32nm)"},
        {"GenuineIntel", 6, 0, 14, 1, u"Core i5/i7 (45nm)"},
        {"GenuineIntel", 15, 0, 6, 0, u"P4/Xeon/Celeron (65nm)"},
        {"AuthenticAMD", 5, 0, 9, 0, u"AMD-K6-III Model 9"},
        {"AuthenticAMD", 6, 0, 10, 0, u"AMD Athlon MP / XP / Mobile / Sempron Model 10"},
        {"", 6, 0, 3, 0, u"AMD Duron Model 3 / Mobile AMD Duron Model 3"},
        // A row of the other vendor's table is not found under the wrong vendor.
        {"GenuineIntel", 5, 0, 0, 0, u"Family 5, Extendedfamily 0, Model 0, Extendedmodel 0"},
        {"AuthenticAMD", 6, 0, 10, 2, u"Family 6, Extendedfamily 0, Model 10, Extendedmodel 2"},
        {"AuthenticAMD", 25, 10, 1, 6, u"Family 25, Extendedfamily 10, Model 1, Extendedmodel 6"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gGetProcessorModelName(c.vendor, c.family, c.extendedFamily, c.model, c.extendedModel),
                  CStringW(c.name))
            << c.vendor << " " << c.family << "/" << c.model;

    // The wording depends on the machine, so outside x86 the test asks just for a text that is not
    // empty.
    const std::string description = gNarrow(gGetProcessorDescription());
    EXPECT_FALSE(description.empty());
#if defined(__x86_64__) || defined(__i386__)
    ASSERT_GT(description.size(), 13u);
    EXPECT_EQ(description[12], ' ') << "a 12-character vendor text, then a blank: " << description;
    TProcessorFeatures features;
    gGetProcessorFeatures(features);
    EXPECT_FALSE(features.systemInfo.machine.IsEmpty());
    EXPECT_TRUE(features.firstText.empty() && features.secondText.empty());
#if defined(__x86_64__)
    EXPECT_TRUE(features.hasMmx && features.hasSse2) << "every x86-64 processor has both";
#endif
    const std::uint64_t before = gReadTimeStampCounter();
    EXPECT_GT(gReadTimeStampCounter(), before);
    EXPECT_GT(gMeasureCpuFrequency(), 0u);
#endif
}

TEST(SystemInfo, MemoryFiguresInKilobytes)
{
    // The division by 1024 rounds down: 2047 bytes give 1 and 1023 give 0. 2^40 bytes give 2^30,
    // and the byte figure itself needs more than 32 bits.
    TMemoryStatus fixed;
    fixed.totalPhysical = 4096;
    fixed.availablePhysical = 2047;
    fixed.totalPageFile = std::uint64_t{1} << 40;
    fixed.availablePageFile = 1023;
    EXPECT_EQ(gGetTotalPhysicalKB(fixed), 4u);
    EXPECT_EQ(gGetAvailablePhysicalKB(fixed), 1u);
    EXPECT_EQ(gGetTotalPageFileKB(fixed), std::uint64_t{1} << 30);
    EXPECT_EQ(gGetAvailablePageFileKB(fixed), 0u);

    TMemoryStatus status;
    gGetMemoryStatus(status);
    EXPECT_GT(status.totalPhysical, 0u);
    EXPECT_LE(status.availablePhysical, status.totalPhysical);
    // The page-file figures include physical memory, so neither may be below its physical
    // counterpart.
    EXPECT_GE(status.totalPageFile, status.totalPhysical);
    EXPECT_GE(status.availablePageFile, status.availablePhysical);
    EXPECT_EQ(gBuildInfo.memoryStatus.totalPhysical, 0u) << "filled only on request";
}
