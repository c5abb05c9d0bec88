#pragma once
// The generated data set in a fresh data folder, with the engine started on it: what
// tests of whole screens run on. Making the set takes longer than most cases, so a
// suite makes it once (SetUpTestSuite) and starts the engine for each case.

#include <stdexcept>
#include <string>

#include "engine/memory/memory.h"
#include "engine/system/system.h"
#include "engine/yrl/yrl.h"
#include "tests/support/datafolder.h"
#include "tests/support/generatedset.h"
#include "tools/gendata/dataset.h"

namespace test {

class GeneratedData {
public:
    explicit GeneratedData(gendata::StartAt start = gendata::StartAt::Mission)
    {
        if (const ::testing::AssertionResult written = WriteGeneratedSet(folder_.Root(), start); !written)
            throw std::runtime_error(written.message());
    }
    GeneratedData(const GeneratedData&) = delete;
    GeneratedData& operator=(const GeneratedData&) = delete;

    const DataFolder& Folder() const { return folder_; }

    // The main library, the memory and the engine; false when one of them fails.
    bool Start(int32_t memoryBytes = 1 << 24)
    {
        // Opened by its name in the data folder, as the game does, so that names under
        // the library's folder ("\\QJ_DATA\\...") find its entries.
        library_ = YRL_OpenLibrary("\\QJ_DATA.WAD", 1);
        if (!library_ || !Mem_Init(memoryBytes))
            return false;
        System_Init(0);
        return true;
    }
    void Stop()
    {
        System_Close(0);
        Mem_Close();
        if (library_)
            YRL_CloseLibrary(library_);
        library_ = nullptr;
    }

private:
    DataFolder folder_;
    YRL_Library* library_ = nullptr;
};

}  // namespace test
