/*
 * Checks small screen components by waking each on a scene object and reading back what it
 * changed: a drag threshold, panel anchors, a panel position or a canvas camera. Screen values and
 * component fields have to be in place before the component wakes, because the expected change is
 * looked for right after that. Failed component checks land in the assertions list inherited from
 * the base fixture, where the tests match them by text. The screen is shared static state, so it
 * is reset after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PresentationFrameSupport.h"
#include "engine/presentation/VoAdjustDragThresholdByDPI.h"
#include "engine/presentation/VoFindUICamera.h"
#include "engine/presentation/VoFitPanelToSafeArea.h"
#include "engine/presentation/VoOffsetBySafeArea.h"
#include "platform/engine/Camera.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Screen.h"
#include "platform/engine/UI.h"

namespace {

class VoScreenHelpersTest : public PresentationFrameTest {
protected:
    // Screen size, safe area and dpi outlive a test object, so without this reset the next test
    // would start with the screen of this one.
    void TearDown() override {
        platform::Screen::Reset();
        PresentationFrameTest::TearDown();
    }

    // Only the VoUseCameraForUI component tells the cameras apart; with marked = false the result
    // is a decoy that VoFindUICamera must pass over.
    std::shared_ptr<platform::Camera> MakeCamera(const std::string& name, bool marked) {
        auto object = platform::SceneObject::Create(name, scene.get());
        auto camera = object->AddComponent<platform::Camera>();
        if (marked) object->AddComponent<VoUseCameraForUI>();
        return camera;
    }

    // A component added to an inactive object wakes once its fields are set.
    template <class T, class Setup>
    std::shared_ptr<T> Wake(platform::SceneObject& object, Setup setup) {
        // On an active object the component would wake inside AddComponent, before setup has
        // filled its fields. The object ends up active even if it was inactive before the call.
        object.SetActive(false);
        auto component = object.AddComponent<T>();
        setup(*component);
        object.SetActive(true);
        return component;
    }
};

struct DpiCase {
    float dpi;
    int threshold;
};

class DragThresholdTest : public VoScreenHelpersTest, public ::testing::WithParamInterface<DpiCase> {};

TEST_P(DragThresholdTest, ThresholdFollowsTheDensityRoundedHalfToEven) {
    platform::Screen::SetDpi(GetParam().dpi);
    auto object = platform::SceneObject::Create("UI", scene.get());
    auto child = platform::SceneObject::Create("EventSystem", *object);
    auto eventSystem = child->AddComponent<platform::EventSystem>();
    Wake<VoAdjustDragThresholdByDPI>(*object, [](auto&) {});
    EXPECT_EQ(eventSystem->GetPixelDragThreshold(), GetParam().threshold);
}

// Thresholds are a quarter of the dpi: 326 / 4 = 81.5 goes up to 82, while 330 / 4 = 82.5 goes
// down to 82. Rounding halves up would give 83 for the second. A dpi of 0 is expected to give 50,
// not a threshold of 0.
INSTANTIATE_TEST_SUITE_P(Densities, DragThresholdTest,
                         ::testing::Values(DpiCase{326.0f, 82}, DpiCase{480.0f, 120}, DpiCase{0.0f, 50},
                                           DpiCase{330.0f, 82}, DpiCase{160.0f, 40},
                                           // Past the int range the threshold saturates.
                                           DpiCase{1e12f, 2147483647}, DpiCase{3e38f, 2147483647}));

// The first component to wake becomes the instance even though its event system check failed, and
// it holds that place until it is destroyed.
TEST_F(VoScreenHelpersTest, DragThresholdWithoutEventSystemAssertsAndTheFirstStaysInstance) {
    auto bare = platform::SceneObject::Create("Bare", scene.get());
    auto lonely = Wake<VoAdjustDragThresholdByDPI>(*bare, [](auto&) {});
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_NE(assertions[0].find("No Event System found on object with VoAdjustDragThresholdByDPI component."),
              std::string::npos);
    EXPECT_EQ(VoAdjustDragThresholdByDPI::Instance(), lonely.get());
    lonely->ResetEventSystem();  // nothing to reset

    // This object is complete, with an event system of its own, yet it neither replaces the first
    // nor is promoted later: once the first is destroyed, Instance() is null.
    auto other = platform::SceneObject::Create("Other", scene.get());
    platform::SceneObject::Create("EventSystem", *other)->AddComponent<platform::EventSystem>();
    Wake<VoAdjustDragThresholdByDPI>(*other, [](auto&) {});
    EXPECT_EQ(VoAdjustDragThresholdByDPI::Instance(), lonely.get());
    platform::DestroyImmediate(bare.get());
    EXPECT_EQ(VoAdjustDragThresholdByDPI::Instance(), nullptr);
}

TEST_F(VoScreenHelpersTest, ResetEventSystemRebuildsItFromTheTemplate) {
    platform::Screen::SetDpi(480.0f);
    auto object = platform::SceneObject::Create("UI", scene.get());
    auto old = platform::SceneObject::Create("EventSystem", *object);
    old->AddComponent<platform::EventSystem>();
    auto adjuster = Wake<VoAdjustDragThresholdByDPI>(*object, [](VoAdjustDragThresholdByDPI& component) {
        component.eventSystemTemplate = platform::MakeTemplate([]() {
            auto root = platform::SceneObject::Create("EventSystemTemplate");
            root->AddComponent<platform::EventSystem>();
            return root;
        });
    });
    adjuster->ResetEventSystem();
    // A frame is stepped before the old object is checked, which leaves room for a deferred
    // destroy. The replacement must get its threshold anew: 480 / 4 = 120.
    Frames(1, 0.02f);
    EXPECT_TRUE(old->IsDestroyed());
    platform::EventSystem* fresh = adjuster->GetEventSystem();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetSceneObject()->GetParent(), object.get());
    EXPECT_EQ(fresh->GetPixelDragThreshold(), 120);
}

// The insets come from the simulated phone, as no safe area is set here. Anchors are fractions of
// the height: 68 px stay free at the bottom, and 1704 = 1792 - 88 leaves 88 px free at the top.
TEST_F(VoScreenHelpersTest, FitPanelToASimulatedPhone) {
    platform::Screen::SetSize(828, 1792);
    auto panel = platform::SceneObject::Create("Panel", scene.get());
    auto rect = panel->AddComponent<platform::RectTransform>();
    Wake<VoFitPanelToSafeArea>(*panel,
                               [](VoFitPanelToSafeArea& fit) { fit.phoneToSimulate = SimulatedPhoneType::iPhoneXR; });
    EXPECT_FLOAT_EQ(rect->GetAnchorMin().x, 0.0f);
    EXPECT_FLOAT_EQ(rect->GetAnchorMin().y, 68.0f / 1792.0f);
    EXPECT_FLOAT_EQ(rect->GetAnchorMax().x, 1.0f);
    EXPECT_FLOAT_EQ(rect->GetAnchorMax().y, 1704.0f / 1792.0f);
}

// The area starts at y = 100 and is 1800 high, so the anchors are 100 / 2000 = 0.05 and (100 +
// 1800) / 2000 = 0.95.
TEST_F(VoScreenHelpersTest, FitPanelToTheScreensSafeAreaAndAssertWithoutRect) {
    platform::Screen::SetSize(1000, 2000);
    platform::Screen::SetSafeArea({0.0f, 100.0f, 1000.0f, 1800.0f});
    auto panel = platform::SceneObject::Create("Panel", scene.get());
    auto rect = panel->AddComponent<platform::RectTransform>();
    Wake<VoFitPanelToSafeArea>(*panel, [](auto&) {});
    EXPECT_FLOAT_EQ(rect->GetAnchorMin().y, 0.05f);
    EXPECT_FLOAT_EQ(rect->GetAnchorMax().y, 0.95f);

    auto bare = platform::SceneObject::Create("Bare", scene.get());
    Wake<VoFitPanelToSafeArea>(*bare, [](auto&) {});
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_NE(assertions[0].find("No Rect Transform found on object with VoFitCanvasToSafeArea component."),
              std::string::npos);
}

// An overlay canvas the size of a 1125 x 2436 screen, with a 100 px high
// panel whose top lies at the given screen y.
class OffsetBySafeAreaTest : public VoScreenHelpersTest {
protected:
    // Anchors and pivot in the lower left corner make the anchored position a pixel distance from
    // the canvas corner, so world corners compare directly with screen pixels. With top = 2400 the
    // panel spans y = 2300 to 2400.
    std::shared_ptr<platform::RectTransform> Panel(float top, bool force, const platform::Rect& safe) {
        platform::Screen::SetSize(1125, 2436);
        platform::Screen::SetSafeArea(safe);
        auto canvasObject = platform::SceneObject::Create("Canvas", scene.get());
        canvasObject->AddComponent<platform::RectTransform>();
        canvasObject->AddComponent<platform::Canvas>();
        auto panel = platform::SceneObject::Create("Panel", *canvasObject);
        auto rect = panel->AddComponent<platform::RectTransform>();
        rect->SetAnchorMin({0.0f, 0.0f});
        rect->SetAnchorMax({0.0f, 0.0f});
        rect->SetPivot({0.0f, 0.0f});
        rect->SetSizeDelta({1125.0f, 100.0f});
        rect->SetAnchoredPosition({0.0f, top - 100.0f});
        Wake<VoOffsetBySafeArea>(*panel, [force](VoOffsetBySafeArea& offset) { offset._force = force; });
        return rect;
    }
    static float ScreenTop(const platform::RectTransform& rect) { return rect.GetWorldCorners()[1].y; }
    void FreshScene() {
        platform::World::Reset();
        scene = platform::World::CreateScene("Main");
    }
};

// The safe area ends at 102 + 2202 = 2304, which leaves a top strip of 2436 - 2304 = 132. The
// panel reaches only 96 px into it but moves by the full 132, to 2268.
TEST_F(OffsetBySafeAreaTest, APanelReachingIntoTheTopStripMovesDownByTheWholeInset) {
    auto rect = Panel(2400.0f, false, {0.0f, 102.0f, 1125.0f, 2202.0f});
    EXPECT_FLOAT_EQ(ScreenTop(*rect), 2400.0f - 132.0f);
}

// Here the safe area covers the whole screen, so the 132 px can only come from forcing.
TEST_F(OffsetBySafeAreaTest, ForcedUsesThePhonesStripAndBottomMovesUp) {
    auto forced = Panel(2400.0f, true, {0.0f, 0.0f, 1125.0f, 2436.0f});
    EXPECT_FLOAT_EQ(ScreenTop(*forced), 2400.0f - 132.0f);

    FreshScene();
    // This panel spans y = 50 to 150 and so dips below the safe area's lower edge at 102; it rises
    // by the whole bottom inset, not just by the 52 px of overlap.
    auto low = Panel(150.0f, false, {0.0f, 102.0f, 1125.0f, 2202.0f});
    EXPECT_FLOAT_EQ(low->GetWorldCorners()[0].y, 50.0f + 102.0f);

    FreshScene();
    // Spanning 900 to 1000, this panel lies within 102 to 2304 and must stay where it is.
    auto inside = Panel(1000.0f, false, {0.0f, 102.0f, 1125.0f, 2202.0f});
    EXPECT_FLOAT_EQ(ScreenTop(*inside), 1000.0f);
}

TEST_F(VoScreenHelpersTest, CanvasSwitchesToTheMarkedCamera) {
    auto plain = MakeCamera("Plain", false);
    auto marked = MakeCamera("UICamera", true);
    auto canvasObject = platform::SceneObject::Create("Canvas", scene.get());
    auto canvas = canvasObject->AddComponent<platform::Canvas>();
    canvas->SetRenderMode(platform::Canvas::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(plain);
    Wake<VoFindUICamera>(*canvasObject, [](auto&) {});
    EXPECT_EQ(canvas->GetWorldCamera(), marked.get());

    // A canvas that already uses a marked camera keeps it, although another marked camera was
    // created earlier and could have been found first.
    auto other = MakeCamera("OtherUICamera", true);
    auto second = platform::SceneObject::Create("Canvas2", scene.get());
    auto keeps = second->AddComponent<platform::Canvas>();
    keeps->SetWorldCamera(other);
    Wake<VoFindUICamera>(*second, [](auto&) {});
    EXPECT_EQ(keeps->GetWorldCamera(), other.get());

    auto bare = platform::SceneObject::Create("Bare", scene.get());
    Wake<VoFindUICamera>(*bare, [](auto&) {});
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_NE(assertions[0].find("No Canvas found on object with VoFindUICamera component."), std::string::npos);
}

}  // namespace
