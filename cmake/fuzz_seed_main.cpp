// Runs a fuzz target's entry point over every file of its seed folder, so that the seeds act as a
// regression test in the ordinary build. Exits non-zero when the folder is missing or empty, or
// when a seed takes more memory than fuzz.sh lets the target take (its -malloc_limit_mb): a seed
// the fuzzer stops at could not be fuzzed from.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// What fuzz.sh gives a target, in MB.
constexpr long long kMemoryLimitMb = 200;

// A figure of /proc/self/status in kB ("VmHWM:", the peak of resident memory), -1 without one.
long long StatusKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, std::strlen(key), key) == 0)
            return std::stoll(line.substr(std::strlen(key)));
    return -1;
}

// Starts the peak of resident memory afresh from what is resident now; false where it cannot be.
bool ResetResidentPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SEED_FOLDER\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(argv[1], ec)) {
        std::fprintf(stderr, "seed folder %s is missing\n", argv[1]);
        return 2;
    }
    // The sanitizers keep freed memory aside for a while, which counts as resident: the memory of
    // a seed is weighed in the ordinary build only.
#if defined(__SANITIZE_ADDRESS__)
    const bool weighed = false;
#else
    const bool weighed = true;
#endif
    int count = 0, heavy = 0;
    for (const auto& entry : fs::recursive_directory_iterator(argv[1])) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const bool measured = weighed && ResetResidentPeak();
        const long long before = measured ? StatusKb("VmRSS:") : -1;
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        const long long peak = measured ? StatusKb("VmHWM:") : -1;
        if (before >= 0 && peak >= 0 && peak - before > kMemoryLimitMb * 1024) {
            std::fprintf(stderr, "seed %s took %lld MB, more than the %lld MB a fuzz target may take\n",
                         entry.path().c_str(), (peak - before) / 1024, kMemoryLimitMb);
            ++heavy;
        }
        ++count;
    }
    std::printf("%d seeds run\n", count);
    return count == 0 || heavy > 0 ? 2 : 0;
}
