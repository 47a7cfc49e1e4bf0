// Callback records: the bytes of each kind, names found by the registry, and the
// records a load refuses.
#include <gtest/gtest.h>

#include <boost/archive/archive_exception.hpp>
#include <boost/bind/bind.hpp>
#include <boost/function.hpp>

#include "engine/adventure/ActiveObject.h"
#include "engine/adventure/Item.h"
#include "engine/adventure/ItemSlot.h"
#include "engine/animation/LinearControllers.h"
#include "engine/animation/Path.h"
#include "engine/persist/Callbacks.h"
#include "engine/scene/Command.h"
#include "engine/scene/Transform.h"
#include "tests/engine/persist/ArchiveTestSupport.h"
#include "tests/support/ByteWriter.h"

namespace Kelm {
namespace {

using boost::placeholders::_1;
using test::ByteWriter;

template <class F>
std::string SaveRecord(const F& callback) {
    std::stringbuf buffer;
    {
        BinaryOArchive ar(buffer);
        SaveCallback(ar, callback);
    }
    return test::Body(buffer.str());
}

// Loads one record; left: the bytes the load did not read.
template <class F>
bool LoadRecord(const std::string& record, F& callback, size_t* left = nullptr) {
    ArchiveLoadSession session;
    bool ok = false;
    {
        std::stringbuf buffer(ByteWriter().ArchiveHeader().Bytes() + record, std::ios::in);
        BinaryIArchive ar(buffer);
        ok = LoadCallback(ar, callback);
        if (left) *left = ar.BytesLeft();
    }
    session.Commit();
    return ok;
}

std::string RecordStart(const std::string& name, int32_t kind, int32_t size) {
    return ByteWriter().U8(0).Str(name).I32(kind).I32(size).Bytes();
}

// A walker without a target: a target clip would come back owned by nobody.
struct WalkerFixture : testing::Test {
    boost::shared_ptr<PathWalker> walker{new PathWalker(Clip::Ptr())};
    void SetUp() override { walker->mPaths.push_back(boost::shared_ptr<Path>(new LinePath(KelmVector2(10, 0), 1))); }
};

TEST(CallbackRecord, EmptyCallbackIsTheAbsentByteAndLoadsEmpty) {
    EXPECT_EQ(SaveRecord(boost::function<void()>()), std::string("\x01", 1));
    boost::function<void(float)> loaded = [](float) {};
    ASSERT_TRUE(LoadRecord(std::string("\x01", 1), loaded));
    EXPECT_TRUE(loaded.empty());
}

TEST(CallbackRecord, UnregisteredCallbackIsWrittenAbsentWithAMessage) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(SaveRecord(boost::function<void()>([] {})), std::string("\x01", 1));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("There is no function info"), std::string::npos);
}

TEST_F(WalkerFixture, SharedTargetWithPlaceholderIsKindThreeAndRebuildsTheWalk) {
    const boost::function<void(float)> update = boost::bind(&PathWalker::mUpdate, walker, _1);
    const std::string record = SaveRecord(update);
    ASSERT_EQ(record.substr(0, 32), RecordStart("PathWalker::mUpdate", 3, 8));
    boost::function<void(float)> loaded;
    ASSERT_TRUE(LoadRecord(record, loaded));
    ASSERT_FALSE(loaded.empty());
    loaded(0.5f);
    EXPECT_EQ(SaveRecord(loaded).substr(0, 32), record.substr(0, 32));
}

TEST_F(WalkerFixture, RawTargetWithBoundValueIsKindFourEndingInTheValue) {
    const boost::function<void()> update = boost::bind(&PathWalker::mUpdate, walker.get(), 0.5f);
    const std::string record = SaveRecord(update);
    EXPECT_EQ(record.substr(0, 32), RecordStart("PathWalker::mUpdate", 4, 8));
    EXPECT_EQ(record.substr(record.size() - 4), ByteWriter().F32(0.5f).Bytes());
    boost::function<void()> loaded;
    ASSERT_TRUE(LoadRecord(record, loaded));
    EXPECT_EQ(SaveRecord(loaded), record);
}

TEST(CallbackRecord, SecondNameOfAMemberLoadsAndSavesUnderTheFirst) {
    // A null shared target: the shared pointer's class information, then the null tag.
    const std::string record =
        RecordStart("cScaleControler::mUpdate2", 3, 8) + ByteWriter().U8(0).U8(1).I16(-1).Bytes();
    boost::function<void(float)> loaded;
    ASSERT_TRUE(LoadRecord(record, loaded));
    EXPECT_EQ(SaveRecord(loaded), RecordStart("cScaleControler::mUpdate", 3, 8) + ByteWriter().U8(0).U8(1).I16(-1).Bytes());
}

// Records of the walker's update with a null raw target (only the null tag).
TEST(CallbackRecord, SizeIsCheckedForOpenKindsOnly) {
    const std::string nullTarget = ByteWriter().I16(-1).Bytes();
    struct Case {
        const char* what;
        std::string record;
        bool bound;
        bool loads;
    } cases[] = {
        {"kind 4, size right", RecordStart("PathWalker::mUpdate", 4, 8) + nullTarget + ByteWriter().F32(1).Bytes(),
         true, true},
        {"kind 4, size wrong", RecordStart("PathWalker::mUpdate", 4, 99) + nullTarget + ByteWriter().F32(1).Bytes(),
         true, true},
        {"kind 2, size right", RecordStart("PathWalker::mUpdate", 2, 4) + nullTarget, false, true},
        {"kind 2, size wrong", RecordStart("PathWalker::mUpdate", 2, 5) + nullTarget, false, false},
        {"kind 3 into a bound callback", RecordStart("PathWalker::mUpdate", 3, 8), true, false},
        {"kind 5 into an open callback", RecordStart("PathWalker::mUpdate", 5, 12), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bound) {
            boost::function<void()> loaded;
            EXPECT_EQ(LoadRecord(c.record, loaded), c.loads);
            EXPECT_EQ(loaded.empty(), !c.loads);
        } else {
            boost::function<void(float)> loaded;
            EXPECT_EQ(LoadRecord(c.record, loaded), c.loads);
            EXPECT_EQ(loaded.empty(), !c.loads);
        }
    }
}

TEST(CallbackRecord, RecordOfAnotherSignatureFailsAfterTheName) {
    // The walker's update is void() or void(float); a path's condition is bool().
    const std::string record = RecordStart("PathWalker::mUpdate", 2, 4) + ByteWriter().I16(-1).Bytes();
    boost::function<bool()> condition;
    size_t left = 0;
    EXPECT_FALSE(LoadRecord(record, condition, &left));
    EXPECT_EQ(left, record.size() - 1 - 4 - 19);  // flag and name read, nothing more
}

TEST(CallbackRecord, UnknownNameFailsAndEndsAnArchiveThatHoldsIt) {
    const std::string record = RecordStart("PathWalker::mUpdatE", 2, 4) + ByteWriter().I16(-1).Bytes();
    boost::function<void(float)> loaded;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadRecord(record, loaded));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Can't find function info named 'PathWalker::mUpdatE'"),
              std::string::npos);

    // Inside a command the next fields would be read from the record's middle:
    // the whole load ends instead.
    boost::shared_ptr<TCommand> command(new TCommand(boost::function<void()>(), 1.0f, 0.0f));
    command->AddEndCallback(boost::bind(&TTransform::mTTransformSetTranslationAbsolute,
                                        boost::shared_ptr<TTransform>(new TTransform), 1.0f, 2.0f));
    std::string bytes = test::SaveArchive(command);
    const size_t at = bytes.find("SetTranslationAbsolute");
    ASSERT_NE(at, std::string::npos);
    bytes[at] = 's';
    boost::shared_ptr<TCommand> back;
    testing::internal::CaptureStderr();
    EXPECT_THROW(test::LoadArchive(bytes, back), boost::archive::archive_exception);
    testing::internal::GetCapturedStderr();
}

// No registered member has the shape of the slot, filter, use and click
// handlers: a handler is written absent, and a record that names a member
// (here the valid record of a bound "BaseObject::mSetActive") does not load.
template <class F>
void ExpectNoRegisteredShape(const F& handler) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(SaveRecord(handler), std::string("\x01", 1));
    testing::internal::GetCapturedStderr();
    const std::string record =
        RecordStart("BaseObject::mSetActive", 4, 5) + ByteWriter().I16(-1).U8(1).Bytes();
    F loaded = handler;
    EXPECT_FALSE(LoadRecord(record, loaded));
    EXPECT_FALSE(loaded.empty());  // unchanged
}

TEST(CallbackRecord, AdventureHandlersHaveNoRegisteredShape) {
    ExpectNoRegisteredShape(ItemSlot::AcceptFilter([](const boost::shared_ptr<Item>&) { return true; }));
    ExpectNoRegisteredShape(ItemSlot::SlotHandler([](ItemSlot&, boost::shared_ptr<Item>&, bool) {}));
    ExpectNoRegisteredShape(ActiveObject::UseHandler([](ActiveObject&, boost::shared_ptr<Item>&) { return kUseDone; }));
    ExpectNoRegisteredShape(ActiveObject::ClickHandler([](ActiveObject&) {}));
    // The same record loads into the callback of the member's own shape.
    boost::function<void()> setActive;
    EXPECT_TRUE(LoadRecord(RecordStart("BaseObject::mSetActive", 4, 5) + ByteWriter().I16(-1).U8(1).Bytes(), setActive));
    EXPECT_FALSE(setActive.empty());
}

}  // namespace
}  // namespace Kelm
