#pragma once
// The pictures of a data folder at their real sizes, read from their PNG
// headers, for tests that lay out shipped screens with a fake renderer.
#include <filesystem>
#include <fstream>
#include <string>

namespace Kelm {
namespace testfiles {

// The width and height a PNG file's header gives; false for any other file.
inline bool PngSize(const std::filesystem::path& file, int& width, int& height) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    const auto be32 = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    width = be32(16);
    height = be32(20);
    return header[1] == 'P' && header[2] == 'N' && header[3] == 'G';
}

// Every PNG below the folder into sizes, keyed by its path from the current
// folder without the extension ("images/menu/Button"), as resources name them.
template <class Sizes>
void AddPngSizes(const std::filesystem::path& folder, Sizes& sizes) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        int w = 0, h = 0;
        if (entry.path().extension() != ".png" || !PngSize(entry.path(), w, h)) continue;
        sizes[entry.path().lexically_relative(".").replace_extension().generic_string()] = {w, h};
    }
}

}  // namespace testfiles
}  // namespace Kelm
