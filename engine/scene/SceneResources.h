#pragma once
// What scene contents ask of the platform object: images and fonts by id and
// the logical screen size. Without a resource manager every lookup finds
// nothing; without an application the screen is 1024 x 768.
#include <string>

#include <boost/shared_ptr.hpp>

namespace Kelm {

class Font;
class Image;

boost::shared_ptr<Image> FindSceneImage(const std::string& id);
Font* FindSceneFont(const std::string& id);
void GetLogicalScreenSize(float& width, float& height);

}  // namespace Kelm
