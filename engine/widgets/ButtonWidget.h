#pragma once
// The push button of the widget tree. It draws one of four images (normal, over,
// down, disabled), or without images a bevelled frame, and a text label; tests
// hits against an optional rotated and scaled shape and an optional alpha mask;
// and reports presses, releases and mouse movement to its ButtonListener under
// its id. A press is reported at once; the release (ButtonDepress, the click)
// only when the mouse is still over the button.
//
// Image ids name images of the resource manager. Colours (Widget::SetColors):
// 0 label, 1 label while over or pressed, 2 bevel dark edge, 3 bevel light
// edge, 4 bevel inner edge, 5 background of the image-less button.
#include <string>

#include <boost/shared_ptr.hpp>

#include "engine/core/Rect.h"
#include "engine/widgets/Widget.h"

namespace Kelm {

class AlphaHitMask;
class ButtonListener;
class Font;
class KelmMatrix3;

class ButtonWidget : public Widget {
public:
    enum LabelAlignment { kLabelCentered = 0, kLabelRight = 1, kLabelLeft = 2 };
    enum { kHitMaskThreshold = 150 };

    // The listener is not owned and must outlive the button.
    ButtonWidget(int id, ButtonListener* listener);
    ~ButtonWidget() override;

    // While the button is held down with the mouse over it: ButtonDownTick.
    void UpdateStep() override;
    void Draw(Graphics* g) override;
    void SetDisabled(bool disabled) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void OnMouseDown(int x, int y, int button, int clicks) override;
    void OnMouseUp(int x, int y, int button, int clicks) override;
    void MouseDrag(int x, int y) override;
    // Local point: inside the hit rectangle (edges included), then the mask.
    bool IsPointVisible(int x, int y) override;
    // Parent point: inside the insets, of the rotated shape when there is one.
    bool IsPointInside(int x, int y) override;

    // Draws the image of the id at the button's place moved by (dx, dy), turned and
    // scaled by the widget's transform; the source rectangle when its width is
    // not 0, else the whole image.
    virtual void DrawButtonImage(Graphics* g, const std::string& imageId, const TRect<int>& source, int dx, int dy);
    // A null font is ignored.
    virtual void SetFont(Font* font);
    virtual bool IsButtonDown();
    // Resize, and the hit rectangle becomes the whole button.
    virtual void ResizeButton(int x, int y, int width, int height);

    // Builds the mask from the image (clears it for an empty id); threshold 150.
    void SetHitMaskImage(const std::string& imageId);
    // Turning it on without a mask image builds the mask from the normal image.
    void SetUseHitMask(bool use);
    // Hit tests treat the button as turned and scaled about its centre.
    void SetShapeTransform(const KelmMatrix3& transform);
    void ClearShapeTransform() { mShapeTransform.reset(); }
    const boost::shared_ptr<KelmMatrix3>& GetShapeTransform() const { return mShapeTransform; }
    // The mask, made on first use.
    const boost::shared_ptr<AlphaHitMask>& GetHitMask();

    int GetId() const { return mId; }
    void SetLabel(const std::wstring& label) {
        mLabel = label;
        SetDirty();
    }
    const std::wstring& GetLabel() const { return mLabel; }
    void SetLabelAlignment(int alignment) { mLabelAlignment = alignment; }
    Font* GetFont() const { return mFont; }
    void SetImages(const std::string& normal, const std::string& over, const std::string& down,
                   const std::string& disabled) {
        mNormalImage = normal;
        mOverImage = over;
        mDownImage = down;
        mDisabledImage = disabled;
        SetDirty();
    }
    void SetNormalImage(const std::string& id) { mNormalImage = id; }
    void SetOverImage(const std::string& id) { mOverImage = id; }
    void SetDownImage(const std::string& id) { mDownImage = id; }
    void SetDisabledImage(const std::string& id) { mDisabledImage = id; }
    const std::string& GetNormalImage() const { return mNormalImage; }
    void SetNormalRect(const TRect<int>& r) { mNormalRect = r; }
    void SetOverRect(const TRect<int>& r) { mOverRect = r; }
    void SetDownRect(const TRect<int>& r) { mDownRect = r; }
    void SetDisabledRect(const TRect<int>& r) { mDisabledRect = r; }
    void SetInverted(bool on) { mInverted = on; }
    void SetHidden(bool on) { mHidden = on; }
    void SetNoFrame(bool on) { mNoFrame = on; }
    void SetSmoothImages(bool on) { mSmoothImages = on; }
    const TRect<int>& GetHitRect() const { return mHitRect; }
    bool GetUseHitMask() const { return mUseHitMask; }
    const std::string& GetHitMaskImage() const { return mHitMaskImage; }
    ButtonListener* GetListener() const { return mListener; }

protected:
    // Whether a state has an image: an id, or a source rectangle of some width.
    static bool IsImageSet(const std::string& id, const TRect<int>& rect) { return !id.empty() || rect.width != 0; }
    // The window has the focus and the mouse is over the button.
    bool IsReleaseOver() const;
    // A parent point mapped into the unturned button (widget-local).
    TPoint<int> MapThroughShape(int x, int y) const;
    void DrawLabel(Graphics* g, int colorIndex, float x, float y);

    TRect<int> mHitRect;
    bool mUseHitMask = false;
    boost::shared_ptr<AlphaHitMask> mHitMask;
    boost::shared_ptr<KelmMatrix3> mShapeTransform;
    std::string mHitMaskImage;
    int mId;
    std::wstring mLabel;
    int mLabelAlignment = kLabelCentered;
    Font* mFont = nullptr;  // not owned
    std::string mNormalImage;
    std::string mOverImage;
    std::string mDownImage;
    std::string mDisabledImage;
    TRect<int> mNormalRect;
    TRect<int> mOverRect;
    TRect<int> mDownRect;
    TRect<int> mDisabledRect;
    bool mInverted = false;
    bool mHidden = false;
    bool mNoFrame = false;
    ButtonListener* mListener;  // not owned
    bool mSmoothImages = true;
    bool mOverFlag = false;
};

}  // namespace Kelm
