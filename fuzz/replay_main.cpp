// Runs a fuzz harness without a fuzzing engine: over every file of its seed corpus, then over a
// fixed number of inputs mutated from them by a seeded generator, so that every harness is
// exercised by the ordinary test run (under the sanitizers in CI) and a crash shows as a failure.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::uint64_t next_random(std::uint64_t& state) {
    state += 0x9E3779B97F4A7C15u;
    std::uint64_t mixed = state;
    mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9u;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBu;
    return mixed ^ (mixed >> 31);
}

std::string mutated(std::string input, std::uint64_t& state) {
    const int changes = 1 + static_cast<int>(next_random(state) % 8);
    for (int change = 0; change < changes; ++change) {
        const std::uint64_t choice = next_random(state);
        const std::size_t at =
            input.empty() ? 0 : static_cast<std::size_t>(choice >> 8) % input.size();
        const char byte = static_cast<char>(next_random(state));
        switch (choice % 4) {
            case 0:
                input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), byte);
                break;
            case 1:
                if (!input.empty()) {
                    input[at] = byte;
                }
                break;
            case 2:
                if (!input.empty()) {
                    input.erase(at, 1 + static_cast<std::size_t>(byte & 7));
                }
                break;
            default:
                input += input.substr(at, 16);
                break;
        }
    }
    return input;
}

void run(const std::string& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s CORPUS-DIRECTORY MUTATIONS\n", argv[0]);
        return 2;
    }
    std::vector<std::string> corpus;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        std::ifstream file(entry.path(), std::ios::binary);
        corpus.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    corpus.emplace_back();
    for (const std::string& input : corpus) {
        run(input);
    }
    std::uint64_t state = 20261222;
    const long mutations = std::stol(argv[2]);
    for (long i = 0; i < mutations; ++i) {
        run(mutated(corpus[static_cast<std::size_t>(next_random(state) % corpus.size())], state));
    }
    std::printf("%zu corpus inputs and %ld mutations ran cleanly\n", corpus.size(), mutations);
    return 0;
}
