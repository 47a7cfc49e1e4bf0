// Replays tests/corpus/image and tests/corpus/dds through the image loader and the
// texture loader (the entry points the fuzz targets use): "ok_" files must be
// accepted, "bad_" files refused, and every prefix of each file (a file cut short
// at any byte) must only end cleanly.
#include <gtest/gtest.h>

#include "tests/fuzz/ImageFileEntries.h"
#include "tests/support/CorpusReplay.h"

namespace Kelm {
namespace {

using namespace testfiles;

TEST(ImageCorpus, ImagesAndTheirPrefixesEndCleanly) { ReplayCorpus("image", fuzz::ReadImageFile, "refused"); }

TEST(ImageCorpus, DdsTexturesAndTheirPrefixesEndCleanly) { ReplayCorpus("dds", fuzz::ReadDdsFile, "refused"); }

}  // namespace
}  // namespace Kelm
