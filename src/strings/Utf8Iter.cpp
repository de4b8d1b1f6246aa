// Moving a TUtf8Iter through the text of its string: one character at a time forward
// (over continuation bytes) or back (at most four bytes examined), counted moves and
// distances, the common-prefix skip of the comparisons, and the iterator forms of CStringU
// (Begin, End, Substring). Every step is bounded by the text: nothing moves past the
// terminating zero or before position 0, and nothing reads outside the stored bytes, so a
// careless count or an iterator left on a shortened string cannot walk off the text.
#include "strings/CStringU.h"
#include "strings/Utf8Bytes.h"

#include <algorithm>

bool TUtf8Iter::InRange() const
{
    return m_position < m_string->GetByteLength();
}

bool TUtf8Iter::AtEnd() const
{
    return Current() == 0;
}

char16_t TUtf8Iter::Current() const
{
    // NOTE: a position outside the text (set by hand, or left on a string that has since
    // been shortened) reads as the end rather than as bytes beyond the terminator.
    if (m_position < 0 || m_position >= m_string->GetByteLength())
        return u'\0';
    const char* p = GetPointer();
    return *p == 0 ? u'\0' : gUtf8Decode(p, 0, nullptr);
}

const char* TUtf8Iter::GetPointer() const
{
    return m_string->GetUtf8() + m_position;
}

TUtf8Iter& TUtf8Iter::Next()
{
    // NOTE: bounded by the text's length, not by a zero byte: a Next at the end stays at
    // the end (the terminator is never passed), and a zero byte stored inside the text is
    // stepped over like any other character instead of stalling a walk.
    if (m_position < 0 || m_position >= m_string->GetByteLength())
        return *this;
    const char* text = m_string->GetUtf8();
    ++m_position;
    while (gIsContinuation(text[m_position]))
        ++m_position;
    return *this;
}

TUtf8Iter& TUtf8Iter::Prev()
{
    if (m_position <= 0)
        return *this;
    const char* text = m_string->GetUtf8();
    --m_position;
    // The byte before the position and up to three more are examined; after four
    // continuation bytes the walk gives up, five bytes back. Position 0 is never passed,
    // so the marker and the bytes before the text are never read.
    for (int steps = 0; steps < 4 && m_position > 0 && gIsContinuation(text[m_position]); ++steps)
        --m_position;
    return *this;
}

TUtf8Iter& TUtf8Iter::Forward(std::uint64_t count)
{
    // NOTE: a step that does not move means the end was reached; stopping there gives the
    // same position as finishing the count, without looping on for a huge one.
    for (std::uint64_t i = 0; i < count; ++i)
    {
        const std::int64_t before = m_position;
        if (Next().m_position == before)
            break;
    }
    return *this;
}

TUtf8Iter TUtf8Iter::operator+(std::uint64_t count) const
{
    TUtf8Iter moved(*this);
    moved.Forward(count);
    return moved;
}

TUtf8Iter& TUtf8Iter::Back(std::uint64_t count)
{
    for (std::uint64_t i = 0; i < count; ++i)
    {
        const std::int64_t before = m_position;
        if (Prev().m_position == before)
            break;
    }
    return *this;
}

TUtf8Iter TUtf8Iter::BackCopy(std::uint64_t count) const
{
    TUtf8Iter moved(*this);
    moved.Back(count);
    return moved;
}

TUtf8Iter& TUtf8Iter::Move(std::int64_t count)
{
    // Negated in unsigned arithmetic: -count overflows for the most negative count.
    if (count < 0)
        return Back(std::uint64_t{0} - static_cast<std::uint64_t>(count));
    return Forward(static_cast<std::uint64_t>(count));
}

void TUtf8Iter::SkipCount(std::uint64_t count)
{
    for (std::uint64_t i = 0; i < count; ++i)
    {
        if (AtEnd())
            return;
        Next();
    }
}

std::int64_t TUtf8Iter::Distance(const TUtf8Iter& other) const
{
    if (m_position == other.m_position)
        return 0;
    const bool before = m_position < other.m_position;
    TUtf8Iter walker = before ? *this : other;
    const std::int64_t target = before ? other.m_position : m_position;
    std::int64_t count = 0;
    while (walker.m_position < target && walker.InRange())
    {
        walker.Next();
        ++count;
    }
    return before ? -count : count;
}

void TUtf8Iter::SkipCommonPrefix(TUtf8Iter& other)
{
    // At the end (or outside the text) there is no byte to share.
    if (m_position < 0 || other.m_position < 0 || !InRange() || !other.InRange())
        return;
    const char* a = GetPointer();
    const char* b = other.GetPointer();
    if (a[0] != b[0])
        return;
    // The zero test stops both texts: past the first byte they are equal up to n.
    std::int64_t n = 0;
    while (a[n] != 0 && a[n] == b[n])
        ++n;
    // Back to the lead byte of the character in which the texts differ. Either side may
    // stand on a continuation byte there (one text may end inside a character the other
    // completes), and both must be left on a character boundary.
    for (int steps = 0; steps < 4 && n > 0 && (gIsContinuation(a[n]) || gIsContinuation(b[n])); ++steps)
        --n;
    if (n <= 0)
        return;
    m_position += n;
    other.m_position += n;
}

TUtf8Iter gBegin(const CStringU* string)
{
    return TUtf8Iter(string, 0);
}

TUtf8Iter CStringU::Begin() const
{
    return TUtf8Iter(this, 0);
}

TUtf8Iter CStringU::End() const
{
    return TUtf8Iter(this, GetByteLength());
}

CStringU CStringU::Substring(const TUtf8Iter& from, const TUtf8Iter& to) const
{
    const CStringU* source = from.GetString();
    const std::int64_t sourceLength = source->GetByteLength();
    if (from.GetPosition() < 0 || from.GetPosition() >= sourceLength)
        return CStringU();
    // NOTE: cut at the end of from's text, so that an iterator pair that does not belong
    // together (to on a longer string) cannot copy bytes beyond the terminator.
    const std::int64_t length = std::min(to.GetPosition(), sourceLength) - from.GetPosition();
    if (length <= 0)
        return CStringU();
    const char* start = source->GetUtf8() + from.GetPosition();
    return CStringU(start, IsUtf8() ? kStrUtf8IfHigh : kStrBytes, static_cast<std::uint64_t>(length));
}
