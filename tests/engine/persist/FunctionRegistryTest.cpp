// The function registry: callbacks bound to registered members found under
// their names in each of the four shapes, every other binding refused, and
// the names in their fixed order.
#include <string>
#include <vector>

#include <boost/bind/bind.hpp>
#include <boost/function.hpp>

#include <gtest/gtest.h>

#include "engine/adventure/ActiveObject.h"
#include "engine/adventure/GamesBase.h"
#include "engine/animation/LinearControllers.h"
#include "engine/animation/Path.h"
#include "engine/persist/FunctionInfo.h"
#include "engine/scene/Command.h"
#include "engine/scene/Fader.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/Transform.h"

using namespace Kelm;
using namespace boost::placeholders;
using nsFunctionInfo::FindFunctionInfo;
using nsFunctionInfo::FindFunctionInfoByName;

namespace {

// Taking boost::function_base lets callbacks of every signature go through one helper. A lookup
// that finds nothing becomes "(none)", so refused bindings can be compared as strings like the
// found ones.
std::string NameFound(const boost::function_base& callback) {
    const nsFunctionInfo::cFunctionInfoBase* info = FindFunctionInfo(callback);
    return info ? info->GetName() : std::string("(none)");
}

// The four shapes of a member taking one float, each found under the name.
template <class C>
void ExpectFloatMemberFound(void (C::*member)(float), const std::string& name) {
    // The same EXPECT lines serve several classes, so the trace says which member failed.
    SCOPED_TRACE(name);
    // C needs a default constructor. The one object serves as both the raw and the shared target.
    const boost::shared_ptr<C> target(new C);
    // The value is already bound, so the signature is void(). The f matters: bind stores the
    // argument with its own type, and a double makes a different functor, which is refused in
    // OtherBindingsAreFoundByNoEntry.
    EXPECT_EQ(NameFound(boost::function<void()>(boost::bind(member, target.get(), 0.5f))), name);
    EXPECT_EQ(NameFound(boost::function<void()>(boost::bind(member, target, 0.5f))), name);
    // Here the float stays open as _1, so the signature becomes void(float). With raw and shared
    // targets, that makes the four shapes.
    EXPECT_EQ(NameFound(boost::function<void(float)>(boost::bind(member, target.get(), _1))), name);
    EXPECT_EQ(NameFound(boost::function<void(float)>(boost::bind(member, target, _1))), name);
}

// A walker that can be made without arguments and has no clip. The tests keep it behind a pointer
// to PathWalker, because the pointer's static type becomes part of what bind stores.
struct WalkerHolder : PathWalker {
    WalkerHolder() : PathWalker(boost::shared_ptr<Clip>()) {}
};

// Reads the callback a command was made with.
struct CommandCallback : TCommand {
    // The result refers into the command, so it may be used only while that command lives. The
    // calls below look it up within the same full expression that makes the command, before a
    // temporary owner could release it.
    static const ElapsedCallback& Of(const TCommand& command) {
        // Naming the field through the derived class is what C++ requires for access to a
        // protected member. The resulting pointer still belongs to TCommand, so it can be applied
        // to a command that is no CommandCallback.
        const ElapsedCallback TCommand::*field = &CommandCallback::mOnElapsed;
        return command.*field;
    }
};

}  // namespace

// Order counts because two entries may recognise the same callback: cScaleControler::mUpdate
// stands before mUpdate2, and a lookup by callback yields the former.
TEST(FunctionRegistry, NamesAreRegisteredInTableOrder) {
    std::vector<std::string> names;
    for (const nsFunctionInfo::cFunctionInfoBase* info : nsFunctionInfo::GetFunctionInfos())
        names.push_back(info->GetName());
    // The vectors are compared element by element, so an entry that is added, removed, renamed or
    // moved in the registry must be changed here as well.
    const std::vector<std::string> expected = {
        "TTransform::mTTransformSetTranslationAbsolute",
        "TImageExRenderable::mSetVisible",
        "GamesBase::mEnableImageA",
        "GamesBase::mEnableImageB",
        "GamesBase::mStartFaderA",
        "GamesBase::mStartFaderB",
        "GamesBase::mStartFaderNRA",
        "GamesBase::mStartFaderNRB",
        "GamesBase::mPauseParticleA",
        "GamesBase::mPauseParticleB",
        "GamesBase::mFireParticle",
        "GamesBase::mFinishFader",
        "cFaderControler2::mUpdate",
        "PathWalker::mUpdate",
        "BaseObject::mSetActive",
        "cFaderControler::mUpdate",
        "cMoveControler::mUpdate",
        "cRotationControler::mUpdate",
        "cScaleControler::mUpdate",
        "cScaleControler::mUpdate2",
    };
    EXPECT_EQ(names, expected);
    for (const std::string& name : expected) {
        // Each listed name must also lead back to an entry of that very name. The ASSERT ends the
        // test before a null entry would be dereferenced.
        const nsFunctionInfo::cFunctionInfoBase* info = FindFunctionInfoByName(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->GetName(), name);
    }
}

// Members with a single float go through the helper for all four shapes. The others are bound by
// hand, since their targets need constructor arguments or their parameters differ.
TEST(FunctionRegistry, EveryShapeOfARegisteredMemberIsFoundUnderItsName) {
    ExpectFloatMemberFound(&cFaderControler::mUpdate, "cFaderControler::mUpdate");
    ExpectFloatMemberFound(&cMoveControler::mUpdate, "cMoveControler::mUpdate");
    ExpectFloatMemberFound(&cRotationControler::mUpdate, "cRotationControler::mUpdate");
    // The member's second name is never found by callback.
    ExpectFloatMemberFound(&cScaleControler::mUpdate, "cScaleControler::mUpdate");

    const boost::shared_ptr<WalkerHolder> held(new WalkerHolder);
    // Binding held itself would store a shared_ptr<WalkerHolder>, another functor type. The
    // conversion gives the shared_ptr<PathWalker> that is looked up.
    const boost::shared_ptr<PathWalker> walker = held;
    EXPECT_EQ(NameFound(boost::function<void(float)>(boost::bind(&PathWalker::mUpdate, walker, _1))),
              "PathWalker::mUpdate");
    EXPECT_EQ(NameFound(boost::function<void()>(boost::bind(&PathWalker::mUpdate, walker.get(), 1.0f))),
              "PathWalker::mUpdate");

    const boost::shared_ptr<TImageExRenderable> image(new TImageExRenderable("IMAGE_NONE"));
    EXPECT_EQ(NameFound(boost::function<void()>(boost::bind(&TImageExRenderable::mSetVisible, image, true))),
              "TImageExRenderable::mSetVisible");
    const boost::shared_ptr<cFaderControler2> fader(new cFaderControler2);
    EXPECT_EQ(NameFound(boost::function<void(float)>(boost::bind(&cFaderControler2::mUpdate, fader.get(), _1))),
              "cFaderControler2::mUpdate");

    // With two parameters the four shapes are again raw or shared target, with both floats bound
    // or both open as _1 and _2. Binding just one of them is refused in the next but one test.
    const boost::shared_ptr<TTransform> t(new TTransform);
    const std::string absolute = "TTransform::mTTransformSetTranslationAbsolute";
    EXPECT_EQ(NameFound(boost::function<void()>(
                  boost::bind(&TTransform::mTTransformSetTranslationAbsolute, t.get(), 1.0f, 2.0f))),
              absolute);
    EXPECT_EQ(NameFound(boost::function<void()>(boost::bind(&TTransform::mTTransformSetTranslationAbsolute, t,
                                                            1.0f, 2.0f))),
              absolute);
    EXPECT_EQ(NameFound(boost::function<void(float, float)>(
                  boost::bind(&TTransform::mTTransformSetTranslationAbsolute, t.get(), _1, _2))),
              absolute);
    EXPECT_EQ(NameFound(boost::function<void(float, float)>(
                  boost::bind(&TTransform::mTTransformSetTranslationAbsolute, t, _1, _2))),
              absolute);
}

// Here the engine's own functions do the binding, so a change to how they bind, such as another
// pointer or argument type, shows up as "(none)".
TEST(FunctionRegistry, CallbacksMadeByTheEngineCanBeNamed) {
    TCommandManager commands;
    const boost::shared_ptr<PathWalker> walker(new PathWalker(boost::shared_ptr<Clip>()));
    EXPECT_EQ(NameFound(CommandCallback::Of(*StartPathWalker(walker, commands, 0.0f))), "PathWalker::mUpdate");
    // The transform is a null pointer, which is enough because the callback is only looked up here
    // and never called.
    EXPECT_EQ(NameFound(CommandCallback::Of(*CreateMoveControler(commands, boost::shared_ptr<TTransform>(), 1.0f,
                                                                 1.0f, 1.0f, 0.0f, true))),
              "cMoveControler::mUpdate");
    EXPECT_EQ(NameFound(CommandCallback::Of(
                  *CreateRotationControler(commands, boost::shared_ptr<TTransform>(), 1.0f, 1.0f, 0.0f, true))),
              "cRotationControler::mUpdate");
}

// Each case fits the signature of its table, so the signature alone cannot be what refuses it.
// Apart from the unregistered member, what differs is the type of the functor stored inside.
TEST(FunctionRegistry, OtherBindingsAreFoundByNoEntry) {
    const boost::shared_ptr<TTransform> t(new TTransform);
    const boost::shared_ptr<cMoveControler> move(new cMoveControler);
    // The weak pointer gets its target through a nested bind of lock, so the outer functor holds a
    // bind expression where the registered shapes hold a raw or shared pointer.
    const boost::weak_ptr<cMoveControler> weak = move;
    const struct {
        const char* what;
        boost::function<void(float, float)> callback;
    } twoArgs[] = {
        {"empty", boost::function<void(float, float)>()},
        // Same member type as a registered entry, another member.
        {"unregistered member", boost::bind(&TTransform::Translate, t, _1, _2)},
        {"reordered", boost::bind(&TTransform::mTTransformSetTranslationAbsolute, t, _2, _1)},
        {"partly bound", boost::bind(&TTransform::mTTransformSetTranslationAbsolute, t, 1.0f, _2)},
        {"target by value", boost::bind(&TTransform::mTTransformSetTranslationAbsolute, TTransform(), _1, _2)},
        {"lambda", [](float, float) {}},
    };
    for (const auto& c : twoArgs) EXPECT_EQ(NameFound(c.callback), "(none)") << c.what;

    // In the second case, 0.5 is a double and bind keeps it as one, although the member takes a
    // float. The float passed on a call is ignored, since no placeholder asks for it.
    const struct {
        const char* what;
        boost::function<void(float)> callback;
    } oneArg[] = {
        {"weak target", boost::bind(&cMoveControler::mUpdate, boost::bind(&boost::weak_ptr<cMoveControler>::lock, weak),
                                    _1)},
        {"argument of another type", boost::bind(&cMoveControler::mUpdate, move, 0.5)},
    };
    for (const auto& c : oneArg) EXPECT_EQ(NameFound(c.callback), "(none)") << c.what;
}

TEST(FunctionRegistry, NamesMustMatchExactly) {
    // Two names for one member are two separate entries, so a record written under either name can
    // be resolved.
    const nsFunctionInfo::cFunctionInfoBase* first = FindFunctionInfoByName("cScaleControler::mUpdate");
    const nsFunctionInfo::cFunctionInfoBase* second = FindFunctionInfoByName("cScaleControler::mUpdate2");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->GetName(), "cScaleControler::mUpdate2");
    // Both entries rebuild the same member, so each recognises it.
    const boost::shared_ptr<cScaleControler> scale(new cScaleControler);
    // Recognition looks at the target type, the member and the arguments, not at the entry's name.
    // This one functor therefore satisfies both entries, and the table order decides which name a
    // save uses.
    const boost::function<void(float)> bound = boost::bind(&cScaleControler::mUpdate, scale, _1);
    EXPECT_TRUE(first->RecognisesFunctor(bound));
    EXPECT_TRUE(second->RecognisesFunctor(bound));

    // The cases cover an empty name, changed case, a space at either end, a missing last letter, a
    // class without its member, and a name that is not in the table. There is no trimming, case
    // folding or prefix match.
    for (const char* name : {"", "pathwalker::mupdate", "PathWalker::mUpdate ", " PathWalker::mUpdate",
                             "PathWalker::mUpdat", "PathWalker", "gamesbase::mFireParticle",
                             "TakeUseGamesBase::mEnableArrow"})
        EXPECT_EQ(FindFunctionInfoByName(name), nullptr) << '"' << name << '"';
}

TEST(FunctionRegistry, SceneOperationsOfTheGameAreToldApartByMember) {
    // The shared pointer must outlive the raw one taken from it, as callbacks bound to raw do not
    // keep the game alive.
    const boost::shared_ptr<GamesBase> game = GamesBase::Create();
    GamesBase* raw = game.get();
    // The same member type: found by the member, not the shape.
    EXPECT_EQ(NameFound(boost::function<bool()>(boost::bind(&GamesBase::mEnableImageA, raw, std::string("a"), true))),
              "GamesBase::mEnableImageA");
    // This has the same signature and argument types as the mEnableImageA callback above, so only
    // the stored member pointer tells the two apart. The explicit std::string matters too: bind
    // would keep a bare literal as a character pointer.
    EXPECT_EQ(NameFound(boost::function<bool()>(boost::bind(&GamesBase::mPauseParticleA, game, std::string("a"), true))),
              "GamesBase::mPauseParticleA");
    EXPECT_EQ(NameFound(boost::function<bool(std::string, bool)>(boost::bind(&GamesBase::mPauseParticleA, raw, _1, _2))),
              "GamesBase::mPauseParticleA");
    EXPECT_EQ(NameFound(boost::function<bool(std::string, bool)>(boost::bind(&GamesBase::mEnableImageA, game, _1, _2))),
              "GamesBase::mEnableImageA");
    // An empty weak pointer is enough, since the lookup depends on the argument's type and not on
    // a live scene. Here it is a plain argument, unlike the weak target that is refused above.
    const boost::weak_ptr<Scene> noScene;
    EXPECT_EQ(NameFound(boost::function<bool()>(boost::bind(&GamesBase::mEnableImageB, raw, std::string("a"), noScene,
                                                            false))),
              "GamesBase::mEnableImageB");
    EXPECT_EQ(NameFound(boost::function<bool(std::string, boost::weak_ptr<Scene>, bool)>(
                  boost::bind(&GamesBase::mPauseParticleB, game, _1, _2, _3))),
              "GamesBase::mPauseParticleB");
    // The signature now returns the fader, whereas the NR members below are looked up through
    // void().
    EXPECT_EQ(NameFound(boost::function<boost::shared_ptr<TFaderInf>()>(
                  boost::bind(&GamesBase::mStartFaderA, raw, std::string("f"), 1.0f, true))),
              "GamesBase::mStartFaderA");
    // All four parameters stay open, so the placeholders must run from _1 to _4 in the member's
    // own order.
    EXPECT_EQ(NameFound(boost::function<boost::shared_ptr<TFaderInf>(std::string, boost::weak_ptr<Scene>, float, bool)>(
                  boost::bind(&GamesBase::mStartFaderB, game, _1, _2, _3, _4))),
              "GamesBase::mStartFaderB");
    EXPECT_EQ(NameFound(boost::function<void()>(boost::bind(&GamesBase::mStartFaderNRA, raw, std::string("f"), 1.0f,
                                                            false))),
              "GamesBase::mStartFaderNRA");
    EXPECT_EQ(NameFound(boost::function<void()>(boost::bind(&GamesBase::mStartFaderNRB, game, std::string("f"),
                                                            noScene, 1.0f, false))),
              "GamesBase::mStartFaderNRB");
    EXPECT_EQ(NameFound(boost::function<bool(std::string)>(boost::bind(&GamesBase::mFireParticle, raw, _1))),
              "GamesBase::mFireParticle");
    EXPECT_EQ(NameFound(boost::function<void()>(boost::bind(&GamesBase::mFinishFader, game, std::string("f"), true,
                                                            false))),
              "GamesBase::mFinishFader");

    // The object is an ActiveObject, but the pointer is typed BaseObject to match the class that
    // the entry is registered for.
    const boost::shared_ptr<BaseObject> object(new ActiveObject);
    EXPECT_EQ(NameFound(boost::function<void()>(boost::bind(&BaseObject::mSetActive, object, false))),
              "BaseObject::mSetActive");
    EXPECT_EQ(NameFound(boost::function<void(bool)>(boost::bind(&BaseObject::mSetActive, object.get(), _1))),
              "BaseObject::mSetActive");
    // A call through the rebuilt callback reaches the game.
    EXPECT_FALSE(boost::function<bool()>(boost::bind(&GamesBase::mFireParticle, raw, std::string("x")))());
}
