// Records of the small value types, the content bases, transforms and clips.
#include <boost/pointer_cast.hpp>

#include "engine/persist/RecordSupport.h"

namespace Kelm {

using boost::serialization::base_object;

template <class Archive>
void serialize(Archive& ar, KelmVector2& v, const unsigned int) {
    ar& v.x& v.y;
}

template <class Archive>
void serialize(Archive& ar, KelmVector3& v, const unsigned int) {
    ar& v.x& v.y& v.z;
}

template <class Archive>
void serialize(Archive& ar, KelmMatrix3& m, const unsigned int) {
    ar& m.m00& m.m01& m.m02& m.m10& m.m11& m.m12& m.m20& m.m21& m.m22& m.mScaleX& m.mScaleY& m.mRotRad;
}

template <class Archive>
void serialize(Archive& ar, cMatrix4x4& m, const unsigned int) {
    for (auto& row : m.m)
        for (float& value : row) ar& value;
}

template <class Archive>
void serialize(Archive& ar, Color& c, const unsigned int) {
    ar& c.mRed& c.mGreen& c.mBlue& c.mAlpha;
}

template <class Archive>
void serialize(Archive& ar, TRect<float>& r, const unsigned int) {
    ar& r.x& r.y& r.width& r.height;
}

template <class Archive>
void serialize(Archive&, TClipContent&, const unsigned int) {}

template <class Archive>
void serialize(Archive& ar, TTimeUpdatable& c, const unsigned int) {
    ar& base_object<TClipContent>(c);
}

template <class Archive>
void serialize(Archive& ar, TRenderable& c, const unsigned int) {
    ar& base_object<TTimeUpdatable>(c);
}

template <class Archive>
void serialize(Archive& ar, TUpdatable& c, const unsigned int) {
    ar& base_object<TRenderable>(c);
}

template <class Archive>
void serialize(Archive& ar, TTransform& t, const unsigned int) {
    ar& base_object<TRenderable>(t);
    // Both matrices come back as they were: nothing is rebuilt or pushed.
    ar& t.m_scale& t.m_rotation& t.m_translation& t.mBaseTransform& t.mMyTransform;
}

template <class Archive>
void serialize(Archive& ar, TTransformTree& t, const unsigned int) {
    ar& base_object<TTransform>(t);
    ar& t.mRenderable& t.mUpdatable& t.mChildren;
    if constexpr (IsLoading<Archive>()) {
        for (const auto& child : t.mChildren)
            if (!child) ThrowBadRecord("empty transform tree child");
    }
}

template <class Archive>
void serialize(Archive& ar, ClipBase& c, const unsigned int) {
    ar& base_object<TTransform>(c);
}

void AfterSharedLoad(const boost::shared_ptr<ClipBase>& clip) {
    if (const boost::shared_ptr<Clip> c = boost::dynamic_pointer_cast<Clip>(clip)) c->mSelf = c;
}

template <class Archive>
void serialize(Archive& ar, Clip& c, const unsigned int) {
    ar& base_object<ClipBase>(c);
    ar& c.mName;
    ar& c.mContent;
    if constexpr (IsLoading<Archive>()) {
        nsFunctionInfo::HoldStoredPointer(&c.mContent);
        c.NoteContentKind();
    }
    // The modifiers, the fader and the draw-centre mark are out of line in the
    // clip; the record keeps them in their places.
    boost::shared_ptr<TTransModifer> transModifier = c.GetTransModifier();
    boost::shared_ptr<TRenderModifer> renderModifier = c.GetRenderModifier();
    boost::weak_ptr<TFader> fader = c.GetFader();
    ar& transModifier& renderModifier;
    ar& fader;
    ar& c.mOwnColor& c.mParentColor;
    // The parent and the children are clip bases in the format.
    boost::weak_ptr<ClipBase> parent = boost::shared_ptr<ClipBase>(c.mParent.lock());
    ar& parent;
    ar& c.mScene;
    ar& c.mSelf;
    std::vector<boost::shared_ptr<ClipBase>> children(c.mChildren.begin(), c.mChildren.end());
    ar& children;
    bool drawCenter = c.GetDrawCenter();
    int centerColor = c.GetCenterColor();
    ar& c.mVisible& drawCenter& centerColor;
    if constexpr (IsLoading<Archive>()) {
        c.SetTransModifier(transModifier);
        c.SetRenderModifier(renderModifier);
        c.SetFader(fader);
        c.SetDrawCenter(drawCenter, centerColor);
        c.mParent = boost::dynamic_pointer_cast<Clip>(parent.lock());
        c.mChildren.clear();
        ++c.mChildrenVersion;
        for (const auto& child : children) {
            boost::shared_ptr<Clip> clip = boost::dynamic_pointer_cast<Clip>(child);
            // Tree walks expect every child to be a clip.
            if (!clip) ThrowBadRecord("clip child is not a clip");
            // The list owns the child: that is its self, whatever the archive
            // wrote (an empty self would leave children added later without a
            // parent, and the name check blind to their renames).
            clip->mSelf = clip;
            c.mChildren.push_back(clip);
        }
        // Not kept by archives.
        c.mGroup = -1;
        c.mDrawAbsolute = false;
        c.mAbsoluteSize = false;
    }
}

template <class Archive>
void serialize(Archive&, TTransModifer&, const unsigned int) {}

// No render modifier is saved; the base is registered so that a clip's empty
// pointer can be written.
template <class Archive>
void serialize(Archive&, TRenderModifer&, const unsigned int) {}

template <class Archive>
void serialize(Archive& ar, TWaver& w, const unsigned int) {
    ar& base_object<TTransModifer>(w);
    ar& w.waveScaleX& w.waveSpeedX& w.waveScaleY& w.waveSpeedY& w.rotateScale& w.rotateSpeed;
    ar& w.xDamping& w.yDamping& w.rotDamping& w.time;
    ar& w.enabled& w.transform;
}

template <class Archive>
void serialize(Archive& ar, TRotator& r, const unsigned int version) {
    ar& base_object<TTransModifer>(r);
    ar& r.damping& r.speed& r.minSpeed& r.maxSpeed& r.angle;
    if (version == 0) {  // a float the first version kept and nothing reads
        float unused = 0.0f;
        ar& unused;
    }
    ar& r.enabled& r.transform;
}

template <class Archive>
void serialize(Archive& ar, TScaler& s, const unsigned int) {
    ar& base_object<TTransModifer>(s);
    ar& s.xDamping& s.scaleSpeedX& s.scaleX& s.yDamping& s.scaleSpeedY& s.scaleY;
    ar& s.enabled& s.transform;
    if constexpr (IsLoading<Archive>()) s.time = 0.0f;
}

KELM_INSTANTIATE_RECORD(KelmVector2)
KELM_INSTANTIATE_RECORD(KelmVector3)
KELM_INSTANTIATE_RECORD(KelmMatrix3)
KELM_INSTANTIATE_RECORD(cMatrix4x4)
KELM_INSTANTIATE_RECORD(Color)
KELM_INSTANTIATE_RECORD(TRect<float>)
KELM_INSTANTIATE_RECORD(TClipContent)
KELM_INSTANTIATE_RECORD(TTimeUpdatable)
KELM_INSTANTIATE_RECORD(TRenderable)
KELM_INSTANTIATE_RECORD(TUpdatable)
KELM_INSTANTIATE_RECORD(TTransform)
KELM_INSTANTIATE_RECORD(TTransformTree)
KELM_INSTANTIATE_RECORD(ClipBase)
KELM_INSTANTIATE_RECORD(Clip)
KELM_INSTANTIATE_RECORD(TTransModifer)
KELM_INSTANTIATE_RECORD(TRenderModifer)
KELM_INSTANTIATE_RECORD(TWaver)
KELM_INSTANTIATE_RECORD(TRotator)
KELM_INSTANTIATE_RECORD(TScaler)

}  // namespace Kelm
