#pragma once
// The transform node that every clip is: a parent matrix (the world matrix of
// whatever holds it) and a local matrix rebuilt from scale, rotation and
// translation. The world matrix is local x parent. Every setter rebuilds the
// local matrix and then pushes it (UpdateChildren).
//
// TTransformTree: a transform with one renderable, one updatable and child
// trees, drawn and pushed depth first.
#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine/scene/ClipContent.h"
#include "engine/core/KelmMatrix3.h"

namespace Kelm {

class TTransform : public TRenderable {
    // The archive record (engine/persist) reads and writes the fields.
    template <class Archive>
    friend void serialize(Archive& ar, TTransform& object, const unsigned int version);
public:
    TTransform() = default;

    // A transform alone cannot be copied as a content.
    TClipContent* Clone() override { return nullptr; }
    // Pushes the world matrix to whatever hangs below; nothing here.
    virtual void UpdateChildren() {}

    void SetTranslation(float x, float y);
    void SetTranslationVec(const KelmVector2& t) { SetTranslation(t.x, t.y); }
    // The four setters a placement from a file makes, in this order, with one
    // rebuild and one push: scale multiplied by flip, then by scale; turned by
    // degrees (wrapped as Rotate does); moved by offset.
    void Place(const KelmVector2& flip, const KelmVector2& scale, float degrees, const KelmVector2& offset);
    // Sets the translation and rebuilds the local matrix without pushing, for
    // a caller whose next step pushes an ancestor (which carries it down).
    void SetTranslationUnpushed(const KelmVector2& t) {
        m_translation = t;
        RecalcMatrix();
    }
    // Only the parent's translation is taken out, not its rotation or scale.
    void mTTransformSetTranslationAbsolute(float x, float y);
    void Translate(float dx, float dy);
    void TranslateVec(const KelmVector2& d) { Translate(d.x, d.y); }
    // Adds and wraps into [0, 2 pi).
    void Rotate(float radians);
    void RotateDegrees(float degrees);
    // Stored as given (no wrap).
    void SetRotation(float radians);
    void SetScale(float sx, float sy);
    void SetScaleVec(const KelmVector2& s) { SetScale(s.x, s.y); }
    void SetUniformScale(float s) { SetScale(s, s); }
    void MultiplyScaleVec(const KelmVector2& v);
    void AddScaleVec(const KelmVector2& v);

    // Copies the matrix and pushes; no rebuild.
    void SetParentMatrix(const KelmMatrix3& parent);
    // Copies the matrix and pushes, leaving the three parts as they are (the
    // next setter rebuilds over it).
    void SetLocalMatrix(const KelmMatrix3& local);

    KelmMatrix3 GetLocalMatrix() const { return mMyTransform; }
    KelmMatrix3 GetParentMatrix() const { return mBaseTransform; }
    KelmVector2 GetTranslation() const { return m_translation; }
    KelmVector2 GetScale() const { return m_scale; }
    float GetRotation() const { return m_rotation; }
    KelmMatrix3 GetWorldMatrix() const;
    // The translation row of GetWorldMatrix alone (the same sums, so the same value).
    KelmVector2 GetWorldTranslation() const {
        const KelmMatrix3& a = mMyTransform;
        const KelmMatrix3& b = mBaseTransform;
        return KelmVector2(a.m20 * b.m00 + a.m21 * b.m10 + a.m22 * b.m20, a.m20 * b.m01 + a.m21 * b.m11 + a.m22 * b.m21);
    }

    // Rebuilds the local matrix without pushing: rotation, then scale along
    // the parent's axes, then translation; neutral parts are skipped, so a
    // neutral transform gives an exact identity.
    void RecalcMatrix();
    // Both matrices and the three parts, without rebuilding or pushing.
    void CopyTransform(const TTransform& other);

protected:
    KelmMatrix3 mBaseTransform;
    KelmMatrix3 mMyTransform;
    KelmVector2 m_scale{1.0f, 1.0f};
    float m_rotation = 0.0f;
    KelmVector2 m_translation;

private:
    void Rebuild() {
        RecalcMatrix();
        UpdateChildren();
    }
};

class TTransformTree : public TTransform {
    // The archive record (engine/persist) reads and writes the fields.
    template <class Archive>
    friend void serialize(Archive& ar, TTransformTree& object, const unsigned int version);
public:
    TTransformTree() = default;

    // Copies the transform state, shares the renderable, the updatable and the
    // child trees.
    TClipContent* Clone() override;
    // The renderable with m x world, then the children with m unchanged.
    void Render(Graphics* g, const KelmMatrix3& m) override;
    void UpdateChildren() override;

    int GetChildCount() const { return static_cast<int>(mChildren.size()); }
    // Empty outside 0..count-1.
    boost::shared_ptr<TTransformTree> GetChild(int i) const;
    void AddChild(const boost::shared_ptr<TTransformTree>& child) { mChildren.push_back(child); }
    void SetRenderable(const boost::shared_ptr<TRenderable>& r) { mRenderable = r; }
    void SetUpdatable(const boost::shared_ptr<TUpdatable>& u) { mUpdatable = u; }
    const boost::shared_ptr<TRenderable>& GetRenderable() const { return mRenderable; }
    const boost::shared_ptr<TUpdatable>& GetUpdatable() const { return mUpdatable; }

private:
    boost::shared_ptr<TRenderable> mRenderable;
    boost::shared_ptr<TUpdatable> mUpdatable;
    std::vector<boost::shared_ptr<TTransformTree>> mChildren;
};

}  // namespace Kelm
