#pragma once
// What the manifest says of an image beyond its pixels: cels, cel timing, the
// size it reports and its hot spot. The resource manager's image record derives
// from it; images and renderers read it without knowing the resource layer.
#include <vector>

namespace Kelm {

// The animation timing of an image's cels (milliseconds).
struct ImageAnimInfo {
    enum Kind { kNone = 0, kOnce = 1, kPingPong = 2, kLoop = 3 };

    int mKind = kNone;
    int mFrameDelay = 1;
    int mCelCount = 1;
    std::vector<int> mPerCelDelays;
    std::vector<int> mFrameMap;
    int mTotalTime = 0;

    // The most cels an image record may have (rows x cols).
    static const int kMaxCels = 65536;

    // Settles the cel count, the frame map of a ping-pong, the extra delays and
    // the total time, once the manifest attributes are read. False when the total
    // time does not fit an int (it is then clamped to the largest int).
    bool Compute(int celCount, int beginDelay, int endDelay, int pongDelay);
    // Grows the per-cel delays as needed.
    void SetCelDelay(int cel, int delay);
    // The cel within the per-cel delays at which the time runs out.
    int GetCelByDelays(int time) const;
    int GetCelAtTime(int time) const;
    int GetCel(int time) const { return GetCelAtTime(time); }
};

struct ImageRecord {
    int mRows = 1;
    int mCols = 1;
    float mCelWidth = 1.0f;
    float mCelHeight = 1.0f;
    ImageAnimInfo mAnim;
    // The size the image reports; -1 means its own size (or its scaled size).
    float mWidth = -1.0f;
    float mHeight = -1.0f;
    bool mIPhoneSpecific = false;
    float mIPhoneScale = 0.46875f;
    bool mPcOnly = false;
    int mHotSpotX = 0;
    int mHotSpotY = 0;
};

}  // namespace Kelm
