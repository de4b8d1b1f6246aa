// Moving a TUtf8Iter through the text of its string: one character at a time forward
// (over continuation bytes) or back (at most four bytes examined), counted moves and
// distances, and the iterator forms of CStringU (Begin, End, Substring).
#include "strings/CStringU.h"

namespace
{

bool gIsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

bool TUtf8Iter::InRange() const
{
    return m_position < m_string->GetByteLength();
}

bool TUtf8Iter::AtEnd() const
{
    const char* p = GetPointer();
    return *p == 0 || gUtf8Decode(p, 0, nullptr) == 0;
}

char16_t TUtf8Iter::Current() const
{
    const char* p = GetPointer();
    return *p == 0 ? u'\0' : gUtf8Decode(p, 0, nullptr);
}

const char* TUtf8Iter::GetPointer() const
{
    return m_string->GetUtf8() + m_position;
}

TUtf8Iter& TUtf8Iter::Next()
{
    const char* text = m_string->GetUtf8();
    // NOTE: never step over the terminator, so a Next at the end stays at the end.
    if (text[m_position] == 0)
        return *this;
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
    for (int steps = 0; steps < 3 && m_position > 0 && gIsContinuation(text[m_position]); ++steps)
        --m_position;
    return *this;
}

TUtf8Iter& TUtf8Iter::Forward(std::uint64_t count)
{
    for (std::uint64_t i = 0; i < count; ++i)
        Next();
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
        Prev();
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
    if (count < 0)
        return Back(static_cast<std::uint64_t>(-count));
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
    const std::int64_t length = to.GetPosition() - from.GetPosition();
    if (length <= 0)
        return CStringU();
    const char* start = from.GetString()->GetUtf8() + from.GetPosition();
    return CStringU(start, IsUtf8() ? kStrUtf8IfHigh : kStrBytes, static_cast<std::uint64_t>(length));
}
