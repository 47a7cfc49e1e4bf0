#pragma once
// The first screen: full-screen still slides described by the layout's
// "SlideNN" variables, each fading in from black, holding and fading out. The
// skip button and the space bar end a skippable slide early; after the last
// slide the main menu is asked for.
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine/core/Color.h"
#include "game/framework/MenuBase.h"

namespace Kelm {
class Clip;
class Image;
class ResourceManager;
}  // namespace Kelm

class TMenuIntro : public TMenuBase {
public:
    struct TSlide {
        float in = 0.0f;
        float out = 0.0f;
        float hold = 1.0f;
        boost::shared_ptr<Kelm::Clip> clip;
        bool skippable = true;
        boost::shared_ptr<Kelm::Image> image;
        Kelm::Color background = Kelm::Color(0, 0, 0, 255);
    };
    typedef boost::shared_ptr<TSlide> TSlidePtr;

    static boost::shared_ptr<TMenuBase> Create(const boost::shared_ptr<IMenuOwner>& owner, const std::string& layout);
    ~TMenuIntro() override;

    void Update(float dt) override;
    void Draw(Kelm::Graphics* g) override;
    void GetResourceGroups(std::vector<std::string>& /*groups*/, std::vector<std::string>& /*atlasSets*/) override {}
    void LoadLayout() override;
    void OnButtonClick(const TButtonPtr& button) override;
    void OnKey(int key) override;

    // Empty outside the slide list.
    TSlidePtr GetCurrentSlide() const;
    // Ends the current slide when it is skippable or its time is over.
    void NextSlide();
    void Finish();
    // 0: the fader is opaque black, 1: fully transparent.
    void SetFade(float visibility);
    void SetBackgroundColor(const Kelm::Color& color);

    const std::vector<TSlidePtr>& GetSlides() const { return mSlides; }
    int GetCurrentIndex() const { return mCurrentIndex; }
    float GetSlideTime() const { return mSlideTime; }

    // A slide variable: seven characters, "Slide" and two characters that read
    // as an integer.
    static bool IsSlideVariable(const std::string& name);
    // The picture files the layout's slides load by path (each slide's image that
    // the manifests read into resources define as no image resource, and its alpha
    // file), in show order, for decoding them ahead: reads the layout file's
    // variables only, and asks nothing but resources. Merged variable files are
    // not followed (their slides are decoded when loaded, as always).
    static void ListSlidePictureFiles(const std::string& layout, Kelm::ResourceManager& resources,
                                      std::vector<std::string>& files);

private:
    TButtonPtr mSkipButton;
    std::vector<TSlidePtr> mSlides;
    boost::shared_ptr<Kelm::Clip> mBackground;
    boost::shared_ptr<Kelm::Clip> mFader;
    int mCurrentIndex = 0;
    float mSlideTime = 0.0f;
};
