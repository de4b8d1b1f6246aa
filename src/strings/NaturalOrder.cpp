// The natural order of names: texts compared character by character, except that every
// maximal run of decimal digits (of any script, normalised to ASCII) counts as one number
// compared by value. Equal values written with different numbers of leading zeros are told
// apart only when nothing else differs, the first such number deciding (fewer zeros first).
// The case-insensitive form orders the sorted name lists; the case-sensitive form has a
// mode that reverses the order of digit runs of different lengths.
//
// The comparison first skips the common byte prefix of the two texts, then walks both with
// iterators; it allocates nothing and never steps over either terminator.
#include "strings/CStringU.h"
#include "strings/StringEdit.h"
#include "strings/Utf8Bytes.h"

#include <limits>

namespace
{

// The character at the iterator, digits normalised (and other characters folded when
// fold is set); *isDigit tells whether it is a digit. 0 at the end.
template <bool Fold> char16_t gRead(const TUtf8Iter& it, bool* isDigit)
{
    TDigitProbe probe(it, isDigit);
    return Fold ? probe.NormaliseNoCase() : probe.Normalise();
}

template <bool Fold> int gSkipZeros(TUtf8Iter& it, char16_t* current)
{
    bool isDigit = false;
    char16_t ch = gRead<Fold>(it, &isDigit);
    if (ch != u'0')
    {
        if (current)
            *current = ch;
        return 0;
    }
    int count = 0;
    for (;;)
    {
        it.Next();
        ch = gRead<Fold>(it, &isDigit);
        if (!isDigit)
        {
            // A number made only of zeros keeps its last zero.
            it.Prev();
            ch = u'0';
            break;
        }
        if (count < std::numeric_limits<int>::max())
            ++count;
        if (ch != u'0')
            break;
    }
    if (current)
        *current = ch;
    return count;
}

// Moves a position back to the start of the character that holds it (at most four
// continuation bytes), looking at both texts: the bytes before it are common to both.
std::int64_t gBackToCharStart(const char* a, const char* b, std::int64_t k)
{
    for (int steps = 0; steps < 4 && k > 0 && (gIsContinuation(a[k]) || gIsContinuation(b[k])); ++steps)
        --k;
    return k;
}

// Steps an iterator standing on a '0' back over the run of '0' before it, stopping on
// the first other character or at position 0.
template <bool Fold> void gBackOverZeros(TUtf8Iter& it)
{
    bool isDigit = true;
    char16_t ch = u'0';
    while (ch == u'0' && it.GetPosition() > 0)
    {
        it.Prev();
        ch = gRead<Fold>(it, &isDigit);
    }
}

// sign is +1, or -1 to order longer digit runs (and more leading zeros) first.
template <bool Fold> int gNaturalCompareImpl(const CStringU& textA, const CStringU& textB, int sign)
{
    const char* a8 = textA.GetUtf8();
    const char* b8 = textB.GetUtf8();
    std::int64_t k = 0;
    while (a8[k] != 0 && a8[k] == b8[k])
        ++k;
    k = gBackToCharStart(a8, b8, k);

    TUtf8Iter i(&textA, k);
    TUtf8Iter j(&textB, k);
    int difference = 0; // first difference inside the current number
    int tie = 0;        // first difference of leading zeros
    bool inNumber = false;
    bool firstPass = true;
    for (;;)
    {
        bool aDigit = false;
        bool bDigit = false;
        char16_t a = gRead<Fold>(i, &aDigit);
        char16_t b = gRead<Fold>(j, &bDigit);

        if (firstPass)
        {
            firstPass = false;
            // NOTE: when the common prefix ends inside a number, the digits compare from a
            // digit both texts share and never from inside a run of zeros, whose zeros would
            // otherwise be skipped as leading zeros. Both positions lie in the common prefix.
            if (aDigit != bDigit && i.GetPosition() > 0)
            {
                i.Prev();
                j.SetPosition(i.GetPosition());
                a = gRead<Fold>(i, &aDigit);
                b = gRead<Fold>(j, &bDigit);
            }
            if (aDigit && bDigit && (a == u'0' || b == u'0'))
            {
                TUtf8Iter& zeros = a == u'0' ? i : j;
                gBackOverZeros<Fold>(zeros);
                i.SetPosition(zeros.GetPosition());
                j.SetPosition(zeros.GetPosition());
                // NOTE: both are read afresh: at position 0 nothing has moved, and the two
                // texts may still differ there ("0" against "9").
                a = gRead<Fold>(i, &aDigit);
                b = gRead<Fold>(j, &bDigit);
            }
        }

        if (aDigit && bDigit && !inNumber)
        {
            const int za = gSkipZeros<Fold>(i, &a);
            const int zb = gSkipZeros<Fold>(j, &b);
            if (tie == 0)
                tie = sign * (za - zb);
            inNumber = true;
        }
        else if (inNumber && !(aDigit && bDigit))
        {
            if (aDigit)
                return sign;
            if (bDigit)
                return -sign;
            if (difference != 0)
                return difference;
            inNumber = false;
        }

        if (difference == 0)
        {
            if (a < b)
            {
                if (!inNumber)
                    return -1;
                difference = -1;
            }
            else if (a > b)
            {
                if (!inNumber)
                    return 1;
                difference = 1;
            }
        }
        if (a == 0 || b == 0)
            return difference != 0 ? difference : tie;
        i.Next();
        j.Next();
    }
}

} // namespace

int TUtf8Iter::SkipLeadingZeros(char16_t* current)
{
    return gSkipZeros<false>(*this, current);
}

int TUtf8Iter::SkipLeadingZerosNoCase(char16_t* current)
{
    return gSkipZeros<true>(*this, current);
}

int gNaturalCompareNoCase(const CStringU& a, const CStringU& b)
{
    return gNaturalCompareImpl<true>(a, b, 1);
}

bool gNaturalLessNoCase(const CStringU& a, const CStringU& b)
{
    return gNaturalCompareNoCase(a, b) < 0;
}

int gNaturalCompare(const CStringU& a, const CStringU& b, int mode)
{
    return gNaturalCompareImpl<false>(a, b, mode == 1 ? -1 : 1);
}
