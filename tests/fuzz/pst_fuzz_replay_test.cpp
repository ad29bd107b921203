// Replays the fuzzer's seeds, damaged copies of them and every input that once failed it through
// the same walk the fuzzer runs, with the reader built as the fuzzer builds it (checksums passed
// over, so damaged bytes reach the checks behind them), and the file backend over it. Nothing but
// FormatError and BackendError may come out, and the backend hands out no more than the file holds.
#include "tests/fuzz/pst_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<char>;

// Committed inputs are gzipped: a store is mostly empty space.
Bytes ReadFile(const fs::path& path)
{
    if (path.extension() == ".gz") {
        Bytes bytes;
        gzFile in = gzopen(path.c_str(), "rb");
        if (!in)
            return bytes;
        char chunk[65536];
        for (int n; (n = gzread(in, chunk, sizeof chunk)) > 0;)
            bytes.insert(bytes.end(), chunk, chunk + n);
        gzclose(in);
        return bytes;
    }
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<fs::path> FilesIn(const fs::path& dir, const std::string& extension)
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (e.is_regular_file() && (extension.empty() || e.path().extension() == extension))
            files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<fs::path> Written() { return FilesIn(PEL_FUZZ_SEEDS_DIR, ".pst"); }
std::vector<fs::path> Samples() { return FilesIn(PEL_SAMPLES_DIR, ".pst"); }
std::vector<fs::path> Regressions() { return FilesIn(PEL_SOURCE_DIR "/tests/fuzz/regressions", ".gz"); }

std::string TestName(const fs::path& path)
{
    std::string name = path.stem().string();
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

auto Named = [](const ::testing::TestParamInfo<fs::path>& info) { return TestName(info.param); };

// The walk over bytes written to a file of the test's own.
class Walk {
public:
    Walk() : m_path(fs::temp_directory_path() / ("pst-fuzz-replay-" + std::to_string(getpid()) + ".pst")) {}
    ~Walk() { fs::remove(m_path); }
    pstfuzz::WalkCounts Run(const Bytes& bytes)
    {
        {
            std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        return pstfuzz::WalkStore(m_path.string());
    }

private:
    fs::path m_path;
};

class WrittenSeed : public ::testing::TestWithParam<fs::path> {};
class SampleSeed : public ::testing::TestWithParam<fs::path> {};
class Regression : public ::testing::TestWithParam<fs::path> {};

TEST(FuzzSeeds, AreThere)
{
    EXPECT_GE(Written().size(), 5u) << "the fixtures were not written to " << PEL_FUZZ_SEEDS_DIR;
}

TEST(FuzzSeeds, SamplesAreThere)
{
    if (Samples().empty())
        GTEST_SKIP() << "no sample stores in " << PEL_SAMPLES_DIR << ": the samples are not replayed";
}

// Our own files are read whole: every part the walk reaches is readable.
TEST_P(WrittenSeed, IsReadWithoutError)
{
    const pstfuzz::WalkCounts counts = Walk().Run(ReadFile(GetParam()));
    EXPECT_EQ(counts.formatErrors, 0u);
    EXPECT_GE(counts.folders, 2u); // the root and the IPM subtree at least
    EXPECT_EQ(counts.backendErrors, 0u);
    EXPECT_GE(counts.backendFolders, 1u);
}

// Damaged copies: bytes changed at a fixed stride, or the file cut short at several lengths.
void WalkDamagedCopies(const Bytes& original)
{
    Walk walk;
    for (size_t stride : {97u, 1031u, 8191u}) {
        Bytes damaged = original;
        for (size_t i = stride - 1; i < damaged.size(); i += stride)
            damaged[i] = static_cast<char>(~damaged[i]);
        SCOPED_TRACE("every " + std::to_string(stride) + "th byte flipped");
        EXPECT_NO_THROW(walk.Run(damaged));
    }
    for (size_t length : {size_t{0}, size_t{511}, size_t{4096}, original.size() / 3, original.size() / 2,
                          original.size() - 1}) {
        const Bytes cut(original.begin(), original.begin() + static_cast<ptrdiff_t>(std::min(length, original.size())));
        SCOPED_TRACE("cut to " + std::to_string(cut.size()) + " bytes");
        pstfuzz::WalkCounts counts;
        EXPECT_NO_THROW(counts = walk.Run(cut));
        if (cut.size() < 512) {
            EXPECT_EQ(counts.formatErrors, 1u) << "a file without a whole header opens";
            EXPECT_EQ(counts.backendErrors, 1u) << "a file without a whole header opens";
        }
    }
}

TEST_P(WrittenSeed, DamagedCopiesFailCleanly) { WalkDamagedCopies(ReadFile(GetParam())); }

TEST_P(SampleSeed, IsWalked)
{
    const pstfuzz::WalkCounts counts = Walk().Run(ReadFile(GetParam()));
    if (GetParam().filename().string().rfind("BROKEN_", 0) == 0) {
        EXPECT_EQ(counts.folders, 0u);
        EXPECT_EQ(counts.backendFolders, 0u);
    } else {
        EXPECT_GT(counts.messages, 0u);
        EXPECT_GT(counts.backendItems, 0u);
    }
}

TEST_P(SampleSeed, DamagedCopiesFailCleanly)
{
    const Bytes original = ReadFile(GetParam());
    if (original.size() < 4096)
        GTEST_SKIP() << "too short to damage further";
    WalkDamagedCopies(original);
}

TEST_P(Regression, EndsWithoutAnythingButDocumentedErrors)
{
    const Bytes input = ReadFile(GetParam());
    ASSERT_GE(input.size(), 512u) << "cannot read " << GetParam();
    pstfuzz::WalkCounts counts;
    EXPECT_NO_THROW(counts = Walk().Run(input));
    EXPECT_GT(counts.formatErrors + counts.backendErrors, 0u) << "the damage went unnoticed";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WrittenSeed, ::testing::ValuesIn(Written()), Named);
INSTANTIATE_TEST_SUITE_P(Samples, SampleSeed, ::testing::ValuesIn(Samples()), Named);
INSTANTIATE_TEST_SUITE_P(Inputs, Regression, ::testing::ValuesIn(Regressions()), Named);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SampleSeed);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Regression);

} // namespace
