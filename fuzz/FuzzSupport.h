// What the fuzz targets share: a scratch folder, the files a target writes there, and runs
// of the program's own command-line path with the scratch folder as their working folder.
//
// A target is one source in fuzz/targets defining LLVMFuzzerTestOneInput, a dictionary in
// fuzz/dict with its name and seed files in fuzz/seeds/<name>. The same source builds a
// libFuzzer target (ZMC_FUZZ) and, in every test build, a replay program that runs the
// seeds and the regression inputs of tests/data/fuzz/<name> once each under ctest.
//
// Every run goes through the run driver, which resets the engine at its start and frees
// everything at its end, so one input never sees what another left behind. The console of
// the runs is /dev/null (ZMC_FUZZ_LOG=1 in the environment keeps it); a message that names
// an internal error aborts, so that the fuzzer reports it as a crash; the flat netlist limit is lowered so
// that a small input that asks for a huge flat netlist is refused in milliseconds, as the full limit refuses
// it for a user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The flat element limit of fuzzing runs.
inline constexpr std::int64_t kFuzzFlatElementLimit = 20000;

// Makes the scratch folder (once per process; removed at exit) and sets up the engine for
// fuzzing runs: command-line run mode, the console on /dev/null, the lower flat limit.
void gFuzzInit();
// The scratch folder.
const std::filesystem::path& gFuzzFolder();
// The input as text.
std::string_view gFuzzText(const std::uint8_t* data, std::size_t size);
// Writes the bytes as the file of that name in the scratch folder.
void gFuzzWrite(const std::string& name, std::string_view bytes);
// Removes every file of the scratch folder that is not one of keep (outputs of a run).
void gFuzzRemoveAllBut(const std::vector<std::string>& keep);
// Runs the program's command-line path with the arguments (argv[0] is added) in the
// scratch folder; returns its exit status.
int gFuzzRun(const std::vector<std::string>& arguments);

// Reads and flattens one netlist of the scratch folder as the layout side of a run, with
// the element definitions file when one is named: the engine reset, the reading and
// flattening of the loader, and the end of a run, which frees everything. The run is quiet.
void gFuzzLoadNetlist(const char* netlist, int dialect, const char* definitions = nullptr);

// The SPICE targets: the input is a netlist of the dialect (gFuzzLoadNetlist). A line
// ".FUZZ_INCLUDE" splits it: what follows is the file inc.sp, which the netlist may include
// (.include inc.sp, .lib 'inc.sp' tt); without it inc.sp is a small library of its own.
int gFuzzSpiceNetlist(const std::uint8_t* data, std::size_t size, int dialect);
