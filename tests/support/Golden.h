// Golden files: the exact text a test's run wrote, compared with a reviewed file under
// tests/data.
//
// On a mismatch the written text is kept beside the golden as <golden>.actual (git ignores
// it) and the failure names both files and the first line that differs, so that
// `diff <golden> <golden>.actual` shows the change after the test's scratch folder is gone.
// A comparison that passes removes a .actual left by an earlier failure.
//
// Refreshing the goldens after a reviewed change of the output is one command from the
// repository's root:
//
//     scripts/refresh-goldens.sh
//
// It builds and runs the tests with ZMC_UPDATE_GOLDENS set, under which every comparison
// writes the text over its golden and passes; review the diff of tests/data like code.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// Whether the text equals the golden file's bytes; see above for the .actual file and the
// refresh.
::testing::AssertionResult gMatchesGolden(const std::string& actual, const std::filesystem::path& golden);
