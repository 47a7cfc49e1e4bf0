// Where the levels say their pieces of furniture are drawn: each
// "<anchor>Drawn" record of properties/level/Level_NN_Pieces.xml is the box
// the piece covers in that level's background, pixel for pixel. The errand
// icons stand on these boxes; a record off the picture put them off the piece.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/graphics/ImageLib.h"

namespace {

namespace fs = std::filesystem;

struct Record {
    std::string name;
    int x, y, w, h;
};

std::vector<Record> ReadRecords(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    std::vector<Record> records;
    const std::regex line("<struct name=\"(\\w+)Drawn\" x=\"(\\d+)\" y=\"(\\d+)\" width=\"(\\d+)\" height=\"(\\d+)\"/>");
    for (std::sregex_iterator it(s.begin(), s.end(), line), end; it != end; ++it)
        records.push_back(Record{(*it)[1], std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4]),
                                 std::stoi((*it)[5])});
    return records;
}

TEST(HotelPiecesData, EveryDrawnBoxIsWhereItsLevelsBackgroundPaintsThePiece) {
    const fs::path data = fs::path(KELM_SOURCE_DIR) / "dataQX";
    const char* const backgrounds[] = {"Background", "Background01", "Background02", "Background03", "Background04"};
    for (int level = 0; level < 5; ++level) {
        SCOPED_TRACE(backgrounds[level]);
        const std::vector<Record> records =
            ReadRecords(data / "properties" / "level" / ("Level_0" + std::to_string(level) + "_Pieces.xml"));
        // The drinks, food and book shelves, the basket and the trash.
        ASSERT_EQ(records.size(), 5u);
        Kelm::PixelBuffer pixels;
        int width = 0, height = 0;
        ASSERT_TRUE(Kelm::LoadImageFile((data / "images" / "hotel" / (std::string(backgrounds[level]) + ".png")).string(),
                                        pixels, width, height, false));
        const auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; };
        for (const Record& r : records) {
            SCOPED_TRACE(r.name);
            const int line = r.y + r.h;  // the piece stands on its floor's line
            ASSERT_EQ(line, 690);
            // The wall behind: each column is one colour from under the slab down
            // to the skirting (its paper), and the skirting one colour along each
            // row. What differs is the piece.
            const int above = 560, skirting = line - 14;
            int left = width, top = height, right = -1, bottom = -1;
            for (int y = above; y < line; ++y)
                for (int x = r.x - 3; x < r.x + r.w + 3; ++x) {
                    const uint32_t wall = y < skirting ? at(x, above) : at(r.x - 2, y);
                    if (at(x, y) == wall) continue;
                    left = std::min(left, x);
                    top = std::min(top, y);
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
            EXPECT_EQ(left, r.x);
            EXPECT_EQ(right + 1, r.x + r.w);
            EXPECT_EQ(top, r.y);
            EXPECT_EQ(bottom + 1, line);
        }
    }
}

}  // namespace
