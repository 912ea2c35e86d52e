/*
 * Checks that a layer's touch, keyboard and accelerometer switches connect its handler methods to
 * the event dispatcher, and that switching them off disconnects them. A recording layer appends
 * "name:handler" to a log owned by the fixture; the tests send events through the director's
 * dispatcher and compare the log, including its order. The log keeps growing until a test clears
 * it, so a later expectation may still contain earlier entries.
 */
#include "engine/core/Layer.h"

#include "support/DirectorTestSupport.h"

#include "engine/core/Scene.h"
#include "engine/core/events/Acceleration.h"
#include "engine/core/events/EventAcceleration.h"
#include "engine/core/events/EventDispatcher.h"
#include "engine/core/events/EventKeyboard.h"
#include "engine/core/events/EventTouch.h"
#include "engine/core/events/Touch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using engine::Director;
using engine::EventKeyboard;
using engine::EventTouch;
using engine::Layer;
using engine::Point;
using engine::Size;
using testing::ElementsAre;
using testing_support::Log;

namespace {

/// A layer that records which handler each event reached; claims touches when `claims`.
class RecordingLayer : public Layer {
public:
    // A layer that fails init is deleted here and null is returned. Otherwise it is autoreleased,
    // so the caller owns no reference and the layer must be added to a parent, or retained, to
    // outlive the pool.
    static RecordingLayer* create(Log* log, std::string name)
    {
        auto* layer = new RecordingLayer(log, std::move(name));
        if (!layer->init()) {
            delete layer;
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }

    bool onTouchBegan(engine::Touch*, engine::Event*) override
    {
        // Recorded before the answer is given, so a touch that the layer refuses would show up in
        // the log too.
        record("touchBegan");
        return claims;
    }
    void onTouchEnded(engine::Touch*, engine::Event*) override { record("touchEnded"); }
    void onTouchesBegan(const std::vector<engine::Touch*>&, engine::Event*) override { record("touchesBegan"); }
    void onKeyPressed(EventKeyboard::KeyCode, engine::Event*) override { record("keyPressed"); }
    void onKeyReleased(EventKeyboard::KeyCode, engine::Event*) override { record("keyReleased"); }
    void onAcceleration(engine::Acceleration*, engine::Event*) override { record("acceleration"); }

    bool claims = true;

private:
    RecordingLayer(Log* log, std::string name) : _log(log), _name(std::move(name)) {}
    void record(const std::string& what) { _log->push_back(_name + ":" + what); }

    // Not owned: the log belongs to the fixture and has to outlive the layer.
    Log* _log;
    std::string _name;
};

/// Layers in the running scene of a headless Director, and events sent to them.
class LayerTest : public ::testing::Test {
protected:
    // The frame makes the new scene the running one. Without it, layers added by a test would not
    // be running yet and their listeners would stay silent.
    void SetUp() override
    {
        director = Director::getInstance();
        scene = engine::Scene::create();
        director->runWithScene(scene);
        director->runFrame();
    }
    // Runs before the fixture's members are destroyed, so the log and the touch still exist while
    // the director is purged.
    void TearDown() override { testing_support::purgeDirector(); }

    RecordingLayer* addLayer(const std::string& name, int z = 0)
    {
        RecordingLayer* layer = RecordingLayer::create(&log, name);
        scene->addChildWithZOrder(layer, z);
        return layer;
    }

    // Dispatch is synchronous: the event lives on the stack and the handlers have run by the time
    // this returns, so tests can check the log straight away. The same touch object is sent each
    // time, so an ENDED belongs to the touch that an earlier BEGAN started.
    void sendTouch(EventTouch::EventCode code)
    {
        EventTouch event;
        event.setEventCode(code);
        event.setTouches({&touch});
        director->getEventDispatcher()->dispatchEvent(&event);
    }

    void sendKey(bool pressed)
    {
        EventKeyboard event(EventKeyboard::KeyCode::KEY_SPACE, pressed);
        director->getEventDispatcher()->dispatchEvent(&event);
    }

    Director* director = nullptr;
    engine::Scene* scene = nullptr;
    engine::Touch touch;
    Log log;
};

TEST_F(LayerTest, PlainLayerCoversTheWindowWithEverySwitchOff)
{
    Layer* layer = Layer::create();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getContentSize(), director->getWinSize());
    EXPECT_EQ(layer->getAnchorPoint(), Point(0.5f, 0.5f));
    // The anchor is the centre, but it is ignored for positioning, so a layer at the zero position
    // has its corner there, not its middle.
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(layer->getPosition(), Point::ZERO);
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_FALSE(layer->isKeyboardEnabled());
    EXPECT_FALSE(layer->isAccelerometerEnabled());
    EXPECT_EQ(layer->getTouchMode(), Layer::TouchMode::ALL_AT_ONCE);
    EXPECT_TRUE(layer->isSwallowsTouches());
    // Called directly instead of through the dispatcher, because touch is switched off on this
    // layer.
    EXPECT_TRUE(layer->onTouchBegan(&touch, nullptr)) << "a plain layer claims every touch";
    layer->setTag(3);
    EXPECT_EQ(layer->getDescription(), "<Layer | Tag = 3>");
}

TEST_F(LayerTest, KeyboardAliasesForwardToTheSwitch)
{
    RecordingLayer* layer = addLayer("layer");
    layer->setKeyboardEnabledAlias(true);
    EXPECT_TRUE(layer->isKeyboardEnabled());
    EXPECT_TRUE(layer->isKeyboardEnabledAlias());
    sendKey(true);
    EXPECT_THAT(log, ElementsAre("layer:keyPressed")) << "the alias installed the real listener";
    layer->setKeyboardEnabledAlias(false);
    EXPECT_FALSE(layer->isKeyboardEnabled());
}

TEST_F(LayerTest, EnablingTouchTwiceMakesOneListener)
{
    RecordingLayer* layer = addLayer("a");
    layer->setTouchEnabled(true);
    // A second listener would show up as a second "a:touchesBegan" for the single touch sent
    // below.
    layer->setTouchEnabled(true);
    sendTouch(EventTouch::EventCode::BEGAN);
    EXPECT_THAT(log, ElementsAre("a:touchesBegan"));

    layer->setTouchEnabled(false);
    sendTouch(EventTouch::EventCode::BEGAN);
    // The log was not cleared, so the one entry is still the first touch; the touch sent after
    // switching off added nothing.
    EXPECT_THAT(log, ElementsAre("a:touchesBegan"));
}

TEST_F(LayerTest, ChangingTheTouchModeWhileEnabledReplacesTheListener)
{
    RecordingLayer* layer = addLayer("a");
    layer->setTouchEnabled(true);
    layer->setTouchMode(Layer::TouchMode::ONE_BY_ONE);
    EXPECT_TRUE(layer->isTouchEnabled());
    sendTouch(EventTouch::EventCode::BEGAN);
    sendTouch(EventTouch::EventCode::ENDED);
    // The single-touch handlers answer now. Had the old listener stayed in place, "a:touchesBegan"
    // would be in the log as well.
    EXPECT_THAT(log, ElementsAre("a:touchBegan", "a:touchEnded"));
}

TEST_F(LayerTest, SwallowingDecidesWhetherTheLayerBelowSeesAClaimedTouch)
{
    RecordingLayer* below = addLayer("below", 0);
    RecordingLayer* above = addLayer("above", 1);
    for (RecordingLayer* layer : {below, above}) {
        // The mode is chosen before touch is enabled here, the reverse of the order in the
        // previous test.
        layer->setTouchMode(Layer::TouchMode::ONE_BY_ONE);
        layer->setTouchEnabled(true);
    }
    sendTouch(EventTouch::EventCode::BEGAN);
    // The layer with z 1 is asked first, and by default it both claims and swallows, so the one
    // with z 0 hears nothing.
    EXPECT_THAT(log, ElementsAre("above:touchBegan"));

    log.clear();
    // Changed while the listener is installed, and it must take effect on the next touch without
    // toggling the switch.
    above->setSwallowsTouches(false);
    sendTouch(EventTouch::EventCode::BEGAN);
    EXPECT_THAT(log, ElementsAre("above:touchBegan", "below:touchBegan"));
}

TEST_F(LayerTest, KeyboardAndAccelerometerReachTheHandlersWhileEnabled)
{
    RecordingLayer* layer = addLayer("a");
    layer->setKeyboardEnabled(true);
    layer->setAccelerometerEnabled(true);
    sendKey(true);
    sendKey(false);
    // The reading itself is not checked, so a default one will do, and the same event can be sent
    // again further down.
    engine::EventAcceleration acceleration{engine::Acceleration{}};
    director->getEventDispatcher()->dispatchEvent(&acceleration);
    EXPECT_THAT(log, ElementsAre("a:keyPressed", "a:keyReleased", "a:acceleration"));

    log.clear();
    layer->setKeyboardEnabled(false);
    layer->setAccelerometerEnabled(false);
    sendKey(true);
    director->getEventDispatcher()->dispatchEvent(&acceleration);
    EXPECT_TRUE(log.empty());
}

TEST_F(LayerTest, ListenersWaitUntilTheLayerRuns)
{
    // Created without addLayer, because the layer has to stay outside the scene at first. No frame
    // runs before it is added, so the autoreleased layer is not dropped in between.
    RecordingLayer* layer = RecordingLayer::create(&log, "a");
    layer->setKeyboardEnabled(true);
    sendKey(true);
    EXPECT_TRUE(log.empty());
    // Joining the running scene starts the layer, and the listener installed earlier begins to
    // hear keys without being enabled again.
    scene->addChild(layer);
    sendKey(true);
    EXPECT_THAT(log, ElementsAre("a:keyPressed"));
}

TEST_F(LayerTest, ListenersRemovedBehindTheLayersBackCanStillBeSwitchedOff)
{
    RecordingLayer* layer = addLayer("a");
    layer->setTouchEnabled(true);
    layer->setKeyboardEnabled(true);
    // The layer is not told about this, so its switches still read as on while the dispatcher no
    // longer has their listeners.
    director->getEventDispatcher()->removeAllEventListeners();
    // The dispatcher dropped the listeners; the switches still work both ways.
    layer->setTouchEnabled(false);
    layer->setKeyboardEnabled(false);
    // Has to install a new listener, which the single entry in the log then proves.
    layer->setTouchEnabled(true);
    sendTouch(EventTouch::EventCode::BEGAN);
    EXPECT_THAT(log, ElementsAre("a:touchesBegan"));
}

} // namespace
