#include "engine/demo/StandInWalkers.h"

#include "engine/animation/BezierPathElement.h"
#include "engine/animation/LinearControllers.h"
#include "engine/animation/Path.h"
#include "engine/graphics/Graphics.h"
#include "engine/io/XMLParser.h"
#include "engine/scene/Clip.h"

using namespace Kelm;

namespace {

const char* const kSceneFile = "scenes\\Walkers.xml";

// A filled square with a dark border, centred on its clip, turned and scaled
// with it (the tiles below are busy).
class Marker : public TRenderable {
public:
    Marker(float size, uint32_t color) : mSize(size), mColor(color) {}
    TClipContent* Clone() override { return new Marker(*this); }
    void Render(Graphics* g, const KelmMatrix3& m) override {
        if (g == nullptr) return;
        Square(g, m, mSize + 6.0f, 0xFF202020u);
        Square(g, m, mSize, mColor);
    }

private:
    // The renderer centres a transformed quad on the matrix's origin.
    static void Square(Graphics* g, const KelmMatrix3& m, float size, uint32_t color) {
        Matrix3x3 matrix;
        m.CopyToMatrix3x3(matrix);
        g->FillRectMatrix(matrix, size, size, color);
    }

    float mSize;
    uint32_t mColor;
};

Clip::Ptr AddMarker(const Clip::Ptr& parent, const char* name, uint32_t color, float x, float y) {
    const Clip::Ptr marker = parent->AddChild(boost::shared_ptr<TClipContent>(new Marker(20.0f, color)), name);
    marker->SetPosition(x, y);
    return marker;
}

// The first "BezierPath" element of the scene file; an empty curve without it.
boost::shared_ptr<cBezierPath> ReadCurve() {
    XMLParser parser;
    if (parser.OpenFile(kSceneFile, 1, true)) {
        XMLElement element;
        while (parser.NextElement(element))
            if (element.mType == XMLElement::kStartTag && element.NameIs("BezierPath")) return ReadBezierPath(element);
    }
    return boost::shared_ptr<cBezierPath>(new cBezierPath);
}

}  // namespace

StandInWalkers::StandInWalkers() : mRoot(Clip::Create("Walkers")), mCurve(ReadCurve()) {
    mCurveMarker = AddMarker(mRoot, "Curve", 0xFFFFC040u, -300.0f, 0.0f);
    mSpiralMarker = AddMarker(mRoot, "Spiral", 0xFF40C0FFu, 0.0f, 0.0f);
    mSlideMarker = AddMarker(mRoot, "Slide", 0xFF80FF80u, 200.0f, 0.0f);
    StartCurve();
    StartSpiral();
    StartSlide();
}

void StandInWalkers::SetOrigin(float x, float y) {
    if (mRoot->GetTranslation() != KelmVector2(x, y)) mRoot->SetPosition(x, y);
}

// Each walk starts from where the marker set out, so a walk that ends early
// (a frame cut short) does not make the marker drift.
void StandInWalkers::StartCurve() {
    mCurveMarker->SetPosition(-300.0f, 0.0f);
    const boost::shared_ptr<PathWalker> walker(new PathWalker(mCurveMarker));
    walker->mPaths.push_back(boost::shared_ptr<Path>(mCurve->ClonePath()));
    // The file's points are the curve's own coordinates: start at its first one.
    walker->mCurrentPoint = walker->mStartPoint = mCurve->PointAt(0.0f);
    StartPathWalker(walker, mCommands, 0.5f)->AddEndCallback([this]() { StartCurve(); });
}

void StandInWalkers::StartSpiral() {
    mSpiralMarker->SetPosition(0.0f, 0.0f);
    static const float kSpiral[8][4] = {{10, 0, 180, 40},    {20, 180, 180, 80},  {30, 0, 180, 120},
                                        {40, 180, 180, 160}, {50, 0, 180, 200},   {50, 180, 180, 200},
                                        {60, 0, 180, 240},   {60, 180, 180, 240}};
    const boost::shared_ptr<PathWalker> walker(new PathWalker(mSpiralMarker));
    for (const auto& row : kSpiral) walker->AppendCirclePath(CirclePath(row[0], row[1], row[2], row[3]));
    StartPathWalker(walker, mCommands, 0.5f)->AddEndCallback([this]() { StartSpiral(); });
}

void StandInWalkers::StartSlide() {
    // Out and back in turn, turning a half turn each way.
    const float direction = mSlideOut ? 1.0f : -1.0f;
    mSlideOut = !mSlideOut;
    CreateRotationControler(mCommands, mSlideMarker->GetTransform(), 180.0f * direction, 1.0f, 0.0f, true);
    CreateMoveControler(mCommands, mSlideMarker->GetTransform(), 0.0f, -120.0f * direction, 1.0f, 0.0f, true)
        ->AddEndCallback([this]() { StartSlide(); });
}

void StandInWalkers::Update(float step) {
    mCommands.Update(step);
    mRoot->Update(step);
}

void StandInWalkers::Draw(Graphics* g) { mRoot->DrawAt(g); }
