/*
 * Loads the file into a temporary scene and copies the clip tree under "_root" into plain nodes,
 * so the list does not depend on the clips afterwards.
 */
#include "engine/scene/MusicListReader.h"

#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"

namespace Kelm {

namespace {

void CopyClip(const Clip& clip, MusicListNode& node) {
    node.name = clip.GetName();
    const KelmVector2 position = clip.GetTranslation();
    node.x = position.x;
    node.y = position.y;
    // Sized before the recursion, because each call fills its child node in place.
    node.children.resize(clip.GetChildCount());
    for (int i = 0; i < clip.GetChildCount(); ++i) CopyClip(*clip.GetChildAt(i), node.children[i]);
}

}  // namespace

bool ReadMusicListScene(const std::string& file, MusicListNode& root) {
    const boost::shared_ptr<Scene> scene = Scene::Create();
    if (!Scene::Load(scene, file)) return false;
    const boost::shared_ptr<Clip> clip = Scene::GetObject(scene, "_root");
    if (!clip) return false;
    CopyClip(*clip, root);
    return true;
}

}  // namespace Kelm
