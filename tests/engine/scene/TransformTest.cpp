// Transform nodes: the local matrix rebuilt from its parts, the world matrix,
// pushes to what hangs below, and the transform tree.
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace Kelm {
namespace {

// Compares the nine elements for exact equality, without a tolerance. A -0 still passes as 0 here,
// and the matrix's other fields, such as mRotRad, are not looked at.
void ExpectIdentityElements(const KelmMatrix3& m) {
    const float got[9] = {m.m00, m.m01, m.m02, m.m10, m.m11, m.m12, m.m20, m.m21, m.m22};
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(got[i], identity[i]) << i;
}

KelmVector2 Map(const KelmMatrix3& m, float x, float y) {
    KelmVector2 out;
    return m.TransformPoint(out, KelmVector2(x, y));
}

// The setters replace parts and the matrix is built anew from them, so going through 0.7 radians
// and a 3 by 2 scale leaves no rounding residue once the parts are neutral again.
TEST(TTransform, NeutralPartsGiveAnExactIdentity) {
    TTransform t;
    t.SetRotation(0.7f);
    t.SetScale(3, 2);
    t.SetTranslation(5, 5);
    t.SetRotation(0);
    t.SetScale(1, 1);
    t.SetTranslation(0, 0);
    ExpectIdentityElements(t.GetLocalMatrix());
    ExpectIdentityElements(t.GetWorldMatrix());
}

TEST(TTransform, RotationIsWrappedByRotateButNotBySetRotation) {
    TTransform t;
    // Rotate adds to the angle and brings the sum into one positive turn: 0 - kPi / 2 becomes 3 *
    // kPi / 2.
    t.Rotate(-kPi / 2.0f);
    EXPECT_FLOAT_EQ(t.GetRotation(), 3.0f * kPi / 2.0f);
    t.SetRotation(-1.0f);
    EXPECT_EQ(t.GetRotation(), -1.0f);
    // The stored part stays at -1, yet the angle read from the matrix comes out as the equivalent
    // positive one, about 5.283. Code that compares the two has to allow for a whole turn.
    EXPECT_FLOAT_EQ(t.GetLocalMatrix().GetRotation(), kTwoPi - 1.0f);
    t.SetRotation(0);
    t.RotateDegrees(90);
    EXPECT_FLOAT_EQ(t.GetRotation(), kPi / 2.0f);
}

TEST(TTransform, RotatesThenScalesThenTranslates) {
    TTransform t;
    t.SetTranslation(10, 0);
    t.SetRotation(kPi / 2.0f);
    t.SetScale(2, 1);
    // (1, 0) turns to (0, -1), the x scale leaves it, then it moves; scaling
    // first would give (10, -2).
    const KelmVector2 p = Map(t.GetWorldMatrix(), 1, 0);
    EXPECT_NEAR(p.x, 10.0f, 1e-5f);
    EXPECT_NEAR(p.y, -1.0f, 1e-5f);

    // The scale goes from (2, 1) to (4, 3) by multiplying per axis, then back to (1, 1) by adding
    // (-3, -2).
    t.MultiplyScaleVec(KelmVector2(2, 3));
    EXPECT_EQ(t.GetScale(), KelmVector2(4, 3));
    t.AddScaleVec(KelmVector2(-3, -2));
    EXPECT_EQ(t.GetScale(), KelmVector2(1, 1));
    t.TranslateVec(KelmVector2(1, 2));
    EXPECT_EQ(t.GetTranslation(), KelmVector2(11, 2));
}

TEST(TTransform, AbsoluteTranslationTakesOutOnlyTheParentsTranslation) {
    TTransform t;
    KelmMatrix3 parent;
    parent.SetScaleMatrix(2, 2);
    parent.Translate(30, 20);
    t.SetParentMatrix(parent);
    // The parent's translation is subtracted and its scale ignored: (100 - 30, 50 - 20) gives (70,
    // 30). The world position is then (2 * 70 + 30, 2 * 30 + 20), so it matches the requested
    // point only under a parent without scale or rotation.
    t.mTTransformSetTranslationAbsolute(100, 50);
    EXPECT_EQ(t.GetTranslation(), KelmVector2(70, 30));
    // The world matrix is local x parent: the local move is scaled too.
    EXPECT_EQ(t.GetWorldTranslation(), KelmVector2(170, 80));
}

// GetWorldTranslation has to agree with the translation of the full world matrix, so a caller may
// use either one. The three cases are crossed as parent and local, nine pairs in all, from no
// rotation or scale up to both at once.
TEST(TTransform, WorldTranslationIsTheWorldMatrixsTranslationExactly) {
    const struct {
        float rotation, scale, x, y;
    } cases[] = {{0.0f, 1.0f, 7.0f, -3.0f}, {0.3f, 1.0f, 12.5f, 4.25f}, {-2.1f, 0.37f, 100.6f, 200.2f}};
    for (const auto& parentCase : cases)
        for (const auto& localCase : cases) {
            KelmMatrix3 parent, step;
            parent.SetRotationMatrix(parentCase.rotation);
            // The uneven scale on top of a rotation makes the parent's axes differ in length, so a
            // mix-up of rows or axes shows in the result.
            step.SetScaleMatrix(parentCase.scale, parentCase.scale * 1.5f);
            // The destination is also the left operand, so Multiply has to cope with writing over
            // its own input.
            parent.Multiply(parent, step);
            parent.Translate(parentCase.x, parentCase.y);
            TTransform t;
            t.SetParentMatrix(parent);
            t.Rotate(localCase.rotation);
            t.SetUniformScale(localCase.scale);
            t.SetTranslation(localCase.x, localCase.y);
            EXPECT_EQ(t.GetWorldTranslation(), t.GetWorldMatrix().GetTranslation())
                << parentCase.rotation << " " << localCase.rotation;
        }
}

// Counts the pushes of a transform.
// A rebuild without rotation takes a shortcut; it must give the matrix of the
// step products (identity, then scale, then translation) to the bit: archives
// store the local matrix, and a -0 or an infinity must come out the same.
TEST(TTransform, ScaleAndTranslationRebuildToTheBitOfTheStepProducts) {
    // Infinity matters because infinity times 0 is NaN. The full product therefore leaves NaN in
    // elements where a shortcut that merely writes scale and translation into place would leave 0.
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        float sx, sy, tx, ty;
    } rows[] = {
        {1, 1, 0, 0},         {2, 3, 5, -7},      {-0.0f, 1, -0.0f, 4}, {1, 1, -0.0f, -0.0f},
        {-1, -1, 3, 0},       {0.1f, -2.5f, 1e30f, -1e-30f},           {0, 0, 0, 2},
        {1, 1, inf, 0},       {2, 2, 0, -inf},    {inf, 1, 1, 1},
    };
    for (const Row& row : rows) {
        TTransform t;
        t.SetScale(row.sx, row.sy);
        t.SetTranslation(row.tx, row.ty);
        KelmMatrix3 expected, step;
        // The expected matrix skips a neutral step altogether. Since -0 equals 0, a translation of
        // (-0, -0) is skipped and the result keeps +0, while (-0, 4) goes through the product.
        if (row.sx != 1.0f || row.sy != 1.0f) {
            step.SetScaleMatrix(row.sx, row.sy);
            expected.Multiply(expected, step);
        }
        if (row.tx != 0.0f || row.ty != 0.0f) {
            step.SetTranslationMatrix(row.tx, row.ty);
            expected.Multiply(expected, step);
        }
        const KelmMatrix3 got = t.GetLocalMatrix();
        // The comparison is on bytes because == would treat -0 and 0 as equal and would fail on
        // two identical NaNs.
        EXPECT_EQ(0, std::memcmp(&got, &expected, sizeof got))
            << row.sx << " " << row.sy << " " << row.tx << " " << row.ty;
    }
}

// Replaces the push to the children with a counter and does not call the base, so the count shows
// how often a setter reached the point of telling them.
class CountingTransform : public TTransform {
public:
    void UpdateChildren() override { ++pushes; }
    int pushes = 0;
};

TEST(TTransform, SettersPushAfterTheRebuildAndCopiesDoNot) {
    CountingTransform t;
    t.SetTranslation(1, 2);
    t.Rotate(0.5f);
    t.SetUniformScale(2);
    t.SetParentMatrix(KelmMatrix3());
    // One push for each of the four setters, the parent matrix included; SetLocalMatrix then adds
    // the fifth.
    EXPECT_EQ(t.pushes, 4);
    KelmMatrix3 local;
    local.SetTranslationMatrix(7, 8);
    t.SetLocalMatrix(local);
    EXPECT_EQ(t.pushes, 5);
    // The parts stay; the next setter rebuilds over the matrix.
    EXPECT_EQ(t.GetTranslation(), KelmVector2(1, 2));
    // Parts and matrix disagree on purpose after SetLocalMatrix: the parts still say (1, 2) while
    // the matrix in use says (7, 8).
    EXPECT_EQ(t.GetLocalMatrix().GetTranslation(), KelmVector2(7, 8));

    CountingTransform copy;
    // Neither copying nor recalculating tells the children, so code that copies a transform and
    // needs them up to date has to push by another route.
    copy.CopyTransform(t);
    copy.RecalcMatrix();
    EXPECT_EQ(copy.pushes, 0);
    EXPECT_EQ(copy.GetScale(), KelmVector2(2, 2));
    // The plain transform has no clone of its own and returns null, so callers must check the
    // result.
    EXPECT_FALSE(TTransform().Clone());
}

// Records what a transform tree hands its contents.
struct Record {
    // One list is shared by several renderables, which makes the drawing order across different
    // tree nodes visible.
    std::vector<std::string> order;
};

// Stands in for both kinds of tree content. Render logs the name and keeps the matrix, while
// SetWorldTransform keeps the matrix without logging, so the list holds draws alone. The record is
// held by reference and must outlive the object.
class RecordingRenderable : public TUpdatable {
public:
    RecordingRenderable(Record& record, const std::string& name) : mRecord(record), mName(name) {}
    TClipContent* Clone() override { return nullptr; }
    void Render(Graphics*, const KelmMatrix3& m) override {
        mRecord.order.push_back(mName);
        lastRender = m;
    }
    void SetWorldTransform(const KelmMatrix3& world) override { lastWorld = world; }
    KelmMatrix3 lastRender, lastWorld;

private:
    Record& mRecord;
    std::string mName;
};

TEST(TTransformTree, PushesAndDrawsDepthFirst) {
    // Declared before the trees so that it is destroyed after the renderables that refer to it.
    Record record;
    boost::shared_ptr<TTransformTree> top(new TTransformTree), child(new TTransformTree);
    boost::shared_ptr<RecordingRenderable> topPicture(new RecordingRenderable(record, "top"));
    boost::shared_ptr<RecordingRenderable> childPicture(new RecordingRenderable(record, "child"));
    boost::shared_ptr<RecordingRenderable> childUpdatable(new RecordingRenderable(record, "updatable"));
    top->SetRenderable(topPicture);
    child->SetRenderable(childPicture);
    child->SetUpdatable(childUpdatable);
    top->AddChild(child);

    // The child is moved first, so the later move of the top has to carry the child's own offset
    // along: (1, 0) + (10, 20) = (11, 20).
    child->SetTranslation(1, 0);
    top->SetTranslation(10, 20);  // pushes to the child
    EXPECT_EQ(childUpdatable->lastWorld.GetTranslation(), KelmVector2(11, 20));

    KelmMatrix3 m;
    m.SetTranslationMatrix(100, 0);
    // The matrix passed to Render is applied on top of the tree's placement: 11 + 100 gives 111 in
    // x. The updatable is absent from the order because the tree draws renderables and sends
    // updatables just the world matrix.
    top->Render(nullptr, m);
    EXPECT_EQ(record.order, (std::vector<std::string>{"top", "child"}));
    EXPECT_EQ(childPicture->lastRender.GetTranslation(), KelmVector2(111, 20));

    EXPECT_EQ(top->GetChild(0), child);
    // An index below zero or past the end gives an empty pointer instead of failing.
    EXPECT_FALSE(top->GetChild(-1));
    EXPECT_FALSE(top->GetChild(1));

    // A clone copies the placement and shares contents and child trees.
    boost::shared_ptr<TTransformTree> clone(static_cast<TTransformTree*>(top->Clone()));
    EXPECT_EQ(clone->GetTranslation(), KelmVector2(10, 20));
    // These compare pointers, so the contents are the same objects: changing the child through the
    // clone also changes it for the original.
    EXPECT_EQ(clone->GetChild(0), child);
    EXPECT_EQ(clone->GetRenderable(), top->GetRenderable());
}

}  // namespace
}  // namespace Kelm
