#include "engine/graphics/ImagePrefetch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/graphics/ImageLib.h"
#include "tests/engine/graphics/ImageFiles.h"

namespace Kelm {
namespace {

using KelmTools::Picture;
using KelmTools::PngKind;
using test::FreshImageFolder;
using test::Write;

Picture Numbered(int w, int h, uint32_t seed) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.At(x, y) = 0xFF000000u | (seed * 7919u + static_cast<uint32_t>(y * w + x));
    return p;
}

struct Loaded {
    bool ok = false;
    PixelBuffer pixels;
    int width = -1;
    int height = -1;
};

// Starts from a marker picture: a failed load must leave it as it was.
Loaded Load(const std::string& name, bool toRgba) {
    Loaded out;
    out.pixels.assign(1, 0xDEADBEEFu);
    out.ok = LoadImageFile(name, out.pixels, out.width, out.height, toRgba);
    return out;
}

void ExpectSame(const Loaded& got, const Loaded& want, const std::string& what) {
    EXPECT_EQ(got.ok, want.ok) << what;
    EXPECT_EQ(got.width, want.width) << what;
    EXPECT_EQ(got.height, want.height) << what;
    EXPECT_TRUE(got.pixels == want.pixels) << what;
}

void WaitForDecodes(ImagePrefetch& batch, int count) {
    for (int i = 0; i < 5000 && batch.GetDecodedCount() < count; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(batch.GetDecodedCount(), count);
}

// Whether a helper decoded the file before its load or the load decoded it
// itself, the load's result is the plain decoder's, byte for byte: pictures in
// either byte order, whichever order the batch decoded in, files that are
// missing or refused (the caller's picture untouched), ".dds" names (no pixels).
TEST(ImagePrefetch, LoadsGiveThePlainDecodersResults) {
    const auto folder = FreshImageFolder();
    const std::string good = Write(folder, "good.png", KelmTools::EncodePng(Numbered(5, 3, 1), PngKind::kRgba8, false));
    const std::string broken = Write(folder, "broken.png", KelmTools::Bytes{0x89, 'P', 'N', 'G', 1, 2, 3});
    const std::string missing = (folder / "missing.png").string();
    const std::string dds = (folder / "page.dds").string();
    const std::vector<std::string> names = {good, broken, missing, dds};

    for (const bool toRgba : {false, true}) {
        std::vector<Loaded> plain;
        for (const std::string& name : names) plain.push_back(Load(name, toRgba));
        ASSERT_TRUE(plain[0].ok);
        ASSERT_FALSE(plain[1].ok);
        ASSERT_FALSE(plain[2].ok);
        ASSERT_TRUE(plain[3].ok);

        // The batch's own byte order (the one its loads are expected to ask
        // for) matching the load's or not.
        for (const bool batchRgba : {false, true})
            for (const int helpers : {0, 2}) {
                ImagePrefetch batch(names, helpers, batchRgba);
                if (helpers > 0) WaitForDecodes(batch, static_cast<int>(names.size()));
                for (size_t i = 0; i < names.size(); ++i)
                    ExpectSame(Load(names[i], toRgba), plain[i],
                               names[i] + (toRgba ? " rgba" : " argb") + (batchRgba ? " batch rgba" : " batch argb") +
                                   " helpers " + std::to_string(helpers));
            }
    }
}

// A picture is handed out once: a second load of the name decodes again (not
// the emptied buffer), and after the batch ends a load reads the file as it is
// then. A second batch while one is installed decodes nothing.
TEST(ImagePrefetch, EachPictureIsHandedOutOnceAndNothingOutlivesTheBatch) {
    const auto folder = FreshImageFolder();
    const Picture first = Numbered(4, 4, 2);
    const std::string name = Write(folder, "p.png", KelmTools::EncodePng(first, PngKind::kRgba8, false));
    const Loaded want = Load(name, false);
    ASSERT_TRUE(want.ok);
    {
        ImagePrefetch batch({name, name}, 1);
        WaitForDecodes(batch, 1);
        ImagePrefetch second({name}, 2);
        EXPECT_EQ(second.GetDecodedCount(), 0);
        ExpectSame(Load(name, false), want, "first load");
        ExpectSame(Load(name, false), want, "second load");
        // Rewritten while the batch lives, then loaded after it ended.
        Write(folder, "p.png", KelmTools::EncodePng(Numbered(2, 6, 3), PngKind::kRgba8, false));
    }
    const Loaded after = Load(name, false);
    EXPECT_TRUE(after.ok);
    EXPECT_EQ(after.width, 2);
    EXPECT_EQ(after.height, 6);
}

// Helpers running while the loads go on in order, loads overtaking helpers and
// waiting for them: every picture arrives whole and at its own name.
TEST(ImagePrefetch, LoadsRacingTheHelpersGetTheirOwnPictures) {
    const auto folder = FreshImageFolder();
    std::vector<std::string> names;
    std::vector<Loaded> want;
    for (int i = 0; i < 24; ++i) {
        const Picture picture = Numbered(40 + i, 30, static_cast<uint32_t>(i));
        names.push_back(Write(folder, "p" + std::to_string(i) + ".png",
                              KelmTools::EncodePng(picture, PngKind::kRgba8, false)));
        want.push_back(Load(names.back(), true));
    }
    for (int round = 0; round < 5; ++round) {
        ImagePrefetch batch(names, 3);
        for (size_t i = 0; i < names.size(); ++i) ExpectSame(Load(names[i], true), want[i], names[i]);
    }
}

}  // namespace
}  // namespace Kelm
