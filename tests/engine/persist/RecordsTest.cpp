// Records of the scene-object graph through a save and a load: what comes back,
// what is dropped or reset, shared objects, and values a load refuses.
#include <gtest/gtest.h>

#include <algorithm>

#include <boost/archive/archive_exception.hpp>
#include <boost/bind/bind.hpp>

#include "engine/animation/LinearControllers.h"
#include "engine/animation/Path.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Command.h"
#include "engine/scene/Fader.h"
#include "engine/scene/RectRenderable.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransModifiers.h"
#include "tests/engine/persist/ArchiveTestSupport.h"
#include "tests/support/ByteWriter.h"

namespace Kelm {
namespace {

using boost::placeholders::_1;
using test::ByteWriter;
using test::LoadArchive;
using test::RoundTrip;
using test::SaveArchive;

// Resumes one byte after each match, so overlapping matches count too: "aa" is found twice in
// "aaa". The search string may hold zero bytes, which lets the tests count raw float patterns as
// well as names in a written archive.
size_t Count(const std::string& bytes, const std::string& what) {
    size_t n = 0;
    for (size_t at = bytes.find(what); at != std::string::npos; at = bytes.find(what, at + 1)) ++n;
    return n;
}

TEST(ClipRecord, TreeComesBackWithOrderLinksColoursAndNotTheDrawingFlags) {
    Clip::Ptr root = Clip::Create("root");
    KelmMatrix3 parent;
    parent.SetTranslationMatrix(10, 0);
    root->SetParentMatrix(parent);
    Clip::Ptr a = root->AddChild(boost::shared_ptr<TClipContent>(new TRectRenderable(4, 5)), "a");
    Clip::Ptr b = root->AddChild(boost::shared_ptr<TClipContent>(), "b");
    a->SetPosition(3, 4);
    a->SetColor(Color{10, 20, 30, 40});
    // The group and the two absolute flags get values that differ from what the loaded clip must
    // report (-1, false, false). A record that carried them over would therefore fail the checks
    // below.
    a->SetGroup(0);
    a->SetDrawAbsolute(true);
    a->SetAbsoluteSize(true);
    b->SetVisible(false);
    b->SetDrawCenter(true, 0x11223344);
    b->SetTransModifier(boost::shared_ptr<TTransModifer>(new TWaver));

    // Saved and loaded through a pointer to the base class, so the archive has to name the real
    // class for the cast to Clip on the next line to succeed.
    const boost::shared_ptr<ClipBase> back = RoundTrip(boost::shared_ptr<ClipBase>(root));
    const Clip::Ptr clip = boost::dynamic_pointer_cast<Clip>(back);
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->GetChildCount(), 2);
    const Clip::Ptr a2 = clip->GetChild(0), b2 = clip->GetChild(1);
    EXPECT_EQ(a2->GetName(), "a");
    EXPECT_EQ(b2->GetName(), "b");
    EXPECT_EQ(a2->GetParent(), clip);
    EXPECT_EQ(b2->GetParent(), clip);
    EXPECT_EQ(clip->FindChild("a"), a2);
    // Matrices come back as stored: the world position without a rebuild.
    EXPECT_FLOAT_EQ(a2->GetWorldTranslation().x, a->GetWorldTranslation().x);
    // The root's parent matrix shifts x by 10 and y by 0, so the child's world y stays the 4 given
    // to SetPosition.
    EXPECT_FLOAT_EQ(a2->GetWorldTranslation().y, 4.0f);
    EXPECT_EQ(a2->GetOwnColor().mBlue, 30);
    EXPECT_EQ(a2->GetGroup(), -1);
    EXPECT_FALSE(a2->GetDrawAbsolute());
    EXPECT_FALSE(a2->GetAbsoluteSize());
    EXPECT_FALSE(b2->IsVisible());
    EXPECT_TRUE(b2->GetDrawCenter());
    EXPECT_EQ(b2->GetCenterColor(), 0x11223344);
    EXPECT_TRUE(boost::dynamic_pointer_cast<TWaver>(b2->GetTransModifier()));
    const auto rect = boost::dynamic_pointer_cast<TRectRenderable>(a2->GetContent());
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->GetWidth(), 4.0f);
}

TEST(SceneRecord, VariablesSharingOneValueComeBackSharing) {
    auto scene = Scene::Create();
    boost::shared_ptr<sVar> shared(new sVar("7"));
    shared->SetSubValue("k", "v");
    scene->AddVariable("first", shared);
    scene->AddVariable("second", shared);
    scene->AddVariable("own", boost::shared_ptr<sVar>(new sVar("x")));
    const auto back = RoundTrip(scene);
    ASSERT_TRUE(back->GetVariable("first"));
    // Compares pointers, not contents: two separate values that both hold "7" would fail here. The
    // sub-value read through "second" below was set before either name was added.
    EXPECT_EQ(back->GetVariable("first"), back->GetVariable("second"));
    EXPECT_NE(back->GetVariable("first"), back->GetVariable("own"));
    std::string sub;
    EXPECT_TRUE(back->GetVariable("second")->GetString("k", sub, ""));
    EXPECT_EQ(sub, "v");
}

TEST(CommandRecord, UnserializableCommandIsItsFlagAlone) {
    // Duration 2 and delay 1 are deliberately not zero. They appear nowhere in the expected bytes,
    // and the loaded command reports 0 for both, which shows that nothing but the flag travels.
    boost::shared_ptr<TCommand> command(new TCommand(boost::function<void()>(), 2.0f, 1.0f, false));
    const std::string bytes = SaveArchive(command);
    // shared_ptr information, class id (no key: the pointer's class is the
    // object's), class information, object id, flag
    const std::string expected = ByteWriter()
                                     .ArchiveHeader()
                                     .U8(0).U8(1)
                                     .I16(1)
                                     .U8(1).U8(0)
                                     .U32(0)
                                     .U8(0)
                                     .Bytes();
    EXPECT_EQ(bytes, expected);
    boost::shared_ptr<TCommand> back;
    LoadArchive(bytes, back);
    EXPECT_FALSE(back->IsSerializable());
    EXPECT_EQ(back->GetDuration(), 0.0f);
    EXPECT_EQ(back->GetDelay(), 0.0f);
}

TEST(CommandRecord, EndCallbackThatCannotBeKeptIsDroppedKeepingTheOrder) {
    boost::shared_ptr<TTransform> target(new TTransform);
    boost::shared_ptr<TCommand> command(new TCommand(boost::function<void()>(), 0.0f, 0.0f));
    command->SetName("moves");
    command->AddEndCallback(boost::bind(&TTransform::mTTransformSetTranslationAbsolute, target, 1.0f, 2.0f));
    command->AddEndCallback([] {});  // no registered member: written absent
    command->AddEndCallback(boost::bind(&TTransform::mTTransformSetTranslationAbsolute, target, 5.0f, 6.0f));
    // The capture keeps whatever the round trip prints to stderr out of the test output. It has to
    // be ended by GetCapturedStderr, and the text is thrown away, so no message wording is
    // checked.
    testing::internal::CaptureStderr();
    const auto back = RoundTrip(command);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(back->GetName(), "moves");
    EXPECT_TRUE(back->IsActive());
    // Both callbacks move the one loaded transform; the last one wins. Written
    // again, the command holds exactly two records.
    const std::string again = SaveArchive(back);
    EXPECT_EQ(Count(again, "TTransform::mTTransformSetTranslationAbsolute"), 2u);
    // Compares the positions of the two argument pairs: (1, 2) must stand before (5, 6). If the
    // first pair were missing, find would return npos, the largest size_t, and the comparison
    // would fail.
    EXPECT_LT(again.find(ByteWriter().F32(1).F32(2).Bytes()), again.find(ByteWriter().F32(5).F32(6).Bytes()));
}

TEST(FaderRecord, RampingFaderWritesItsFaderFieldsTwiceAndComesBackWhole) {
    boost::shared_ptr<TFaderInf> fader(new TFaderInf("IMAGE_GLOW"));
    fader->SetValue(0.25f);
    fader->SetRiseTime(2.0f);
    fader->SetRepeatCount(3);
    fader->SetLoopForever(false);
    fader->holdHigh = 0.5f;
    const std::string bytes = SaveArchive(boost::shared_ptr<TFader>(fader));
    // The image id stands for the whole group of fader fields: two matches mean the group was
    // written twice. The load below has to read both copies to stay in step with the bytes after
    // them.
    EXPECT_EQ(Count(bytes, "IMAGE_GLOW"), 2u);
    const auto back = boost::dynamic_pointer_cast<TFaderInf>(RoundTrip(boost::shared_ptr<TFader>(fader)));
    ASSERT_TRUE(back);
    // Exact comparison works for these floats because 0.25, 2 and 0.5 have exact binary forms and
    // are stored as raw bits.
    EXPECT_EQ(back->GetValue(), 0.25f);
    EXPECT_EQ(back->GetRiseTime(), 2.0f);
    EXPECT_EQ(back->GetRepeatCount(), 3);
    EXPECT_FALSE(back->IsLoopForever());
    EXPECT_EQ(back->holdHigh, 0.5f);
    EXPECT_EQ(back->GetImageId(), "IMAGE_GLOW");
}

TEST(FaderRecord, SineFaderKeepsThreeParameterSets) {
    boost::shared_ptr<TFaderSin> fader(new TFaderSin);
    // All four sets are filled, the last with {4, 5, 6}. Zeros found in set 3 after loading
    // therefore mean it was not stored, not that it was never set.
    for (unsigned i = 0; i < 4; ++i) fader->SetParams({1.0f + i, 2.0f + i, 3.0f + i}, i);
    const auto back = boost::dynamic_pointer_cast<TFaderSin>(RoundTrip(boost::shared_ptr<TFader>(fader)));
    ASSERT_TRUE(back);
    for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(back->GetParams(i).phase, 2.0f + i);
    EXPECT_EQ(back->GetParams(3).frequency, 0.0f);
    EXPECT_EQ(back->GetParams(3).amplitude, 0.0f);
}

TEST(ModifierRecord, ScalerRestartsItsPulseAndWaverLosesItsCallback) {
    boost::shared_ptr<TScaler> scaler(new TScaler);
    scaler->scaleX = 0.5f;
    scaler->scaleSpeedY = 2.0f;
    scaler->time = 3.0f;
    const auto s = boost::dynamic_pointer_cast<TScaler>(RoundTrip(boost::shared_ptr<TTransModifer>(scaler)));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->scaleX, 0.5f);
    EXPECT_EQ(s->scaleSpeedY, 2.0f);
    // The scaler's running time of 3 comes back as 0 while its scale and speed are kept. The waver
    // below differs: its time of 1.5 survives and only its callback is lost.
    EXPECT_EQ(s->time, 0.0f);

    boost::shared_ptr<TWaver> waver(new TWaver);
    waver->waveScaleX = 4.0f;
    waver->time = 1.5f;
    // A non-empty callback is needed here, otherwise finding it empty after the load would prove
    // nothing.
    waver->onDamped = [] {};
    const auto w = boost::dynamic_pointer_cast<TWaver>(RoundTrip(boost::shared_ptr<TTransModifer>(waver)));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->waveScaleX, 4.0f);
    EXPECT_EQ(w->time, 1.5f);
    EXPECT_TRUE(w->onDamped.empty());
}

TEST(ModifierRecord, FirstVersionRotatorHasOneMoreFloatThatIsDropped) {
    boost::shared_ptr<TRotator> rotator(new TRotator);
    rotator->speed = 90.0f;
    rotator->angle = 45.0f;
    rotator->enabled = false;
    std::string bytes = SaveArchive(boost::shared_ptr<TTransModifer>(rotator));
    // After the key: class information (tracked, version 1), object id, the base
    // part's class information, five floats, then the flag.
    const size_t info = bytes.find("TRotator") + 8;
    // Guards the byte patching below: info points just past the eight characters of the key, at
    // the tracking byte, and the version byte follows. If the layout changes, the test stops here
    // instead of damaging some other field.
    ASSERT_EQ(bytes[info + 1], 1);
    bytes[info + 1] = 0;
    // The offset is 2 bytes of class information, 4 of object id, 2 of the base part's class
    // information and 5 floats of 4, so 28 past the key. The extra float lands between the fifth
    // float and the flag.
    bytes.insert(info + 2 + 4 + 2 + 5 * 4, ByteWriter().F32(123.0f).Bytes());
    boost::shared_ptr<TTransModifer> back;
    LoadArchive(bytes, back);
    const auto r = boost::dynamic_pointer_cast<TRotator>(back);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->speed, 90.0f);
    EXPECT_EQ(r->angle, 45.0f);
    EXPECT_FALSE(r->enabled);
}

TEST(ControllerRecord, SharedTargetIsWrittenOnceAndComesBackShared) {
    boost::shared_ptr<TTransform> target(new TTransform);
    target->SetTranslation(7, 8);
    std::vector<boost::shared_ptr<cMoveControler>> movers{
        boost::shared_ptr<cMoveControler>(new cMoveControler(KelmVector2(1, 0), target)),
        boost::shared_ptr<cMoveControler>(new cMoveControler(KelmVector2(0, 1), target))};
    // One object: its translation and its matrix's translation row.
    EXPECT_EQ(Count(SaveArchive(movers), ByteWriter().F32(7).F32(8).Bytes()), 2u);
    const auto back = RoundTrip(movers);
    ASSERT_EQ(back.size(), 2u);
    ASSERT_TRUE(back[0]->mTarget);
    EXPECT_EQ(back[0]->mTarget, back[1]->mTarget);
    EXPECT_EQ(back[0]->mTarget->GetTranslation().x, 7.0f);
    EXPECT_EQ(back[1]->mVelocity.y, 1.0f);
}

// A transform whose content part does not start at the object.
class OffsetTransform : public TTransform {
public:
    // Answers 4 whatever pointer it is given. Zero would mean that the part starts at the object
    // itself, and the write relies on that.
    int OffsetOf(const void*) const override { return 4; }
};

TEST(ControllerRecord, TargetNotAtItsOwnAddressStopsTheWrite) {
    boost::shared_ptr<cRotationControler> spinner(
        new cRotationControler(90.0f, boost::shared_ptr<TTransform>(new OffsetTransform)));
    // A try block is used rather than EXPECT_THROW because the thrown int's value matters as well
    // as its type. FAIL covers a write that finishes without throwing.
    try {
        SaveArchive(spinner);
        FAIL() << "written";
    } catch (int code) {
        EXPECT_EQ(code, 0);
    }
}

TEST(PathRecord, WalkersSharingAPathShareItAfterLoading) {
    boost::shared_ptr<Path> line(new LinePath(KelmVector2(1, 2), 3));
    std::vector<boost::shared_ptr<PathWalker>> walkers{
        boost::shared_ptr<PathWalker>(new PathWalker(Clip::Ptr())),
        boost::shared_ptr<PathWalker>(new PathWalker(Clip::Ptr()))};
    // The line path is held by both walkers and the circle by the first alone, so the load has to
    // restore one shared and one unshared path. The pointer comparison below would fail if each
    // walker got its own copy of the line.
    walkers[0]->mPaths = {line, boost::shared_ptr<Path>(new CirclePath)};
    walkers[1]->mPaths = {line};
    walkers[1]->mLoop = true;
    const auto back = RoundTrip(walkers);
    ASSERT_EQ(back[0]->mPaths.size(), 2u);
    EXPECT_EQ(back[0]->mPaths[0], back[1]->mPaths[0]);
    EXPECT_TRUE(boost::dynamic_pointer_cast<CirclePath>(back[0]->mPaths[1]));
    EXPECT_TRUE(back[1]->mLoop);
    EXPECT_EQ(back[1]->mPaths[0]->GetDuration(), line->GetDuration());
}

TEST(PathRecord, BezierSegmentCountBeyondItsSegmentsIsRefused) {
    boost::shared_ptr<cBezierPath> path(new cBezierPath);
    std::string bytes = SaveArchive(boost::shared_ptr<Path>(path));
    // The segment count is followed by the origin's class information and two floats.
    const size_t count = bytes.size() - 2 - 8 - 4;
    ASSERT_EQ(bytes.substr(count, 4), ByteWriter().I32(path->GetSegmentCount()).Bytes());
    bytes.replace(count, 4, ByteWriter().I32(5).Bytes());
    boost::shared_ptr<Path> back;
    EXPECT_THROW(LoadArchive(bytes, back), boost::archive::archive_exception);
}

}  // namespace
}  // namespace Kelm

namespace Kelm {
namespace {

// A record part holding one sentinel, as the object records place them.
struct Guarded {
    int32_t value = 0;
    template <class Archive>
    void serialize(Archive& ar, const unsigned int) {
        // The same function serves saving and loading, so the sentinel goes before the value in
        // both directions. On loading, a wrong constant throws before the value is read.
        SerializeSentinel(ar);
        ar& value;
    }
};

TEST(Sentinel, OnlyTheConstantItselfPasses) {
    Guarded g;
    g.value = 9;
    const std::string bytes = test::SaveArchive(g);
    Guarded back;
    test::LoadArchive(bytes, back);
    EXPECT_EQ(back.value, 9);
    const size_t at = bytes.find(test::ByteWriter().I32(kArchiveSentinel).Bytes());
    ASSERT_NE(at, std::string::npos);
    for (int bit = 0; bit < 32; ++bit) {
        std::string damaged = bytes;
        // Each pass flips one bit in a fresh copy of the intact bytes. Bit 13, for example, is in
        // byte 13 / 8 = 1 with mask 1 << 5 = 32.
        damaged[at + bit / 8] = static_cast<char>(damaged[at + bit / 8] ^ (1 << (bit % 8)));
        try {
            test::LoadArchive(damaged, back);
            // ADD_FAILURE records the bit and lets the loop go on, so one run lists every bit that
            // slipped through. FAIL would leave the test at the first.
            ADD_FAILURE() << "bit " << bit << " passed";
        } catch (int code) {
            EXPECT_EQ(code, 0);
        }
    }
}

}  // namespace
}  // namespace Kelm

#include "engine/animation/ParticleContents.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/scene/TextRenderable.h"

namespace Kelm {
namespace {

TEST(ContentRecord, TextComesBackWithItsIdAndNoBoxSize) {
    boost::shared_ptr<TRenderableString> text(new TRenderableString);
    text->SetText("NO_SUCH_TEXT");
    text->SetSize(50, 20);
    const auto back = boost::dynamic_pointer_cast<TRenderableString>(
        test::RoundTrip(boost::shared_ptr<TClipContent>(text)));
    ASSERT_TRUE(back);
    // Starting at -1 shows that GetSize really wrote the zeros. The box of 50 by 20 set before
    // saving is not restored.
    float w = -1, h = -1;
    back->GetSize(w, h);
    EXPECT_EQ(w, 0.0f);
    EXPECT_EQ(h, 0.0f);
    EXPECT_EQ(back->GetWideText(), L"NO_SUCH_TEXT");  // an id without a text stands for itself
    EXPECT_EQ(back->GetFont(), nullptr);
}

TEST(ContentRecord, ParticleReferenceWritesPresenceAndTheSystemsStop) {
    // Without a system: the byte 0, then the controller's move flag.
    boost::shared_ptr<TParticleControler> empty(new TParticleControler(boost::shared_ptr<PFX::pfxParticleSystem>(), true));
    const std::string bytes = test::SaveArchive(boost::shared_ptr<TClipContent>(empty));
    // The explicit length is needed because the literal begins with a zero byte; without it the
    // string would end there and be empty.
    EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string("\x00\x01", 2));
    const auto back = boost::dynamic_pointer_cast<TParticleControler>(
        test::RoundTrip(boost::shared_ptr<TClipContent>(empty)));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->GetMoveParticles());
    EXPECT_FALSE(back->GetSystem());

    // A system that never started is stopped: ... scale, stopped, optional, move flag.
    boost::shared_ptr<PFX::pfxParticleSystem> system(new PFX::pfxParticleSystem);
    system->mName = "PARTICLE_TEST";
    system->SetOptional(true);
    boost::shared_ptr<TParticleControler> held(new TParticleControler(system, false));
    const std::string withSystem = test::SaveArchive(boost::shared_ptr<TClipContent>(held));
    ASSERT_NE(withSystem.find("PARTICLE_TEST"), std::string::npos);
    // Read in order, the last three bytes are stopped 1, optional 1 and move flag 0. The move flag
    // is the false passed to the controller, and the length 3 keeps that final zero in the
    // comparison.
    EXPECT_EQ(withSystem.substr(withSystem.size() - 3), std::string("\x01\x01\x00", 3));
}

}  // namespace
}  // namespace Kelm
