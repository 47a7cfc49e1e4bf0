// Records of the scene, its variables, clip variables and commands.
#include <algorithm>
#include <set>
#include <vector>

#include <boost/pointer_cast.hpp>

#include "engine/persist/RecordSupport.h"

namespace Kelm {

using boost::serialization::base_object;

template <class Archive>
void serialize(Archive& ar, sNamedSubVar& v, const unsigned int) {
    ar& v.name& v.value;
}

template <class Archive>
void serialize(Archive& ar, sVar& v, const unsigned int) {
    ar& v.value& v.subVars;
}

template <class Archive>
void serialize(Archive& ar, TClipVar& v, const unsigned int) {
    ar& base_object<TClipContent>(v);
    ar& v.text& v.intValue& v.floatValue;
}

void load_construct_data(BinaryIArchive&, TClipVar* object, const unsigned int) {
    ::new (object) TClipVar(std::string());
    Constructed(object);
}

namespace {

// The scene's trees are written as clip bases, as the format has them.
template <class Archive>
void SerializeTree(Archive& ar, boost::shared_ptr<Clip>& clip) {
    boost::shared_ptr<ClipBase> base = clip;
    ar& base;
    if constexpr (IsLoading<Archive>()) {
        clip = boost::dynamic_pointer_cast<Clip>(base);
        // Every scene has both trees; game code relies on it.
        if (!clip) ThrowBadRecord("scene tree is not a clip");
    }
}

// Transform trees may share subtrees but not hold themselves.
void CheckTransformTree(const TTransformTree& tree, std::vector<const TTransformTree*>& path) {
    if (std::find(path.begin(), path.end(), &tree) != path.end()) ThrowBadRecord("transform tree holds itself");
    path.push_back(&tree);
    for (int i = 0; i < tree.GetChildCount(); ++i) CheckTransformTree(*tree.GetChild(i), path);
    path.pop_back();
}

// Tree walks, paths and drawing follow children and parents without limit: an
// archive whose clips are not a tree (a clip met twice, a child whose parent is
// another clip) is refused.
void CheckClipTree(const Clip& clip, std::set<const Clip*>& seen) {
    if (!seen.insert(&clip).second) ThrowBadRecord("clip met twice in the scene's trees");
    if (const auto* tree = dynamic_cast<const TTransformTree*>(clip.GetContent().get())) {
        std::vector<const TTransformTree*> path;
        CheckTransformTree(*tree, path);
    }
    for (const auto& child : clip.GetChildren()) {
        if (child->GetParent().get() != &clip) ThrowBadRecord("clip child with another parent");
        CheckClipTree(*child, seen);
    }
}

}  // namespace

template <class Archive>
void serialize(Archive& ar, Scene& s, const unsigned int) {
    SerializeTree(ar, s.mRoot);
    SerializeTree(ar, s.mLibrary);
    ar& s.mSelf;
    ar& s.mVariables;
    ar& s.mSection;
    ar& s.mLoaded;
    if constexpr (IsLoading<Archive>()) {
        s.mVariableList.clear();
        for (auto& entry : s.mVariables)
            if (!entry.second) ThrowBadRecord("scene variable without a value");
        std::set<const Clip*> seen;
        for (const auto& tree : {s.mRoot, s.mLibrary}) {
            if (tree->GetParent()) ThrowBadRecord("scene tree with a parent");
            CheckClipTree(*tree, seen);
        }
        // Not kept: the scene belongs to the program's current scene game.
        s.mGameLogic = GetCurrentGamesBase();
    }
}

template <class Archive>
void serialize(Archive& ar, TCommand& c, const unsigned int) {
    ar& c.mSerializable;
    if (!c.mSerializable) return;
    if constexpr (IsLoading<Archive>()) {
        ReadCallback(ar, c.mOnUpdate);
        ReadCallback(ar, c.mOnElapsed);
        ar& c.mDuration;
        int32_t count = 0;
        ar& count;
        CheckCount(ar, count);
        c.mEndCallbacks.clear();
        for (int32_t i = 0; i < count; ++i) {
            TCommand::Callback callback;
            ReadCallback(ar, callback);
            // An end callback that could not be kept is dropped.
            if (!callback.empty()) c.mEndCallbacks.push_back(callback);
        }
    } else {
        SaveCallback(ar, c.mOnUpdate);
        SaveCallback(ar, c.mOnElapsed);
        ar& c.mDuration;
        int32_t count = static_cast<int32_t>(c.mEndCallbacks.size());
        ar& count;
        for (const auto& callback : c.mEndCallbacks) SaveCallback(ar, callback);
    }
    ar& c.mDelay& c.mActive& c.mName;
}

template <class Archive>
void serialize(Archive& ar, TCommandWithStops& c, const unsigned int) {
    ar& base_object<TCommand>(c);
    if (c.IsSerializable()) ar& c.mRunPeriod& c.mRunLeft& c.mPausePeriod& c.mPauseLeft;
}

template <class Archive>
void serialize(Archive& ar, TCommandUpdateCounter& c, const unsigned int) {
    ar& base_object<TCommand>(c);
    if (c.IsSerializable()) ar& c.mSkipCount;
}

KELM_INSTANTIATE_RECORD(sNamedSubVar)
KELM_INSTANTIATE_RECORD(sVar)
KELM_INSTANTIATE_RECORD(TClipVar)
KELM_INSTANTIATE_RECORD(Scene)
KELM_INSTANTIATE_RECORD(TCommand)
KELM_INSTANTIATE_RECORD(TCommandWithStops)
KELM_INSTANTIATE_RECORD(TCommandUpdateCounter)

}  // namespace Kelm
