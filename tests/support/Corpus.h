// The shared corpus of public netlists, read where it lies at test time: nothing of it is
// kept in the repository, and tests that need it skip when it is absent.
#pragma once

#include <filesystem>
#include <string>

// ZMC_CORPUS_DIR, else ZMC_SHARED_DIR/corpus, else the shared folder beside the repository
// (or beside its worktree folder), else the machine's shared corpus; empty when none exists.
std::filesystem::path gCorpusFolder();

// Copies the netlist into the folder, unpacking a ".gz" file, under the name given; returns
// false when it could not be copied or unpacked.
bool gStageCorpusFile(const std::filesystem::path& source, const std::filesystem::path& target);
