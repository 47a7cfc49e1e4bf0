#pragma once
// Picture files decoded ahead of their loading, on helper threads. A caller about
// to load a batch of pictures one after another (the start-up groups, before the
// first menu can show) names their files here first; while the batch lives, each
// LoadImageFile of a named file takes the pixels a helper decoded, waits for the
// helper that is decoding it, or, when no helper has begun it yet, decodes it
// itself as always. Each name is handed out once; a second load of it decodes
// again. The results are those of LoadImageFile, failures included, and so are
// the lines the decoder writes about a file ("ImageLib: ..."): a helper keeps
// them with the picture and the load that takes it prints them, once; a picture
// nobody takes prints nothing (no load asked for it).
#include <string>
#include <vector>

#include "engine/core/DecodeAhead.h"
#include "engine/graphics/PixelBuffer.h"

namespace Kelm {

class ImagePrefetch {
public:
    // Starts up to helpers threads on the names (in the order they will be
    // loaded; repeats count once) and installs the batch. Several batches may
    // be installed at once; a name a batch installed earlier answers for is left
    // to that one (this batch neither decodes nor hands it out). toRgba names the byte
    // order the loads are expected to ask for: the helpers leave each picture in
    // it, so that the loading thread does not rewrite it; a load that asks for
    // the other order still gets its own.
    ImagePrefetch(const std::vector<std::string>& names, int helpers, bool toRgba = false);
    // Stops the helpers (each finishes the picture it holds), frees what nobody
    // took and uninstalls the batch.
    ~ImagePrefetch() = default;
    ImagePrefetch(const ImagePrefetch&) = delete;
    ImagePrefetch& operator=(const ImagePrefetch&) = delete;

    // How many pictures the helpers decoded (taken or not).
    int GetDecodedCount() { return mBatch.GetDecodedCount(); }
    // True when every picture of the batch was taken by a load: nothing more
    // is held for anybody, and the batch may end.
    bool IsAllTaken() { return mBatch.IsAllTaken(); }

    // For LoadImageFile: true when the installed batch answers for the name, with
    // the load's result in loaded and its picture (in the byte order toRgba asks
    // for, as LoadImageFile gives it) in the rest; false when the caller decodes
    // it itself.
    static bool Take(const std::string& name, bool toRgba, bool& loaded, PixelBuffer& pixels, int& width,
                     int& height);

    // Helpers for a batch of pictures on this machine: the processors beside the
    // caller's, at most three.
    static int DefaultHelpers();

private:
    // What LoadImageFile would have given, and in which byte order.
    struct Decoded {
        bool loaded = false;
        PixelBuffer pixels;
        int width = 0;
        int height = 0;
        bool rgba = false;
        std::string messages;  // the decoder's lines, printed by the load that takes it
    };

    DecodeAheadBatch<Decoded> mBatch;
};

}  // namespace Kelm
