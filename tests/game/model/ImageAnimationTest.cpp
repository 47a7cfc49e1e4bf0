/*
 * Checks the helpers that pause, rewind, play and cycle animated images in a clip tree, and those
 * that find pivot animations and build hit maps. The trees are made of small images in memory, and
 * nothing is drawn: a test reports the end of an animation itself by calling the image's
 * onAnimationEnd through EndOf. Random choices come from a script of draws used up in order, so
 * the sequence of calls in a test decides which draw each step gets. The script outlives a test,
 * so it is emptied at the end.
 */
#include "game/model/ImageAnimation.h"

#include <gtest/gtest.h>

#include "engine/core/GameRand.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/TimeAnimation.h"
#include "tests/support/PixelImage.h"

namespace {

using Kelm::Clip;
using Kelm::TImageExRenderable;
using Kelm::test::PixelImage;

// A picture of cols x rows cels, each 8 x 8 texels.
boost::shared_ptr<PixelImage> CelImage(int cols, int rows) {
    // The pixel size has to agree with the columns and rows recorded below: 4 x 1 cels make a
    // picture of 32 x 8 texels.
    boost::shared_ptr<PixelImage> image(new PixelImage(8 * cols, 8 * rows));
    image->record.mCols = cols;
    image->record.mRows = rows;
    image->SetCels(8.0f, 8.0f);
    return image;
}

struct Fixture {
    TObjectPtr root = Clip::Create("_root");
    std::vector<boost::shared_ptr<PixelImage>> images;  // the contents hold them weakly

    TObjectPtr Add(const TObjectPtr& parent, const std::string& name, int cols, int rows) {
        images.push_back(CelImage(cols, rows));
        boost::shared_ptr<TImageExRenderable> content(new TImageExRenderable(images.back()));
        content->PlayFromStart();
        return parent->AddChild(boost::shared_ptr<Kelm::TClipContent>(content), name);
    }
    // A node with empty content groups others without being an image itself, so the image searches
    // pass over it to its children.
    TObjectPtr AddNode(const TObjectPtr& parent, const std::string& name) {
        return parent->AddChild(boost::shared_ptr<Kelm::TClipContent>(), name);
    }
};

// Only for objects that hold an image: empty content would be dereferenced as null, and another
// kind of content makes the cast throw.
TImageExRenderable& Image(const TObjectPtr& o) { return dynamic_cast<TImageExRenderable&>(*o->GetContent()); }

// The end of the object's current animation, as the image's drawing reports it.
void EndOf(const TObjectPtr& o) {
    // Without a callback this does nothing, so a test can report a second end after the first has
    // cleared it.
    if (Image(o).onAnimationEnd) Image(o).onAnimationEnd();
}

TEST(ImageAnimation, SingleCelImagesAreNotAnimated) {
    Fixture f;
    const TObjectPtr still = f.Add(f.root, "Still", 1, 1);
    const TObjectPtr moving = f.Add(f.root, "Moving", 4, 1);
    EXPECT_FALSE(IsAnimatedImage(still));
    EXPECT_TRUE(IsAnimatedImage(moving));
    EXPECT_FALSE(IsAnimatedImage(f.root));

    Image(still).Update(0.5f);
    // An image with one cel has nothing to pause, so the call must leave it running.
    PauseImage(still);
    EXPECT_FALSE(Image(still).IsPaused());
    PauseImage(moving);
    EXPECT_TRUE(Image(moving).IsPaused());
    RestartImage(moving);
    EXPECT_FALSE(Image(moving).IsPaused());
    // Moves the timer off zero; otherwise the rewind checked next would prove nothing.
    Image(moving).Update(0.25f);
    RewindImagesRecursive(f.root);
    EXPECT_EQ(Image(moving).GetTimer(), 0.0f);

    // The moving image was running before this call, so with true the reset also pauses it, while
    // the single-cel image is left out.
    ResetImagesRecursive(f.root, true);
    EXPECT_TRUE(Image(moving).IsPaused());
    EXPECT_FALSE(Image(still).IsPaused());

    // Without the flag the first image in the tree is found; with it the single-cel one is
    // skipped.
    EXPECT_EQ(FindImageObject(f.root, false), still);
    EXPECT_EQ(FindImageObject(f.root, true), moving);
    EXPECT_FALSE(FindImageObject(TObjectPtr(), false));
    int visited = 0;
    ForEachImageObject(f.root, [&visited](const TObjectPtr&) { ++visited; });
    EXPECT_EQ(visited, 2);
}

TEST(ImageAnimation, PlayOnceCallsAtTheEndOnlyWhileTheImageLives) {
    Fixture f;
    const TObjectPtr still = f.Add(f.root, "Still", 1, 1);
    const TObjectPtr moving = f.Add(f.root, "Moving", 4, 1);
    int calls = 0;
    PlayImageOnce(still, [&calls]() { ++calls; });
    EXPECT_EQ(calls, 1);  // nothing to play: at once
    // An empty callback has to be accepted on the path that calls at once.
    PlayImageOnce(still, boost::function<void()>());

    PlayImageOnce(moving, [&calls]() { ++calls; });
    EXPECT_EQ(calls, 1);
    EndOf(moving);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(Image(moving).onAnimationEnd);  // once only
    EndOf(moving);
    EXPECT_EQ(calls, 2);

    // The image goes before its end: its callback, kept by someone, does nothing.
    PlayImageOnce(moving, [&calls]() { ++calls; });
    // Copied out first because the member goes with the image. Calling the copy afterwards must
    // leave the count at 2.
    const boost::function<void()> kept = Image(moving).onAnimationEnd;
    moving->SetContent(boost::shared_ptr<Kelm::TClipContent>());
    kept();
    EXPECT_EQ(calls, 2);
}

TEST(ImageAnimation, VariantsFollowTheBaseAtScriptedDraws) {
    Fixture f;
    const TObjectPtr character = f.AddNode(f.root, "Character");
    const TObjectPtr group = f.AddNode(character, "Idle");
    const TObjectPtr base = f.Add(group, "Base", 4, 1);
    const TObjectPtr yawn = f.Add(group, "Yawn", 4, 1);
    const TObjectPtr stretch = f.Add(group, "Stretch", 4, 1);
    const TObjectPtr single = f.AddNode(character, "Single");
    const TObjectPtr only = f.Add(single, "Only", 4, 1);
    // Moves the timer so that a rewind of this lone child would show.
    Image(only).Update(0.5f);

    // Draws are divided by 32766: 3931 gives 0.11997 (a variant follows), 3933
    // gives 0.12004 (the base again). One draw per child at each base step.
    Kelm::SetGameRandScript({20000, 3931, 30000, 1, 3931, 3933, 0});
    // Starting makes the first base step at once and takes 20000, 3931 and 30000 for Base, Yawn
    // and Stretch. 20000 / 32766 is about 0.61, above 0.12, so the end of Base will repeat the
    // base.
    StartVariantCycling(f.root);
    EXPECT_TRUE(base->IsVisible());
    EXPECT_FALSE(yawn->IsVisible());
    EXPECT_FALSE(stretch->IsVisible());
    EXPECT_TRUE(only->IsVisible());
    EXPECT_FALSE(Image(only).onAnimationEnd);
    EXPECT_EQ(Image(only).GetTimer(), 0.5f);  // a single child is not rewound

    EndOf(base);  // its draw was above 0.12: the base again (draws 1, 3931, 3933)
    EXPECT_TRUE(base->IsVisible());
    EndOf(yawn);  // the hidden child's draw was 3931: a variant step, draw 0 -> child 1
    EXPECT_FALSE(base->IsVisible());
    EXPECT_TRUE(yawn->IsVisible());
    // During a variant step the other children carry no callback, so only the end of the visible
    // variant moves the cycle on.
    EXPECT_FALSE(Image(base).onAnimationEnd);
    EXPECT_FALSE(Image(stretch).onAnimationEnd);
    Kelm::SetGameRandScript({1});
    EndOf(yawn);  // the variant played once: back to the base
    EXPECT_TRUE(base->IsVisible());
    EXPECT_FALSE(yawn->IsVisible());

    // Stopping leaves the base visible and takes the callbacks away, so a later end cannot start
    // another step.
    StopVariantCycling(f.root);
    EXPECT_TRUE(base->IsVisible());
    EXPECT_FALSE(yawn->IsVisible());
    EXPECT_FALSE(Image(base).onAnimationEnd);
    EXPECT_FALSE(Image(yawn).onAnimationEnd);
    Kelm::SetGameRandScript({});
}

TEST(ImageAnimation, AChildWithoutAPictureEndsTheCycleOfItsGroup) {
    Fixture f;
    const TObjectPtr figure = f.AddNode(f.root, "Figure");
    const TObjectPtr idle = f.Add(figure, "AnimIdle", 4, 1);
    const TObjectPtr walk = f.Add(figure, "AnimWalk", 4, 1);
    // 1 / 32766 is far below 0.12, so the end of either child asks for a variant.
    Kelm::SetGameRandScript({1, 1});
    StartVariantCycling(f.root);
    ASSERT_TRUE(Image(idle).onAnimationEnd);
    // Added after the start, when the callbacks are already in place, so the cycle meets the child
    // without a picture only in its next step.
    f.AddNode(figure, "Health");  // no picture: read as a variant it had none to call

    Kelm::SetGameRandScript({0, 0, 0});
    EndOf(idle);
    // The cycle has already ended, so this second end must not bring the other child into view.
    EndOf(walk);
    EXPECT_TRUE(idle->IsVisible());
    EXPECT_FALSE(walk->IsVisible());
    Kelm::SetGameRandScript({});
}

TEST(ImageAnimation, PivotAnimationsAreFoundThroughTheParentsName) {
    const TObjectPtr holder = Clip::Create("Holder");
    holder->SetContent(boost::shared_ptr<Kelm::TClipContent>(new Kelm::TTimeAnimation));
    const TObjectPtr pivot = holder->AddChild(boost::shared_ptr<Kelm::TClipContent>(), "PIVOT_Bar");
    const TObjectPtr object = pivot->AddChild(boost::shared_ptr<Kelm::TClipContent>(), "Object");
    const TObjectPtr other = holder->AddChild(boost::shared_ptr<Kelm::TClipContent>(), "Pivot_Bar");
    const TObjectPtr otherObject = other->AddChild(boost::shared_ptr<Kelm::TClipContent>(), "Object");
    // The object's parent is named "PIVOT_Bar", so the animation is taken from the content of the
    // node above that parent. "Pivot_Bar" does not match, because case counts, and the pivot
    // itself fails since its own parent is "Holder".
    EXPECT_EQ(FindPivotAnimation(object), holder->GetContent());
    EXPECT_FALSE(FindPivotAnimation(otherObject));
    EXPECT_FALSE(FindPivotAnimation(pivot));
}

TEST(ImageAnimation, HitMapsComeFromTheFirstCelsAlpha) {
    Fixture f;
    EXPECT_FALSE(CreateImageHitMap(f.root));  // no image in the subtree
    const TObjectPtr node = f.AddNode(f.root, "Node");
    // The top byte is the alpha, 0 here, so only the texels set below can be hit.
    boost::shared_ptr<PixelImage> sheet(new PixelImage(256, 128, 0x00FFFFFFu));  // 4 x 2 cels, transparent
    sheet->record.mCols = 4;
    sheet->record.mRows = 2;
    sheet->SetCels(64.0f, 64.0f);
    sheet->At(10, 20) = 0x80FFFFFFu;  // alpha 128: not above the threshold
    sheet->At(11, 20) = 0x81FFFFFFu;
    sheet->At(70, 20) = 0xFFFFFFFFu;  // the second cel: outside the mask
    boost::shared_ptr<TImageExRenderable> content(new TImageExRenderable(sheet));
    content->PlayFromStart();
    const TObjectPtr object = node->AddChild(boost::shared_ptr<Kelm::TClipContent>(content), "Sheet");

    // The search starts at the root and goes down through the empty node to the sheet.
    const boost::shared_ptr<Kelm::cImageHitMap> map = CreateImageHitMap(f.root);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->GetColumns(), 64);
    EXPECT_EQ(map->GetRows(), 64);
    EXPECT_EQ(map->GetImageWidth(), 64.0f);
    EXPECT_EQ(map->GetThreshold(), 128);
    // Only alpha above 128 is a hit: 0x80 is exactly 128 and misses, 0x81 is 129 and hits. Column
    // 70 lies past the 64 columns of the first cel, so its opaque texel does not count.
    EXPECT_FALSE(map->HitTest(10.5f, 20.5f));
    EXPECT_TRUE(map->HitTest(11.5f, 20.5f));
    EXPECT_FALSE(map->HitTest(70.0f, 20.0f));
    // A disabled map no longer looks at the mask: the point that missed before is now a hit.
    map->SetEnabled(false);
    EXPECT_TRUE(map->HitTest(10.5f, 20.5f));

    sheet->Unload();  // no texture: no map
    EXPECT_FALSE(CreateImageHitMap(object));
}

}  // namespace
