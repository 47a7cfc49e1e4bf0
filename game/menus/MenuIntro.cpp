/*
 * Plays a timed series of still slides and then asks for the main menu. LoadLayout turns the
 * layout scene's slide variables into TSlide records in name order. From then on mCurrentIndex and
 * mSlideTime hold the playback state: Update adds the frame time, derives the fade from it and
 * calls NextSlide when the time is up, while the skip button and the space bar go through the same
 * NextSlide. An index past the last slide makes GetCurrentSlide empty, which Update takes as the
 * end. ListSlidePictureFiles works without a scene, from the layout file alone.
 */
#include "game/menus/MenuIntro.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include <boost/lexical_cast.hpp>

#include "engine/core/Services.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TextUtils.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/XMLParser.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneVar.h"
#include "game/framework/MenuManager.h"
#include "game/menus/MakeScreen.h"
#include "game/menus/MenuUtils.h"
#include "game/model/SceneText.h"

using Kelm::Clip;
using Kelm::Color;

namespace {

const Color kOpaqueBlack(0, 0, 0, 255);
const Color kOpaqueWhite(255, 255, 255, 255);
const int kSpaceKey = 32;

// The alpha file beside a slide's picture: "_" before the extension, as the
// manifests have it.
std::string SlideAlphaFile(const std::string& value) {
    // The last dot counts only when it lies after the last path separator: "pics/a.png" gives
    // "pics/a_.png", while in "pics.d/a" the dot belongs to the folder and the result is
    // "pics.d/a_".
    const size_t separator = value.find_last_of("/\\");
    const size_t dot = value.rfind('.');
    return dot == std::string::npos || (separator != std::string::npos && dot < separator)
               ? value + "_"
               : value.substr(0, dot) + "_" + value.substr(dot);
}

// A resource id's picture, else the image file at that path; empty when the
// file cannot be read (the resource manager would hand out its placeholder,
// which a slide must not show).
boost::shared_ptr<Kelm::Image> SlideImage(const std::string& value) {
    const boost::shared_ptr<Kelm::ResourceManager> resources = Kelm::GetResourceManager();
    if (resources && resources->IsImageDefined(value)) return resources->GetImage(value);
    const boost::shared_ptr<Kelm::Renderer> renderer = Kelm::GetRenderer();
    boost::shared_ptr<Kelm::Image> image = renderer ? renderer->CreateImage() : nullptr;
    if (!image) return image;
    // A failed load drops the image, so that the caller needs one test, for null, whether the
    // renderer is missing or the file is unreadable.
    if (!image->LoadFiles(value, SlideAlphaFile(value))) image.reset();
    return image;
}

}  // namespace

boost::shared_ptr<TMenuBase> TMenuIntro::Create(const boost::shared_ptr<IMenuOwner>& owner,
                                                const std::string& layout) {
    return MakeScreen<TMenuIntro>(owner, layout);
}

TMenuIntro::~TMenuIntro() = default;

bool TMenuIntro::IsSlideVariable(const std::string& name) {
    if (name.size() != 7 || name.compare(0, 5, "Slide") != 0) return false;
    try {
        boost::lexical_cast<int>(name.substr(5));
        return true;
    } catch (const boost::bad_lexical_cast&) {
        return false;
    }
}

void TMenuIntro::ListSlidePictureFiles(const std::string& layout, Kelm::ResourceManager& resources,
                                       std::vector<std::string>& files) {
    std::string path = layout;
    Kelm::SimplifyPath(path);
    Kelm::XMLParser reader;
    if (!reader.OpenFile(path, 1, true)) return;
    // As the scene reads them: the first variable of a name counts, and the
    // show order is the name order.
    std::map<std::string, std::string> images;
    Kelm::XMLElement element;
    int depth = 0;
    bool inVariables = false;
    while (reader.NextElement(element)) {
        if (element.mType == Kelm::XMLElement::kEndTag) {
            // The root is depth 1, "variables" depth 2 and its structs depth 3, so falling below 2
            // means that the "variables" element itself has just closed.
            if (--depth < 2) inVariables = false;
            continue;
        }
        if (element.mType != Kelm::XMLElement::kStartTag) continue;
        ++depth;
        if (depth == 2 && element.NameIs("variables")) inVariables = true;
        std::string name, image;
        if (!inVariables || depth != 3 || !element.NameIs("struct") || !element.GetAttributeString("name", name) ||
            images.count(name) != 0)
            continue;
        // A struct without an image is still recorded, with an empty value, so that a later struct
        // of the same name cannot take its place; the loop below passes over the empty ones.
        element.GetAttributeString("image", image);
        Kelm::StripLHashPrefix(image);
        images[name] = image;
    }
    for (const auto& entry : images) {
        if (!IsSlideVariable(entry.first) || entry.second.empty() || resources.IsImageDefined(entry.second)) continue;
        files.push_back(entry.second);
        files.push_back(SlideAlphaFile(entry.second));
    }
}

void TMenuIntro::LoadLayout() {
    TMenuBase::LoadLayout();
    mSkipButton = FindButton("SkipButton");
    const boost::shared_ptr<Clip> slidesObject = LayoutObject(*this, "Slides");

    // The variable map is ordered by name: that is the show order.
    for (const auto& entry : mLayoutScene->GetVariables()) {
        if (!entry.second || !IsSlideVariable(entry.first)) continue;
        const Kelm::sVar& vars = *entry.second;
        TSlidePtr slide(new TSlide);
        bool silent = false;
        vars.GetFloat("in", slide->in, 0.0f);
        vars.GetFloat("out", slide->out, 0.0f);
        vars.GetFloat("hold", slide->hold, 1.0f);
        vars.GetBool("skippable", slide->skippable, true);
        vars.GetBool("silent", silent, false);
        char clipName[32];
        std::snprintf(clipName, sizeof clipName, "Slide%02d", static_cast<int>(mSlides.size()));
        slide->clip = Clip::Create(clipName, mLayoutScene);

        std::string background;
        if (vars.GetString("background", background, "") && Kelm::ToLower(background) == "white")
            slide->background = kOpaqueWhite;

        std::string image;
        if (!vars.GetString("image", image, "") || image.empty()) continue;
        slide->image = SlideImage(image);
        if (slide->image) {
            const boost::shared_ptr<Kelm::TImageExRenderable> content(new Kelm::TImageExRenderable(slide->image));
            if (const boost::shared_ptr<Clip> holder = slide->clip->AddContent(content, "Image"))
                holder->SetPositionAbsolute(512.0f, 384.0f);
        } else if (!silent) {
            // Only a slide marked silent outlives an unreadable picture: it keeps its place and
            // its time, with just the background colour to show.
            continue;
        }
        // True only while the list is still empty, that is for the first slide kept, so this has
        // to come before the push_back. NextSlide shows the others in turn.
        slide->clip->SetVisible(mSlides.empty());
        if (slidesObject) slidesObject->AddChild(slide->clip);
        mSlides.push_back(slide);
    }

    mFader = LayoutObject(*this, "Fader");
    mBackground = LayoutObject(*this, "Background");
    mCurrentIndex = 0;
    mSlideTime = 0.0f;
}

TMenuIntro::TSlidePtr TMenuIntro::GetCurrentSlide() const {
    if (mCurrentIndex < 0 || mCurrentIndex >= static_cast<int>(mSlides.size())) return TSlidePtr();
    return mSlides[static_cast<size_t>(mCurrentIndex)];
}

void TMenuIntro::Update(float dt) {
    TMenuBase::Update(dt);
    const TSlidePtr slide = GetCurrentSlide();
    // With no slide kept this is reached on the very first update. Finish is called again on each
    // further update that finds no current slide.
    if (!slide) {
        Finish();
        SetBackgroundColor(kOpaqueBlack);
        return;
    }
    SetBackgroundColor(slide->background);
    mSlideTime += dt;
    // The ends of the three phases, counted from the slide's start. With in 0.5, hold 2 and out
    // 0.5 they are 0.5, 2.5 and 3: at 0.25 the visibility is 0.5, at 1 it is 1, at 2.75 it is 1 -
    // 0.25 / 0.5 = 0.5, and at 3 the slide ends. A phase of length 0 is passed over, so neither
    // division meets a zero.
    const float a = slide->in;
    const float b = slide->in + slide->hold;
    const float c = slide->in + slide->hold + slide->out;
    if (a != 0.0f && mSlideTime < a)
        SetFade(mSlideTime / a);
    else if (b != 0.0f && mSlideTime < b)
        SetFade(1.0f);
    else if (c != 0.0f && mSlideTime < c)
        SetFade(1.0f - (mSlideTime - b) / slide->out);
    else
        NextSlide();
}

void TMenuIntro::Draw(Kelm::Graphics* g) {
    // Painted before the layout, so that a spot no clip covers is black.
    g->SetColor(kOpaqueBlack);
    g->FillRectViaTransform(0.0f, 0.0f, static_cast<float>(GetWidth()), static_cast<float>(GetHeight()));
    TMenuBase::Draw(g);
}

void TMenuIntro::OnButtonClick(const TButtonPtr& button) {
    // The null test matters: when the layout gives no skip button, mSkipButton is empty and an
    // empty argument would compare equal to it.
    if (button && button == mSkipButton) NextSlide();
}

void TMenuIntro::OnKey(int key) {
    if (key == kSpaceKey) NextSlide();
}

void TMenuIntro::NextSlide() {
    const TSlidePtr slide = GetCurrentSlide();
    if (!slide) return;
    // Update comes here as soon as the time reaches the sum, but this test is strict: an
    // unskippable slide standing exactly at its end stays until a later update has added to
    // mSlideTime.
    if (!slide->skippable && !(mSlideTime > slide->in + slide->hold + slide->out)) return;
    slide->clip->SetVisible(false);
    ++mCurrentIndex;
    mSlideTime = 0.0f;
    if (const TSlidePtr next = GetCurrentSlide()) next->clip->SetVisible(true);
}

void TMenuIntro::Finish() {
    if (const boost::shared_ptr<TMenuManager> manager = MenuManagerOf(*this)) manager->ShowScreen(EMenuId::ID_MAIN);
}

void TMenuIntro::SetFade(float visibility) {
    if (!mFader) return;
    // Clamped before the cast, so the fader's alpha stays within 0 to 255. A visibility of 0.25
    // gives 63.75, cut to 63, and the fader is drawn with 255 - 63 = 192.
    const int alpha = static_cast<int>(std::min(255.0f, std::max(0.0f, visibility * 255.0f)));
    SetColorRecursive(mFader, Color(0, 0, 0, 255 - alpha));
}

void TMenuIntro::SetBackgroundColor(const Color& color) {
    if (mBackground) SetColorRecursive(mBackground, color);
}
