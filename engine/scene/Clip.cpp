#include "engine/scene/Clip.h"

namespace Kelm {

boost::shared_ptr<Clip> Clip::GetChildAt(int index) const {
    if (index < 0 || index >= GetChildCount()) return boost::shared_ptr<Clip>();
    return mChildren[static_cast<size_t>(index)];
}

boost::shared_ptr<Clip> Clip::FindChild(const std::string& name) const {
    for (const boost::shared_ptr<Clip>& child : mChildren)
        if (child->GetName() == name) return child;
    return boost::shared_ptr<Clip>();
}

}  // namespace Kelm
