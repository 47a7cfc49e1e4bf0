#include "engine/scene/SceneResources.h"

#include "engine/graphics/Image.h"
#include "engine/resources/ResourceManager.h"
#include "engine/shell/KelmAppBase.h"
#include "engine/shell/System.h"

namespace Kelm {

boost::shared_ptr<Image> FindSceneImage(const std::string& id) {
    const boost::shared_ptr<ResourceManager> resources = GetResourceManager();
    if (!resources || id.empty()) return boost::shared_ptr<Image>();
    return resources->GetImage(id);
}

Font* FindSceneFont(const std::string& id) {
    const boost::shared_ptr<ResourceManager> resources = GetResourceManager();
    return resources ? resources->FindFont(id) : nullptr;
}

void GetLogicalScreenSize(float& width, float& height) {
    width = 1024.0f;
    height = 768.0f;
    if (const boost::shared_ptr<KelmAppBase> app = GetApp()) {
        width = static_cast<float>(app->GetWidth());
        height = static_cast<float>(app->GetHeight());
    }
}

}  // namespace Kelm
