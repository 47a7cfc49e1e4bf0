/*
 * Writes short XML snippets to work files, reads them back through the animation, navigation graph
 * and sound readers, and checks the objects that come out. Readers that need only attributes get
 * the start tag alone. Those that read children also get the parser, already past that tag, and
 * move it on, so a fresh parser is opened for each snippet. Some cases then ask for the next start
 * tag to see where a reader stopped.
 */
#include "engine/scene/AnimationReaders.h"

#include <fstream>

#include <gtest/gtest.h>

#include "engine/io/XMLParser.h"
#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TimeAnimation.h"
#include "tests/support/TestFiles.h"

namespace Kelm {
namespace {

// A parser over the text, standing on its first start tag.
struct Xml {
    XMLParser parser;
    // The start tag the parser has already passed: the next element it returns comes after this
    // tag, usually its first child.
    XMLElement first;
    explicit Xml(const std::string& text) {
        // Numbers the files within one process, so two parsers alive or opened in turn never share
        // a file name.
        static int counter = 0;
        // Scoped to the test: ctest runs the cases in parallel processes sharing the work folder.
        const std::string path =
            std::string(KELM_TEST_WORK_DIR) + "/" + testfiles::TestScoped("anim" + std::to_string(counter++) + ".xml");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the parser opens it.
        std::ofstream(path) << text;
        // EXPECT, not ASSERT: a fatal assertion returns from its function, which GoogleTest does
        // not support in a constructor. After a failure here the case still runs on.
        EXPECT_TRUE(parser.OpenFile(path, 1, true));
        EXPECT_TRUE(parser.NextElement(first));
    }
    // The name of the next start tag, "" at the end.
    std::string NextStart() {
        XMLElement e;
        while (parser.NextElement(e))
            if (e.mType == XMLElement::kStartTag) return e.mName;
        return "";
    }
};

// The constructor has consumed the KeyFrame start tag, so ReadKeyFrame begins directly at the
// children.
KeyFrame ReadKey(const std::string& children) {
    Xml xml("<KeyFrame>" + children + "</KeyFrame>");
    KeyFrame key;
    ReadKeyFrame(xml.parser, key);
    return key;
}

TEST(AnimationReadersTest, KeyFrameProperties) {
    const KeyFrame timeOnly = ReadKey("<Time value='12'/>");
    EXPECT_EQ(12, timeOnly.time);
    EXPECT_EQ(KeyFrame::kLinear, timeOnly.interpolation);
    // These members are optional values, so this checks that they are unset. A property read as
    // false, like show below, is set and counts as different.
    EXPECT_FALSE(timeOnly.position || timeOnly.scale || timeOnly.pivot || timeOnly.rotation || timeOnly.opacity ||
                 timeOnly.show || timeOnly.imagePath || timeOnly.state || timeOnly.file || timeOnly.volume ||
                 timeOnly.text || timeOnly.textColor);

    // Tags without a value give defaults: Time becomes -1 and Opacity 1. The second Position has
    // no y and yields 0, not the -4 of the first, so the whole vector is replaced. Volume after
    // the unknown tag shows that reading goes on past it.
    const KeyFrame all = ReadKey(
        "<Time/><Interpolation value='2'/><Position x='3' y='-4'/><Position x='5'/><Opacity/><Show value='false'/>"
        "<TextColor value='0x80FF0000'/><Text value='TXT_A'/><Unknown value='1'/><Volume value='0.5'/>");
    EXPECT_EQ(-1, all.time);
    EXPECT_EQ(KeyFrame::kSpline, all.interpolation);
    EXPECT_EQ(KelmVector2(5, 0), *all.position);  // a repeated child replaces
    EXPECT_FLOAT_EQ(1.0f, *all.opacity);
    EXPECT_FALSE(*all.show);
    // The colour digits run alpha, red, green, blue: 0x80FF0000 gives alpha 0x80 and red 255.
    EXPECT_EQ(0x80, all.textColor->mAlpha);
    EXPECT_EQ(255, all.textColor->mRed);
    EXPECT_EQ("TXT_A", *all.text);
    EXPECT_FLOAT_EQ(0.5f, *all.volume);

    struct Row {
        const char* state;
        int expected;  // -1 unset, 0 false, 1 true
    };
    // A missing value acts like 2 and gives true, 4 gives false, and 3 leaves the property unset.
    for (const Row& row : {Row{"<State/>", 1}, Row{"<State value='2'/>", 1}, Row{"<State value='3'/>", -1},
                           Row{"<State value='4'/>", 0}}) {
        const KeyFrame key = ReadKey(row.state);
        EXPECT_EQ(row.expected, key.state ? int(*key.state) : -1) << row.state;
    }
}

TEST(AnimationReadersTest, NamedFrameAttributes) {
    struct Row {
        const char* xml;
        int command;
        int delay;
        bool hasDelay;
        bool random;
    };
    // Command names are case-sensitive: 'stop' is recognised, while 'Stop' ends as kNone, just
    // like no command at all.
    const std::vector<Row> rows = {
        {"<NamedFrame Name='a' Time='5' Command='gotoandplay' CommandParams='b'/>", NamedFrame::kGotoAndPlay, 0,
         false, false},
        {"<NamedFrame Name='a' Command='stop' delay='250' random_delay='true'/>", NamedFrame::kStop, 250, true, true},
        {"<NamedFrame Name='a' Command='Stop'/>", NamedFrame::kNone, 0, false, false},
        {"<NamedFrame Name='a'/>", NamedFrame::kNone, 0, false, false},
    };
    for (const Row& row : rows) {
        Xml xml(row.xml);
        NamedFrame f;
        ReadNamedFrame(xml.first, f);
        EXPECT_EQ(row.command, f.command) << row.xml;
        EXPECT_EQ(row.delay, f.delay) << row.xml;
        EXPECT_EQ(row.hasDelay, f.hasDelay) << row.xml;
        EXPECT_EQ(row.random, f.randomDelay) << row.xml;
        // Reading a delay does not start the countdown: it stays -1 even in the row with 250.
        EXPECT_EQ(-1, f.countdown);
        EXPECT_EQ("a", f.name);
    }
}

TEST(AnimationReadersTest, TimelinesFillTheAnimationOfAnAnimationClip) {
    Xml xml(
        "<Animation name='A' jumpto='idle'>"
        "<Timelines Id='ignored'>"
        "<Timeline Id='Btn'><KeyFrame><Time value='0'/><Position x='1'/></KeyFrame>"
        "<KeyFrame><Time value='20'/><Position x='9'/></KeyFrame></Timeline>"
        "<Other><Timeline Id='Inner'/></Other>"
        "<NamedFrames><NamedFrame Name='start' Time='0' Command='play'/>"
        "<NamedFrame Name='loop' Time='20' Command='goto' CommandParams='start'/>"
        "<NamedFrame Name='idle' Time='12' Command='stop'/></NamedFrames>"
        "</Timelines><After/></Animation>");
    const Clip::Ptr clip = Clip::Create("A");
    // Must come before ReadTimelines, which fills the animation it finds as the clip's content.
    // The jumpto label is stored here, before the frame it names has been read.
    const boost::shared_ptr<TTimeAnimation> anim = AttachTimeAnimation(xml.first, clip);
    EXPECT_EQ(anim, clip->GetContent());
    EXPECT_EQ(clip, anim->GetOwner());
    EXPECT_EQ("idle", anim->GetJumpTo());

    XMLElement timelines;
    ASSERT_TRUE(xml.parser.NextElement(timelines));
    ASSERT_TRUE(ReadTimelines(xml.parser, timelines, clip));
    // ReadTimelines consumes everything up to its own end tag, so the caller carries on with the
    // sibling.
    EXPECT_EQ("After", xml.NextStart());

    ASSERT_EQ(2u, anim->GetTimelines().size());  // a timeline inside another element is read too
    const Timeline& t = anim->GetTimelines()[0];
    EXPECT_EQ("Btn", t.name);
    ASSERT_EQ(2u, t.keys.size());
    EXPECT_EQ(20, t.keys[1].time);
    // Position supplies the single applier; Time adds none.
    EXPECT_EQ(1u, t.keys[1].appliers.size());
    EXPECT_EQ(1, anim->GetNamedFrameCount("start"));
    EXPECT_EQ(12, anim->GetCurrentFrame());  // the jumpto label was jumped to when added
    EXPECT_FALSE(anim->IsPlaying());
}

TEST(AnimationReadersTest, TimelineWithoutIdAndTimelinesOutsideAnAnimation) {
    {
        Xml xml("<Timelines><Timeline><KeyFrame/></Timeline></Timelines>");
        const Clip::Ptr clip = Clip::Create("A");
        AttachTimeAnimation(xml.first, clip);
        try {
            ReadTimelines(xml.parser, xml.first, clip);
            ADD_FAILURE() << "no error";
        } catch (const SceneElementError& e) {
            // The corpus replay test expects this same text, so a changed message has to be
            // changed in both.
            EXPECT_STREQ("Brak atrybutu 'Id' w sekcji 'Timeline'", e.what());
        }
    }
    {
        Xml xml("<Timelines><Timeline Id='x'/><NamedFrames/></Timelines><Next/>");
        const Clip::Ptr plain = Clip::Create("P");
        // True means the element was a Timelines block and was consumed, not that anything was
        // stored: a clip without an animation stays without content.
        EXPECT_TRUE(ReadTimelines(xml.parser, xml.first, plain));
        EXPECT_FALSE(plain->GetContent());
        EXPECT_EQ("Next", xml.NextStart());
    }
    {
        Xml xml("<clip/>");
        EXPECT_FALSE(ReadTimelines(xml.parser, xml.first, Clip::Create("P")));
    }
}

TEST(AnimationReadersTest, GraphsAppendInFileOrder) {
    const boost::shared_ptr<Scene> scene = Scene::Create();
    const char* text =
        "<graph name='walk'>"
        "<node name='A' id='Door' transx='0' transy='0' group='10'>"
        "<neighbour name='B' weight='1'/><neighbour weight='3'/><neighbour name='B' group='1'/></node>"
        "<node name='B' transx='3' transy='4'/>"
        "<node name='A' transx='99'/>"
        "</graph>";
    for (int i = 0; i < 2; ++i) {
        Xml xml(i == 0 ? std::string(text) : "<graph name='second'><node name='Z'/></graph>");
        ASSERT_TRUE(ReadGraph(xml.parser, xml.first, *scene));
    }
    ASSERT_EQ(2u, scene->GetGraphs().size());
    const NavigationGraph& walk = *scene->GetGraphs()[0];
    EXPECT_EQ("walk", walk.GetName());
    EXPECT_EQ("second", scene->GetGraphs()[1]->GetName());
    ASSERT_EQ(2u, walk.GetNodes().size());  // the second "A" is dropped
    const TGraphNode& a = *walk.GetNodes()[0];
    // The first "A" wins: its transx is 0, not the 99 of the duplicate.
    EXPECT_EQ(0.0f, a.x);
    EXPECT_EQ("Door", a.id);
    // '10' gives 2, as binary digits would; a node or link without a group gets -1, all bits set.
    EXPECT_EQ(2, a.groupMask);
    ASSERT_EQ(2u, a.links.size());  // the unnamed link is dropped
    // From A (0,0) to B (3,4) the distance is 5. Both results fit distance times the file's
    // weight: 5 * 1 = 5, and 5 * 0 = 0 for the link without one. B follows A in the file, so this
    // figure needs nodes read after the link.
    EXPECT_FLOAT_EQ(5.0f, a.links[0]->weight);
    EXPECT_EQ(-1, a.links[0]->linkMask);
    EXPECT_FLOAT_EQ(0.0f, a.links[1]->weight);
    EXPECT_EQ(1, a.links[1]->linkMask);
    EXPECT_EQ(-1, walk.GetNodes()[1]->groupMask);
}

TEST(AnimationReadersTest, SoundClipWithoutAPathIsNotAttached) {
    // The literal path 'null' counts as no path.
    for (const char* xmlText : {"<SoundXAudio name='s'/>", "<SoundXAudio name='s' path='null'/>"}) {
        Xml xml(xmlText);
        const Clip::Ptr parent = Clip::Create("P"), clip = Clip::Create("s");
        EXPECT_FALSE(MakeSoundXAudio(xml.first, parent, clip)) << xmlText;
        EXPECT_EQ(0, parent->GetChildCount());
    }
    // The doubled backslash is C++ escaping; the file holds one.
    Xml xml("<SoundXAudio name='s' path='Sounds\\beep' volume='0.5'/>");
    const Clip::Ptr parent = Clip::Create("P"), clip = Clip::Create("s");
    EXPECT_TRUE(MakeSoundXAudio(xml.first, parent, clip));
    // On success the reader itself attaches the clip to the parent, under the name the clip was
    // created with.
    EXPECT_EQ(clip, parent->FindChild("s"));
    EXPECT_TRUE(clip->GetContent());
}

}  // namespace
}  // namespace Kelm
