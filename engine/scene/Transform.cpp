/*
 * Keeps a node's scale, rotation and translation beside the local matrix built from them, and
 * combines that matrix with the parent's to place the node in the world. The component setters
 * store their value and then call Rebuild; RecalcMatrix turns the components into the matrix. In a
 * tree, UpdateChildren hands each node's world matrix down as its children's base, so Render needs
 * no matrix stack.
 */
#include "engine/scene/Transform.h"

#include <cmath>

namespace Kelm {

void TTransform::SetTranslation(float x, float y) {
    m_translation = KelmVector2(x, y);
    Rebuild();
}

// Subtracts the base's translation alone: with the base at (100, 50), a target of (130, 70) stores
// (30, 20).
void TTransform::mTTransformSetTranslationAbsolute(float x, float y) {
    m_translation = KelmVector2(x - mBaseTransform.m20, y - mBaseTransform.m21);
    Rebuild();
}

void TTransform::Translate(float dx, float dy) {
    m_translation = m_translation + KelmVector2(dx, dy);
    Rebuild();
}

void TTransform::Rotate(float radians) {
    m_rotation = WrapAngle(m_rotation + radians);
    Rebuild();
}

void TTransform::RotateDegrees(float degrees) { Rotate(degrees * kPi * (1.0f / 180.0f)); }

void TTransform::SetRotation(float radians) {
    m_rotation = radians;
    Rebuild();
}

void TTransform::SetScale(float sx, float sy) {
    m_scale = KelmVector2(sx, sy);
    Rebuild();
}

void TTransform::MultiplyScaleVec(const KelmVector2& v) {
    m_scale = KelmVector2(m_scale.x * v.x, m_scale.y * v.y);
    Rebuild();
}

void TTransform::AddScaleVec(const KelmVector2& v) {
    m_scale = m_scale + v;
    Rebuild();
}

// Flip and scale multiply into the present scale, while angle and offset are added: a scale of 2
// with flip -1 and scale 0.5 becomes -1. One Rebuild serves all four changes.
void TTransform::Place(const KelmVector2& flip, const KelmVector2& scale, float degrees, const KelmVector2& offset) {
    m_scale = KelmVector2(m_scale.x * flip.x, m_scale.y * flip.y);
    m_scale = KelmVector2(m_scale.x * scale.x, m_scale.y * scale.y);
    m_rotation = WrapAngle(m_rotation + degrees * kPi * (1.0f / 180.0f));
    m_translation = m_translation + offset;
    Rebuild();
}

void TTransform::SetParentMatrix(const KelmMatrix3& parent) {
    mBaseTransform = parent;
    UpdateChildren();
}

// The components keep their old values, so the next RecalcMatrix replaces this matrix with one
// built from them.
void TTransform::SetLocalMatrix(const KelmMatrix3& local) {
    mMyTransform = local;
    UpdateChildren();
}

KelmMatrix3 TTransform::GetWorldMatrix() const {
    KelmMatrix3 world;
    return mMyTransform.Multiply(world, mBaseTransform);
}

void TTransform::RecalcMatrix() {
    mMyTransform.LoadIdentity();
    // Infinite or NaN values must take the full products, where zero times infinity gives NaN in
    // cells this shortcut leaves at 0.
    if (m_rotation == 0.0f && std::isfinite(m_scale.x) && std::isfinite(m_scale.y) &&
        std::isfinite(m_translation.x) && std::isfinite(m_translation.y)) {
        // Scale and translation alone (what animation keys rebuild each step):
        // the products below with their zero and one factors written out, to
        // the bit (adding 0 turns a -0 into the +0 those sums give).
        mMyTransform.m00 = m_scale.x + 0.0f;
        mMyTransform.m11 = m_scale.y + 0.0f;
        mMyTransform.mScaleX = m_scale.x;
        mMyTransform.mScaleY = m_scale.y;
        mMyTransform.m20 = m_translation.x + 0.0f;
        mMyTransform.m21 = m_translation.y + 0.0f;
        return;
    }
    KelmMatrix3 step;
    // The order is rotation, scale, translation. A quarter turn with scale (2, 1) leaves the point
    // (1, 0) at length 1, where scaling first would make it 2; the translation comes last and
    // stays unscaled.
    if (m_rotation != 0.0f) {
        step.SetRotationMatrix(m_rotation);
        mMyTransform.Multiply(mMyTransform, step);
    }
    if (m_scale.x != 1.0f || m_scale.y != 1.0f) {
        step.SetScaleMatrix(m_scale.x, m_scale.y);
        mMyTransform.Multiply(mMyTransform, step);
    }
    if (m_translation.x != 0.0f || m_translation.y != 0.0f) {
        step.SetTranslationMatrix(m_translation.x, m_translation.y);
        mMyTransform.Multiply(mMyTransform, step);
    }
}

// Takes the matrices as they are, without a Rebuild, so nothing is passed on to children here.
void TTransform::CopyTransform(const TTransform& other) {
    mBaseTransform = other.mBaseTransform;
    mMyTransform = other.mMyTransform;
    m_scale = other.m_scale;
    m_rotation = other.m_rotation;
    m_translation = other.m_translation;
}

TClipContent* TTransformTree::Clone() { return new TTransformTree(*this); }

void TTransformTree::Render(Graphics* g, const KelmMatrix3& m) {
    if (mRenderable) {
        KelmMatrix3 combined;
        m.Multiply(combined, GetWorldMatrix());
        mRenderable->Render(g, combined);
    }
    // Children get the plain m, since their world matrices already contain this node's; passing
    // the combined one would apply it twice.
    for (const boost::shared_ptr<TTransformTree>& child : mChildren) child->Render(g, m);
}

void TTransformTree::UpdateChildren() {
    const KelmMatrix3 world = GetWorldMatrix();
    for (const boost::shared_ptr<TTransformTree>& child : mChildren) {
        // The base must be set before the recursion, which computes the child's own world matrix
        // from it.
        child->mBaseTransform = world;
        child->UpdateChildren();
    }
    if (mUpdatable) mUpdatable->SetWorldTransform(world);
}

boost::shared_ptr<TTransformTree> TTransformTree::GetChild(int i) const {
    if (i < 0 || i >= GetChildCount()) return boost::shared_ptr<TTransformTree>();
    return mChildren[static_cast<size_t>(i)];
}

}  // namespace Kelm
