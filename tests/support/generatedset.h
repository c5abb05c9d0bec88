#pragma once
// The generated data set, made once per test program: making it is slow under the
// sanitizers, and it is the same bytes every time.

#include "tools/gendata/dataset.h"

namespace test {

inline const gendata::DataSet& GeneratedSet(gendata::StartAt start = gendata::StartAt::Mission)
{
    if (start == gendata::StartAt::Mission) {
        static const gendata::DataSet mission = gendata::BuildDataSet(start);
        return mission;
    }
    static const gendata::DataSet other = gendata::BuildDataSet(start);
    return other;
}

}  // namespace test
