#pragma once
// How long the main loop waits after a frame, so that it does not draw as
// fast as the processor allows. Without vertical synchronisation a frame is
// padded to the least frame time. With it, presenting should wait for the
// display; but a driver can grant the swap interval and still return at once
// (Mesa's software rasteriser drawing off screen), and the loop would then
// keep six cores busy on a still menu. So, with synchronisation on, the loop
// watches its frames: while their own time (events, update, drawing and
// presenting, the padding left out) stays well under the display's refresh
// period, presenting plainly does not wait, and frames are padded to that
// period, as a waiting present would have made them. A present that does wait
// makes each frame last about the period, and then nothing is added.
//
// No clock or SDL in here: the loop hands in each frame's time.

namespace Kelm {

class FramePadding {
public:
    // Without synchronisation a frame lasts at least this long.
    static constexpr double kLeastFrameSeconds = 0.016;
    // Frames judged at once, with synchronisation on.
    static constexpr int kJudgedFrames = 30;
    // Presents wait while the judged frames take on average at least this share
    // of the refresh period.
    static constexpr double kWaitingShare = 0.8;
    // A refresh rate the display does not tell is taken as this.
    static constexpr double kDefaultRefreshHz = 60.0;

    // The seconds to wait after a frame whose own time was `seconds`, with
    // synchronisation on or off, on a display refreshing `refreshHz` times a
    // second (0 or less: not known).
    double After(double seconds, bool vsync, double refreshHz);

    // False once the judged frames showed presents that return at once.
    bool PresentsWait() const { return mPresentsWait; }

private:
    bool mPresentsWait = true;
    double mJudgedSeconds = 0;
    int mJudged = 0;
};

}  // namespace Kelm
