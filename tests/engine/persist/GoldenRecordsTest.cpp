// The byte layout of single records, pinned by images written out by hand: a
// ramping fader (its fader fields twice), a sine fader, a text without a font,
// an item condition and the render
// delegate of the object layer, and a tree of hint conditions. Each image is
// what the writer writes and loads back to the same values.
#include <gtest/gtest.h>

#include <string>

#include "engine/adventure/BaseObject.h"
#include "engine/adventure/ItemCondition.h"
#include "engine/adventure/TakeUseGamesBase.h"
#include "engine/scene/Fader.h"
#include "engine/scene/TextRenderable.h"
#include "tests/engine/persist/ArchiveTestSupport.h"
#include "tests/support/ByteWriter.h"

namespace Kelm {
namespace {

using test::ByteWriter;
using test::LoadArchive;
using test::SaveArchive;

typedef TakeUseGamesBase T;

// Class information before the first object of a class: tracking flag, version.
ByteWriter& Info(ByteWriter& w, bool tracked, uint8_t version) { return w.U8(tracked ? 1 : 0).U8(version); }

// The base parts every clip content writes after its own: TRenderable,
// TTimeUpdatable, TClipContent, all abstract and so untracked.
void ContentBases(ByteWriter& w) {
    Info(w, false, 0);
    Info(w, false, 0);
    Info(w, false, 0);
}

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
