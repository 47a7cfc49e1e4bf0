/*
 * Builds a tree of star clips once, then keeps it moving with a command that renews itself. Update
 * runs the commands first, where Turn rotates the two big stars and sets the root's colour, and
 * then the tree, so the clips are updated with the new angles in the same step. The star picture
 * is looked up by id at each render, and nothing is drawn while there is none.
 */
#include "engine/demo/StandInStars.h"

#include <cmath>
#include <string>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/scene/Clip.h"
#include "engine/demo/StandInResources.h"
#include "engine/demo/StandInWidgets.h"

using namespace Kelm;

namespace {

const float kTurnSeconds = 6.0f;
const float kBigStar = 64.0f;
const float kSmallStar = 20.0f;
const float kOrbit = 46.0f;

// The star picture at a given size, centred on its clip, in the clip's colour.
class StarPicture : public TRenderable {
public:
    explicit StarPicture(float size) : mSize(size) {}
    TClipContent* Clone() override { return new StarPicture(*this); }
    void SetColor(const Color& c) override { mTint = c; }
    void Render(Graphics* g, const KelmMatrix3& m) override {
        Image* image = FindImage(kImageTitleStar);
        if (g == nullptr || image == nullptr || image->GetWidth() <= 0.0f || image->GetHeight() <= 0.0f) return;
        KelmMatrix3 size, placed;
        // The axes are scaled apart, so a picture of any shape fills a square of mSize: 128 x 32
        // at size 64 gets 0.5 and 2.
        size.SetScaleMatrix(mSize / image->GetWidth(), mSize / image->GetHeight());
        g->SetColor(mTint);
        g->DrawImageTransformed(image, size.Multiply(placed, m), 0.0f, 0.0f);
    }

private:
    float mSize;
    Color mTint{255, 255, 255, 255};
};

Clip::Ptr AddStar(const Clip::Ptr& parent, const std::string& name, float size, float x, float y) {
    const Clip::Ptr star = parent->AddChild(boost::shared_ptr<TClipContent>(new StarPicture(size)), name);
    star->SetPosition(x, y);
    return star;
}

}  // namespace

StandInStars::StandInStars(float leftX, float rightX, float y) : mRoot(Clip::Create("Stars")) {
    const float xs[] = {leftX, rightX};
    // Turn looks the big stars up by these names, so both places must agree.
    const char* names[] = {"Left", "Right"};
    for (int side = 0; side < 2; ++side) {
        const Clip::Ptr big = AddStar(mRoot, names[side], kBigStar, xs[side], y);
        for (int i = 0; i < 3; ++i) {
            const float a = static_cast<float>(i) * kTwoPi / 3.0f;
            // Spaced 120 degrees apart around the big star: (46, 0), then about (-23, 39.8) and
            // (-23, -39.8).
            AddStar(big, "Small" + std::to_string(i), kSmallStar, kOrbit * std::cos(a), kOrbit * std::sin(a));
        }
    }
    StartTurn();
}

void StandInStars::SetOrigin(float x, float y) {
    if (mRoot->GetTranslation() != KelmVector2(x, y)) mRoot->SetPosition(x, y);
}

void StandInStars::StartTurn() {
    const TCommandManager::CommandPtr turn =
        mCommands.AddCommandDt([this](float dt) { Turn(dt); }, kTurnSeconds, 0.0f);
    // Both callbacks hold a bare this, so the object must stay at its address while a command
    // runs.
    turn->AddEndCallback([this]() { StartTurn(); });
}

void StandInStars::Turn(float dt) {
    const float step = dt * kTwoPi / kTurnSeconds;
    mPhase = WrapAngle(mPhase + step);
    // The two big stars turn opposite ways.
    mRoot->FindChild("Left")->Rotate(step);
    mRoot->FindChild("Right")->Rotate(-step);
    // Twice per turn from full colour down to a third and back.
    const int alpha = 170 + static_cast<int>(85.0f * std::cos(2.0f * mPhase));
    // The cosine runs between 1 and -1, so alpha runs between 255 and 85; a quarter turn into the
    // phase it is at 85.
    mRoot->SetColor(Color(255, 255, 255, alpha));
}

void StandInStars::Update(float step) {
    mCommands.Update(step);
    mRoot->Update(step);
}

void StandInStars::Draw(Graphics* g) { mRoot->DrawAt(g); }
