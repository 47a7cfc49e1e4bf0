// The byte layout of the records whose neighbouring fields share a type or a
// size, pinned by images written out by hand: the three transform modifiers,
// the three commands (each with one of the four linear controllers as the
// target of its update callback), a scene variable with sub-values and a clip
// variable. Every two such neighbours hold different values, so a record
// written or read with two of them swapped differs from its image; round trips
// alone cannot tell, as the swapped order writes and reads alike.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <boost/bind/bind.hpp>

#include "engine/animation/LinearControllers.h"
#include "engine/scene/Command.h"
#include "engine/scene/SceneVar.h"
#include "engine/scene/TransModifiers.h"
#include "tests/engine/persist/ArchiveTestSupport.h"
#include "tests/support/ByteWriter.h"

namespace Kelm {
namespace {

using boost::placeholders::_1;
using test::ByteWriter;
using test::FirstDifference;
using test::LoadArchive;
using test::SaveArchive;

void FieldFloats(ByteWriter& w, std::initializer_list<float> values) {
    for (float v : values) w.F32(v);
}

// A modifier's matrix as made: the identity (its class information first).
void NeutralMatrix(ByteWriter& w) {
    Info(w, false, 0);
    FieldFloats(w, {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 0});
}

// The start of a modifier written through a modifier pointer. Class ids: 0
// shared_ptr<TTransModifer>, 1 the modifier, 2 TTransModifer, 3 KelmMatrix3.
ByteWriter ModifierStart(const char* key, uint8_t version) {
    ByteWriter w;
    w.ArchiveHeader();
    Info(w, false, 1);
    w.I16(1).Str(key);
    Info(w, true, version).U32(0);
    Info(w, false, 0);  // base TTransModifer (abstract)
    return w;
}

// A command written through a command pointer, its update callback bound to a
// controller: the callback record (present, name, kind 3 for a shared target,
// size 8), then the controller through its own pointer, whose fields `fields`
// writes. Class ids: 0 shared_ptr<TCommand>, 1 TCommand (the pointer's type,
// met first also when only the base part of a derived command), [2 the derived
// command], then shared_ptr<controller>, the controller, its value types.
ByteWriter CommandStart(const char* key, const char* update, const std::function<void(ByteWriter&)>& fields,
                        float duration, float delay, bool active, const char* name) {
    const bool derived = key != nullptr;
    ByteWriter w;
    w.ArchiveHeader();
    Info(w, false, 1);
    if (derived) {
        w.I16(2).Str(key);
        Info(w, true, 0).U32(0);
        Info(w, true, 0).U32(1);  // base TCommand, tracked
    } else {
        w.I16(1);  // a pointer of its own class: no export key
        Info(w, true, 0).U32(0);
    }
    w.U8(1);                      // serializable
    w.U8(1);                      // onUpdate: none
    w.U8(0).Str(update).I32(3).I32(8);
    Info(w, false, 1);            // shared_ptr<controller>
    w.I16(derived ? 4 : 3);       // its class id: no export key
    Info(w, true, 0).U32(derived ? 2 : 1);
    fields(w);
    w.F32(duration).I32(0);       // duration, no end callbacks
    w.F32(delay).U8(active ? 1 : 0).Str(name);
    return w;
}

// A null target of a controller: its shared pointer's class information, then none.
void NoControlerTarget(ByteWriter& w) { Info(w, false, 1).I16(-1); }

template <class C, class P>
boost::function<void(float)> BoundUpdate(void (C::*update)(float), const boost::shared_ptr<P>& controller) {
    return boost::bind(update, controller, _1);
}

struct Golden {
    const char* what;
    std::function<std::string()> save;  // the record made through its class's own calls, written
    std::string bytes;
    // Reads the image and checks what the reader made; returns it written again.
    std::function<std::string(const std::string&)> load;
};

template <class Base, class T>
std::string LoadAs(const std::string& bytes, const std::function<void(const T&)>& check) {
    boost::shared_ptr<Base> back;
    LoadArchive(bytes, back);
    const boost::shared_ptr<T> read = boost::dynamic_pointer_cast<T>(back);
    EXPECT_TRUE(read);
    if (!read) return std::string();
    check(*read);
    return SaveArchive(back);
}

std::vector<Golden> Goldens() {
    std::vector<Golden> rows;

    // ---- Modifiers ----
    {
        ByteWriter w = ModifierStart("TWaver", 0);
        FieldFloats(w, {1, 2, 3, 4, 5, 6});             // x scale and speed, y scale and speed, turn scale and speed
        FieldFloats(w, {0.5f, 0.25f, 0.125f, 1.5f});    // x, y and turn damping, time
        w.U8(0);                                   // enabled
        NeutralMatrix(w);
        rows.push_back({"waver",
                        [] {
                            boost::shared_ptr<TWaver> m(new TWaver);
                            m->waveScaleX = 1, m->waveSpeedX = 2, m->waveScaleY = 3, m->waveSpeedY = 4;
                            m->rotateScale = 5, m->rotateSpeed = 6;
                            m->xDamping = 0.5f, m->yDamping = 0.25f, m->rotDamping = 0.125f, m->time = 1.5f;
                            m->enabled = false;
                            return SaveArchive(boost::shared_ptr<TTransModifer>(m));
                        },
                        w.Bytes(),
                        [](const std::string& bytes) {
                            return LoadAs<TTransModifer, TWaver>(bytes, [](const TWaver& m) {
                                EXPECT_EQ(m.waveSpeedX, 2.0f);
                                EXPECT_EQ(m.waveScaleY, 3.0f);
                                EXPECT_EQ(m.rotateSpeed, 6.0f);
                                EXPECT_EQ(m.xDamping, 0.5f);
                                EXPECT_EQ(m.yDamping, 0.25f);
                                EXPECT_EQ(m.time, 1.5f);
                                EXPECT_FALSE(m.enabled);
                            });
                        }});
    }
    {
        ByteWriter w = ModifierStart("TRotator", 1);
        FieldFloats(w, {0.5f, 90, 10, 180, 45});        // damping, speed, least and most speed, angle
        w.U8(0);
        NeutralMatrix(w);
        rows.push_back({"rotator",
                        [] {
                            boost::shared_ptr<TRotator> m(new TRotator);
                            m->damping = 0.5f, m->speed = 90, m->minSpeed = 10, m->maxSpeed = 180, m->angle = 45;
                            m->enabled = false;
                            return SaveArchive(boost::shared_ptr<TTransModifer>(m));
                        },
                        w.Bytes(),
                        [](const std::string& bytes) {
                            return LoadAs<TTransModifer, TRotator>(bytes, [](const TRotator& m) {
                                EXPECT_EQ(m.damping, 0.5f);
                                EXPECT_EQ(m.minSpeed, 10.0f);
                                EXPECT_EQ(m.maxSpeed, 180.0f);
                                EXPECT_EQ(m.angle, 45.0f);
                            });
                        }});
    }
    {
        ByteWriter w = ModifierStart("TScaler", 0);
        FieldFloats(w, {0.5f, 2, 1.25f, 0.25f, 3, 0.75f});  // x damping, speed, scale; the same for y
        w.U8(1);
        NeutralMatrix(w);
        rows.push_back({"scaler",
                        [] {
                            boost::shared_ptr<TScaler> m(new TScaler);
                            m->xDamping = 0.5f, m->scaleSpeedX = 2, m->scaleX = 1.25f;
                            m->yDamping = 0.25f, m->scaleSpeedY = 3, m->scaleY = 0.75f;
                            m->time = 3.0f;  // not written
                            return SaveArchive(boost::shared_ptr<TTransModifer>(m));
                        },
                        w.Bytes(),
                        [](const std::string& bytes) {
                            return LoadAs<TTransModifer, TScaler>(bytes, [](const TScaler& m) {
                                EXPECT_EQ(m.scaleSpeedX, 2.0f);
                                EXPECT_EQ(m.scaleX, 1.25f);
                                EXPECT_EQ(m.yDamping, 0.25f);
                                EXPECT_EQ(m.time, 0.0f);
                            });
                        }});
    }

    // ---- Commands, with the controllers as their update targets ----
    {
        const std::string bytes = CommandStart(nullptr, "cFaderControler::mUpdate",
                                               [](ByteWriter& w) {
                                                   w.F32(-0.5f);  // rate
                                                   NoControlerTarget(w);
                                               },
                                               2.5f, 0.75f, false, "fade")
                                      .Bytes();
        rows.push_back({"command with a fader controller",
                        [] {
                            const boost::shared_ptr<cFaderControler> c(new cFaderControler(-0.5f, nullptr));
                            boost::shared_ptr<TCommand> command(
                                new TCommand(BoundUpdate(&cFaderControler::mUpdate, c), 2.5f, 0.75f));
                            command->SetActive(false);
                            command->SetName("fade");
                            return SaveArchive(command);
                        },
                        bytes,
                        [](const std::string& bytes) {
                            return LoadAs<TCommand, TCommand>(bytes, [](const TCommand& c) {
                                EXPECT_EQ(c.GetDuration(), 2.5f);
                                EXPECT_EQ(c.GetDelay(), 0.75f);
                                EXPECT_FALSE(c.IsActive());
                                EXPECT_EQ(c.GetName(), "fade");
                            });
                        }});
    }
    {
        // Run 0.5, pause 2: 0.125 and then 0.5 end the run 0.125 over, which the pause loses.
        const std::string bytes = CommandStart("TCommandWithStops", "cMoveControler::mUpdate",
                                               [](ByteWriter& w) {
                                                   Info(w, false, 0).F32(1.5f).F32(-2.0f);  // velocity
                                                   NoControlerTarget(w);
                                               },
                                               9.5f, 0.0f, true, "slide")
                                      .Bytes() +
                                  ByteWriter().F32(0.5f).F32(-0.125f).F32(2.0f).F32(1.875f).Bytes();
        rows.push_back({"command with stops and a move controller",
                        [] {
                            const boost::shared_ptr<cMoveControler> c(new cMoveControler(KelmVector2(1.5f, -2.0f), nullptr));
                            boost::shared_ptr<TCommandWithStops> command(
                                new TCommandWithStops(BoundUpdate(&cMoveControler::mUpdate, c), 10.0f, 0.0f));
                            command->SetPeriods(0.5f, 2.0f);
                            command->SetName("slide");
                            command->Update(0.125f);
                            command->Update(0.5f);
                            return SaveArchive(boost::shared_ptr<TCommand>(command));
                        },
                        bytes,
                        [](const std::string& bytes) {
                            return LoadAs<TCommand, TCommandWithStops>(bytes, [](const TCommandWithStops& c) {
                                EXPECT_EQ(c.GetDuration(), 9.5f);
                                EXPECT_EQ(c.GetName(), "slide");
                            });
                        }});
    }
    for (const bool scale : {false, true}) {
        const char* update = scale ? "cScaleControler::mUpdate" : "cRotationControler::mUpdate";
        const std::string bytes = CommandStart("TCommandUpdateCounter", update,
                                               [scale](ByteWriter& w) {
                                                   if (scale)
                                                       Info(w, false, 0).F32(0.25f).F32(4.0f);  // rate
                                                   else
                                                       w.F32(30.0f);
                                                   NoControlerTarget(w);
                                               },
                                               1.0f, 0.5f, true, "")
                                      .Bytes() +
                                  ByteWriter().I32(3).Bytes();  // skip count
        rows.push_back({scale ? "counter command with a scale controller" : "counter command with a rotation controller",
                        [scale] {
                            boost::function<void(float)> update;
                            if (scale)
                                update = BoundUpdate(&cScaleControler::mUpdate,
                                                boost::shared_ptr<cScaleControler>(
                                                    new cScaleControler(KelmVector2(0.25f, 4.0f), nullptr)));
                            else
                                update = BoundUpdate(&cRotationControler::mUpdate,
                                                boost::shared_ptr<cRotationControler>(new cRotationControler(30.0f, nullptr)));
                            boost::shared_ptr<TCommandUpdateCounter> command(new TCommandUpdateCounter(update, 1.0f, 0.5f));
                            command->SetSkipCount(3);
                            return SaveArchive(boost::shared_ptr<TCommand>(command));
                        },
                        bytes,
                        [](const std::string& bytes) {
                            return LoadAs<TCommand, TCommandUpdateCounter>(bytes, [](const TCommandUpdateCounter& c) {
                                EXPECT_EQ(c.GetDuration(), 1.0f);
                                EXPECT_EQ(c.GetDelay(), 0.5f);
                            });
                        }});
    }

    // ---- A scene variable with two sub-values ----
    {
        // Class ids: 0 shared_ptr<sVar>, 1 sVar, 2 shared_ptr<vector<sNamedSubVar>>, 3 the vector, 4 sNamedSubVar.
        ByteWriter w;
        w.ArchiveHeader();
        Info(w, false, 1);
        w.I16(1);
        Info(w, true, 0).U32(0);
        w.Str("7");
        Info(w, false, 1).I16(3);
        Info(w, true, 0).U32(1);
        w.U32(2).U32(0);                           // two sub-values, item version 0
        Info(w, false, 0);
        w.Str("colour").Str("red").Str("size").Str("large");
        rows.push_back({"scene variable with sub-values",
                        [] {
                            boost::shared_ptr<sVar> var(new sVar("7"));
                            var->subVars.reset(new std::vector<sNamedSubVar>);
                            var->subVars->push_back(sNamedSubVar{"colour", "red"});
                            var->subVars->push_back(sNamedSubVar{"size", "large"});
                            return SaveArchive(var);
                        },
                        w.Bytes(),
                        [](const std::string& bytes) {
                            boost::shared_ptr<sVar> back;
                            LoadArchive(bytes, back);
                            EXPECT_TRUE(back && back->subVars && back->subVars->size() == 2);
                            if (!back || !back->subVars || back->subVars->size() != 2) return std::string();
                            EXPECT_EQ((*back->subVars)[0].name, "colour");
                            EXPECT_EQ((*back->subVars)[0].value, "red");
                            return SaveArchive(back);
                        }});
    }

    // ---- A clip variable ----
    {
        // Class ids: 0 shared_ptr<TClipContent>, 1 TClipVar, 2 TClipContent.
        // Its int and float are both four bytes: only distinct values tell a
        // swapped pair from the right one.
        ByteWriter w;
        w.ArchiveHeader();
        Info(w, false, 1);                  // shared_ptr<TClipContent>
        w.I16(1).Str("TClipVar");           // class id and export key
        Info(w, true, 0).U32(0);            // the variable, object 0
        Info(w, false, 0);                  // base TClipContent: no fields
        w.Str("speed").I32(12).F32(-0.5f);  // text, integer, float
        rows.push_back({"clip variable",
                        [] {
                            boost::shared_ptr<TClipVar> var(new TClipVar(std::string("speed")));
                            var->intValue = 12;
                            var->floatValue = -0.5f;
                            return SaveArchive(boost::shared_ptr<TClipContent>(var));
                        },
                        w.Bytes(),
                        [](const std::string& bytes) {
                            return LoadAs<TClipContent, TClipVar>(bytes, [](const TClipVar& v) {
                                EXPECT_EQ(v.text, "speed");
                                EXPECT_EQ(v.intValue, 12);
                                EXPECT_EQ(v.floatValue, -0.5f);
                            });
                        }});
    }
    return rows;
}

TEST(GoldenFieldOrder, EachRecordIsItsImageAndItsImageReadsBackToItsValues) {
    for (const Golden& row : Goldens()) {
        SCOPED_TRACE(row.what);
        const std::string bytes = row.save();
        EXPECT_EQ(bytes, row.bytes) << FirstDifference(bytes, row.bytes);
        const std::string again = row.load(row.bytes);
        EXPECT_EQ(again, row.bytes) << FirstDifference(again, row.bytes);
    }
}

}  // namespace
}  // namespace Kelm
