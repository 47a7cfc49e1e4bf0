// Sounds decoded ahead on helper threads: a load takes exactly what decoding the
// name itself gives (the kind found and the samples, byte for byte), missing
// and refused files included, each name once, and nothing after the batch ends.
#include "engine/sound/SamplePrefetch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/engine/sound/SoundTestSupport.h"

namespace Kelm {
namespace {

using namespace soundtest;
using namespace testfiles;

struct Decoded {
    int kind = -2;
    SoundSample sample;
};

void ExpectSame(const Decoded& got, const Decoded& want, const std::string& what) {
    EXPECT_EQ(got.kind, want.kind) << what;
    EXPECT_EQ(got.sample.channels, want.sample.channels) << what;
    EXPECT_EQ(got.sample.rate, want.sample.rate) << what;
    EXPECT_EQ(got.sample.bits, want.sample.bits) << what;
    EXPECT_TRUE(got.sample.data == want.sample.data) << what;
}

TEST(SamplePrefetch, LoadsTakeWhatDecodingTheNameGives) {
    // By base name: an Ogg beside a WAV (the Ogg wins), a cut Ogg beside a WAV,
    // a cut WAV beside an AU, a foreign WAV alone, nothing at all.
    const fs::path folder = FreshFolder("prefetched");
    auto copy = [&](const std::string& from, const char* to) { fs::copy_file(from, folder / to); };
    copy(Fixture("tone.ogg"), "both.ogg");
    copy(Fixture("tone.wav"), "both.wav");
    copy(Corpus("bad_cut.ogg"), "badogg.ogg");
    copy(Fixture("tone.wav"), "badogg.wav");
    copy(Corpus("bad_cut.wav"), "onlyau.wav");
    copy(Fixture("mulaw.au"), "onlyau.au");
    copy(Corpus("bad_not_pcm.wav"), "foreign.wav");
    std::vector<std::string> names;
    for (const char* base : {"both", "badogg", "onlyau", "foreign", "nothing"})
        names.push_back((folder / base).string());
    std::vector<Decoded> plain(names.size());
    for (size_t i = 0; i < names.size(); ++i) plain[i].kind = ReadSoundSample(names[i], plain[i].sample);
    EXPECT_EQ(plain[0].kind, kSoundOgg);
    EXPECT_EQ(plain[1].kind, kSoundWav);
    EXPECT_EQ(plain[2].kind, kSoundAu);
    EXPECT_EQ(plain[3].kind, -1);
    EXPECT_EQ(plain[4].kind, -1);

    for (const int helpers : {0, 1, 3}) {
        const std::string what = "helpers " + std::to_string(helpers);
        SamplePrefetch batch(names, helpers);
        if (helpers > 0) {
            for (int i = 0; i < 5000 && batch.GetDecodedCount() < 5; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ASSERT_EQ(batch.GetDecodedCount(), 5) << what;
        }
        for (size_t i = 0; i < names.size(); ++i) {
            Decoded got;
            if (SamplePrefetch::Take(names[i], got.kind, got.sample)) {
                ExpectSame(got, plain[i], names[i] + " " + what);
            } else {
                // Not begun by a helper: the load decodes it itself.
                EXPECT_EQ(helpers, 0) << names[i];
            }
            // Once only: a second load decodes again.
            EXPECT_FALSE(SamplePrefetch::Take(names[i], got.kind, got.sample)) << names[i] << " " << what;
        }
    }
    // No batch, no answer.
    Decoded none;
    EXPECT_FALSE(SamplePrefetch::Take(names[0], none.kind, none.sample));
}

}  // namespace
}  // namespace Kelm
