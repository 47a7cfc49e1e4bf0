/*
 * Answers scene lookups for images, fonts and the screen size through the global service getters,
 * asking them anew on each call so that no manager or size is kept here.
 */
#include "engine/scene/SceneResources.h"

#include "engine/core/Services.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ScreenInfo.h"
#include "engine/resources/ResourceManager.h"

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
    ScreenInfo info;
    // The defaults stand unless both sides are positive: a report of 1280 x 0 gives 1024 x 768,
    // not a mix of the two.
    if (GetScreenInfo(info) && info.width > 0 && info.height > 0) {
        width = static_cast<float>(info.width);
        height = static_cast<float>(info.height);
    }
}

}  // namespace Kelm
