#pragma once
// The generated data sets the tests start from. The build's own generator writes the
// mission and front-end sets once (the target test_sets): making a set is slow under
// the sanitizers, and every test program wants the same bytes. Programs that use them
// link testsets.

#include <gtest/gtest.h>

#include <filesystem>

#include "tools/gendata/dataset.h"

namespace test {

// The set for a start, once per program: the mission and front-end sets are read from
// the build's generated folders (a missing one throws with what to build), any other
// is made here.
const gendata::DataSet& GeneratedSet(gendata::StartAt start = gendata::StartAt::Mission);

// The set for a start written into a folder; a failure says why.
::testing::AssertionResult WriteGeneratedSet(const std::filesystem::path& root,
                                             gendata::StartAt start = gendata::StartAt::Mission);

// The mission set written into the test's registered data folder and its main library
// opened into the list, as the game opens it: where tests of the game's own art and
// tables start.
::testing::AssertionResult OpenGeneratedSet(const std::filesystem::path& dataFolder);

}  // namespace test
