// Every fuzz target over its seed corpus and over every crasher ever found: what once
// crashed stays fixed, and the targets themselves keep building and running.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FuzzTarget.h"

namespace fs = std::filesystem;

namespace {

class FuzzReplay : public ::testing::TestWithParam<std::string> {};

const Fuzz::Target* Find(const std::string& name) {
    for (const Fuzz::Target& t : Fuzz::Targets())
        if (name == t.name) return &t;
    return nullptr;
}

TEST_P(FuzzReplay, SeedsAndCrashersRunClean) {
    Fuzz::Setup();
    const Fuzz::Target* target = Find(GetParam());
    ASSERT_NE(target, nullptr);
    const fs::path here = fs::path(DUSTDASH_SOURCE_DIR) / "tests" / "fuzz";
    std::vector<fs::path> files;
    for (const char* kind : {"corpus", "crashers"}) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(here / kind / GetParam(), ec))
            if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    EXPECT_FALSE(files.empty()) << "no seed corpus for " << GetParam();
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        target->run(bytes.str());
    }
}

std::vector<std::string> TargetNames() {
    std::vector<std::string> names;
    for (const Fuzz::Target& t : Fuzz::Targets()) names.push_back(t.name);
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(TargetNames()),
                         [](const auto& info) { return info.param; });

// A target without its corpus would run from nothing; a corpus without its target would
// never run at all.
TEST(FuzzCorpus, EachTargetHasItsFolderAndEachFolderItsTarget) {
    const fs::path corpus = fs::path(DUSTDASH_SOURCE_DIR) / "tests" / "fuzz" / "corpus";
    std::vector<std::string> folders;
    for (const auto& entry : fs::directory_iterator(corpus))
        if (entry.is_directory()) folders.push_back(entry.path().filename().string());
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(folders, TargetNames());
    EXPECT_GE(TargetNames().size(), 16u);
}

}  // namespace
