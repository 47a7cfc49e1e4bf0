#pragma once
// The floating label that shows where points are earned: a copy of the level
// library's template "_library.<N>" placed in the layout's container "<N>s",
// whose "Line00.Text", "Line01.Text", ... lines take the points, the kind's
// name and a multiplier. The block is kept on the 1024 x 768 screen, then
// drifts up (or zooms and fades) for 1.48 s and removes itself. Subclasses name
// the point kinds.
#include <string>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/core/Color.h"

namespace Kelm {
class Clip;
}
class IGame;

class TPointEffect {
public:
    typedef boost::shared_ptr<Kelm::Clip> TClipPtr;

    TPointEffect();
    // Removes a copy that is still shown.
    virtual ~TPointEffect();

    virtual void Update(float dt);
    virtual bool IsAlive() const { return mAlive; }
    // Each Add... fills the next lines, then lays the block out.
    // The points, then the kind's text + " x " + the multiplier.
    virtual void AddPointsWithMultiplier(int points, int multiplier, int kind, const Kelm::Color& colour);
    // The points, then the kind's text.
    virtual void AddPointsWithKind(int points, int kind, const Kelm::Color& colour);
    // "+N" above 0, else "N".
    virtual void AddPoints(int points, const Kelm::Color& colour);
    virtual void AddText(std::string textId, const Kelm::Color& colour);
    virtual void AddKindText(int kind, const Kelm::Color& colour);
    // False (no effect) without the template or its container.
    virtual bool Init(const boost::shared_ptr<TPointEffect>& self, const boost::shared_ptr<IGame>& owner, float x,
                      float y, const std::string& name, int zoom);
    virtual std::string GetKindTextId(int kind) = 0;
    // Keeps the block of lines inside the screen.
    virtual void Layout();

    // The names the hotel's entities use.
    void AddEntry(int points, int multiplier, int kind, const Kelm::Color& colour) {
        AddPointsWithMultiplier(points, multiplier, kind, colour);
    }
    void AddPoints(int points, int kind, const Kelm::Color& colour) { AddPointsWithKind(points, kind, colour); }
    void AddTextLine(const std::string& textId, const Kelm::Color& colour) { AddText(textId, colour); }
    void FitOnScreen() { Layout(); }
    bool IsActive() const { return IsAlive(); }
    std::string GetPointKindText(int kind) { return GetKindTextId(kind); }

    const TClipPtr& GetClip() const { return mClip; }
    float GetTimeLeft() const { return mTimeLeft; }
    int GetLineCount() const { return mLineCount; }

    static std::string PointsText(int points);

protected:
    // The next line's text object (empty when the template lacks it), tinted.
    TClipPtr NextLine(const Kelm::Color& colour);
    void Expire();

    TClipPtr mClip;
    float mTimeLeft = 0.0f;
    bool mAlive = false;
    int mLineCount = 0;
    int mZoom = 0;
    boost::weak_ptr<TPointEffect> mSelf;
    boost::weak_ptr<IGame> mOwner;
};
