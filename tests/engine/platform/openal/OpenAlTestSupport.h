#pragma once
// OpenAL Soft's loopback device for sound tests: no sound card, and the mix
// advances only when the test renders it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/openal/OpenAlDevice.h"
#include "tests/support/TestFiles.h"

namespace Kelm {
namespace altest {

const int kRate = 44100;

inline boost::shared_ptr<OpenAlDevice> Loopback() {
    std::string error;
    boost::shared_ptr<OpenAlDevice> device = OpenAlDevice::OpenLoopback(kRate, error);
    EXPECT_TRUE(device) << error;
    return device;
}

// The loudest left and right samples of that many seconds of the mix.
struct Peaks {
    int left = 0;
    int right = 0;
};

inline Peaks Render(OpenAlDevice& device, float seconds) {
    std::vector<int16_t> out(static_cast<size_t>(seconds * kRate) * 2);
    device.Render(out.data(), static_cast<int>(out.size() / 2));
    Peaks p;
    for (size_t i = 0; i + 1 < out.size(); i += 2) {
        p.left = std::max(p.left, std::abs(static_cast<int>(out[i])));
        p.right = std::max(p.right, std::abs(static_cast<int>(out[i + 1])));
    }
    return p;
}

inline std::string CorpusFile(const std::string& name) {
    return (testfiles::fs::path(KELM_SOURCE_DIR) / "tests/corpus/sound" / name).string();
}

// The tones whose length and sound the tests rely on.
inline std::string FixtureFile(const std::string& name) {
    return (testfiles::fs::path(KELM_SOURCE_DIR) / "tests/fixtures/sound" / name).string();
}

}  // namespace altest
}  // namespace Kelm
