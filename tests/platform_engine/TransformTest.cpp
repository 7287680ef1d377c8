// Transforms, rect transforms and the orthographic camera against GLM-computed
// expectations. Tolerance: 1e-4 world units and 1e-3 degrees (single-precision
// products through three levels of hierarchy).

#include "EngineTestSupport.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "platform/engine/Camera.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Screen.h"
#include "platform/engine/UI.h"

namespace {

using namespace platform;

constexpr float kTolerance = 1e-4f;

void ExpectNear(Vector3 actual, glm::vec3 expected, float tolerance = kTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

glm::vec3 G(Vector3 v) { return {v.x, v.y, v.z}; }

// The object's matrix as GLM builds it from the same numbers.
glm::mat4 Trs(Vector3 position, Vector3 eulerDegrees, Vector3 scale) {
    // The product is Y * X * Z, so a vector is turned about z first, then x, then y.
    const glm::mat4 rotation =
        glm::eulerAngleYXZ(glm::radians(eulerDegrees.y), glm::radians(eulerDegrees.x), glm::radians(eulerDegrees.z));
    // Read from right to left: a point is scaled, then rotated, then moved. Another order would
    // let the scale or the rotation act on the position as well.
    return glm::translate(glm::mat4(1.0f), G(position)) * rotation * glm::scale(glm::mat4(1.0f), G(scale));
}

class TransformTest : public enginetest::EngineTest {
protected:
    // The screen's size, safe area and density are static state, so values set in one test would
    // otherwise reach the next.
    void TearDown() override {
        Screen::Reset();
        EngineTest::TearDown();
    }
};

struct Pose {
    Vector3 position, euler, scale;
};

TEST_F(TransformTest, TransformPointAndItsInverseMatchGlmThroughAHierarchy) {
    // The middle level scales y by 3 and the level below it is turned, so the combined matrix is
    // sheared. A single position, rotation and scale could not describe it, which makes the
    // inverse depend on treating each level properly.
    const Pose poses[] = {{{1, 2, 3}, {10, 20, 30}, {2, 2, 2}},
                          {{-4, 0.5f, 1}, {0, 90, 0}, {1, 3, 1}},
                          {{0, 0, -2}, {45, 0, 15}, {0.5f, 0.5f, 2}}};
    std::shared_ptr<SceneObject> top = SceneObject::Create("L0", scene.get());
    SceneObject* level = top.get();
    glm::mat4 expected(1.0f);
    for (int i = 0; i < 3; ++i) {
        // The returned shared_ptr is dropped at once and a raw pointer kept, so this relies on the
        // parent to keep its child alive. The test itself holds just the top.
        if (i > 0) level = SceneObject::Create("L" + std::to_string(i), *level).get();
        level->SetLocalPosition(poses[i].position);
        level->SetLocalEulerAngles(poses[i].euler);
        level->SetLocalScale(poses[i].scale);
        // The child's matrix goes on the right, so a point passes through the deepest level first
        // and the top level last.
        expected = expected * Trs(poses[i].position, poses[i].euler, poses[i].scale);
    }
    const Vector3 point{0.3f, -1.2f, 2.5f};
    const Vector3 world = level->TransformPoint(point);
    ExpectNear(world, glm::vec3(expected * glm::vec4(G(point), 1.0f)));
    ExpectNear(level->InverseTransformPoint(world), G(point));
    // The fourth column of the matrix is its translation, which is where the local origin lands in
    // the world.
    ExpectNear(level->GetPosition(), glm::vec3(expected[3]));
}

TEST_F(TransformTest, EulerAnglesReadBackAsTheyWereSetInOneConvention) {
    // The 350 and 270 must come back as they are and not as -10 and -90, and 89 about x lies close
    // to the pole at 90, where y and z become hard to tell apart.
    const Vector3 cases[] = {{30, 45, 60}, {0, 0, 90}, {350, 10, 200}, {89, 0, 0}, {0, 270, 0}};
    auto object = SceneObject::Create("O", scene.get());
    for (const Vector3 euler : cases) {
        // The object has no parent, so its world angles are its local ones.
        object->SetEulerAngles(euler);
        const Vector3 read = object->GetEulerAngles();
        // Same rotation as GLM's Y * X * Z of the same angles, and the same numbers back.
        const glm::mat4 rotation =
            glm::eulerAngleYXZ(glm::radians(euler.y), glm::radians(euler.x), glm::radians(euler.z));
        // The last component 0 makes this a direction, which a translation does not move.
        ExpectNear(object->TransformDirection({1, 2, 3}), glm::vec3(rotation * glm::vec4(1, 2, 3, 0)));
        ExpectNear(read, G(euler), 1e-3f);
    }
    // Z first, then X, then Y: (1, 0, 0) turned 90 about z is up, then 90 about y stays up.
    ExpectNear(Quaternion::Euler(0, 90, 90) * Vector3{1, 0, 0}, {0, 1, 0});
}

struct ReparentCase {
    const char* name;
    bool worldPositionStays;
};

class ReparentTest : public TransformTest, public ::testing::WithParamInterface<ReparentCase> {};

TEST_P(ReparentTest, KeepsTheWorldOrTheLocalPose) {
    auto oldParent = SceneObject::Create("Old", scene.get());
    oldParent->SetLocalPosition({5, 0, 0});
    oldParent->SetLocalEulerAngles({0, 0, 45});
    auto newParent = SceneObject::Create("New", scene.get());
    newParent->SetLocalPosition({0, -3, 1});
    newParent->SetLocalEulerAngles({0, 30, 0});
    newParent->SetLocalScale({2, 2, 2});
    auto child = SceneObject::Create("Child", *oldParent);
    // The old parent turns (1, 1, 0) by 45 degrees about z to about (0, 1.414, 0) and moves it by
    // 5, so the child starts at about (5, 1.414, 0) in the world.
    child->SetLocalPosition({1, 1, 0});
    child->SetLocalEulerAngles({10, 0, 0});

    // All three values must be read before SetParent, as they are what the result is compared
    // with.
    const Vector3 worldBefore = child->GetPosition();
    const Quaternion rotationBefore = child->GetRotation();
    const Vector3 localBefore = child->GetLocalPosition();
    child->SetParent(newParent.get(), GetParam().worldPositionStays);
    ASSERT_EQ(child->GetParent(), newParent.get());
    if (GetParam().worldPositionStays) {
        ExpectNear(child->GetPosition(), G(worldBefore));
        // The rotations are compared by the vector they turn, because a quaternion and its
        // negation have different components but are the same rotation.
        ExpectNear(child->TransformDirection({1, 2, 3}), G(rotationBefore * Vector3{1, 2, 3}));
        const glm::mat4 parent = Trs({0, -3, 1}, {0, 30, 0}, {2, 2, 2});
        // To stay in place under the new parent, the child's local position has to become the old
        // world position taken through the inverse of the parent's matrix.
        ExpectNear(child->GetLocalPosition(), glm::vec3(glm::inverse(parent) * glm::vec4(G(worldBefore), 1.0f)));
    } else {
        // Here the local numbers are kept, so the child jumps to wherever the new parent's matrix
        // puts them.
        ExpectNear(child->GetLocalPosition(), G(localBefore));
        ExpectNear(child->GetPosition(),
                   glm::vec3(Trs({0, -3, 1}, {0, 30, 0}, {2, 2, 2}) * glm::vec4(G(localBefore), 1.0f)));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ReparentTest,
                         ::testing::Values(ReparentCase{"WorldStays", true}, ReparentCase{"LocalStays", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformTest, LookAtTurnsForwardToTheTarget) {
    auto object = SceneObject::Create("Eye", scene.get());
    object->SetPosition({1, 1, 1});
    object->LookAt({4, 5, 1});
    // From (1, 1, 1) to (4, 5, 1) is (3, 4, 0), of length 5, so forward is (0.6, 0.8, 0).
    ExpectNear(object->GetForward(), glm::normalize(glm::vec3(3, 4, 0)));
    EXPECT_NEAR(Vector3::Dot(object->GetRight(), {0, 1, 0}), 0.0f, kTolerance);  // up stays in the upright plane
    object->LookAt({1, 10, 1});  // straight up: another up is chosen, no NaN
    ExpectNear(object->GetForward(), {0, 1, 0});
    // The object still looks straight up here, so a rotation reset to the identity would be
    // noticed.
    const Quaternion before = object->GetRotation();
    // The direction to its own position has length zero and cannot be normalized, so the call must
    // leave the rotation exactly as it was.
    object->LookAt(object->GetPosition());  // nothing to look at
    EXPECT_EQ(object->GetRotation(), before);
}

TEST_F(TransformTest, RectTransformLaysOutAgainstItsParent) {
    Screen::SetSize(800, 600);
    auto canvasObject = SceneObject::Create("Canvas", scene.get());
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();  // overlay: sized to the screen, world units are pixels
    auto canvasRect = canvasObject->GetComponent<RectTransform>();
    // The rectangle is given relative to the pivot, which lies in the middle: half of 800 to the
    // left and half of 600 below.
    EXPECT_EQ(canvasRect->GetRect(), (Rect{-400, -300, 800, 600}));

    auto panel = SceneObject::Create("Panel", *canvasObject);
    auto rect = panel->AddComponent<RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 0.5f});
    rect->SetPivot({0, 1});
    rect->SetSizeDelta({-20, 10});
    rect->SetAnchoredPosition({10, 5});
    // The anchors span 800 by 300 of the canvas. The size delta (-20, 10) is added to that, giving
    // 780 by 310, and the pivot at the top left puts the rectangle from 0 to the right and from
    // -310 up to 0.
    EXPECT_EQ(rect->GetRect(), (Rect{0, -310, 780, 310}));
    // The lower offset is the anchored position less pivot times size delta: (10 - 0, 5 - 10).
    // Adding the size delta gives the upper offset, (-10, 5).
    EXPECT_EQ(rect->GetOffsetMin(), (Vector2{10, -5}));
    EXPECT_EQ(rect->GetOffsetMax(), (Vector2{-10, 5}));
    // The corners run from bottom left to top left, top right and bottom right. The first is the
    // lower anchor (0, 0) plus (10, -5), the third the upper anchor (800, 300) plus (-10, 5).
    const auto corners = rect->GetWorldCorners();
    ExpectNear(corners[0], {10, -5, 0});
    ExpectNear(corners[1], {10, 305, 0});
    ExpectNear(corners[2], {790, 305, 0});
    ExpectNear(corners[3], {790, -5, 0});

    // Moving one offset keeps the other corner.
    rect->SetOffsetMin({0, 0});
    EXPECT_EQ(rect->GetOffsetMax(), (Vector2{-10, 5}));
    EXPECT_EQ(rect->GetOffsetMin(), (Vector2{0, 0}));
    // A resized parent keeps the child's anchored position and stretches it.
    const Vector2 anchored = rect->GetAnchoredPosition();
    canvasRect->SetSizeDelta({1000, 600});
    EXPECT_EQ(rect->GetAnchoredPosition(), anchored);
    // The anchors span the full new width of 1000 and the size delta is now -10, hence 990.
    EXPECT_FLOAT_EQ(rect->GetRect().width, 990.0f);
}

TEST_F(TransformTest, SafeAreaAndDensityDefaultToTheWholeScreenAndNone) {
    Screen::SetSize(1125, 2436);
    EXPECT_EQ(Screen::GetSafeArea(), (Rect{0, 0, 1125, 2436}));
    // A density of 0 stands for one that has not been set.
    EXPECT_EQ(Screen::GetDpi(), 0.0f);
    Screen::SetSafeArea({0, 102, 1125, 2202});
    Screen::SetDpi(458);
    EXPECT_EQ(Screen::GetSafeArea(), (Rect{0, 102, 1125, 2202}));
    EXPECT_EQ(Screen::GetDpi(), 458.0f);
    Screen::SetSafeArea({-10, 0, 5000, 100});  // clamped to the screen
    // The given area runs from -10 to 4990 in x and from 0 to 100 in y. What it shares with the
    // screen is 0 to 1125 and 0 to 100, so the width is cut as well as the left edge moved.
    EXPECT_EQ(Screen::GetSafeArea(), (Rect{0, 0, 1125, 100}));
}

TEST_F(TransformTest, OrthographicCameraMapsWorldToScreenAndBack) {
    Screen::SetSize(1000, 500);
    auto cameraObject = SceneObject::Create("Main Camera", scene.get());
    cameraObject->SetPosition({2, 1, -10});
    auto camera = cameraObject->AddComponent<Camera>();
    camera->SetMain(true);
    // The size is half the visible height. The screen is twice as wide as high, so one world unit
    // is 50 pixels in both directions.
    camera->SetOrthographicSize(5);  // 10 high, 20 wide
    EXPECT_EQ(Camera::GetMain(), camera.get());
    // The camera's own x and y land in the middle of the screen. The third component is the
    // distance in front of the camera: from z -10 to 0 is 10.
    ExpectNear(camera->WorldToScreenPoint({2, 1, 0}), {500, 250, 10});
    // Ten units right and five up of the camera is 500 + 10 * 50 and 250 + 5 * 50, the top right
    // corner.
    ExpectNear(camera->WorldToScreenPoint({12, 6, 0}), {1000, 500, 10});
    ExpectNear(camera->WorldToScreenPoint({-8, -4, 5}), {0, 0, 15});
    // The pixel is 250 left and 125 below the middle, so 5 and 2.5 units: 2 - 5 = -3 and 1 - 2.5 =
    // -1.5. Depth 10 leads back to z 0.
    ExpectNear(camera->ScreenToWorldPoint({250, 125, 10}), {-3, -1.5f, 0});
    const Vector3 world{3.25f, -2.5f, 4.0f};
    ExpectNear(camera->ScreenToWorldPoint(camera->WorldToScreenPoint(world)), G(world));
    // A turned camera: its right is world -z after 90 degrees about y.
    cameraObject->SetEulerAngles({0, 90, 0});
    // Ten units to the right is half the visible width, so the right edge at 1, halfway up. The
    // point lies in the camera's own plane, so its depth is 0.
    ExpectNear(camera->WorldToViewportPoint(cameraObject->GetPosition() + Vector3{0, 0, -10}), {1, 0.5f, 0});
    DestroyImmediate(cameraObject.get());
    // The test still holds a shared_ptr to the camera, so the main camera is cleared by the
    // destruction and not by the last reference going away.
    EXPECT_EQ(Camera::GetMain(), nullptr);
}

// A chain far deeper than the call stack could take one frame a level: the
// transforms, the starts and the frame's callbacks walk it without recursion,
// and keep their order (the top's callbacks before the bottom's).
TEST_F(TransformTest, AChainDeeperThanTheCallStackIsWalkedInOrder) {
    constexpr int kDepth = 200000;
    std::shared_ptr<SceneObject> top = SceneObject::Create("Top", scene.get());
    top->SetLocalPosition({1, 0, 0});
    top->AddComponent<enginetest::Recorder>("Top");
    SceneObject* level = top.get();
    // The levels in between keep their default transform, so the top's shift by 1 in x is the
    // whole difference between the bottom's local space and the world.
    for (int i = 1; i < kDepth; ++i) level = SceneObject::Create("L", *level).get();
    level->AddComponent<enginetest::Recorder>("Bottom");
    // Empties the journal, so that what was recorded while the chain was built does not mix with
    // the frame's entries.
    enginetest::TakeJournal();

    ExpectNear(level->InverseTransformPoint({3, 2, 0}), {2, 2, 0});
    level->SetPosition({4, 0, 0});
    // The bottom's parent sits at x 1 in the world, so world x 4 is local x 3.
    ExpectNear(level->GetLocalPosition(), {3, 0, 0});

    // A frame of zero length still has to run Start and Update.
    FrameDriver::RunFrame(0.0f);
    const std::vector<std::string> journal = enginetest::TakeJournal();
    // Both starts come before the first update, and in each pass the top comes before the bottom.
    const std::vector<std::string> expected = {"Top.Start", "Bottom.Start", "Top.Update", "Bottom.Update"};
    std::vector<std::string> seen;
    // Other recorded callbacks are left out, while the order of those kept is that of the journal.
    for (const std::string& entry : journal)
        if (std::find(expected.begin(), expected.end(), entry) != expected.end()) seen.push_back(entry);
    EXPECT_EQ(seen, expected);
}

// Levels whose local transform is the identity are stepped over, and the
// walks give the same bits as one level at a time would: zeros keep or lose
// their sign as there, and values that are not finite go as there.
struct Level {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

struct IdentityRunCase {
    const char* name;
    Level top;
};

class IdentityRunTest : public TransformTest, public ::testing::WithParamInterface<IdentityRunCase> {};

// Comparing floats with == would treat 0 and -0 as equal and a NaN as different from itself;
// comparing the bits does neither.
uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }
bool SameBits(Vector3 a, Vector3 b) {
    return Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y) && Bits(a.z) == Bits(b.z);
}
bool SameBits(Quaternion a, Quaternion b) {
    return Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y) && Bits(a.z) == Bits(b.z) && Bits(a.w) == Bits(b.w);
}

TEST_P(IdentityRunTest, GivesTheBitsOfEveryLevelAppliedInTurn) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float components[] = {0.0f, -0.0f, 1.0f, -1.0f};
    const Level& top = GetParam().top;
    // Applies one level at a time, each on an object of its own.
    const auto oneLevel = [this](const Level& level) {
        auto object = SceneObject::Create("One", scene.get());
        object->SetLocalPosition(level.position);
        object->SetLocalRotation(level.rotation);
        object->SetLocalScale(level.scale);
        return object;
    };
    // The lengths go from no identity level between the others up to 13 in a row, twice in each
    // chain.
    for (const int run : {0, 1, 2, 3, 4, 5, 8, 9, 13}) {
        SCOPED_TRACE(run);
        // Bottom up: the object, a run, a level that is the identity in value
        // but not in bits (negative zeros pass it as they came), a run, the top.
        std::vector<Level> levels;
        const Level identity{{0, 0, 0}, Quaternion::Identity(), {1, 1, 1}};
        const Level negativeZeros{{-0.0f, -0.0f, -0.0f}, {-0.0f, -0.0f, -0.0f, 1}, {1, 1, 1}};
        levels.push_back(negativeZeros);
        for (int i = 0; i < run; ++i) levels.push_back(identity);
        levels.push_back(negativeZeros);
        for (int i = 0; i < run; ++i) levels.push_back(identity);
        levels.push_back(top);
        // The list runs from bottom to top but a parent must exist before its child, so the chain
        // is built from the end of the list.
        std::shared_ptr<SceneObject> root = oneLevel(levels.back());
        SceneObject* bottom = root.get();
        // The decrement in the condition makes the first index used size - 2, the level right
        // below the top, and the last one 0.
        for (size_t i = levels.size() - 1; i-- > 0;) {
            bottom = SceneObject::Create("L", *bottom).get();
            // Position and rotation are copied but not scale: each level below the top has scale
            // one, which a new object is expected to have already.
            bottom->SetLocalPosition(levels[i].position);
            bottom->SetLocalRotation(levels[i].rotation);
        }

        std::vector<Vector3> points;
        // Each coordinate takes both zeros and both units, 64 points in all. The two added below
        // bring in an infinity and a NaN.
        for (float x : components)
            for (float y : components)
                for (float z : components) points.push_back({x, y, z});
        points.push_back({inf, 1, 0});
        points.push_back({std::nanf(""), -0.0f, 2});
        for (const Vector3 point : points) {
            Vector3 up = point;
            // Towards the world the bottom level applies first, which is the order of the list.
            // The way down below needs the reverse.
            for (const Level& level : levels) up = oneLevel(level)->TransformPoint(up);
            Vector3 down = point;
            for (auto it = levels.rbegin(); it != levels.rend(); ++it)
                down = oneLevel(*it)->InverseTransformPoint(down);
            EXPECT_TRUE(SameBits(bottom->TransformPoint(point), up)) << point.x << " " << point.y << " " << point.z;
            EXPECT_TRUE(SameBits(bottom->InverseTransformPoint(point), down))
                << point.x << " " << point.y << " " << point.z;
        }
        for (float x : components)
            for (float y : components)
                for (float z : components)
                    for (float w : components) {
                        // Of these 256 rotations 64 have length one and 16 are all zeros, so the
                        // comparison also covers values that are not proper rotations.
                        const Quaternion local{x, y, z, w};
                        // This replaces the bottom's own rotation, so the point checks above,
                        // which expect the rotation from the list, have to come first.
                        bottom->SetLocalRotation(local);
                        Quaternion expected = local;
                        // Starts at 1 because entry 0 is the bottom itself, whose rotation is
                        // already in expected.
                        for (size_t i = 1; i < levels.size(); ++i) {
                            // The shift by 1 in x has no effect on rotation, but it keeps this
                            // parent from being an identity level, so the reference value comes
                            // from a real multiplication and not from a level stepped over.
                            auto parent = oneLevel({{1, 0, 0}, levels[i].rotation, {1, 1, 1}});
                            auto child = SceneObject::Create("C", *parent);
                            child->SetLocalRotation(expected);
                            // The child's world rotation becomes the local rotation for the next
                            // level up, so the product grows by one factor a turn.
                            expected = child->GetRotation();
                        }
                        EXPECT_TRUE(SameBits(bottom->GetRotation(), expected)) << x << " " << y << " " << z << " " << w;
                    }
        // The levels below the top all have scale one, so the top's scale must come through
        // unchanged to the bit.
        EXPECT_TRUE(SameBits(bottom->GetLossyScale(), top.scale));
        DestroyImmediate(root.get());
    }
}

// Turned has a top that moves, turns and stretches. Plain has one that equals the identity in
// value but is built of negative zeros, so no level of that chain changes a value other than
// possibly the sign of a zero.
INSTANTIATE_TEST_SUITE_P(
    Tops, IdentityRunTest,
    ::testing::Values(IdentityRunCase{"Turned", {{0.5f, -2, 0}, Quaternion::Euler(0, 0, 90), {2, 1, 1}}},
                      IdentityRunCase{"Plain", {{-0.0f, -0.0f, -0.0f}, {-0.0f, -0.0f, -0.0f, 1}, {1, 1, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Pieces stacked each under the one above, as a tall gem group builds its
// views: every new view is parented (world pose kept) under the deepest
// holder, and they go back bottom first to a container. Four times the
// pieces cost about four times the levels walked, not sixteen.
TEST_F(TransformTest, StackingUnderADeepChainWalksLevelsInProportionToThePieces) {
    const auto levelsWalked = [this](int pieces) {
        auto board = SceneObject::Create("Board", scene.get());
        board->SetLocalPosition({2, 3, 0});
        board->SetLocalScale({0.5f, 0.5f, 1});
        auto container = SceneObject::Create("Pool", scene.get());
        container->SetPosition({-1000, -1000, 0});
        // The counter keeps running across calls, so the cost of this build is the difference
        // between two readings.
        const uint64_t before = platform::detail::TransformLevelsWalked();
        SceneObject* holder = board.get();
        std::vector<std::shared_ptr<SceneObject>> views;
        for (int i = 0; i < pieces; ++i) {
            auto view = SceneObject::Create("View", *container);
            // Keeping the world pose needs the holder's world transform, and the holder lies two
            // levels deeper with each piece. Walking the whole chain each time would make the cost
            // grow with the square of the pieces.
            view->SetParent(holder, true);
            // Resetting the local pose puts the view exactly on its holder, so each later piece
            // stays at the board's (2, 3, 0) and the new levels are identities.
            view->SetLocalPosition(Vector3::Zero());
            view->SetLocalScale(Vector3::One());
            // The next view hangs under this child and not under the view, so 300 pieces make a
            // chain of 600 levels below the board.
            holder = SceneObject::Create("ChildRoot", *view).get();
            EXPECT_EQ(holder->GetPosition(), (Vector3{2, 3, 0}));
            views.push_back(std::move(view));
        }
        // The last view is the deepest. Going from it upwards, each view that moves carries just
        // its own ChildRoot along, since the views below it have already left.
        for (auto it = views.rbegin(); it != views.rend(); ++it) (*it)->SetParent(container.get(), true);
        EXPECT_EQ(views.back()->GetPosition(), (Vector3{2, 3, 0}));
        // Read before the objects are destroyed, so any walking done by the destruction is not
        // counted.
        const uint64_t walked = platform::detail::TransformLevelsWalked() - before;
        DestroyImmediate(board.get());
        DestroyImmediate(container.get());
        return walked;
    };
    const uint64_t small = levelsWalked(300);
    const uint64_t large = levelsWalked(1200);
    EXPECT_GT(small, 0u);
    // Cost in proportion to the pieces gives a factor of about 4, cost by the square about 16. The
    // limit of 6 leaves room for fixed extra work and still tells the two apart.
    EXPECT_LT(large, 6 * small) << small << " levels for 300 pieces, " << large << " for 1200";
}

}  // namespace
