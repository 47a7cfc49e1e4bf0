// The byte layout of single records, pinned by images written out by hand: a
// ramping fader (its fader fields twice), a sine fader, a text without a font,
// an image, a rectangle and a frame, a particle controller, the three paths,
// a path walker and the second fader controller; an item condition and the
// render delegate of the object layer, and a tree of hint conditions. Each
// image is what the writer writes and loads back to the same values.
#include <gtest/gtest.h>

#include <string>

#include "engine/adventure/BaseObject.h"
#include "engine/adventure/ItemCondition.h"
#include "engine/adventure/TakeUseGamesBase.h"
#include "engine/animation/ParticleContents.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/animation/Path.h"
#include "engine/scene/Fader.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/RectRenderable.h"
#include "engine/scene/TextRenderable.h"
#include "tests/engine/persist/ArchiveTestSupport.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/PixelImage.h"

namespace Kelm {
namespace {

using test::ByteWriter;
using test::LoadArchive;
using test::SaveArchive;

typedef TakeUseGamesBase T;

void FaderFields(ByteWriter& w, bool firstColor, bool additive = false) {
    w.Str("IMAGE_GLOW").F32(0.25f).F32(1.0f).F32(0.0f);  // image, value, upper and lower limit
    w.I32(16).I32(8);                                    // width, height
    if (firstColor) Info(w, false, 0);                   // Color
    for (int c = 0; c < 3; ++c) w.I32(255).I32(255).I32(255).I32(255);  // base, tint, drawn
    w.U8(additive ? 1 : 0).U8(1);                        // additive, filtering
}

// Class ids: 0 shared_ptr<TFader>, 1 TFader (the pointer's type), 2 TFaderInf,
// 3 TRenderable, 4 TTimeUpdatable, 5 TClipContent, 6 Color.
std::string GoldenRampingFader() {
    ByteWriter w;
    w.ArchiveHeader();
    Info(w, false, 1);                    // shared_ptr<TFader>
    w.I16(2).Str("Kelm::TFaderInf");      // class id and export key
    Info(w, true, 0).U32(0);              // the fader, object 0
    Info(w, true, 0).U32(1);              // base TFader, tracked
    ContentBases(w);
    FaderFields(w, true);
    FaderFields(w, false);                // the fader fields again, inline
    w.F32(2.0f).F32(1.0f).F32(0.0f).F32(0.5f).F32(0.0f);  // rise, fall, hold low, hold high, elapsed
    w.U8(1).U8(0).U8(1).U8(0);            // started, halted, rising, loop forever
    w.I32(3);                             // repeat count
    return w.Bytes();
}

TEST(GoldenRecords, RampingFader) {
    boost::shared_ptr<TFaderInf> fader(new TFaderInf("IMAGE_GLOW"));
    fader->SetValue(0.25f);
    fader->SetSize(16, 8);
    fader->SetRiseTime(2.0f);
    fader->SetRepeatCount(3);
    fader->SetLoopForever(false);
    fader->holdHigh = 0.5f;
    EXPECT_EQ(SaveArchive(boost::shared_ptr<TFader>(fader)), GoldenRampingFader());

    boost::shared_ptr<TFader> back;
    LoadArchive(GoldenRampingFader(), back);
    const auto inf = boost::dynamic_pointer_cast<TFaderInf>(back);
    ASSERT_TRUE(inf);
    EXPECT_EQ(inf->GetImageId(), "IMAGE_GLOW");
    EXPECT_EQ(inf->GetValue(), 0.25f);
    EXPECT_EQ(inf->GetRiseTime(), 2.0f);
    EXPECT_EQ(inf->holdHigh, 0.5f);
    EXPECT_EQ(inf->GetRepeatCount(), 3);
    EXPECT_FALSE(inf->IsLoopForever());
    EXPECT_EQ(SaveArchive(back), GoldenRampingFader());
}

// A sine fader: its fader fields twice, the time, the running flag, one byte
// that is always 0, and only three of its four parameter sets. Class ids as
// for the ramping fader (2 is TFaderSin), then 7 sSinParams.
std::string GoldenSineFader() {
    ByteWriter w;
    w.ArchiveHeader();
    Info(w, false, 1);                    // shared_ptr<TFader>
    w.I16(2).Str("Kelm::TFaderSin");
    Info(w, true, 0).U32(0);              // the fader, object 0
    Info(w, true, 0).U32(1);              // base TFader, tracked
    ContentBases(w);
    FaderFields(w, true, true);           // a sine fader adds its light
    FaderFields(w, false, true);
    w.F32(0.0f).U8(1).U8(0);              // time, running, the zero byte
    Info(w, false, 0);                    // sSinParams
    w.F32(2.0f).F32(0.5f).F32(1.5f);      // set 0: frequency, phase, amplitude
    w.F32(0.0f).F32(0.0f).F32(2.0f);      // set 1 as made
    w.F32(0.0f).F32(0.0f).F32(0.0f);      // set 2
    return w.Bytes();
}

TEST(GoldenRecords, SineFaderWritesThreeOfItsFourParameterSets) {
    boost::shared_ptr<TFaderSin> fader(new TFaderSin("IMAGE_GLOW"));
    fader->SetValue(0.25f);
    fader->SetSize(16, 8);
    fader->SetParams({2.0f, 0.5f, 1.5f}, 0);
    fader->SetParams({9.0f, 9.0f, 9.0f}, 3);  // not saved
    EXPECT_EQ(SaveArchive(boost::shared_ptr<TFader>(fader)), GoldenSineFader());

    boost::shared_ptr<TFader> back;
    LoadArchive(GoldenSineFader(), back);
    const auto sine = boost::dynamic_pointer_cast<TFaderSin>(back);
    ASSERT_TRUE(sine);
    EXPECT_EQ(sine->GetImageId(), "IMAGE_GLOW");
    EXPECT_EQ(sine->GetValue(), 0.25f);
    EXPECT_TRUE(sine->IsRunning());
    EXPECT_EQ(sine->GetParams(0).frequency, 2.0f);
    EXPECT_EQ(sine->GetParams(0).amplitude, 1.5f);
    EXPECT_EQ(sine->GetParams(3).frequency, 0.0f);  // the fourth set reads back zero
    EXPECT_EQ(sine->GetParams(3).amplitude, 0.0f);
    EXPECT_EQ(SaveArchive(back), GoldenSineFader());
}

// A text without a font. Class ids: 0 shared_ptr<TClipContent>, 1
// TRenderableString, 2 TRenderable, 3 TTimeUpdatable, 4 TClipContent, 5
// Color, 6 shared_ptr<TFader>. The box size is not saved.
std::string GoldenText() {
    ByteWriter w;
    w.ArchiveHeader();
    Info(w, false, 1);                    // shared_ptr<TClipContent>
    w.I16(1).Str("Kelm::TRenderableString");
    Info(w, true, 0).U32(0);
    ContentBases(w);
    w.Str("HELLO");                       // text id
    w.U8(0);                              // font reference: none
    Info(w, false, 0);                    // Color
    w.I32(255).I32(0).I32(0).I32(255);    // base
    w.I32(255).I32(255).I32(255).I32(255);  // tint
    w.I32(255).I32(0).I32(0).I32(255);    // drawn
    w.I32(-1).I32(0);                     // horizontal, vertical alignment
    w.U8(1);                              // reserved flag
    w.F32(150.0f).F32(0.0f).F32(300.0f);  // anchor x, anchor y, wrap width
    w.F32(0.0f).F32(-1.0f).F32(1.0f);     // block height, reserved value, single-line threshold
    Info(w, false, 1).I16(-1);            // fader: shared_ptr<TFader>, null
    return w.Bytes();
}

TEST(GoldenRecords, TextWithoutAFont) {
    boost::shared_ptr<TRenderableString> text(new TRenderableString);
    text->SetText("HELLO");
    text->SetSingleLineThreshold(1.0f);  // one line of no font: block height 0
    text->SetWrapWidth(300.0f);
    text->SetVAlign(0);
    text->SetBaseColorRGBA(255, 0, 0, 255);
    text->SetReservedFlag(true);
    text->SetSize(40.0f, 20.0f);
    EXPECT_EQ(SaveArchive(boost::shared_ptr<TClipContent>(text)), GoldenText());

    boost::shared_ptr<TClipContent> back;
    LoadArchive(GoldenText(), back);
    const auto read = boost::dynamic_pointer_cast<TRenderableString>(back);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetText(), "HELLO");
    EXPECT_EQ(read->GetWideText(), L"HELLO");  // rebuilt from the id
    EXPECT_EQ(read->GetFont(), nullptr);
    EXPECT_EQ(read->GetWrapWidth(), 300.0f);
    EXPECT_TRUE(read->GetReservedFlag());
    float w = -1.0f, h = -1.0f;
    read->GetSize(w, h);
    EXPECT_EQ(w, 0.0f);
    EXPECT_EQ(h, 0.0f);
    EXPECT_EQ(SaveArchive(back), GoldenText());
}

// ---- Drawn contents, paths and the walker ----

void Rgba(ByteWriter& w, int r, int g, int b, int a) { w.I32(r).I32(g).I32(b).I32(a); }

// An image of four 8 x 8 cels in a row, playing from its second cel, paused a
// quarter second in, scrolling, mirrored, hidden, additive. Class ids: 0
// shared_ptr<TClipContent>, 1 TImageExRenderable, 2-4 the content bases, 5
// TRect<float>, 6 Color, 7 shared_ptr<TFader>.
std::string GoldenImage() {
    ByteWriter w;
    w.ArchiveHeader();
    Info(w, false, 1);
    w.I16(1).Str("Kelm::TImageExRenderable");
    Info(w, true, 0).U32(0);
    ContentBases(w);
    w.Str("IMAGE_DOOR");
    w.I16(1);                             // current frame: two bytes
    w.U8(1).U8(1).U8(0).U8(1);            // has base colour, animating, visible, reversed
    Info(w, false, 0);                    // TRect<float>: the source rectangle
    w.F32(0.0f).F32(0.0f).F32(8.0f).F32(8.0f);
    w.F32(0.25f);                         // timer
    w.I16(4).I16(1);                      // columns, rows
    w.F32(8.0f).F32(8.0f);                // cel width, height
    w.I16(1).I16(4);                      // start frame, frame count
    w.F32(0.0f).F32(0.0f).F32(2.0f).F32(-1.0f);  // u, v offset; u, v speed
    w.U8(1).U8(0).U8(1);                  // paused, filtering, use alpha
    Info(w, false, 0);                    // Color
    Rgba(w, 255, 0, 0, 255);              // base
    Rgba(w, 255, 255, 255, 255);          // tint
    Rgba(w, 255, 0, 0, 255);              // drawn
    Info(w, false, 1).I16(-1);            // fader: none
    w.I32(1);                             // draw mode
    return w.Bytes();
}

TEST(GoldenRecords, ImageContent) {
    const boost::shared_ptr<test::PixelImage> picture(new test::PixelImage(32, 8));
    picture->record.mCols = 4;
    picture->SetCels(8.0f, 8.0f);
    boost::shared_ptr<TImageExRenderable> image(new TImageExRenderable("IMAGE_DOOR"));
    image->SetImage(picture);
    image->Play(1);
    image->Update(0.25f);
    image->Pause();
    image->uSpeed = 2.0f;
    image->vSpeed = -1.0f;
    image->SetHasBaseColor(true);
    image->SetBaseColor(Color(255, 0, 0, 255));
    image->SetReversed(true);
    image->mSetVisible(false);
    image->SetFiltering(false);
    image->SetDrawMode(1);
    EXPECT_EQ(SaveArchive(boost::shared_ptr<TClipContent>(image)), GoldenImage());

    boost::shared_ptr<TClipContent> back;
    LoadArchive(GoldenImage(), back);
    const auto read = boost::dynamic_pointer_cast<TImageExRenderable>(back);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetImageId(), "IMAGE_DOOR");
    EXPECT_EQ(read->GetCurrentFrame(), 1);
    EXPECT_EQ(read->GetColumns(), 4);
    EXPECT_EQ(read->GetFrameCount(), 4);
    EXPECT_EQ(read->GetTimer(), 0.25f);
    EXPECT_TRUE(read->IsPaused());
    EXPECT_FALSE(read->IsVisible());
    EXPECT_EQ(read->GetDrawMode(), 1);
    EXPECT_EQ(read->GetDrawnColor(), Color(255, 0, 0, 255));
    EXPECT_EQ(SaveArchive(back), GoldenImage());
}

// A rectangle with a plain fader: a pointer of the fader's own class writes no
// export key, and the content bases met before write no class information
// again. Class ids: 0 shared_ptr<TClipContent>, 1 TRectRenderable, 2-4 the
// content bases, 5 Color, 6 shared_ptr<TFader>, 7 TFader.
std::string GoldenRectangle() {
    ByteWriter w;
    w.ArchiveHeader();
    Info(w, false, 1);
    w.I16(1).Str("Kelm::TRectRenderable");
    Info(w, true, 0).U32(0);
    ContentBases(w);
    Info(w, false, 0);                    // Color
    Rgba(w, 10, 20, 30, 40);              // base
    Rgba(w, 255, 128, 0, 255);            // tint
    Info(w, false, 1).I16(7);             // fader: shared_ptr<TFader>, class id
    Info(w, true, 0).U32(1);
    FaderFields(w, false);
    w.U8(0);                              // visible
    w.F32(40.0f).F32(20.0f);              // width, height
    return w.Bytes();
}

// A frame whose border id names no resource: both image references absent.
// Class ids: 0 shared_ptr<TClipContent>, 1 TFrameRenderable, 2
// TRectRenderable, 3-5 the content bases, 6 Color, 7 shared_ptr<TFader>.
std::string GoldenFrame() {
    ByteWriter w;
    w.ArchiveHeader();
    Info(w, false, 1);
    w.I16(1).Str("Kelm::TFrameRenderable");
    Info(w, true, 0).U32(0);
    Info(w, true, 0).U32(1);              // base TRectRenderable, tracked
    ContentBases(w);
    Info(w, false, 0);
    Rgba(w, 0, 0, 0, 170);                // base as made
    Rgba(w, 255, 255, 255, 255);          // tint
    Info(w, false, 1).I16(-1);            // no fader
    w.U8(1).F32(30.0f).F32(10.0f);        // visible, width, height
    w.U8(0).U8(0);                        // border and corner image: absent
    return w.Bytes();
}

TEST(GoldenRecords, RectangleAndFrame) {
    boost::shared_ptr<TRectRenderable> rect(new TRectRenderable(40.0f, 20.0f));
    rect->SetBaseColor(Color(10, 20, 30, 40));
    rect->SetColor(Color(255, 128, 0, 255));
    rect->SetVisible(false);
    rect->fader.reset(new TFader("IMAGE_GLOW"));
    rect->fader->SetValue(0.25f);
    rect->fader->SetSize(16, 8);
    EXPECT_EQ(SaveArchive(boost::shared_ptr<TClipContent>(rect)), GoldenRectangle());
    boost::shared_ptr<TClipContent> back;
    LoadArchive(GoldenRectangle(), back);
    const auto readRect = boost::dynamic_pointer_cast<TRectRenderable>(back);
    ASSERT_TRUE(readRect);
    EXPECT_FALSE(readRect->IsVisible());
    EXPECT_EQ(readRect->GetWidth(), 40.0f);
    ASSERT_TRUE(readRect->fader);
    EXPECT_EQ(readRect->fader->GetImageId(), "IMAGE_GLOW");
    EXPECT_EQ(SaveArchive(back), GoldenRectangle());

    const boost::shared_ptr<TFrameRenderable> frame(new TFrameRenderable(30.0f, 10.0f, "IMAGE_BORDER", ""));
    EXPECT_EQ(SaveArchive(boost::shared_ptr<TClipContent>(frame)), GoldenFrame());
    LoadArchive(GoldenFrame(), back);
    ASSERT_TRUE(boost::dynamic_pointer_cast<TFrameRenderable>(back));
    EXPECT_EQ(SaveArchive(back), GoldenFrame());
}

// A controller holding a paused, kept-alive system of half scale: the
// particle-system reference (colours alpha first, then the location matrix as
// an object) and the move flag. Class ids: 0 shared_ptr<TClipContent>, 1
// TParticleControler, 2 TUpdatable, 3-5 the content bases, 6 KelmMatrix3.
std::string GoldenParticleControler() {
    ByteWriter w;
    w.ArchiveHeader();
    Info(w, false, 1);
    w.I16(1).Str("Kelm::TParticleControler");
    Info(w, true, 0).U32(0);
    Info(w, false, 0);                    // base TUpdatable
    ContentBases(w);
    w.U8(1).Str("PARTICLE_TEST");         // present, resource id
    w.F32(0.75f).F32(0.5f).F32(0.25f).F32(1.0f);  // colour: alpha, red, green, blue
    w.F32(1.0f).F32(0.0f).F32(1.0f).F32(0.5f);    // tint
    w.U8(1).U8(1).U8(0).U8(0);            // paused, keep-alive, finished and stopped, managed
    Info(w, false, 0);                    // KelmMatrix3: the location
    for (float f : {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 0}) w.F32(f);
    w.F32(0.5f);                          // scale
    w.U8(0).U8(1);                        // stopped (a kept-alive system: not finished), optional
    w.U8(1);                              // move particles
    return w.Bytes();
}

TEST(GoldenRecords, ParticleControler) {
    boost::shared_ptr<PFX::pfxParticleSystem> system(new PFX::pfxParticleSystem);
    system->mName = "PARTICLE_TEST";
    system->SetColor(0.5f, 0.25f, 1.0f, 0.75f);
    system->SetTint(0.0f, 1.0f, 0.5f, 1.0f);
    system->SetPaused(true);
    system->SetKeepAlive(true);
    system->SetScale(0.5f);
    system->SetOptional(true);
    const boost::shared_ptr<TParticleControler> controler(new TParticleControler(system, true));
    EXPECT_EQ(SaveArchive(boost::shared_ptr<TClipContent>(controler)), GoldenParticleControler());

    // Without a current scene game the system is not made again; the reading
    // still goes through to the move flag.
    boost::shared_ptr<TClipContent> back;
    LoadArchive(GoldenParticleControler(), back);
    const auto read = boost::dynamic_pointer_cast<TParticleControler>(back);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->GetSystem());
    EXPECT_TRUE(read->GetMoveParticles());
}

// The path part every path writes first: the abstract Path (untracked), the
// content bases, two absent callbacks (start condition, end notification).
void PathPart(ByteWriter& w) {
    Info(w, false, 0);
    ContentBases(w);
    w.U8(1).U8(1);
}

// Class ids: 0 shared_ptr<Path>, 1 the path's class, 2 Path, 3-5 the content
// bases, then the value types in the order met.
struct PathCase {
    const char* key;
    boost::shared_ptr<Path> path;
    std::string fields;  // after the path part
};

std::vector<PathCase> PathCases() {
    std::vector<PathCase> cases;
    {
        ByteWriter w;
        Info(w, false, 0).F32(3.0f).F32(4.0f);  // velocity: KelmVector2
        w.F32(10.0f);                           // length
        cases.push_back({"LinePath", boost::shared_ptr<Path>(new LinePath(KelmVector2(3, 4), 10)), w.Bytes()});
    }
    {
        boost::shared_ptr<CirclePath> circle(new CirclePath);
        circle->mRadius = 5.0f;
        circle->mSweep = 1.5f;
        circle->mAngularSpeed = 2.0f;
        circle->mPhase = 0.5f;
        circle->mCentre = KelmVector2(1, -2);
        ByteWriter w;
        w.F32(5.0f).F32(1.5f).F32(2.0f).F32(0.5f);  // radius, sweep, angular speed, phase
        Info(w, false, 0).F32(1.0f).F32(-2.0f);    // centre
        cases.push_back({"CirclePath", circle, w.Bytes()});
    }
    {
        boost::shared_ptr<cBezierPath> bezier(new cBezierPath);
        bezier->mPoints = {KelmVector3(1, 2, 0), KelmVector3(3, 4, 0)};
        cMatrix4x4 segment;
        for (int i = 0; i < 16; ++i) segment.m[i / 4][i % 4] = static_cast<float>(i);
        bezier->mSegments = {segment};
        bezier->mColor = 0x7F00FF00;
        bezier->mDuration = 2.0f;
        bezier->mSegmentCount = 1;
        bezier->mOrigin = KelmVector2(5, 6);
        ByteWriter w;
        Info(w, false, 0).U32(2).U32(0);          // control points: count, item version
        Info(w, false, 0).F32(1.0f).F32(2.0f).F32(0.0f);  // KelmVector3
        w.F32(3.0f).F32(4.0f).F32(0.0f);
        Info(w, false, 0).U32(1).U32(0);          // segments
        Info(w, false, 0);                        // cMatrix4x4: sixteen floats, row by row
        for (int i = 0; i < 16; ++i) w.F32(static_cast<float>(i));
        w.I32(0x7F00FF00).F32(2.0f).I32(1);       // colour, duration, segment count
        Info(w, false, 0).F32(5.0f).F32(6.0f);    // origin
        cases.push_back({"cBezierPath", bezier, w.Bytes()});
    }
    return cases;
}

TEST(GoldenRecords, Paths) {
    for (const PathCase& c : PathCases()) {
        ByteWriter w;
        w.ArchiveHeader();
        Info(w, false, 1);
        w.I16(1).Str(c.key);
        Info(w, true, 0).U32(0);
        PathPart(w);
        const std::string golden = w.Bytes() + c.fields;
        EXPECT_EQ(SaveArchive(c.path), golden) << c.key;
        boost::shared_ptr<Path> back;
        LoadArchive(golden, back);
        ASSERT_TRUE(back) << c.key;
        EXPECT_EQ(back->GetDuration(), c.path->GetDuration()) << c.key;
        EXPECT_EQ(SaveArchive(back), golden) << c.key;
    }
}

// A walker whose queue holds one line path twice: the second entry is a
// reference to the first. Class ids: 0 shared_ptr<PathWalker>, 1 PathWalker,
// 2 the vector, 3 shared_ptr<Path>, 4 LinePath, 5 Path, 6-8 the content bases,
// 9 KelmVector2, 10 weak_ptr<TTransform>, 11 shared_ptr<TTransform>.
std::string GoldenWalker() {
    ByteWriter w;
    w.ArchiveHeader();
    Info(w, false, 1);
    w.I16(1);                             // a pointer of its own class: no export key
    Info(w, true, 0).U32(0);
    Info(w, false, 0).U32(2).U32(1);      // paths: count 2, item version 1 (the shared pointer's)
    Info(w, false, 1);
    w.I16(4).Str("LinePath");
    Info(w, true, 0).U32(1);
    PathPart(w);
    Info(w, false, 0).F32(3.0f).F32(4.0f).F32(10.0f);
    w.I16(4).U32(1);                      // the same path again: a reference
    w.F32(7.0f).F32(8.0f);                // start point
    w.F32(9.0f).F32(10.0f);               // current point
    w.F32(1.5f);                          // time
    Info(w, false, 0);                    // target: weak_ptr<TTransform>
    Info(w, false, 1).I16(-1);            //   as shared_ptr<TTransform>, null
    w.U8(1).U8(0);                        // loop, start pending
    return w.Bytes();
}

TEST(GoldenRecords, PathWalkerSharesAPathItHoldsTwice) {
    boost::shared_ptr<PathWalker> walker(new PathWalker(boost::shared_ptr<Clip>()));
    const boost::shared_ptr<Path> line(new LinePath(KelmVector2(3, 4), 10));
    walker->mPaths = {line, line};
    walker->mStartPoint = KelmVector2(7, 8);
    walker->mCurrentPoint = KelmVector2(9, 10);
    walker->mTime = 1.5f;
    walker->mLoop = true;
    EXPECT_EQ(SaveArchive(walker), GoldenWalker());
    boost::shared_ptr<PathWalker> back;
    LoadArchive(GoldenWalker(), back);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->mPaths.size(), 2u);
    EXPECT_EQ(back->mPaths[0], back->mPaths[1]);
    EXPECT_TRUE(back->mLoop);
    EXPECT_EQ(back->mTime, 1.5f);
    EXPECT_EQ(SaveArchive(back), GoldenWalker());
}

// The second fader controller: its rate, then its fader through a weak
// pointer. Class ids: 0 shared_ptr<cFaderControler2>, 1 cFaderControler2, 2
// weak_ptr<TFader>, 3 shared_ptr<TFader>, 4 TFader, 5-7 the content bases, 8 Color.
std::string GoldenFaderControler2() {
    ByteWriter w;
    w.ArchiveHeader();
    Info(w, false, 1);
    w.I16(1);
    Info(w, true, 0).U32(0);
    w.F32(-0.5f);                         // rate
    Info(w, false, 0);                    // weak_ptr<TFader>
    Info(w, false, 1).I16(4);             //   as shared_ptr<TFader>: class id, no key
    Info(w, true, 0).U32(1);
    ContentBases(w);
    FaderFields(w, true);
    return w.Bytes();
}

TEST(GoldenRecords, SecondFaderControler) {
    const boost::shared_ptr<TFader> fader(new TFader("IMAGE_GLOW"));
    fader->SetValue(0.25f);
    fader->SetSize(16, 8);
    const boost::shared_ptr<cFaderControler2> controler(new cFaderControler2(-0.5f, fader));
    EXPECT_EQ(SaveArchive(controler), GoldenFaderControler2());
    boost::shared_ptr<cFaderControler2> back;
    LoadArchive(GoldenFaderControler2(), back);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->mRate, -0.5f);
}

// ---- The object layer and hint conditions ----

// Class ids: 0 shared_ptr<ItemCondition>, 1 ItemNameCondition, 2
// ItemStringCondition, 3 ItemCondition (an abstract pointer type takes no id).
std::string GoldenNameCondition() {
    ByteWriter w;
    w.ArchiveHeader();
    Info(w, false, 1);
    w.I16(1).Str("ItemNameCondition");
    Info(w, true, 0).U32(0);
    Info(w, false, 0);                    // base ItemStringCondition (abstract)
    Info(w, false, 0);                    // its base ItemCondition (abstract)
    w.Str("key");
    return w.Bytes();
}

TEST(GoldenRecords, ItemNameCondition) {
    const boost::shared_ptr<ItemCondition> condition(new ItemNameCondition("key"));
    EXPECT_EQ(SaveArchive(condition), GoldenNameCondition());
    boost::shared_ptr<ItemCondition> back;
    LoadArchive(GoldenNameCondition(), back);
    const auto name = boost::dynamic_pointer_cast<ItemNameCondition>(back);
    ASSERT_TRUE(name);
    EXPECT_EQ(SaveArchive(back), GoldenNameCondition());
}

// Class ids: 0 the shared pointer, 1 BaseRenderDelegate, 2 TUpdatable, then the
// content bases. A pointer to an object of its own type writes no export key.
std::string GoldenRenderDelegate() {
    ByteWriter w;
    w.ArchiveHeader();
    Info(w, false, 1);
    w.I16(1);
    Info(w, true, 0).U32(0);
    Info(w, false, 0);                    // base TUpdatable
    ContentBases(w);
    w.I32(7).U8(1);                       // table index, follow transform
    return w.Bytes();
}

TEST(GoldenRecords, RenderDelegate) {
    const boost::shared_ptr<BaseObject::BaseRenderDelegate> delegate(new BaseObject::BaseRenderDelegate(7, true));
    EXPECT_EQ(SaveArchive(delegate), GoldenRenderDelegate());
    boost::shared_ptr<BaseObject::BaseRenderDelegate> back;
    LoadArchive(GoldenRenderDelegate(), back);
    ASSERT_TRUE(back);
    EXPECT_EQ(SaveArchive(back), GoldenRenderDelegate());
}

// And(RequiredHint 2, HintNeg(RequiredHint 5)). Class ids: 0
// shared_ptr<HintCondition>, 1 And, 2 HintCondition (met as And's base), 3
// RequiredHint, 4 HintNeg.
// Object ids: 0 the And, 1 its left side, 2 the negation, 3 what it negates.
std::string GoldenHintConditions() {
    ByteWriter w;
    w.ArchiveHeader();
    Info(w, false, 1);
    w.I16(1).Str("And");
    Info(w, true, 0).U32(0);
    Info(w, false, 0);                    // base HintCondition (abstract)
    w.I16(3).Str("RequiredHint");         // left
    Info(w, true, 0).U32(1);
    w.I32(2);
    w.I16(4).Str("HintNeg");              // right
    Info(w, true, 0).U32(2);
    w.I16(3).U32(3);                      // inner: a class already met, a new object
    w.I32(5);
    return w.Bytes();
}

TEST(GoldenRecords, HintConditionTree) {
    const boost::shared_ptr<T::HintCondition> tree(
        new T::And(boost::shared_ptr<T::HintCondition>(new T::RequiredHint(2)),
                   boost::shared_ptr<T::HintCondition>(
                       new T::HintNeg(boost::shared_ptr<T::HintCondition>(new T::RequiredHint(5))))));
    EXPECT_EQ(SaveArchive(tree), GoldenHintConditions());

    boost::shared_ptr<T::HintCondition> back;
    LoadArchive(GoldenHintConditions(), back);
    ASSERT_TRUE(back);
    // Hint 2 done and hint 5 not: the tree holds; with 5 done it does not.
    static bool done[T::kDoneFlagCount] = {};
    done[2] = true;
    EXPECT_TRUE(back->Evaluate(done));
    done[5] = true;
    EXPECT_FALSE(back->Evaluate(done));
    EXPECT_EQ(SaveArchive(back), GoldenHintConditions());
}

}  // namespace
}  // namespace Kelm
