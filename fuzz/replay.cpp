// Runs a fuzz target over the files of its corpus, for the test suite:
// no fuzzing engine, just the property on every kept input.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    int files = 0;
    const auto replay = [&](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++files;
    };
    for (int a = 1; a < argc; ++a) {
        if (!std::filesystem::is_directory(argv[a])) {
            replay(argv[a]);
            continue;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[a]))
            if (entry.is_regular_file())
                replay(entry.path());
    }
    std::printf("%d inputs replayed\n", files);
    return files > 0 ? 0 : 1;
}
