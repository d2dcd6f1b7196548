// Replays saved inputs through the harnesses without libFuzzer (CTest runs it
// over tests/fuzz/regressions in every test configuration):
//
//   fuzz_replay <harness> <folder or file>...
//
// Every file of the folders (sorted by name) is fed to the named harness once.
// Exits 0 when every input ran through; a crash or sanitizer report ends the
// run with the input's name printed first.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzHarness.h"

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: fuzz_replay <harness> <folder or file>...\n");
        return 2;
    }
    const auto found = FuzzHarnesses().find(argv[1]);
    if (found == FuzzHarnesses().end()) {
        std::fprintf(stderr, "fuzz_replay: no harness named %s\n", argv[1]);
        return 2;
    }
    std::vector<fs::path> inputs;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (fs::is_directory(arg)) {
            for (const auto& entry : fs::directory_iterator(arg))
                if (entry.is_regular_file())
                    inputs.push_back(fs::absolute(entry.path()));
        } else if (fs::is_regular_file(arg)) {
            inputs.push_back(fs::absolute(arg));
        } else {
            std::fprintf(stderr, "fuzz_replay: %s is neither a file nor a folder\n", arg.c_str());
            return 2;
        }
    }
    // (Absolute: a harness's set-up may change the current folder.)
    std::sort(inputs.begin(), inputs.end());
    fuzz::SetUpEnvironment();
    fuzz::RunHarnessSetUp(argv[1]);
    int ran = 0;
    for (const fs::path& input : inputs) {
        std::printf("replaying %s\n", input.c_str());
        std::fflush(stdout);
        std::ifstream in(input, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto began = std::chrono::steady_clock::now();
        found->second(bytes.data(), bytes.size());
        fuzz::EndInput();
        // Each input's time, for the per-input limit of the fuzzing runs.
        std::printf("  %lld ms\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                              std::chrono::steady_clock::now() - began)
                                                              .count()));
        ++ran;
    }
    std::printf("%d inputs replayed through %s\n", ran, argv[1]);
    return 0;
}
