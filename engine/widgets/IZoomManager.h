#pragma once
// Maps the fixed logical screen (1024 x 768) to the window: which part of the
// logical screen is shown (the view), where it lands (the letterbox rectangle),
// and the mouse position in window, logical and screen coordinates. Also a zoom
// factor between two layout rectangles, a clamped view centre and an animated
// move of the centre. Screens install their layout; the main loop sizes it.
#include "engine/core/Geometry.h"
#include "engine/core/Rect.h"
#include "engine/core/KelmMatrix3.h"

namespace Kelm {


using DRect = TRect<double>;

// What a screen wants shown: the view at zoom factor 1 (zoomed) and at zoom factor 0
// (whole), in logical coordinates.
struct ZoomLayout {
    DRect mZoomed;
    DRect mWhole;

    bool operator==(const ZoomLayout& o) const { return mZoomed == o.mZoomed && mWhole == o.mWhole; }
    bool operator!=(const ZoomLayout& o) const { return !(*this == o); }
};

class IZoomManager {
public:
    virtual ~IZoomManager() = default;

    // Installs the logical layout and recomputes.
    virtual void Reset();
    virtual void Shutdown() {}
    virtual void GetLogicalSize(int& width, int& height) const = 0;
    virtual ZoomLayout GetLogicalRect() = 0;

    void SetLogicalSize(int width, int height);
    void SetWindowSize(int width, int height, bool keepAspect);
    int GetWindowWidth() const { return mWindowWidth; }
    int GetWindowHeight() const { return mWindowHeight; }
    virtual void SetLayout(const ZoomLayout& layout);
    virtual void Recompute();

    void SetZoom(double t);
    double GetZoom() const { return mZoom; }
    void SetCenter(float x, float y);
    KelmVector2 GetCenter() const { return KelmVector2(mCenterX, mCenterY); }

    void StartPan(float x, float y, float duration);
    void PanTo(float x, float y, float seconds) { StartPan(x, y, seconds); }
    void Update(float dt);
    bool IsPanning() const { return mPanActive; }

    const DRect& GetSourceRect() const { return mSource; }
    const DRect& GetDestRect() const { return mDest; }
    const DRect& GetOutputRect() const { return mOutput; }
    const DRect& GetLetterboxRect() const { return mLetterbox; }
    const DRect& GetViewRect() const { return mView; }
    const DRect& GetWholeViewRect() const { return mWhole; }
    bool IsClipped() const { return mClipped; }
    const KelmMatrix3& GetViewMatrix() const { return mViewMatrix; }
    const KelmMatrix3& GetInverseViewMatrix() const { return mInverseViewMatrix; }
    // Logical to window: the logical screen's scale into its rectangle in the
    // window, then the move there (identity without the matrices). Clips of
    // absolute size follow its scale field.
    const KelmMatrix3& GetTransform() const { return mTransform; }

    void SetMouseFromWindow(float x, float y);
    void SetMouseFromLogical(float x, float y);
    KelmVector2 WindowToLogical(float x, float y) const;
    KelmVector2 LogicalToWindow(float x, float y) const;
    KelmVector2 GetWindowMousePosition() const { return mMouseWindow; }
    KelmVector2 GetRawMousePosition() const { return mMouseRaw; }
    KelmVector2 GetLogicalMousePosition() const { return mMouseLogical; }
    KelmVector2 GetScreenMousePosition() const { return mMouseScreen; }

    // Logical point -> point of the logical screen as shown in the destination rectangle.
    virtual KelmVector2 LogicalToScreen(float x, float y) const;
    KelmVector2 LogicalToScreenPoint(const KelmVector2& p) const { return LogicalToScreen(p.x, p.y); }
    // A position given in screen coordinates, mapped back into logical coordinates.
    KelmVector2 RemapPosition(const KelmVector2& p) const;
    // The inverse of RemapPosition: a logical point back in screen coordinates.
    KelmVector2 UnmapPoint(float x, float y) const { return LogicalToScreen(x, y); }
    // A clip placed in screen coordinates moved into logical ones (RemapPosition),
    // and back (UnmapClipPosition); RemapClipPositionToScreen maps its logical
    // position to the screen (LogicalToScreen).
    // Templates, so that the widget layer needs no clip: anything with a translation
    // (a clip of the scene layer above) is accepted where the call is made.
    template <class ClipT>
    void RemapClipPosition(ClipT& clip) const {
        const KelmVector2 p = RemapPosition(clip.GetTranslation());
        clip.SetTranslation(p.x, p.y);
    }
    template <class ClipT>
    void RemapClipPositionToScreen(ClipT& clip) const {
        const KelmVector2 p = LogicalToScreenPoint(clip.GetTranslation());
        clip.SetTranslation(p.x, p.y);
    }
    template <class ClipT>
    void UnmapClipPosition(ClipT& clip) const {
        const KelmVector2 p = clip.GetTranslation();
        const KelmVector2 q = UnmapPoint(p.x, p.y);
        clip.SetTranslation(q.x, q.y);
    }

protected:
    bool mUseMatrices = false;

private:
    void ComputeLetterbox();
    void ClipView();
    void ComputeMatrices();
    void InterpolateView();
    void StepPan(float dt);
    KelmVector2 WindowToScreen(float x, float y) const;

    int mLogicalWidth = -1, mLogicalHeight = -1;
    int mWindowWidth = -1, mWindowHeight = -1;
    bool mLayoutDirty = true;
    float mPanLeft = 0, mPanTop = 0, mPanRight = 0, mPanBottom = 0;
    float mCenterX = 0, mCenterY = 0;
    double mZoom = 1.0;
    DRect mWhole{0, 0, -1, -1};
    DRect mZoomed{0, 0, -1, -1};
    DRect mView{0, 0, -1, -1};
    DRect mSource{0, 0, -1, -1};
    DRect mLetterbox{0, 0, -1, -1};
    bool mClipped = false;
    DRect mDest{0, 0, -1, -1};
    DRect mOutput{0, 0, -1, -1};
    KelmVector2 mMouseWindow, mMouseRaw, mMouseLogical, mMouseScreen;
    KelmMatrix3 mViewMatrix, mInverseViewMatrix, mTransform;
    ZoomLayout mLayout;
    bool mKeepAspect = false;
    bool mPanActive = false;
    float mPanStartX = 0, mPanStartY = 0, mPanTargetX = 0, mPanTargetY = 0;
    float mPanStartZoom = 0, mPanTargetZoom = 0, mPanDuration = 0, mPanElapsed = 0;
};

}  // namespace Kelm
