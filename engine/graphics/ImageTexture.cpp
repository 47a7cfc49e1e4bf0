#include "engine/graphics/ImageTexture.h"

namespace Kelm {

bool ImageTexture::Load(const std::string& fileName, int a, int b) {
    mWrittenCells = mExpectedCells;
    if (LoadDds(fileName, a, b) || LoadFromFile(fileName, a, b)) return true;
    mWrittenCells = 0;
    return false;
}

}  // namespace Kelm
