#pragma once
// The node of every scene tree: a transform with a name, at most one content,
// ordered children, two colours (own and parent; the effective colour is their
// product), optional transform and render modifiers, an optional linked fader,
// a visibility flag, a group mask and two drawing flags. The modifiers, the
// fader and the draw-centre mark, which few clips set, live in a block of their
// own made when first set.
//
// Update and Draw walk the tree depth first in child order; the content comes
// before the children. Colour and matrix changes are pushed down when they
// happen, not per frame. Parents and the scene are held weakly: a tree is owned
// top-down only.
//
// Sections: modifier interfaces; construction; the frame; lookups; children
// (add, copy, move, replace, remove, reorder); colours, flags and links; names
// other parts of the program call.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/core/Geometry.h"
#include "engine/scene/ClipArena.h"
#include "engine/scene/Transform.h"

namespace Kelm {

class Clip;
class Graphics;
class Scene;
class TFader;

// Animates a clip's local matrix; the clip updates it and folds its output in
// while drawing.
class TTransModifer {
public:
    virtual ~TTransModifer() = default;
    virtual KelmMatrix3 GetTransform() = 0;
    virtual void Update(float dt) = 0;
    virtual void Reset() = 0;
    // A new modifier of the same kind with every field copied.
    virtual TTransModifer* Clone() = 0;
};

// Called around a clip's drawing.
class TRenderModifer {
public:
    virtual ~TRenderModifer() = default;
    virtual void BeginDraw(Clip* clip, Graphics* g) = 0;
    virtual void EndDraw(Clip* clip, Graphics* g) = 0;
    virtual TRenderModifer* Clone() = 0;
};

class ClipBase : public TTransform {};

class Clip : public ClipBase {
    // The archive record (engine/persist) reads and writes the fields.
    template <class Archive>
    friend void serialize(Archive& ar, Clip& object, const unsigned int version);
    // An archive's first owner of a loaded clip becomes its self reference.
    friend void AfterSharedLoad(const boost::shared_ptr<ClipBase>& clip);
public:
    typedef boost::shared_ptr<Clip> Ptr;
    // A loaded clip's list lives in its load's arena with the clip; a copy of
    // the list is an ordinary heap vector.
    typedef std::vector<Ptr, ArenaAllocator<Ptr>> ChildList;

    // ---- Construction ----

    static Ptr Create(const std::string& name, const boost::weak_ptr<Scene>& scene);
    static Ptr Create(const std::string& name) { return Create(name, boost::weak_ptr<Scene>()); }
    // The name from its text (null: empty), built in the clip without a
    // string in between: for a reader's thousands of names.
    static Ptr Create(const char* name, const boost::weak_ptr<Scene>& scene);
    // For archive loading: an empty name, no self.
    Clip();
    // Copies every field, sharing content, modifiers, fader, parent, scene,
    // self and children.
    Clip(const Clip& other);
    Clip& operator=(const Clip&) = delete;
    ~Clip() override;

    // ---- Contents interface ----

    // Deep copies go through CloneClip.
    TClipContent* Clone() override { return nullptr; }
    // Own colour := c, then re-propagates the current parent colour.
    void SetColor(const Color& c) override;
    // Pushes local x parent to the content and the children.
    void UpdateChildren() override;

    // ---- The frame ----

    // Content, children, transform modifier; also while invisible. Skipped with
    // the subtree when the clip's group shares no bit with its scene's mask.
    // A walk borrows the clips and contents it visits: whatever a change takes
    // out of a tree while a walk runs (a child, a content, a modifier) is
    // released only when the outermost walk is over, so a clip removed during
    // its own update is not freed under the walk.
    void Update(float dt) override;
    // Content, then children (drawn over it), with the combined matrix
    // world x m. Skipped when invisible or gated as Update.
    virtual void Draw(Graphics* g, const KelmMatrix3& m);
    // True while a walk (Update, Draw, a push of matrices or colours) runs on
    // this thread.
    static bool InWalk();
    // The clip whose content is being updated by the running walk, if any.
    static Clip* UpdatingClip();
    void DrawAt(Graphics* g, float x, float y);
    void DrawAt(Graphics* g) { DrawAt(g, 0.0f, 0.0f); }
    void SetVisible(bool visible) { mVisible = visible; }
    void Show(bool visible) { mVisible = visible; }
    bool IsVisible() const { return mVisible; }

    // ---- Lookups ----

    // Follows the parts from this clip's children down; empty when any part is
    // missing or count <= 0.
    Ptr FindChildByPath(const char* const* parts, int count) const;
    // A dotted path below this clip (a plain name finds a direct child).
    Ptr FindChild(const std::string& path) const;
    // The first direct child named prefix + name, borrowed (no reference is
    // taken): for lookups made every frame inside a walk.
    Clip* FindDirectChild(const char* prefix, const std::string& name) const;
    const boost::shared_ptr<TClipContent>& GetContent() const { return mContent; }
    // The content when it is drawable.
    boost::shared_ptr<TRenderable> GetRenderable() const;
    const std::string& GetName() const { return mName; }
    // This clip as a transform; a new default one when the clip has no owner.
    boost::shared_ptr<TTransform> GetTransform() const;
    boost::shared_ptr<Scene> GetScene() const { return mScene.lock(); }
    int GetChildCount() const { return static_cast<int>(mChildren.size()); }
    // Empty outside 0..count-1.
    Ptr GetChild(int i) const;
    const ChildList& GetChildren() const { return mChildren; }
    // Changes whenever the child list changes (a child added, removed, replaced
    // or moved) or a child is renamed: a lookup among the children made at one
    // version holds while the version stays.
    unsigned GetChildrenVersion() const { return mChildrenVersion; }
    const boost::shared_ptr<TTransModifer>& GetTransModifier() const;
    const boost::shared_ptr<TRenderModifer>& GetRenderModifier() const;
    // The parent's full path, ".", the name; the name alone without a parent.
    std::string GetFullPath() const;
    Ptr GetParent() const { return mParent.lock(); }
    // True when this clip is other or lies below it.
    bool IsWithin(const Clip* other) const;

    // ---- Children ----
    // A clip whose name is non-empty is refused where a child of that name
    // exists. A placed child gets this clip as parent and its world matrix as
    // parent matrix (its colour waits for the next colour change). Children added
    // while this clip walks its children are first walked in the next frame.

    // A new child of that name holding the content; empty when refused.
    Ptr AddChild(const boost::shared_ptr<TClipContent>& content, const std::string& name);
    template <class T>
    Ptr AddChildDerived(const boost::shared_ptr<T>& content, const std::string& name) {
        return AddChild(boost::shared_ptr<TClipContent>(content), name);
    }
    // As AddChild, just after reference (at the end when it is not a child).
    Ptr InsertChildAfter(const Ptr& reference, const boost::shared_ptr<TClipContent>& content,
                         const std::string& name);
    // A deep copy of c as a new child; c itself stays where it is.
    Ptr AddChildCopy(const Ptr& c);
    Ptr InsertChildCopyAfter(const Ptr& reference, const Ptr& c);
    // Moves c here from its former parent; refused for a clip that holds this
    // one (no cycles).
    bool AttachChild(const Ptr& c);
    // The same, taking the caller's reference over when c is placed (left
    // as it was when refused): a reader's thousands of new clips are handed
    // to their lists without a count taken and given back for each.
    bool AttachChild(Ptr&& c);
    // As AttachChild, but c's subtree is not told this clip's world matrix: for
    // a reader whose next steps push an ancestor of this clip (which carries it
    // down). c's parent matrix is left as it was until then.
    bool AttachChildUnpushed(const Ptr& c);
    bool AttachChildUnpushed(Ptr&& c);
    // As AttachChild, just before or after reference; false when reference is
    // not a child or a child of c's name (an empty one too) exists.
    bool AttachChildBefore(const Ptr& reference, const Ptr& c);
    bool AttachChildAfter(const Ptr& reference, const Ptr& c);
    // Puts a copy of c, named name, in the place of the child called name;
    // keepTransform keeps the old child's placement. Empty when c or its name is
    // empty or no child is called name.
    Ptr ReplaceChild(const Ptr& c, const std::string& name, bool keepTransform);
    Ptr ReplaceChildWithNew(const boost::shared_ptr<TClipContent>& content, const std::string& name,
                            bool keepTransform);
    bool RemoveChildByRenderable(const boost::shared_ptr<TRenderable>& r);
    // The first child of that name; false for an empty name or none.
    bool RemoveChild(const std::string& name);
    bool RemoveChildClip(const Ptr& c);
    // Every child detached, the content released.
    void RemoveAll();
    void BringChildToFront(const Ptr& child);
    // Just after reference, or at the end when reference is not a child.
    void PutChildInFront(const Ptr& child, const Ptr& reference);
    void SendChildToBack(const Ptr& child);
    // The children in ascending order of their keys (keys[i] is child i's);
    // equal keys keep no particular order. Nothing when the counts differ.
    void SortChildrenByKey(const std::vector<float>& keys);
    // A deep copy without a parent: cloned content and modifiers, cloned
    // children; the fader stays shared.
    Ptr CloneClip() const;
    // Placeholders keep a child's place while the child is hung elsewhere (an
    // elevator's passengers): a new empty child named name just before child,
    // empty when child is not a child or a child of that name exists.
    Ptr MakePlaceholder(const std::string& name, const Ptr& child);
    // Puts c back in the placeholder's place and removes the placeholder;
    // false (nothing changed) when the placeholder is not a child or c cannot go there.
    bool RestoreFromPlaceholder(const Ptr& placeholder, const Ptr& c);
    // Takes this clip out of its parent, when it has one.
    void ClearParent();

    // ---- Colours, flags and links ----

    // Content := c; it is told the world matrix at once.
    void SetContent(const boost::shared_ptr<TClipContent>& content);
    // The same, taking the caller's reference over.
    void SetContent(boost::shared_ptr<TClipContent>&& content);
    // As that, but the content is told nothing now: for a reader that places
    // the clip next, whose push (at once or pending above) tells it.
    void SetContentUnpushed(boost::shared_ptr<TClipContent>&& content);
    template <class T>
    void SetContentDerived(const boost::shared_ptr<T>& content) {
        SetContent(boost::shared_ptr<TClipContent>(content));
    }
    // Refused when p is this clip or lies below it.
    void SetParent(const Ptr& p);
    // This clip and its subtree now belong to the scene (clips moved in by a merge).
    void SetSceneRecursive(const boost::weak_ptr<Scene>& scene);
    void SetRenderModifier(const boost::shared_ptr<TRenderModifer>& m);
    void SetTransModifier(const boost::shared_ptr<TTransModifer>& m);
    void SetDrawCenter(bool flag, int argb);
    bool GetDrawCenter() const { return mExtras ? mExtras->drawCenter : false; }
    int GetCenterColor() const { return mExtras ? mExtras->centerColor : kDefaultCenterColor; }
    // The fader drives the own colour's alpha while drawing.
    void SetFader(const boost::weak_ptr<TFader>& fader);
    boost::weak_ptr<TFader> GetFader() const { return mExtras ? mExtras->fader : boost::weak_ptr<TFader>(); }
    // local := local x the modifier's transform, pushed.
    void ApplyTransModifier();
    void MoveBy(const KelmVector2& v) { TranslateVec(v); }
    void SetPosition(float x, float y) { SetTranslation(x, y); }
    void SetPositionAbsolute(float x, float y) { mTTransformSetTranslationAbsolute(x, y); }
    // No uniqueness check; the parent's name index follows.
    void SetName(const std::string& name);
    // Sets the parent colour from 0xAARRGGBB.
    void SetColorARGB(int argb);
    // While it lives, on this thread, a clip placed under root or under a clip
    // placed so (at any depth) gets its colour from above at once, the whole
    // subtree it brings with it too, and a content given to such a clip is told
    // its colour: what a push of root's colour at the end would have done,
    // done while the subtree is still in the caches. root's own colours must
    // be final when the scope starts. A scene load reads its root in one; a
    // nested load has its own.
    class ColorOnPlacingScope {
    public:
        explicit ColorOnPlacingScope(Clip& root);
        ~ColorOnPlacingScope();
        ColorOnPlacingScope(const ColorOnPlacingScope&) = delete;
        ColorOnPlacingScope& operator=(const ColorOnPlacingScope&) = delete;

    private:
        unsigned mOuter;
    };
    // The parent colour from 0xAARRGGBB alone, nothing pushed: for a reader
    // whose next steps push the colour of an ancestor (which carries it down).
    void SetColorARGBUnpushed(int argb) { mParentColor = Color(static_cast<uint32_t>(argb)); }
    // Parent colour := p; every child and the content get the new effective colour.
    void SetParentColor(const Color& p);
    // parent colour x own colour.
    Color GetColor() const;
    const Color& GetOwnColor() const { return mOwnColor; }
    void SetGroup(int group) { mGroup = group; }
    int GetGroup() const { return mGroup; }
    void SetDrawAbsolute(bool on) { mDrawAbsolute = on; }
    bool GetDrawAbsolute() const { return mDrawAbsolute; }
    void SetAbsoluteSize(bool on) { mAbsoluteSize = on; }
    bool GetAbsoluteSize() const { return mAbsoluteSize; }

    // ---- Names other parts of the program call ----

    Ptr GetChildAt(int i) const { return GetChild(i); }
    std::string GetFullName() const { return GetFullPath(); }
    std::string GetPath() const { return GetFullPath(); }
    int GetGroupMask() const { return GetGroup(); }
    KelmVector2 GetAbsolutePosition() const { return GetWorldTranslation(); }
    KelmVector2 GetWorldPosition() const { return GetWorldTranslation(); }
    KelmVector2 GetLocalPosition() const { return GetTranslation(); }
    void SetLocalPosition(float x, float y) { SetPosition(x, y); }
    void SetAbsolutePosition(float x, float y) { SetPositionAbsolute(x, y); }
    void SetWorldPosition(float x, float y) { SetPositionAbsolute(x, y); }
    // Detaches every child but keeps the content (unlike RemoveAll).
    void RemoveAllChildren();
    Ptr AddContent(const boost::shared_ptr<TClipContent>& content, const std::string& name) {
        return AddChild(content, name);
    }
    Ptr AddCopy(const Ptr& c) { return AddChildCopy(c); }
    bool AddChild(const Ptr& c) { return AttachChild(c); }
    bool RemoveChild(const Ptr& c) { return RemoveChildClip(c); }
    bool InsertChildBefore(const Ptr& existing, const Ptr& c) { return AttachChildBefore(existing, c); }
    bool InsertChildAfter(const Ptr& existing, const Ptr& c) { return AttachChildAfter(existing, c); }

private:
    // Only the factory makes named clips; the key lets it build them in one
    // allocation with their shared count.
    struct FactoryKey {};
public:
    Clip(FactoryKey, const std::string& name, const boost::weak_ptr<Scene>& scene);
    Clip(FactoryKey, const char* name, const boost::weak_ptr<Scene>& scene);
private:

    // Which walk of the parent's children has visited this clip, and which
    // walk of its own children is running. Not copied.
    struct WalkState {
        unsigned visitedIn = 0;
        unsigned walking = 0;
        // The colour-on-placing scope in which this clip's colours became
        // final (0: none).
        unsigned colorFinalIn = 0;
        WalkState() = default;
        WalkState(const WalkState&) {}
        WalkState& operator=(const WalkState&) { return *this; }
    };

    // The children by the hash of their names, so that the duplicate check of
    // a wide clip is one lookup: an open-addressed table of borrowed pointers
    // (a listed child is alive), one allocation for the clip, no copies of the
    // names. Made on the first check of a clip with kIndexedFrom children or
    // more, then kept up to date; a copy starts without one.
    struct NameIndex {
        struct Entry {
            size_t hash;
            const Clip* clip;  // null: free; kRemoved: a removed entry
        };
        struct Table {
            std::unique_ptr<Entry[]> entries;
            size_t mask = 0;     // capacity - 1, a power of two
            size_t used = 0;     // entries not free (removed ones too)
            size_t total = 0;    // children counted
            // The clip's children version it matches: a change of the
            // children made outside the clip's own operations (which must
            // count it) leaves the table behind, and it is made again.
            unsigned version = 0;
            bool Contains(size_t hash, const std::string& name) const;
            void Add(size_t hash, const Clip* clip);
            void Remove(size_t hash, const Clip* clip);
            void Reset(size_t capacity);
        };
        std::unique_ptr<Table> table;
        NameIndex() = default;
        NameIndex(const NameIndex&) {}
        NameIndex& operator=(const NameIndex&) {
            table.reset();
            return *this;
        }
    };
    static const size_t kIndexedFrom = 8;

    static const int kDefaultCenterColor = static_cast<int>(0xFF000000u);

    // What most clips leave at its default: the modifiers, the fader link and
    // the draw-centre mark, kept out of line so that a layout's thousands of
    // plain clips are smaller to make, walk and tear down. Made on the first
    // value that differs from the default; a copy of the clip shares the
    // modifiers and fader as the clip's own fields would be shared.
    struct Extras {
        boost::shared_ptr<TTransModifer> transModifier;
        boost::shared_ptr<TRenderModifer> renderModifier;
        boost::weak_ptr<TFader> fader;
        bool drawCenter = false;
        int centerColor = kDefaultCenterColor;
    };
    struct ExtrasPtr : std::unique_ptr<Extras> {
        ExtrasPtr() = default;
        ExtrasPtr(const ExtrasPtr& other)
            : std::unique_ptr<Extras>(other ? new Extras(*other) : nullptr) {}
        ExtrasPtr& operator=(const ExtrasPtr&) = delete;
    };
    Extras& MakeExtras();

    // The scene whose group mask gates a walk's clips: found once for a tree
    // and handed down while the children share it.
    struct Gate {
        const boost::weak_ptr<Scene>* ref;
        Scene* scene;
    };
    Gate GateFor(const Gate& parent, boost::shared_ptr<Scene>& held) const;
    void UpdateWalk(float dt, const Gate& parent);
    void DrawWalk(Graphics* g, const KelmMatrix3& m, const Gate& parent);

    // The pushes of UpdateChildren and SetParentColor below this clip, inside
    // the caller's walk.
    void PushMatrix();
    void PushColor(const Color& p);
    // True while a colour-on-placing scope runs in which this clip's colours are final.
    bool ColorIsFinal() const;
    // Own colour := the effective colour above, pushed down; the subtree's
    // colours are then final in the running scope.
    void PushFinalColor(const Color& above);

    bool HasChildNamed(const std::string& name) const;
    // Counts a change of the children; a name index that matched them still
    // does (the caller has kept it up to date).
    void BumpChildrenVersion();
    void IndexAdded(const Clip& child);
    void IndexRemoved(const Clip& child);
    ChildList::iterator FindChildIt(const Clip* c);
    // Parent, parent matrix, and the mark that keeps it out of a running walk.
    void Adopt(const Ptr& child, bool pushMatrix = true);
    Ptr NewChild(const boost::shared_ptr<TClipContent>& content, const std::string& name);
    // Takes c from its former parent and places it before or after reference
    // (at the end without one).
    bool Move(Ptr c, const Ptr& reference, bool after, bool pushMatrix = true);
    // The checks of AttachChild.
    bool CanAttach(const Ptr& c) const;
    // The content's world matrix and, where colours are final, its colour.
    void TellContent();
    // Notes whether the new content wants its world matrix and whether it is a
    // time animation (whose step a walk asks ahead for).
    void NoteContentKind();
    // The next links of an animated clip's step, asked ahead (TTimeAnimation::AskAhead).
    static void AskAheadForAnimation(const Clip& clip, int stage);
    // The lines a walk reads of a clip: the matrices, the fields after them
    // and the colours, up to the name.
    static void PrefetchClip(const Clip* clip);
    // What a walk of the clip reads next, past its own fields: its list of
    // children and, when the walk calls it (withContent), the first lines of
    // its content.
    static void PrefetchHeld(const Clip& clip, bool withContent);
    // Whether the walk (an update's or a draw's) calls the clip's content.
    template <bool kUpdating>
    static bool WalkCallsContent(const Clip& clip) {
        return kUpdating ? clip.mContentUpdates : clip.mContentRenders;
    }
    void Detach(Clip& child);
    // Calls f on every child once, in order, each held while it runs; children
    // removed meanwhile are not visited, children added are left to the next walk.
    template <bool kUpdating, class F>
    void WalkChildren(F f);

    // What every update and draw walk reads of a clip comes first, together
    // after the matrices (a scene of thousands of clips is walked from memory,
    // not from the caches); the colours, which animation steps and their
    // pushes read, next; from the name on, what only edits and lookups read
    // (a walk asks ahead for the lines before the name).
    boost::shared_ptr<TClipContent> mContent;
    ChildList mChildren;
    boost::weak_ptr<Scene> mScene;
    WalkState mWalk;
    unsigned mChildrenVersion = 0;
    ExtrasPtr mExtras;
    int mGroup = -1;
    bool mVisible = true;
    bool mDrawAbsolute = false;
    bool mAbsoluteSize = false;
    // False while the content is one that ignores its world matrix
    // (TakesWorldTransform): a push then has nothing to tell it, and a leaf
    // holding it works out no product. Kept with the content by every setter
    // of it; true when in doubt (only costs the product).
    bool mTellContentWorld = true;
    // False while the content keeps the base's empty Render or Update
    // (RendersItself, UpdatesItself): the draw walk then works out no matrix for
    // it, and neither walk reads it. Kept as mTellContentWorld is.
    bool mContentRenders = true;
    bool mContentUpdates = true;
    // The content is a time animation: a walk asks ahead for its keys.
    bool mContentIsAnimation = false;
    Color mOwnColor{255, 255, 255, 255};
    Color mParentColor{255, 255, 255, 255};
    std::string mName;
    boost::weak_ptr<Clip> mParent;
    boost::weak_ptr<Clip> mSelf;
    mutable NameIndex mNameIndex;
};

}  // namespace Kelm
