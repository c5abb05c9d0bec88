/*
 * Loads a set's folder tree from disc into memory, keeps it for the life of the process and writes
 * it out into any test's folder. A set comes either from the build's folder through ReadSet or
 * from BuildDataSet. OpenGeneratedSet goes one step further and opens the library by name, so its
 * folder must already be registered as a data folder.
 */
#include "tests/support/generatedset.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/yrl/yrl.h"

namespace test {

namespace {

namespace fs = std::filesystem;

// The name serves twice in ReadSet: "mission" gives both the folder mission and its stamp
// mission.stamp.
const char* FolderName(gendata::StartAt start)
{
    switch (start) {
    case gendata::StartAt::Mission:
        return "mission";
    case gendata::StartAt::FrontEnd:
        return "frontend";
    case gendata::StartAt::AlienMission:
        break;
    }
    return "alien";
}

gendata::DataSet ReadSet(gendata::StartAt start)
{
    const fs::path root = fs::path(TAVROSK_TEST_SETS) / FolderName(start);
    // The stamp is written only once the generator has finished the folder.
    if (!fs::exists(fs::path(TAVROSK_TEST_SETS) / (std::string(FolderName(start)) + ".stamp")))
        throw std::runtime_error("the generated set " + root.string() + " is missing: build the target test_sets");
    gendata::DataSet set;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const std::string relative = fs::relative(entry.path(), root).generic_string();
        if (entry.is_directory()) {
            // Folders are added in their own right, so one without files is kept too.
            set.AddFolder(relative);
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes(static_cast<size_t>(entry.file_size()));
        // A file that did not open or gives fewer bytes than its size fails here; an empty one
        // reads zero bytes and passes.
        if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
            throw std::runtime_error("cannot read " + entry.path().string());
        set.AddFile(relative, std::move(bytes));
    }
    return set;
}

}  // namespace

const gendata::DataSet& GeneratedSet(gendata::StartAt start)
{
    if (start == gendata::StartAt::Mission) {
        // Read on the first request for this start only; if ReadSet throws, the static stays unset
        // and the next call tries again.
        static const gendata::DataSet set = ReadSet(start);
        return set;
    }
    if (start == gendata::StartAt::FrontEnd) {
        static const gendata::DataSet set = ReadSet(start);
        return set;
    }
    // No test starts a program on this one: it is made here when asked for.
    static const gendata::DataSet set = gendata::BuildDataSet(start);
    // This static holds one set, fixed by the first start to get here, so only a single start may
    // reach it.
    return set;
}

::testing::AssertionResult WriteGeneratedSet(const std::filesystem::path& root, gendata::StartAt start)
{
    std::string error;
    if (!GeneratedSet(start).Write(root, error))
        return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult OpenGeneratedSet(const std::filesystem::path& dataFolder)
{
    if (::testing::AssertionResult written = WriteGeneratedSet(dataFolder); !written)
        return written;
    if (YRL_OpenLibrary("QJ_DATA.WAD", 1) != YRL_LISTED)
        return ::testing::AssertionFailure() << "QJ_DATA.WAD did not open into the list";
    return ::testing::AssertionSuccess();
}

}  // namespace test
