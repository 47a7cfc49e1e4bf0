// Records of the drawn contents, faders, paths, the path walker and the
// controllers; the references to fonts, images and particle systems.
#include "engine/adventure/GamesBase.h"
#include "engine/animation/ParticleManager.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/graphics/Font.h"
#include "engine/persist/RecordSupport.h"
#include "engine/scene/SceneResources.h"

namespace Kelm {

using boost::serialization::base_object;

namespace {

// A font or image reference: present (bool), then the resource id.
template <class Archive>
void SerializeResourceId(Archive& ar, bool present, std::string& id) {
    // The stored flag overwrites `present` on loading, so the value the caller passes in only
    // matters when saving.
    ar& present;
    // Cleared before the flag is tested, so a reference stored as absent ends with an empty id,
    // which both callers below turn into a null pointer.
    if constexpr (IsLoading<Archive>()) id.clear();
    if (present) ar& id;
}

// The id comes from the font itself, and a font with an empty resource id is written as absent, so
// it loads as null. The first line runs in both directions: on loading, too, the pointer passed in
// must be null or point to a live font.
template <class Archive>
void SerializeFontRef(Archive& ar, Font*& font) {
    std::string id = font ? font->GetResourceId() : std::string();
    SerializeResourceId(ar, font != nullptr && !id.empty(), id);
    if constexpr (IsLoading<Archive>()) font = id.empty() ? nullptr : FindSceneFont(id);
}

// Here the id is the caller's own string, kept beside the pointer, and loading replaces both
// together. An id without an image is written as absent and is lost on loading. Only the raw
// pointer is kept, so this reference does not hold the image alive.
template <class Archive>
void SerializeImageRef(Archive& ar, Image*& image, std::string& id) {
    SerializeResourceId(ar, image != nullptr && !id.empty(), id);
    if constexpr (IsLoading<Archive>()) image = id.empty() ? nullptr : FindSceneImage(id).get();
}

}  // namespace

// A particle system as the particle resource it was made from and its state.
template <class Archive>
void SerializeParticleRef(Archive& ar, boost::shared_ptr<PFX::pfxParticleSystem>& system) {
    // A null system takes up just this one flag in the archive; loading it resets whatever the
    // pointer held and reads nothing more.
    bool present = system != nullptr;
    ar& present;
    if (!present) {
        if constexpr (IsLoading<Archive>()) system.reset();
        return;
    }
    std::string name;
    float color[4] = {1, 1, 1, 1};  // alpha, red, green, blue
    float tint[4] = {1, 1, 1, 1};
    bool paused = false, keepAlive = false, finishedStopped = false, managed = false, stopped = false,
         optional = false;
    KelmMatrix3 location;
    float scale = 1.0f;
    if constexpr (!IsLoading<Archive>()) {
        name = system->mName;
        // Element 0 holds the alpha but the calls take it last, hence the index order 1, 2, 3, 0
        // here, for the tint and in the setters below. The archive has the alpha first.
        system->GetColor(color[1], color[2], color[3], color[0]);
        system->GetTint(tint[1], tint[2], tint[3], tint[0]);
        paused = system->IsPaused();
        keepAlive = system->IsKeepAlive();
        const bool ageStopped = system->GetAge() == PFX::pfxParticleSystem::kStopped;
        // Two stop states are kept because loading replays them with different calls: this one
        // leads to Stop(true), `stopped` leads to Finish(). A keep-alive system that is finished
        // while its age is not kStopped gives false here and true for `stopped`, so only Finish()
        // is called for it.
        finishedStopped = system->IsFinished() && ageStopped;
        managed = system->IsManaged();
        location = system->GetLocation();
        scale = system->GetScale();
        // For a keep-alive system the finished state decides; for the others the age alone does,
        // even if the system does not report itself finished.
        stopped = keepAlive ? system->IsFinished() : ageStopped;
        optional = system->IsOptional();
    }
    // These lines serve both directions, so their order is the format. Everything is read before
    // the first early return below, which leaves the archive at the start of the next record even
    // when no system can be made.
    ar& name;
    for (float& c : color) ar& c;
    for (float& c : tint) ar& c;
    ar& paused& keepAlive& finishedStopped& managed& location& scale& stopped& optional;
    if constexpr (IsLoading<Archive>()) {
        // Made again from its resource through the program's scene game; without
        // one the pointer stays as it was.
        GamesBase* game = GetCurrentGamesBase();
        if (game == nullptr) return;
        if (managed) {
            const boost::shared_ptr<PFX::pfxParticleManager>& manager = game->GetParticleManager();
            // A managed system comes from the game's manager; without a manager the pointer
            // becomes null and the function ends at the check below.
            system = manager ? manager->SpawnSystem(name, 0.0f, 0.0f) : boost::shared_ptr<PFX::pfxParticleSystem>();
        } else {
            system = PFX::CreateParticleSystemAt(name, 0.0f, 0.0f);
        }
        if (!system) return;
        // The system was made at 0, 0, and the stored location now puts it in place.
        system->SetLocation(location, false);
        system->SetScale(scale);
        system->SetColor(color[1], color[2], color[3], color[0]);
        system->SetTint(tint[1], tint[2], tint[3], tint[0]);
        // Called only for a set flag; a false one leaves the new system as its creation left it.
        if (paused) system->SetPaused(true);
        if (finishedStopped) system->Stop(true);
        system->SetKeepAlive(keepAlive);
        if (stopped) system->Finish();
        system->SetOptional(optional);
    }
}

// The template body is in this unit only, so callers elsewhere link against these two instances. A
// further archive type would need a line of its own.
template void SerializeParticleRef(BinaryIArchive&, boost::shared_ptr<PFX::pfxParticleSystem>&);
template void SerializeParticleRef(BinaryOArchive&, boost::shared_ptr<PFX::pfxParticleSystem>&);


// One function both writes and reads, so the sequence of fields is the record layout. The version
// argument is ignored: a field added, removed or moved makes existing archives read wrongly from
// that point on, with nothing to tell the two layouts apart.
template <class Archive>
void serialize(Archive& ar, TImageExRenderable& r, const unsigned int) {
    ar& base_object<TRenderable>(r);
    ar& r.mImageId& r.mCurrentFrame& r.mHasBaseColor& r.mAnimating& r.mVisible& r.mReversed& r.mSource& r.mTimer;
    ar& r.mColumns& r.mRows& r.mCelWidth& r.mCelHeight& r.mStartFrame& r.mFrameCount;
    ar& r.mUOffset& r.mVOffset& r.uSpeed& r.vSpeed& r.mPaused& r.mFiltering& r.mUseAlpha;
    ar& r.mColors.base& r.mColors.tint& r.mColors.drawn& r.fader& r.mDrawMode;
    // Checked once the whole record is in. A grid of 1 by 1 with one frame is the smallest
    // accepted; a zero or negative value in any of the three throws.
    if constexpr (IsLoading<Archive>()) {
        // The cel maths divide by these.
        if (r.mColumns < 1 || r.mRows < 1 || r.mFrameCount < 1) ThrowBadRecord("image cel grid out of range");
    }
}

// The record has the text id, not the text on show. The font goes in the middle of the fields as a
// resource reference.
template <class Archive>
void serialize(Archive& ar, TRenderableString& r, const unsigned int) {
    ar& base_object<TRenderable>(r);
    ar& r.mTextId;
    SerializeFontRef(ar, r.mFont);
    ar& r.mColors.base& r.mColors.tint& r.mColors.drawn& r.mHAlign& r.mVAlign& r.mReserved;
    ar& r.mAnchorX& r.mAnchorY& r.mWrapWidth& r.mBlockHeight& r.mReservedValue& r.mSingleLine& r.fader;
    // Has to come last, when the text id, font, wrap width and the other layout fields have all
    // been read.
    if constexpr (IsLoading<Archive>()) r.RestoreShownText();
}

template <class Archive>
void serialize(Archive& ar, TRectRenderable& r, const unsigned int) {
    ar& base_object<TRenderable>(r);
    ar& r.mBase& r.mTint& r.fader& r.mVisible& r.mWidth& r.mHeight;
}

// The base part is the whole TRectRenderable record, which in turn begins with that of
// TRenderable. Each image pointer is found again from the id stored for it.
template <class Archive>
void serialize(Archive& ar, TFrameRenderable& r, const unsigned int) {
    ar& base_object<TRectRenderable>(r);
    SerializeImageRef(ar, r.mBorder, r.mBorderId);
    SerializeImageRef(ar, r.mCorner, r.mCornerId);
}

// The system is written out as a description and not as a shared pointer the archive tracks, so
// two controllers sharing one system each ask for a new one on loading.
template <class Archive>
void serialize(Archive& ar, TParticleControler& c, const unsigned int) {
    ar& base_object<TUpdatable>(c);
    SerializeParticleRef(ar, c.mSystem);
    ar& c.mMoveParticles;
}

// Boost calls this with raw storage when it loads the object through a pointer, before serialize
// fills it. The empty system and false are placeholders; the system stays empty if
// SerializeParticleRef finds no game.
void load_construct_data(BinaryIArchive&, TParticleControler* object, const unsigned int) {
    ::new (object) TParticleControler(boost::shared_ptr<PFX::pfxParticleSystem>(), false);
    Constructed(object);
}

// Only the base part is stored, here and in the next three records. Whatever else these objects
// hold has to come from their construction or from other code after loading.
template <class Archive>
void serialize(Archive& ar, TParticleRenderable& c, const unsigned int) {
    ar& base_object<TRenderable>(c);
}

template <class Archive>
void serialize(Archive& ar, TParticleUpdatable& c, const unsigned int) {
    ar& base_object<TUpdatable>(c);
}

template <class Archive>
void serialize(Archive& ar, TWidgetUpdatable& c, const unsigned int) {
    ar& base_object<TUpdatable>(c);
}

template <class Archive>
void serialize(Archive& ar, TWidgetControler& c, const unsigned int) {
    ar& base_object<TUpdatable>(c);
}

// The widget is not in the record, so a loaded controller starts with an empty weak pointer.
void load_construct_data(BinaryIArchive&, TWidgetControler* object, const unsigned int) {
    ::new (object) TWidgetControler(boost::weak_ptr<Widget>());
    Constructed(object);
}

// TFader calls this for its own record and both derived faders call it again, so their records
// hold these eleven fields twice. On loading the second copy overwrites the first. Leaving out
// either call would shift all the fields that follow.
template <class Archive>
void SerializeFaderFields(Archive& ar, TFader& f) {
    ar& f.mImageId& f.mValue& f.mUpperLimit& f.mLowerLimit& f.mWidth& f.mHeight;
    ar& f.mColors.base& f.mColors.tint& f.mColors.drawn& f.mAdditive& f.mFiltering;
}

template <class Archive>
void serialize(Archive& ar, TFader& f, const unsigned int) {
    ar& base_object<TRenderable>(f);
    SerializeFaderFields(ar, f);
}

template <class Archive>
void serialize(Archive& ar, TFaderInf& f, const unsigned int) {
    ar& base_object<TFader>(f);
    SerializeFaderFields(ar, f);  // a second time, as the format has it
    ar& f.mRiseTime& f.mFallTime& f.holdLow& f.holdHigh& f.mElapsed;
    ar& f.mStarted& f.mHalted& f.mRising& f.mLoopForever& f.mRepeatCount;
}

template <class Archive>
void serialize(Archive& ar, TFaderSin::sSinParams& p, const unsigned int) {
    ar& p.frequency& p.phase& p.amplitude;
}

template <class Archive>
void serialize(Archive& ar, TFaderSin& f, const unsigned int) {
    ar& base_object<TFader>(f);
    SerializeFaderFields(ar, f);
    ar& f.mTime& f.mRunning;
    // One byte that only holds a place: zero when saving, read and dropped when loading. Without
    // it the parameter sets after it would be read one byte off.
    unsigned char unused = 0;
    ar& unused;
    // The fourth set is not kept.
    for (int i = 0; i < 3; ++i) ar& f.mParams[i];
}

template <class Archive>
void serialize(Archive& ar, cFaderControler2& c, const unsigned int) {
    ar& c.mRate& c.mFader;
}

template <class Archive>
void serialize(Archive& ar, Path& p, const unsigned int) {
    ar& base_object<TRenderable>(p);
    // Callbacks have separate functions for reading and saving, so the two branches must be kept
    // in step: start condition first, end notification second.
    if constexpr (IsLoading<Archive>()) {
        ReadCallback(ar, p.mStartCondition);
        ReadCallback(ar, p.mEndNotification);
    } else {
        SaveCallback(ar, p.mStartCondition);
        SaveCallback(ar, p.mEndNotification);
    }
}

template <class Archive>
void serialize(Archive& ar, LinePath& p, const unsigned int) {
    ar& base_object<Path>(p);
    ar& p.mVelocity& p.mLength;
}

template <class Archive>
void serialize(Archive& ar, CirclePath& p, const unsigned int) {
    ar& base_object<Path>(p);
    ar& p.mRadius& p.mSweep& p.mAngularSpeed& p.mPhase& p.mCentre;
}

template <class Archive>
void serialize(Archive& ar, cBezierPath& p, const unsigned int) {
    ar& base_object<Path>(p);
    ar& p.mPoints& p.mSegments& p.mColor& p.mDuration& p.mSegmentCount& p.mOrigin;
    // With 3 segments, counts from 0 to 3 pass, while 4 or -1 throws. A count below the number of
    // segments is accepted.
    if constexpr (IsLoading<Archive>()) {
        // The walk indexes the segments by this count.
        if (p.mSegmentCount < 0 || static_cast<size_t>(p.mSegmentCount) > p.mSegments.size())
            ThrowBadRecord("Bezier segment count out of range");
    }
}

template <class Archive>
void serialize(Archive& ar, PathWalker& w, const unsigned int) {
    ar& w.mPaths& w.mStartPoint& w.mCurrentPoint& w.mTime& w.mTarget& w.mLoop& w.mStartPending;
    // A null path is refused here, so code that runs after a load can follow the entries without
    // testing each one. A walker with no paths at all passes.
    if constexpr (IsLoading<Archive>()) {
        for (const auto& path : w.mPaths)
            if (!path) ThrowBadRecord("empty path in a walker");
    }
}

// The empty clip is there only to satisfy the constructor; the stored fields are read into the
// object afterwards.
void load_construct_data(BinaryIArchive&, PathWalker* object, const unsigned int) {
    ::new (object) PathWalker(boost::shared_ptr<Clip>());
    Constructed(object);
}

// The serialize templates are defined in this unit, so other units can use them only through
// instances made here. A new record needs a line in this list, also when it is just a base such as
// Path or a member such as sSinParams.
KELM_INSTANTIATE_RECORD(TImageExRenderable)
KELM_INSTANTIATE_RECORD(TRenderableString)
KELM_INSTANTIATE_RECORD(TRectRenderable)
KELM_INSTANTIATE_RECORD(TFrameRenderable)
KELM_INSTANTIATE_RECORD(TParticleControler)
KELM_INSTANTIATE_RECORD(TParticleRenderable)
KELM_INSTANTIATE_RECORD(TParticleUpdatable)
KELM_INSTANTIATE_RECORD(TWidgetUpdatable)
KELM_INSTANTIATE_RECORD(TWidgetControler)
KELM_INSTANTIATE_RECORD(TFader)
KELM_INSTANTIATE_RECORD(TFaderInf)
KELM_INSTANTIATE_RECORD(TFaderSin::sSinParams)
KELM_INSTANTIATE_RECORD(TFaderSin)
KELM_INSTANTIATE_RECORD(cFaderControler2)
KELM_INSTANTIATE_RECORD(Path)
KELM_INSTANTIATE_RECORD(LinePath)
KELM_INSTANTIATE_RECORD(CirclePath)
KELM_INSTANTIATE_RECORD(cBezierPath)
KELM_INSTANTIATE_RECORD(PathWalker)

}  // namespace Kelm

// ---- The controllers (outside the engine namespace, as the format names them) ----

namespace {

// A target that does not start at its own content part cannot be written: the
// format keeps only the object.
template <class Archive, class T>
void CheckTargetOffset(const boost::shared_ptr<T>& target) {
    // A null target passes. What is thrown is a plain int, which a handler for std::exception does
    // not catch.
    if constexpr (!Kelm::IsLoading<Archive>()) {
        if (target && target->OffsetOf(target.get()) != 0) throw 0;
    }
}

template <class Archive, class T>
void SerializeTarget(Archive& ar, boost::shared_ptr<T>& target) {
    // Done before the pointer is written, so a refused target puts nothing of itself in the
    // archive, though the controller's rate or velocity is already there.
    CheckTargetOffset<Archive>(target);
    ar& target;
    // The address given is that of the controller's own member, not of a copy.
    if constexpr (Kelm::IsLoading<Archive>()) nsFunctionInfo::HoldStoredPointer(&target);
}

}  // namespace

// The four controllers share one layout: their rate or velocity, then the target. No base part is
// written.
template <class Archive>
void serialize(Archive& ar, cFaderControler& c, const unsigned int) {
    ar& c.mRate;
    SerializeTarget(ar, c.mTarget);
}

template <class Archive>
void serialize(Archive& ar, cRotationControler& c, const unsigned int) {
    ar& c.mRate;
    SerializeTarget(ar, c.mTarget);
}

template <class Archive>
void serialize(Archive& ar, cMoveControler& c, const unsigned int) {
    ar& c.mVelocity;
    SerializeTarget(ar, c.mTarget);
}

template <class Archive>
void serialize(Archive& ar, cScaleControler& c, const unsigned int) {
    ar& c.mRate;
    SerializeTarget(ar, c.mTarget);
}

KELM_INSTANTIATE_RECORD(cFaderControler)
KELM_INSTANTIATE_RECORD(cRotationControler)
KELM_INSTANTIATE_RECORD(cMoveControler)
KELM_INSTANTIATE_RECORD(cScaleControler)
