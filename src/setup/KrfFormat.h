// The bytes of a KRF file: the text header and its magic, the segment header (kind byte
// with size width, sub-id and last-child bits, id, optional sub-id, optional size), the
// 8-byte decimal reals, the 6-byte dates and big-endian integers.
//
// A KRF file is the header text, the bytes 00 01 00, then a tree of self-describing
// segments: the root container (H, id 0) with the created and modified dates, followed
// by the application's top-level segments, the last of which carries the last-child bit.
// Every value of more than one byte is big-endian and is put together byte by byte here,
// never through a struct. Reals are converted with std::to_chars / std::from_chars, so the
// process locale never changes a stored number.
//
// Everything here is pure and costs a few operations per value; the file library
// (setup/KrfFile.h) is the only user that touches files.
#pragma once

#include "strings/CStringU.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The first four bytes of every KRF file.
inline constexpr std::string_view kKrfMagic = "KRF ";
// The application name the header text is written with.
inline constexpr const char* kKrfGenericApplication = "Generic";
// The three bytes written after the header text.
inline constexpr std::array<std::uint8_t, 3> kKrfHeaderTail = {0x00, 0x01, 0x00};
// Length of the header text with kKrfGenericApplication (without the three tail bytes).
inline constexpr std::size_t kKrfGenericHeaderLength = 78;

// Kind codes, bits 0-3 of the kind byte.
enum KrfSegmentKind : std::uint8_t
{
    kKrfKindNone = 0,           // N: no data
    kKrfKindBytes = 1,          // B: raw bytes, always sized
    kKrfKindText = 2,           // T: text bytes; without a size they end at a 00 byte
    kKrfKindContainer = 3,      // H: child segments, the last with the last-child bit
    kKrfKindEmptyContainer = 4, // H without children
    kKrfKindShort = 8,          // I: 16-bit integers
    kKrfKindLong = 9,           // L: 32-bit integers
    kKrfKindReal = 10,          // R: 8-byte decimal reals
};

// Bits of the kind byte besides the kind code.
inline constexpr std::uint8_t kKrfKindCodeMask = 0x0F;
inline constexpr std::uint8_t kKrfSizeWidthMask = 0x30; // size-width code 0-3 in bits 4-5
inline constexpr std::uint8_t kKrfSubIdBit = 0x40;      // a 2-byte sub-id follows the id
inline constexpr std::uint8_t kKrfLastChildBit = 0x80;  // last child of its container

// The most segments open at once, the root container included.
inline constexpr int kKrfMaxDepth = 30;
// Bytes of one stored real and of one stored date.
inline constexpr std::size_t kKrfRealBytes = 8;
inline constexpr std::size_t kKrfDateBytes = 6;
// The size value that means "unknown" in memory; all bits set in the file.
inline constexpr std::int32_t kKrfUnknownSize = -1;

// The header text as written: "KRF File: <application>\r\nThis is a binary Quenby Database
// file.\tDO NOT EDIT!!!\r\n" followed by 07 07 07 1A, without a terminating zero.
CStringA gKrfHeaderText(const char* application = kKrfGenericApplication);

// The kind letter of a kind code: 'N', 'B', 'T', 'H' (3 and 4), 'I', 'L', 'R'; 0 for the
// invalid codes 5-7 and 11-15.
char gKrfKindLetter(std::uint8_t code);
// Bytes of the size field of a kind byte: 0, 1, 2 or 4.
int gKrfSizeFieldBytes(std::uint8_t kindByte);
// The size-width code (kind-byte bits) of a field width of 0, 1, 2 or 4 bytes; -1 for any
// other width.
int gKrfSizeWidthCode(int widthBytes);
// The size field of the width with all bits set (the unknown size): FF, FFFF, FFFFFFFF.
std::uint32_t gKrfAllOnes(int widthBytes);
// True when a data length can be stored in a size field of the width: 1 byte below 255,
// 2 bytes below 65535, 4 bytes always; no field (0) never.
bool gKrfSizeFits(std::int64_t length, int widthBytes);
// The width a writer chooses for a size: none for a negative size, 1 byte below 255,
// 2 bytes below 65535, else 4.
int gKrfWidthForSize(std::int32_t size);

// The low widthBytes bytes of the value, most significant first, at out.
void gKrfPutBigEndian(std::uint32_t value, int widthBytes, std::uint8_t* out);
// The value of widthBytes bytes, most significant first.
std::uint32_t gKrfGetBigEndian(const std::uint8_t* in, int widthBytes);

// ---- reals ----
using KrfRealBytes = std::array<std::uint8_t, kKrfRealBytes>;

// The stored form of a value, rounded to 11 significant digits: byte 0 the decimal
// exponent plus one (signed), byte 1 the sign bit 0x10 and the first digit, bytes 2-6 ten
// more digits two per byte, byte 7 zero. Values with no stored form: a NaN and a value
// whose exponent is below -129 store 0; an infinity and a value whose exponent is above
// 126 store the largest stored value of its sign (9.9999999999E+126).
KrfRealBytes gKrfEncodeReal(double value);
// The value of a stored real, read as 0.d1...d13 times ten to the exponent. Byte 1 from
// 0x10 on is negative; byte 0 from 0x80 on is a negative exponent. A digit nibble above 9
// ends the digits there (and drops the exponent), as a C number scan of the same text would.
double gKrfDecodeReal(const KrfRealBytes& bytes);

// ---- dates ----

// A date of the root container. Year 0 means no date.
struct KrfDateRec
{
    std::int32_t year = 0;   // full year; 0 for none
    std::int32_t month = 0;  // 1-12
    std::int32_t day = 0;    // 1-31
    std::int32_t hour = 0;   // 0-23
    std::int32_t minute = 0; // 0-59
    std::int32_t second = 0; // 0-60
};

bool operator==(const KrfDateRec& left, const KrfDateRec& right);

using KrfDateBytes = std::array<std::uint8_t, kKrfDateBytes>;

// Second, minute, hour, day, month, year minus 1900 (the year itself when it is below
// 1900), each as its low byte.
KrfDateBytes gKrfEncodeDate(const KrfDateRec& date);
// The reverse; a year byte of 0 gives year 0, any other adds 1900.
KrfDateRec gKrfDecodeDate(const KrfDateBytes& bytes);

// ---- texts ----
// The length of the longest prefix of at most limit bytes that ends at a character
// boundary of UTF-8 text: limit itself unless byte limit continues a character, then the
// start of that character (at most three bytes back, so other 8-bit text is cut at the
// limit or close to it). The whole length when the text is no longer than limit.
std::size_t gKrfTextCutLength(std::string_view text, std::size_t limit);
