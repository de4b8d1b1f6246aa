// What the two halves of the KRF file library share and nothing else sees: the open
// streams, the two 4096-byte buffers and their position, the atomic-save bookkeeping, and
// the buffered byte operations. KrfFile.cpp owns files, buffers and errors; KrfSegments.cpp
// builds segments and transfers on these operations.
#pragma once

#include "setup/KrfFile.h"

#include <array>
#include <cstdint>
#include <cstdio>

// Bytes of one buffer block.
inline constexpr int kKrfBlock = 4096;

// The saved error number that stands for the end of the file met while reading.
inline constexpr int kKrfEndOfFileError = -1;

// Library state that is not part of the interface.
struct TKrfIo
{
    std::FILE* file = nullptr;                      // the open KRF file (the temporary file when writing)
    std::FILE* oldFile = nullptr;                   // the previous version, while kept segments are copied
    bool copyFailed = false;                        // copying kept segments failed in this save
    std::array<std::uint8_t, kKrfBlock> current{};  // the current block
    std::array<std::uint8_t, kKrfBlock> previous{}; // writing: the block before the current one
    int position = 0;                               // index of the next byte in current
    int count = 0;                                  // reading: valid bytes in current; writing: kKrfBlock
    std::int64_t base = 0;                          // file offset of current[0]
    bool bufferValid = false;                       // reading: current holds the block at base
    int savedError = 0;                             // errno of the last I/O failure, or kKrfEndOfFileError
    int initCount = 0;                              // calls of gKrfInit
    CStringA tempPath;                              // writing: the temporary file's system path
    bool backupPlanned = false;                     // writing: this save sets the previous file aside
};

extern TKrfIo gKrfIo;

// The file offset of the next byte to read or write.
inline std::int64_t gKrfPosition()
{
    return gKrfIo.base + gKrfIo.position;
}

// The system path of a library file name ('\' taken as a separator).
CStringA gKrfSystemPath(const CStringA& name);
// Backup name of a file name (gKrfBackupName's rule); empty for a "vdo" extension.
CStringA gKrfBackupNameOf(const CStringA& name);

// Saves errno (0 taken as EIO) for the next gKrfIoError.
void gKrfSaveErrno();

// ---- reading ----
// Moves to the next block (reports the end of the file; see KrfFile.cpp).
void gKrfFillBuffer();
// count bytes into out; after a failure the rest of out is zeroed and nothing more is read.
void gKrfGetBytes(void* out, std::int64_t count);

// ---- writing ----
// Starts a new block, writing the previous one to the stream.
void gKrfFlushBuffer();
// Appends count bytes.
void gKrfPutBytes(const void* bytes, std::int64_t count);
void gKrfPutByte(std::uint8_t value);
// Overwrites count bytes already written, from the file offset on.
void gKrfWriteAt(std::int64_t offset, const std::uint8_t* bytes, int count);
// Writes the value big-endian in a field of 1, 2 or 4 bytes at the offset; any other width
// writes nothing.
void gKrfPatchSize(std::int64_t offset, std::uint32_t value, int widthBytes);
