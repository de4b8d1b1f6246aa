// Parameter lists: interning, list operations, the tolerant comparisons with the source and
// drain group, and the parameter texts of the reports.
#include "model/ParamList.h"

#include "context/FormatReport.h"
#include "context/Memory.h"
#include "context/Output.h"
#include "context/RunState.h"
#include "model/RecordPool.h"
#include "strings/AsciiChars.h"
#include "strings/Utf8Iter.h"
#include "util/EngineeringFormat.h"
#include "util/EngineeringFormatSettings.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

namespace
{

// The records of the parameter lists: an element of a netlist has a few, and a large design
// has tens of millions, which die with the elements at the end of a run.
TRecordPool<ParamRec> gParamPool;
TRecordPool<ParamListRec> gParamListPool;

// Name with ASCII case folded (gAsciiLowerCopy) -> interned text, owned.
std::unordered_map<std::string, char*> gParameterNames;
// The texts gInternParameterName returned last, the latest first.
std::array<const char*, 4> gRecentNames{};

constexpr std::array<const char*, 6> kSourceDrainNames = {"AS", "AD", "PS", "PD", "NRS", "NRD"};

ParamRec*& gListHead(ParamListRec* list, int kind)
{
    return kind == kParamGeometric ? list->geometric : list->values;
}

ParamRec* gListFirst(const ParamListRec* list, int kind)
{
    if (list == nullptr)
        return nullptr;
    return kind == kParamGeometric ? list->geometric : list->values;
}

double gTolerance(int kind)
{
    return kind == kParamGeometric ? gEngineOptions.geometricTolerance : gEngineOptions.valueTolerance;
}

// The list a parameter of the source and drain group lives in.
int gSourceDrainKind(const char* name)
{
    return (gStricmp(name, "NRS") == 0 || gStricmp(name, "NRD") == 0) ? kParamValue : kParamGeometric;
}

// The lists offered for sharing, each in the slot of its hash; a later list of the same hash
// takes the slot. A list stays offered until it dies, is changed or loses its slot.
// NOTE: a table of fixed size, not a map of every list: a design of a few sizes shares them
// all, and one whose every device differs (extracted areas and perimeters) costs nothing more.
constexpr std::size_t kOfferedSlots = std::size_t{1} << 14;
std::array<ParamListRec*, kOfferedSlots> gOfferedLists{};
// Lists longer than this are not shared: their check of names is quadratic.
constexpr int kLongestSharedList = 16;

std::uint64_t gMixed(std::uint64_t hash, std::uint64_t word)
{
    return (hash ^ word) * 0x9E3779B97F4A7C15ull;
}

std::uint64_t gValueBits(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::size_t gOfferedSlot(const ParamListRec* list)
{
    std::uint64_t hash = 0;
    for (const ParamRec* first : {list->geometric, list->values})
    {
        for (const ParamRec* p = first; p != nullptr; p = p->next)
            hash = gMixed(gMixed(hash, reinterpret_cast<std::uintptr_t>(p->name)), gValueBits(p->value));
        hash = gMixed(hash, 1);
    }
    return static_cast<std::size_t>(hash >> 50) & (kOfferedSlots - 1);
}

// Whether the list compares equal to itself: finite values, and each name found as itself.
bool gIsShareable(const ParamListRec* list)
{
    int length = 0;
    for (const int kind : {kParamGeometric, kParamValue})
    {
        for (const ParamRec* p = kind == kParamGeometric ? list->geometric : list->values; p != nullptr;
             p = p->next)
        {
            if (++length > kLongestSharedList || !std::isfinite(p->value) ||
                gFindParameter(list, kind, p->name) != p)
                return false;
        }
    }
    return true;
}

// The same names and the same values, bit for bit, in the same order.
bool gSameList(const ParamRec* a, const ParamRec* b)
{
    for (; a != nullptr && b != nullptr; a = a->next, b = b->next)
    {
        if (a->name != b->name || gValueBits(a->value) != gValueBits(b->value))
            return false;
    }
    return a == b;
}

void gWithdrawOffer(ParamListRec* list)
{
    if (!list->isOffered)
        return;
    list->isOffered = false;
    ParamListRec*& slot = gOfferedLists[gOfferedSlot(list)];
    if (slot == list)
        slot = nullptr;
}

ParamRec* gCopyList(const ParamRec* source)
{
    ParamRec* head = nullptr;
    ParamRec** tail = &head;
    for (const ParamRec* p = source; p != nullptr; p = p->next)
    {
        ParamRec* copy = gParamPool.Take();
        *copy = ParamRec{nullptr, gInternParameterName(p->name), p->value};
        *tail = copy;
        tail = &copy->next;
    }
    return head;
}

void gFreeList(ParamRec* p)
{
    while (p != nullptr)
    {
        ParamRec* following = p->next;
        gParamPool.Give(p);
        p = following;
    }
}

ParamListRec* gNewList(ParamRec* geometric, ParamRec* values)
{
    ParamListRec* list = gParamListPool.Take();
    *list = ParamListRec{geometric, values, 1, false};
    return list;
}

double gGroupValue(const ParamRec* p)
{
    return p ? p->value : kMissingParameterValue;
}

int gPresent(const ParamRec* first, const ParamRec* second)
{
    return (first ? 1 : 0) + (second ? 1 : 0);
}

bool gGroupEqual(const ParamRec* a, const ParamRec* b, double tol)
{
    return gCompareWithTolerance(gGroupValue(a), gGroupValue(b), tol) == 0;
}

// The record gFindParameter finds; only a list of the caller's own may be changed through it.
ParamRec* gFindRecord(const ParamListRec* list, int kind, const char* name)
{
    for (ParamRec* p = gListFirst(list, kind); p != nullptr; p = p->next)
    {
        // NOTE: names are interned, so the name of another list's parameter is most often
        // this very text; comparing the letters is left for the others.
        if (p->name == name || gStricmp(p->name, name) == 0)
            return p;
    }
    return nullptr;
}

} // namespace

const char* gInternParameterName(const char* name)
{
    // NOTE: a netlist's devices give the same few names (W and L) millions of times; a name
    // equal to one interned last, ASCII case ignored, has that one's key in the table.
    if (name != nullptr)
    {
        for (const char* recent : gRecentNames)
        {
            if (recent != nullptr && gStricmp(name, recent) == 0)
                return recent;
        }
    }
    auto [entry, isNew] = gParameterNames.try_emplace(gAsciiLowerCopy(name ? name : ""), nullptr);
    if (isNew)
        entry->second = gStrDup(name);
    std::copy_backward(gRecentNames.begin(), gRecentNames.end() - 1, gRecentNames.end());
    gRecentNames.front() = entry->second;
    return entry->second;
}

void gFreeParameterNames()
{
    for (auto& [key, text] : gParameterNames)
        std::free(text);
    gParameterNames.clear();
    gRecentNames.fill(nullptr);
    gOfferedLists.fill(nullptr);
}

void gAddParameter(ParamListRec** list, int kind, const char* name, double value)
{
    if (*list == nullptr)
        *list = gNewList(nullptr, nullptr);
    else
        gOwnParameterLists(list);
    ParamRec* record = gParamPool.Take();
    *record = ParamRec{nullptr, gInternParameterName(name), value};
    ParamRec** link = &gListHead(*list, kind);
    while (*link != nullptr)
        link = &(*link)->next;
    *link = record;
}

const ParamRec* gFindParameter(const ParamListRec* list, int kind, const char* name)
{
    return gFindRecord(list, kind, name);
}

ParamListRec* gCopyParameterLists(const ParamListRec* list)
{
    if (list == nullptr || (list->geometric == nullptr && list->values == nullptr))
        return nullptr;
    return gNewList(gCopyList(list->geometric), gCopyList(list->values));
}

void gFreeParameterList(ParamListRec* list)
{
    if (list == nullptr || --list->holders > 0)
        return;
    gWithdrawOffer(list);
    gFreeList(list->geometric);
    gFreeList(list->values);
    gParamListPool.Give(list);
}

void gShareParameterLists(ParamListRec** list)
{
    ParamListRec* own = *list;
    if (own == nullptr || own->holders != 1 || own->isOffered || !gIsShareable(own))
        return;
    ParamListRec*& offered = gOfferedLists[gOfferedSlot(own)];
    if (offered != nullptr && gSameList(offered->geometric, own->geometric) &&
        gSameList(offered->values, own->values))
    {
        ++offered->holders;
        gFreeParameterList(own);
        *list = offered;
        return;
    }
    // NOTE: the list that loses its slot stays shared by its holders; only later lists no
    // longer find it.
    if (offered != nullptr)
        offered->isOffered = false;
    own->isOffered = true;
    offered = own;
}

void gOwnParameterLists(ParamListRec** list)
{
    ParamListRec* shared = *list;
    if (shared == nullptr)
        return;
    if (shared->holders > 1)
    {
        --shared->holders;
        *list = gNewList(gCopyList(shared->geometric), gCopyList(shared->values));
        return;
    }
    gWithdrawOffer(shared);
}

ParamRec* gOwnParameter(ParamListRec** list, int kind, const char* name)
{
    gOwnParameterLists(list);
    return gFindRecord(*list, kind, name);
}

void gReleaseIdleParameterRecords()
{
    gParamPool.ReleaseIfIdle();
    gParamListPool.ReleaseIfIdle();
}

void gRemoveParameter(ParamListRec* list, const ParamRec* record, int kind)
{
    if (list == nullptr || record == nullptr)
        return;
    assert(list->holders == 1 && !list->isOffered);
    for (ParamRec** link = &gListHead(list, kind); *link != nullptr; link = &(*link)->next)
    {
        if (*link == record)
        {
            ParamRec* found = *link;
            *link = found->next;
            gParamPool.Give(found);
            return;
        }
    }
}

int gCompareWithTolerance(double a, double b, double tol)
{
    if (tol == 0)
        tol = kZeroToleranceReplacement;
    const double difference = std::fabs(a - b);
    const double largest = std::fabs(a) > std::fabs(b) ? std::fabs(a) : std::fabs(b);
    if (largest * tol >= difference)
        return 0;
    return a < b ? -1 : 1;
}

int gCompareParameter(const ParamRec* a, const ParamRec* b, int kind)
{
    if (a == nullptr)
        return 1;
    if (b == nullptr)
        return -1;
    return gCompareWithTolerance(a->value, b->value, gTolerance(kind));
}

bool gIsSourceDrainParameter(const char* name)
{
    // NOTE: every name of the group begins with A, P or N; W and L, compared for every matched
    // pair of MOSFETs, are told apart by their first letter.
    const char first = name != nullptr ? gAsciiToLower(name[0]) : '\0';
    if (first != 'a' && first != 'p' && first != 'n')
        return false;
    return std::any_of(kSourceDrainNames.begin(), kSourceDrainNames.end(),
                       [name](const char* member) { return gStricmp(name, member) == 0; });
}

TSourceDrainGroup gFindSourceDrainGroup(const ParamListRec* list)
{
    return TSourceDrainGroup{
        gFindParameter(list, kParamGeometric, "AS"), gFindParameter(list, kParamGeometric, "AD"),
        gFindParameter(list, kParamGeometric, "PS"), gFindParameter(list, kParamGeometric, "PD"),
        gFindParameter(list, kParamValue, "NRS"),    gFindParameter(list, kParamValue, "NRD")};
}

int gCompareSourceDrainGroup(const TSourceDrainGroup& a, const TSourceDrainGroup& b)
{
    const double tol = gEngineOptions.geometricTolerance;
    const std::array<int, 3> presence = {gPresent(a.as, a.ad) - gPresent(b.as, b.ad),
                                         gPresent(a.ps, a.pd) - gPresent(b.ps, b.pd),
                                         gPresent(a.nrs, a.nrd) - gPresent(b.nrs, b.nrd)};
    for (const int n : presence)
    {
        if (n != 0)
            return -n;
    }
    if (gGroupEqual(a.as, b.as, tol) && gGroupEqual(a.ad, b.ad, tol) && gGroupEqual(a.ps, b.ps, tol) &&
        gGroupEqual(a.pd, b.pd, tol) && gGroupEqual(a.nrs, b.nrs, tol) && gGroupEqual(a.nrd, b.nrd, tol))
        return 0;
    if (gGroupEqual(a.as, b.ad, tol) && gGroupEqual(a.ad, b.as, tol) && gGroupEqual(a.ps, b.pd, tol) &&
        gGroupEqual(a.pd, b.ps, tol) && gGroupEqual(a.nrs, b.nrd, tol) && gGroupEqual(a.nrd, b.nrs, tol))
        return 0;
    const std::array<int, 3> sums = {gCompareWithTolerance(gGroupValue(a.ad) + gGroupValue(a.as),
                                                           gGroupValue(b.ad) + gGroupValue(b.as), tol),
                                     gCompareWithTolerance(gGroupValue(a.pd) + gGroupValue(a.ps),
                                                           gGroupValue(b.pd) + gGroupValue(b.ps), tol),
                                     gCompareWithTolerance(gGroupValue(a.nrd) + gGroupValue(a.nrs),
                                                           gGroupValue(b.nrd) + gGroupValue(b.nrs), tol)};
    for (const int r : sums)
    {
        if (r != 0)
            return r;
    }
    return -1;
}

int gCompareParameterLists(const ParamListRec* a, const ParamListRec* b, int kind)
{
    for (const ParamRec* p = gListFirst(a, kind); p != nullptr; p = p->next)
    {
        int result = 0;
        if (!gIsSourceDrainParameter(p->name))
        {
            const ParamRec* counterpart = gFindParameter(b, kind, p->name);
            if (counterpart == nullptr)
                return -1;
            result = gCompareParameter(p, counterpart, kind);
        }
        else
        {
            result = gCompareSourceDrainGroup(gFindSourceDrainGroup(a), gFindSourceDrainGroup(b));
        }
        if (result != 0)
            return result;
    }
    return 0;
}

int gCompareParameterListsBoth(const ParamListRec* a, const ParamListRec* b, int kind)
{
    const int result = gCompareParameterLists(a, b, kind);
    return result != 0 ? result : -gCompareParameterLists(b, a, kind);
}

int gCompareAllParameters(const ParamListRec* a, const ParamListRec* b)
{
    const int result = gCompareParameterListsBoth(a, b, kParamGeometric);
    return result != 0 ? result : gCompareParameterListsBoth(a, b, kParamValue);
}

void gFormatParameterValue(char* buffer, std::size_t size, double value)
{
    gFormatToBuffer(buffer, std::min(size, kParamItemSize), "%s", gFormatEngineeringDefault(value));
}

namespace
{

// gFormatParameterList's items; a value whose text equals that of the parameter of the same
// name and kind in other while the values differ gets as many digits as tell the two apart,
// so that a mismatch never shows two equal texts.
void gFormatParameterListAgainst(const ParamListRec* list, const ParamListRec* other, char* buffer,
                                 std::size_t size)
{
    if (list == nullptr)
        return;
    for (const int kind : {kParamGeometric, kParamValue})
    {
        for (const ParamRec* p = gListFirst(list, kind); p != nullptr; p = p->next)
        {
            char value[kParamItemSize];
            gFormatParameterValue(value, sizeof value, p->value);
            if (const ParamRec* counterpart =
                    other != nullptr ? gFindParameter(other, kind, p->name) : nullptr;
                counterpart != nullptr && counterpart->value != p->value)
            {
                char otherValue[kParamItemSize];
                gFormatParameterValue(otherValue, sizeof otherValue, counterpart->value);
                // NOTE: one digit more at a time, in the usual style, so both sides show
                // the same number of digits: the first count at which the texts differ.
                const unsigned usual = gGetEngineeringFormatSettings().GetDefaultEngineeringFormatDigits();
                for (unsigned digits = usual + 1;
                     std::strcmp(value, otherValue) == 0 && digits <= kEngineeringDigitsMax; ++digits)
                {
                    gFormatToBuffer(value, sizeof value, "%s",
                                    gFormatEngineeringStyle(p->value, digits, kEngineeringStyleDefault));
                    gFormatToBuffer(
                        otherValue, sizeof otherValue, "%s",
                        gFormatEngineeringStyle(counterpart->value, digits, kEngineeringStyleDefault));
                }
            }
            char item[kParamItemSize];
            gFormatToBuffer(item, sizeof item, "%s=%s ", p->name, value);
            gStrAppendChecked(buffer, item, size);
        }
    }
}

} // namespace

void gFormatParameterList(const ParamListRec* list, char* buffer, std::size_t size)
{
    gFormatParameterListAgainst(list, nullptr, buffer, size);
}

void gFormatDifferingParameters(const ParamListRec* a, char* bufferA, const ParamListRec* b, char* bufferB,
                                std::size_t size)
{
    if (size == 0)
        return;
    bufferA[0] = 0;
    bufferB[0] = 0;
    ParamListRec* p = gCopyParameterLists(a);
    ParamListRec* q = gCopyParameterLists(b);
    if (a != nullptr && b != nullptr)
    {
        // Element values one by one; NRS and NRD belong to the source and drain group below.
        for (ParamRec* r = gListFirst(p, kParamValue); r != nullptr;)
        {
            ParamRec* following = r->next;
            const ParamRec* counterpart =
                gIsSourceDrainParameter(r->name) ? nullptr : gFindParameter(q, kParamValue, r->name);
            if (counterpart != nullptr &&
                gCompareWithTolerance(r->value, counterpart->value, gEngineOptions.valueTolerance) == 0)
            {
                gRemoveParameter(p, r, kParamValue);
                gRemoveParameter(q, counterpart, kParamValue);
            }
            r = following;
        }
        if (gCompareSourceDrainGroup(gFindSourceDrainGroup(p), gFindSourceDrainGroup(q)) == 0)
        {
            for (const char* name : kSourceDrainNames)
            {
                const int kind = gSourceDrainKind(name);
                gRemoveParameter(p, gFindParameter(p, kind, name), kind);
                gRemoveParameter(q, gFindParameter(q, kind, name), kind);
            }
        }
        for (ParamRec* h = gListFirst(p, kParamGeometric); h != nullptr;)
        {
            ParamRec* following = h->next;
            const ParamRec* counterpart =
                gIsSourceDrainParameter(h->name) ? nullptr : gFindParameter(q, kParamGeometric, h->name);
            if (counterpart != nullptr &&
                gCompareWithTolerance(h->value, counterpart->value, gEngineOptions.geometricTolerance) == 0)
            {
                gRemoveParameter(p, h, kParamGeometric);
                gRemoveParameter(q, counterpart, kParamGeometric);
            }
            h = following;
        }
    }
    gFormatParameterListAgainst(p, q, bufferA, size);
    gFormatParameterListAgainst(q, p, bufferB, size);
    gFreeParameterList(p);
    gFreeParameterList(q);
}
