#pragma once
// A node of a scene's object tree: its name, its position and its children in
// file order. This is the part of the scene system that the engine's services use
// so far (the music list); drawing, contents, transforms and the rest of the
// object kinds arrive with the scene system itself.
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine/core/Geometry.h"

namespace Kelm {

class Clip {
public:
    explicit Clip(const std::string& name) : mName(name) {}
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;

    const std::string& GetName() const { return mName; }
    // The "transx" and "transy" of the clip's element; 0 when absent.
    KelmVector2 GetTranslation() const { return mTranslation; }
    void SetTranslation(const KelmVector2& translation) { mTranslation = translation; }
    int GetChildCount() const { return static_cast<int>(mChildren.size()); }
    // Empty for an index outside 0..count-1.
    boost::shared_ptr<Clip> GetChildAt(int index) const;
    // The first direct child of that name; empty when none.
    boost::shared_ptr<Clip> FindChild(const std::string& name) const;
    void AttachChild(const boost::shared_ptr<Clip>& child) { mChildren.push_back(child); }

private:
    std::string mName;
    KelmVector2 mTranslation;
    std::vector<boost::shared_ptr<Clip>> mChildren;
};

}  // namespace Kelm
