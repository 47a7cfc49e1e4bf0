#include "engine/graphics/ImagePrefetch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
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
// then. A second batch while one is installed leaves that one's names to it.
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

// Two batches at once (the start-up groups' and the first screen's): each
// decodes and hands out its own names, a name the older one holds is left to
// it, and either may end first.
TEST(ImagePrefetch, BatchesSideBySideEachAnswerForTheirOwnNames) {
    const auto folder = FreshImageFolder();
    const std::string a = Write(folder, "a.png", KelmTools::EncodePng(Numbered(3, 2, 4), PngKind::kRgba8, false));
    const std::string b = Write(folder, "b.png", KelmTools::EncodePng(Numbered(2, 3, 5), PngKind::kRgba8, false));
    const Loaded wantA = Load(a, true), wantB = Load(b, true);
    for (const bool olderEndsFirst : {false, true}) {
        std::unique_ptr<ImagePrefetch> older(new ImagePrefetch({a}, 1, true));
        std::unique_ptr<ImagePrefetch> newer(new ImagePrefetch({a, b}, 2, false));
        WaitForDecodes(*older, 1);
        WaitForDecodes(*newer, 1);
        // Both decoded: the files may go.
        Write(folder, "a.png", KelmTools::Bytes{1});
        Write(folder, "b.png", KelmTools::Bytes{1});
        if (olderEndsFirst) {
            ExpectSame(Load(a, true), wantA, "a from the older batch");
            EXPECT_TRUE(older->IsAllTaken());
            older.reset();
            ExpectSame(Load(b, true), wantB, "b after the older batch ended");
        } else {
            EXPECT_FALSE(newer->IsAllTaken());
            ExpectSame(Load(b, true), wantB, "b from the newer batch");
            EXPECT_TRUE(newer->IsAllTaken());
            newer.reset();
            ExpectSame(Load(a, true), wantA, "a after the newer batch ended");
        }
        Write(folder, "a.png", KelmTools::EncodePng(Numbered(3, 2, 4), PngKind::kRgba8, false));
        Write(folder, "b.png", KelmTools::EncodePng(Numbered(2, 3, 5), PngKind::kRgba8, false));
    }
}

// What the decoder says about a refused file comes out where a load on the
// loading thread would have said it: when the load takes the picture, once, in
// the same words (a PNG's refusal, a damaged JPEG's warnings and error). The
// helper that decoded it prints nothing, and a picture nobody takes prints
// nothing at all: no load asked for it.
TEST(ImagePrefetch, DecoderLinesComeOutWhenTheLoadTakesThePicture) {
    const auto folder = FreshImageFolder();
    const std::string png = Write(folder, "broken.png", KelmTools::Bytes{0x89, 'P', 'N', 'G', 1, 2, 3});
    KelmTools::Bytes jpegBytes = KelmTools::EncodeJpeg(Numbered(32, 32, 6), 3, 90);
    jpegBytes.resize(jpegBytes.size() / 2);
    const std::string jpeg = Write(folder, "cut.jpg", jpegBytes);
    const std::string untaken = Write(folder, "untaken.png", KelmTools::Bytes{0x89, 'P', 'N', 'G', 9});

    for (const std::string& name : {png, jpeg}) {
        testing::internal::CaptureStderr();
        Load(name, true);
        const std::string plain = testing::internal::GetCapturedStderr();
        ASSERT_EQ(plain.compare(0, 10, "ImageLib: "), 0) << name << ": " << plain;
        for (const int helpers : {0, 2}) {
            const std::string what = name + " helpers " + std::to_string(helpers);
            testing::internal::CaptureStderr();
            {
                ImagePrefetch batch({name, untaken}, helpers, true);
                if (helpers > 0) WaitForDecodes(batch, 2);
                EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << what << ": decoded ahead";
                testing::internal::CaptureStderr();
                Load(name, true);
                EXPECT_EQ(testing::internal::GetCapturedStderr(), plain) << what << ": taken";
                testing::internal::CaptureStderr();
            }
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << what << ": the batch's end";
        }
    }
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
