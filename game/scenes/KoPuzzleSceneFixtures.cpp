/*
 * Builds the puzzle screens' content in code, and installs the asset loaders and neighbour states
 * that the puzzle works with. Install registers the Build functions as root builders for the
 * puzzle screens; they fill their views with the helpers and templates from the top of the file.
 * Many builders switch a root off, add and connect its parts, and switch it on at the end, so that
 * components wake with their fields set. Two loaders make piece views, pictures and music clips on
 * request: one notes the states that hits play, the other gives way to the bundle manager. The
 * last part answers the puzzle's questions about dialogs, goal flashes and tutorial bubbles.
 */
#include "game/scenes/KoPuzzleSceneFixtures.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/assets/VoAssetBundleHooks.h"
#include "engine/assets/VoAssetBundleManager.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoStringExtensions.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/reflection/VoEnumDescription.h"
#include "engine/core/scenes/VoAssetBundleLoader.h"
#include "engine/core/scenes/VoMasterSpriteFader.h"
#include "engine/core/scenes/VoSceneManager.h"
#include "engine/core/scenes/VoUIText.h"
#include "engine/core/spawning/VoPoolableTemplate.h"
#include "engine/core/spawning/VoPooledObject.h"
#include "engine/core/spawning/VoTemplatePoolManager.h"
#include "engine/presentation/Vo2DColliderButton.h"
#include "engine/presentation/VoAlphaFader.h"
#include "engine/presentation/VoAudioClip.h"
#include "engine/presentation/VoButton.h"
#include "engine/presentation/VoInvisibleButton.h"
#include "engine/presentation/VoMusicGroup.h"
#include "engine/presentation/VoOneShotTracks.h"
#include "engine/presentation/VoPlayableAnimator.h"
#include "engine/presentation/VoSlider.h"
#include "engine/presentation/VoSliderSettings.h"
#include "engine/presentation/VoSoundManager.h"
#include "engine/presentation/VoToggle.h"
#include "game/config/KoConfigViewTable.h"
#include "game/config/KoConsumable.h"
#include "game/config/KoGameConfig.h"
#include "game/dialogs/KoBuyPowerupDialog.h"
#include "game/dialogs/KoConfirmDialog.h"
#include "game/dialogs/KoDialogTokens.h"
#include "game/dialogs/KoEventDialogs.h"
#include "game/dialogs/KoGoalFlashDialog.h"
#include "game/dialogs/KoPlayableAnimatorSeam.h"
#include "game/dialogs/KoStartPuzzleDialogView.h"
#include "game/dialogs/KoStateOutOfLivesRVDialog.h"
#include "game/dialogs/KoStateShowingContinueDialog.h"
#include "game/dialogs/KoStateShowingRetryDialog.h"
#include "game/meta/KoFlowNeighbours.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/states/KoStateIntroducingPuzzle.h"
#include "game/puzzle/views/Ko2DPhysicsController.h"
#include "game/puzzle/views/Ko2DPhysicsSettings.h"
#include "game/puzzle/views/KoBoardButtonTraits.h"
#include "game/puzzle/views/KoBoardSquareAnimator.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoGemGroupAnimator.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoGemPlacementGuide.h"
#include "game/puzzle/views/KoGemSquishController.h"
#include "game/puzzle/views/KoGemView.h"
#include "game/puzzle/views/KoGoalList.h"
#include "game/puzzle/views/KoGoalListItem.h"
#include "game/puzzle/views/KoInOutAnimator.h"
#include "game/puzzle/views/KoPuzzleController.h"
#include "game/puzzle/views/KoPuzzleHudView.h"
#include "game/puzzle/views/KoPuzzleMusicProcess.h"
#include "game/puzzle/views/KoReelSpringController.h"
#include "game/puzzle/views/KoReelView.h"
#include "game/puzzle/views/KoRocketAnimator.h"
#include "game/puzzle/views/KoTutorialBubble.h"
#include "game/puzzle/views/KoTutorialBubbleManager.h"
#include "game/scenes/KoRollupFixtures.h"
#include "game/scenes/KoSceneFixtures.h"
#include "game/scenes/KoShippedViewFixtures.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/Playables.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Rigidbody2D.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SpringJoint2D.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/UI.h"

namespace {

using platform::SceneObject;
using ObjectTemplate = std::shared_ptr<SceneObject>;

// The length of a clip when the caller of Clip names none, and of the spin button's two look
// states.
constexpr float kClipSeconds = 0.25f;

// The sampler does nothing, so playing such a clip moves no object. What an animator gets from it
// is a name and a length.
std::shared_ptr<platform::AnimationClip> Clip(const std::string& name, float seconds = kClipSeconds) {
    return std::make_shared<platform::AnimationClip>(name, seconds, false, [](SceneObject&, float) {});
}

// Returns the component; a caller that needs the new object as well asks it for GetSceneObject().
template <class T>
std::shared_ptr<T> Child(SceneObject& parent, const std::string& name) {
    return SceneObject::Create(name, parent)->AddComponent<T>();
}

// A widget's in and out animations, a quarter second each.
std::shared_ptr<KoInOutAnimator> InOut(SceneObject& parent, const std::string& name) {
    auto object = SceneObject::Create(name, parent);
    // The object is off while the mode and both clips are set. On an active object the animator
    // would wake as soon as it was added, before it had any of them. The name "HudAnimator" gives
    // the clips "HudAnimator in" and "HudAnimator out".
    object->SetActive(false);
    auto animator = object->AddComponent<KoInOutAnimator>();
    animator->Mode = KoInOutAnimator::TransitionMode::InAndOut;
    animator->InAnimation = {Clip(name + " in"), {}};
    animator->OutAnimation = {Clip(name + " out"), {}};
    object->SetActive(true);
    return animator;
}

// Gives every state of an animator the same clip, so that none is left without one. It casts the
// numbers from 0 to StateCount - 1 to the enum, so the enum's values must run from zero without
// gaps.
template <class Animator>
void PoseEveryState(Animator& animator, const std::string& name) {
    auto clip = Clip(name);
    for (int i = 0; i < Animator::StateCount; ++i)
        animator.Data(static_cast<typename Animator::AnimationState>(i)) = {clip, {}};
}

// The pool tag is the template's name, so two templates that should be pooled apart need different
// names. The tag is set before build runs. A null build leaves a root with nothing but the tag,
// and the maker keeps its own copies of the name and of build.
ObjectTemplate Pooled(const std::string& name, std::function<void(SceneObject&)> build = nullptr) {
    return platform::MakeTemplate([name, build] {
        auto root = SceneObject::Create(name);
        root->AddComponent<VoPoolableTemplate>()->Tag = name;
        if (build) build(*root);
        return root;
    });
}

// The view of one gem group: its pieces under "Pieces", a fader, a slider and a body.
void BuildGroupView(SceneObject& object) {
    object.SetActive(false);
    auto pieces = SceneObject::Create("Pieces", object);
    auto view = object.AddComponent<KoGemGroupView>();
    auto fader = object.AddComponent<VoMasterSpriteFader>();
    auto slider = object.AddComponent<VoSlider>();
    auto animator = object.AddComponent<KoGemGroupAnimator>();
    PoseEveryState(*animator, "group");
    // The view and its animator refer to each other: the animator gets the view and the slider
    // here, and the view gets the animator just below. Both must be connected before the object is
    // switched on.
    animator->SetGroupView(view);
    animator->SetMasterSlider(slider);
    view->Animator = animator;
    view->GemSquishController = object.AddComponent<KoGemSquishController>();
    auto body = SceneObject::Create("Physics", object)->AddComponent<platform::Rigidbody2D>();
    // Without gravity the body does not sink while nothing pushes it.
    body->SetGravityScale(0.0f);
    view->BurstPhysics = body;
    view->SetChildRoot(pieces);
    view->SetSpriteFader(fader);
    object.SetActive(true);
}

ObjectTemplate GroupTemplate() { return Pooled("GemGroup", BuildGroupView); }

// A sound of the screen: one sub clip of that name.
std::shared_ptr<VoAudioClip> Sound(const std::string& name) {
    // The sound gets a sub clip of half a second with the same name. The sounds below that are
    // made as a plain VoAudioClip have no sub clip.
    auto sound = std::make_shared<VoAudioClip>(name);
    sound->AddSubClip(std::make_shared<platform::AudioClip>(name, 0.5f));
    return sound;
}

// A marker laid over the board (red X, highlight): a sprite its fader fades.
ObjectTemplate FadingMarker(const std::string& name) {
    return Pooled(name, [](SceneObject& root) {
        root.AddComponent<platform::SpriteRenderer>();
        root.AddComponent<VoAlphaFader>();
    });
}

// A square background; a reel square also carries its column's spring.
// Holds a reel spring's joint at its slot: the joint's world anchor follows
// the spring object (the body's parent) wherever the board places the slot,
// so the loaded and pulled-back forces settle instead of pushing the body away.
// A body whose object was moved with its slot is put where the object now
// stands, as the engine does for a body under a moved parent: a square wakes
// where the board's squares start and is then put on its cell, and a body
// left there would swing round its slot for seconds (the spring pulls only
// along the line to the slot, and a loaded force across that line starts the
// body circling).
class SpringAnchor final : public platform::Component {
public:
    // Not owned. The joint sits on the same object as this component. It is null until
    // SquareTemplate sets it, and Follow does nothing until then.
    platform::SpringJoint2D* Joint = nullptr;

protected:
    // The slot is followed in the physics step and in the frame as well, so a slot that is moved
    // between two physics steps is caught up with in either case.
    void FixedUpdate() override { Follow(); }
    void Update() override { Follow(); }

private:
    // Below this the object and the body differ by rounding only.
    static constexpr float kMoved = 1e-4f;

    // Does its work in two steps: first it puts the body where its object stands, then it puts the
    // joint's anchor on the slot. Without a joint or a parent there is nothing to hold, and it
    // leaves both alone.
    void Follow() {
        SceneObject* object = GetSceneObject();
        SceneObject* slot = object != nullptr ? object->GetParent() : nullptr;
        if (Joint == nullptr || slot == nullptr) return;
        if (auto body = object->GetComponent<platform::Rigidbody2D>()) {
            // A gap of more than 0.0001 on either axis counts as a move. With the object at x = 3
            // and the body still at x = 0 the body is put at 3; with a gap of 0.00005 it is left
            // alone, so that rounding does not disturb the simulation.
            const platform::Vector3 placed = object->GetPosition();
            const platform::Vector2 at = body->GetPosition();
            if (std::abs(placed.x - at.x) > kMoved || std::abs(placed.y - at.y) > kMoved)
                body->SetPosition({placed.x, placed.y});
        }
        const platform::Vector3 at = slot->GetPosition();
        const platform::Vector2 anchor{at.x, at.y};
        const platform::Vector2 now = Joint->GetConnectedAnchor();
        // An exact comparison is enough, because the anchor was copied from the slot's position:
        // the two differ only when the slot has moved or the anchor has not been set yet. An
        // unchanged joint is not written to.
        if (now.x != anchor.x || now.y != anchor.y) Joint->SetConnectedAnchor(anchor);
    }
};

// Makes a square's template, with a spring for the reels and without one for the board. It goes
// straight to MakeTemplate and not through Pooled, so a square carries no pool tag.
ObjectTemplate SquareTemplate(const std::string& name, bool spring) {
    return platform::MakeTemplate([name, spring] {
        auto root = SceneObject::Create(name);
        root->SetActive(false);
        auto square = root->AddComponent<KoBoardSquareAnimator>();
        PoseEveryState(*square, "square");
        // The loop runs over the addresses of the animator's fields, so each assignment fills a
        // field. All nine markers are empty objects with the same name "Hint": they are told apart
        // by field and cannot be told apart by name.
        for (auto* marker :
             {&square->_blueHint, &square->_greenHint, &square->_purpleHint, &square->_redHint, &square->_orangeHint,
              &square->_yellowHint, &square->_wildHint, &square->_colorlessHint, &square->_tappingHand})
            *marker = SceneObject::Create("Hint", *root);
        if (spring) {
            // The controller sits on "Spring", and the rigid body, the joint and the anchor on its
            // child "Body". SpringAnchor takes its object's parent for the slot, so "Body" must
            // stay directly under "Spring".
            auto springObject = SceneObject::Create("Spring", *root);
            auto bodyObject = SceneObject::Create("Body", *springObject);
            auto body = bodyObject->AddComponent<platform::Rigidbody2D>();
            body->SetGravityScale(0.0f);
            auto joint = bodyObject->AddComponent<platform::SpringJoint2D>();
            // A damping ratio below 1 lets the body swing a little past its slot before it comes
            // to rest; at 1 or more it would not overshoot.
            joint->SetFrequency(2.0f);
            joint->SetDampingRatio(0.7f);
            bodyObject->AddComponent<SpringAnchor>()->Joint = joint.get();
            auto controller = springObject->AddComponent<KoReelSpringController>();
            controller->_rigidBody = body;
            // The forces and the offset have no sideways part. They act along the column only: the
            // loaded and return forces push up, the pull-back force pushes down, and the
            // pulled-back position lies half a unit below the slot.
            controller->_loadedForce = {0.0f, 5.0f};
            controller->_pullBackForce = {0.0f, -9.0f};
            controller->_gemReturnForce = {0.0f, 30.0f};
            controller->_pulledBackOffset = {0.0f, -0.5f, 0.0f};
        }
        root->SetActive(true);
        return root;
    });
}

ObjectTemplate RocketTemplate(const std::string& name) {
    return Pooled(name, [](SceneObject& root) {
        // Pooled has already put the tag on the root. It is switched off here only while the
        // rocket gets its slider and clips.
        root.SetActive(false);
        auto rocket = root.AddComponent<KoRocketAnimator>();
        rocket->SetMasterSlider(root.AddComponent<VoSlider>());
        PoseEveryState(*rocket, "rocket");
        root.SetActive(true);
    });
}

// The grid of a board or reel view, columns one unit apart and rows going
// down from the top row's height.
void BuildGrid(KoBoardView& view, SceneObject& root, int columns, int rows, KoBoardButtonTraits::BoardType board,
               float top = 0.0f) {
    // Fills the parts that a board and a reel view have in common. The view must already sit on
    // the root, and the caller keeps the root off until the grid and its own templates are set.
    auto centering = SceneObject::Create("Centering", root);
    view._centering = centering;
    view._gemViewParent = SceneObject::Create("Gems", *centering);
    view._fakeGemViewParent = SceneObject::Create("FakeGems", *centering);
    view._backgroundParent = SceneObject::Create("Backgrounds", *centering);
    auto aligners = SceneObject::Create("Aligners", *centering);
    auto buttons = SceneObject::Create("Buttons", *centering);
    // The lists are built column by column, so the first index is x and the second is y:
    // _boardAligners[x]._aligner[y] and _cellButtons[x]._button[y]. Swapping the two loops would
    // turn the grid on its side.
    for (int x = 0; x < columns; ++x) {
        KoBoardView::ObjectRow column;
        KoBoardView::ButtonRow buttonColumn;
        for (int y = 0; y < rows; ++y) {
            auto aligner = SceneObject::Create("Aligner", *aligners);
            // Row 0 lies at the height top, and y grows downwards. With top = 0 the aligner of
            // column 2, row 3 stands at (2, -3, 0).
            aligner->SetLocalPosition({static_cast<float>(x), top - static_cast<float>(y), 0.0f});
            column._aligner.push_back(aligner);
            auto cell = SceneObject::Create(KoPuzzleSceneFixtures::CellButtonName(x, y), *buttons);
            auto traits = cell->AddComponent<KoBoardButtonTraits>();
            // The traits carry the cell's column, row and board, so a tapped button can be traced
            // back to its cell without reading its name.
            traits->X = x;
            traits->Y = y;
            traits->WhichBoard = board;
            buttonColumn._button.push_back(cell->AddComponent<Vo2DColliderButton>());
        }
        // The row lists are copied into the view only when the column is complete; a later change
        // to the local lists would not reach it.
        view._boardAligners.push_back(column);
        view._cellButtons.push_back(buttonColumn);
        auto above = SceneObject::Create("OffBoard", *aligners);
        // Each column has one place above its top row, one unit higher: with top = 0, column 2 has
        // it at (2, 1, 0).
        above->SetLocalPosition({static_cast<float>(x), top + 1.0f, 0.0f});
        view._offBoardAligners.push_back(above);
    }
    // Each view gets a group template of its own, but the templates share the pool tag "GemGroup".
    view._gemGroupTemplate = GroupTemplate();
}

// Adds the list's animator to the object the list is already on, and does not switch that object
// off itself. The callers in this file do so through their root, which is inactive during the
// call.
void BuildGoalList(KoGoalList& list, SceneObject& object) {
    list._goalListRoot = SceneObject::Create("Items", object);
    auto animator = object.AddComponent<KoGoalListAnimator>();
    PoseEveryState(*animator, "goal list");
    list.Animator = animator;
    // These groups are built like those of the board but without a pool tag. The item template
    // below captures this template, and so keeps it alive.
    auto groupView = platform::MakeTemplate([] {
        auto root = SceneObject::Create("Group");
        BuildGroupView(*root);
        return root;
    });
    list._goalItemTemplate = platform::MakeTemplate([groupView] {
        auto root = SceneObject::Create("Goal Item");
        auto gemRoot = SceneObject::Create("Gem Root", *root);
        auto item = root->AddComponent<KoGoalListItem>();
        auto animator = root->AddComponent<KoGoalListItemAnimator>();
        PoseEveryState(*animator, "goal item");
        // The item and its animator refer to each other, so both must exist before either field is
        // set.
        animator->_goalListItem = item;
        item->_groupView = groupView;
        item->_gemViewRoot = gemRoot;
        item->_goalStatusText = SceneObject::Create("Status", *root)->AddComponent<platform::Text>();
        item->Animator = animator;
        return root;
    });
}

// Lets the puzzle drive a goal flash view through IKoGoalFlash. The normal and the victory dialog
// both go through it. It holds the view by shared pointer, so the view object lives at least as
// long as the adapter.
class KoGoalFlashAdapter final : public IKoGoalFlash {
public:
    explicit KoGoalFlashAdapter(std::shared_ptr<KoGoalFlashDialog> view) : _view(std::move(view)) {}

    VoSceneView& View() override { return *_view; }
    void SetGoal(const KoGameEvent& goal) override {
        KoGoalList* list = _view->GoalList();
        if (list == nullptr) return;
        // The goal is set before the animator is started, so the list already shows the right
        // items when it goes to Idle. Nobody waits for that state, and the yield chain it returns
        // is therefore disposed of here.
        list->SetGoal(&goal);
        if (KoGoalListAnimator* animator = list->Animator.Get())
            VoYieldInstruction::DisposeChain(animator->StartState(KoGoalListAnimator::AnimationState::Idle, 0.0f));
    }
    // Plays the completed state of one goal item without waiting for it. If there is no list, no
    // item at that index or no animator on the item, the chain of checks ends in null and nothing
    // plays.
    void StartItemCompleted(int index) override {
        KoGoalList* list = _view->GoalList();
        KoGoalListItem* item = list != nullptr ? list->GetGoalItemAtIndex(index) : nullptr;
        if (KoGoalListItemAnimator* animator = item != nullptr ? item->Animator.Get() : nullptr)
            VoYieldInstruction::DisposeChain(
                animator->StartState(KoGoalListItemAnimator::AnimationState::GoalItemCompleted, 0.0f));
    }
    void PlayShownSound() override { VoSoundManager::Instance()->PlayClip(_view->DialogShownAudio(), 0.0f); }
    VoYieldRef<> PlayMainAnimation() override { return _view->PlayMainAnimation(); }
    void StopMainAnimation() override { _view->StopMainAnimation(); }
    IVoButton* DismissEarlyButton() override { return _view->DismissEarlyButton(); }

private:
    std::shared_ptr<KoGoalFlashDialog> _view;
};

// The states each hit object played, in order.
std::map<const SceneObject*, std::vector<std::string>>& PlayedPieceStates() {
    // The map is created on first use. Its key is only the hit's address: the map neither owns the
    // object nor reads it, and the notes stay until ClearPieceStatesPlayed empties the map.
    static std::map<const SceneObject*, std::vector<std::string>> played;
    return played;
}

// One clip per piece state, shared by every hit of every view of a template
// as an engine shares a template's animation assets; with notesStates each
// clip notes its state when a hit first samples it, for the tests to read
// (the notes are kept until the views are installed again, so the game's own
// views note nothing).
using PieceClips = std::array<std::shared_ptr<platform::AnimationClip>, KoGemPieceAnimator::StateCount>;

std::shared_ptr<const PieceClips> MakePieceClips(bool notesStates) {
    using PieceState = KoGemPieceAnimator::AnimationState;
    auto clips = std::make_shared<PieceClips>();
    for (int i = 0; i < KoGemPieceAnimator::StateCount; ++i) {
        // The position in the array is the state's number. BuildPieceView relies on this when it
        // gives clip i to state i.
        const auto state = static_cast<PieceState>(i);
        // Copied into a string, so that the sampler below can carry its own name along.
        const std::string name(KoGemPieceAnimator::Row(state).Name);
        // Covered and CoveringLock have lengths of their own; the other states share
        // PieceClipSeconds.
        const float seconds = state == PieceState::Covered        ? KoPuzzleSceneFixtures::CoveredClipSeconds
                              : state == PieceState::CoveringLock ? KoPuzzleSceneFixtures::CoveringLockClipSeconds
                                                                  : KoPuzzleSceneFixtures::PieceClipSeconds;
        // Stays empty without notesStates, so clips made for the game call nothing when they are
        // sampled.
        platform::AnimationClip::Sampler notes;
        if (notesStates) {
            notes = [name](SceneObject& target, float) {
                // A clip is sampled many times while it plays, so a name is added only when it
                // differs from the last one noted. Samples A, A, A, B, B, A are noted as A, B, A.
                // The same state played twice in a row, with nothing between, counts once.
                auto& played = PlayedPieceStates()[&target];
                if (played.empty() || played.back() != name) played.push_back(name);
            };
        }
        (*clips)[static_cast<std::size_t>(i)] =
            std::make_shared<platform::AnimationClip>(name, seconds, false, std::move(notes));
    }
    return clips;
}

// A piece view whose hits' states are all posed with the clips. Every engine
// component costs each frame, so the look has no colour indicators: no
// shipped level has a piece that shows them.
void BuildPieceView(SceneObject& root, int hits, bool showCurrentHitOnly, const PieceClips& clips) {
    using PieceState = KoGemPieceAnimator::AnimationState;
    // The root stays off until all hits are built and the view's lists are complete, so the view
    // does not wake with only some of its animators.
    root.SetActive(false);
    auto view = root.AddComponent<KoGemPieceView>();
    for (int hitIndex = 0; hitIndex < hits; ++hitIndex) {
        auto hit = SceneObject::Create("Hit " + std::to_string(hitIndex), root);
        // Flights slide and fling the hits off the view: a view back from its
        // pool has them on it again.
        hit->AddComponent<VoPooledObject>()->SetValuesToCache(false, true, false, false, false, false);
        auto body = hit->AddComponent<platform::Rigidbody2D>();
        // A resting hit must not fall off its view, so it moves only when something pushes it.
        body->SetGravityScale(0.0f);
        auto physics = hit->AddComponent<Ko2DPhysicsController>();
        physics->SetPhysicsBody(body);
        auto animator = hit->AddComponent<KoGemPieceAnimator>();
        animator->SetMasterPhysicsController(physics);
        animator->SetMasterSlider(hit->AddComponent<VoSlider>());
        animator->DefaultClip = std::make_shared<VoNoopClip>();
        // One arc object serves all three arc fields of this hit, and one slider object below
        // serves its four slider fields. Changing a value through one field changes it for the
        // others too. Each hit has its own pair.
        auto arc = std::make_shared<Ko2DPhysicsSettings>();
        animator->GoalArcSettings = animator->BurstArcSettings = animator->NonGoalArcSettings = arc;
        auto slide = std::make_shared<VoSliderSettings>();
        animator->BurstSliderSettings = animator->GoalSliderSettings = animator->SpinsSliderSettings =
            animator->ComboSliderSettings = slide;
        for (int i = 0; i < KoGemPieceAnimator::StateCount; ++i)
            animator->Data(static_cast<PieceState>(i)) = {clips[static_cast<std::size_t>(i)], {}};
        // Animators and GroupedVisuals grow together in hit order, so the same index in both
        // belongs to the same hit.
        view->Animators.push_back(animator);
        view->GroupedVisuals.push_back(hit->AddComponent<platform::SortingGroup>());
    }
    view->ChildRoot = SceneObject::Create("ChildRoot", root);
    // Both meter images and the canvas sit on this one object, so switching it off would hide them
    // together.
    auto meter = SceneObject::Create("Meter", root);
    view->ProgressMeter = meter->AddComponent<platform::Image>();
    view->CooldownMeter = meter->AddComponent<platform::Image>();
    view->ProgressMeterCanvas = meter->AddComponent<platform::Canvas>();
    // The noting loader builds one hit and passes false. The shipped loader builds
    // ShippedPieceViewHits hits and passes true, so that they are not all shown at once.
    view->HideUnusedDamageFrames = showCurrentHitOnly;
    root.SetActive(true);
}

// The "ui" bundle: one small texture per picture path, named by its file stem.
class KoUiPictures {
public:
    static constexpr const char* Bundle = "ui";

    // Accepts any path, as no file is opened: the first request makes a 1 by 1 texture and later
    // ones get the same object back. For "icons/star.png" the texture is named "star". The key is
    // the whole path, so two folders with a "star.png" give two textures of one name.
    std::shared_ptr<platform::EngineObject> Load(const std::string& assetPath) {
        // A reference to the map's own slot, so filling it below also stores the picture for the
        // next request.
        std::shared_ptr<platform::Texture2D>& found = _pictures[assetPath];
        if (!found) {
            found = platform::Texture2D::Create(1, 1, platform::TextureFormat::RGBA32, false);
            found->SetName(std::filesystem::path(assetPath).stem().string());
        }
        return found;
    }

private:
    std::map<std::string, std::shared_ptr<platform::Texture2D>> _pictures;
};

// The "music" bundle's clips: one silent clip a path, of one length.
class KoMusicClips {
public:
    static constexpr const char* Bundle = "music";
    static constexpr float ClipSeconds = 90.0f;

    // Works as KoUiPictures::Load does: "tunes/theme.ogg" gives a clip named "theme", and the same
    // path gives the same clip again.
    std::shared_ptr<platform::EngineObject> Load(const std::string& assetPath) {
        std::shared_ptr<platform::AudioClip>& found = _clips[assetPath];
        if (!found)
            found =
                std::make_shared<platform::AudioClip>(std::filesystem::path(assetPath).stem().string(), ClipSeconds);
        return found;
    }

private:
    std::map<std::string, std::shared_ptr<platform::AudioClip>> _clips;
};

// The "views" bundle: every template asked for is a piece view, one per
// path; and the "ui" bundle's pictures and the "music" bundle's clips.
class KoPieceViewBundles final : public IVoAssetBundleLoader {
public:
    // This loader has no scene bundles: it says so here, gives an empty file name, and lets both
    // scene loads finish at once without doing anything.
    bool HasBundleWithScene(const std::string&) override { return false; }
    std::string SceneBundleFileName(const std::string&) override { return {}; }
    void LoadSceneBundle(const std::string&) override {}
    VoYieldRef<> LoadSceneBundleAsync(const std::string&) override { return VoYield::ContinueImmediately(); }
    // Nothing has to be read, since the assets are made when they are asked for. The call only
    // checks the name: "views", "ui" and "music" pass, and any other name or no name at all
    // throws. Without a name the message says "null".
    void LoadFromCache(const std::optional<std::string>& bundleId, bool) override {
        if (!bundleId || !CanBundleBeLoaded(*bundleId, true))
            throw std::runtime_error("Asset Bundle does not exist: name=" + bundleId.value_or("null"));
    }
    bool CanBundleBeLoaded(const std::string& bundleId, bool) override {
        return bundleId == Bundle || bundleId == KoUiPictures::Bundle || bundleId == KoMusicClips::Bundle;
    }
    std::shared_ptr<platform::EngineObject> LoadAsset(const std::string& bundleId, const std::string& assetPath,
                                                      TypeTest isWanted, const std::type_info&) override {
        // A null isWanted accepts any type. An asset that fails the test is answered with null but
        // stays in the cache, so a later request for the right type still finds it.
        if (bundleId == KoUiPictures::Bundle) {
            std::shared_ptr<platform::EngineObject> picture = _pictures.Load(assetPath);
            return isWanted == nullptr || isWanted(*picture) ? picture : nullptr;
        }
        if (bundleId == KoMusicClips::Bundle) {
            std::shared_ptr<platform::EngineObject> clip = _music.Load(assetPath);
            return isWanted == nullptr || isWanted(*clip) ? clip : nullptr;
        }
        if (bundleId != Bundle) return nullptr;
        // One template per asset path. The empty slot made here on the first request is filled
        // just below.
        ObjectTemplate& found = _templates[assetPath];
        // The clips are made once for the path and captured, so all pieces made from this template
        // share them. They note the states played, and the piece has a single hit.
        if (!found)
            found = Pooled(assetPath, [clips = MakePieceClips(true)](SceneObject& root) {
                BuildPieceView(root, 1, false, *clips);
            });
        if (isWanted != nullptr && !isWanted(*found)) return nullptr;
        return found;
    }

private:
    static constexpr const char* Bundle = "views";
    std::map<std::string, ObjectTemplate> _templates;
    KoUiPictures _pictures;
    KoMusicClips _music;
};

// The shipped game's bundles are the bundle manager's. While the manager
// knows no "views" bundle, the templates that the game config's view tables
// name in it are piece views built here and those of the other records the
// shipped view fixtures; its other assets stay missing, as they were. While
// it knows no "ui" bundle, that bundle's pictures are made here, and so
// are the "music" bundle's clips while it knows none.
class KoShippedPieceViewBundles final : public IVoAssetBundleLoader {
public:
    bool HasBundleWithScene(const std::string& scenePath) override { return _manager->HasBundleWithScene(scenePath); }
    std::string SceneBundleFileName(const std::string& scenePath) override {
        return _manager->SceneBundleFileName(scenePath);
    }
    void LoadSceneBundle(const std::string& scenePath) override { _manager->LoadSceneBundle(scenePath); }
    VoYieldRef<> LoadSceneBundleAsync(const std::string& scenePath) override {
        return _manager->LoadSceneBundleAsync(scenePath);
    }
    void LoadFromCache(const std::optional<std::string>& bundleId, bool includeDependencies) override {
        // Bundles served here need no loading. Any other id, and also no id, is passed on to the
        // manager.
        if (!ServesViews(bundleId) && !ServesPictures(bundleId) && !ServesMusic(bundleId))
            _manager->LoadFromCache(bundleId, includeDependencies);
    }
    bool CanBundleBeLoaded(const std::string& bundleId, bool checkDependencies) override {
        // The manager is asked only when this loader does not serve the bundle itself.
        return ServesViews(bundleId) || ServesPictures(bundleId) || ServesMusic(bundleId) ||
               _manager->CanBundleBeLoaded(bundleId, checkDependencies);
    }
    std::shared_ptr<platform::EngineObject> LoadAsset(const std::string& bundleId, const std::string& assetPath,
                                                      TypeTest isWanted, const std::type_info& type) override {
        if (ServesPictures(bundleId)) {
            std::shared_ptr<platform::EngineObject> picture = _pictures.Load(assetPath);
            return isWanted == nullptr || isWanted(*picture) ? picture : nullptr;
        }
        if (ServesMusic(bundleId)) {
            std::shared_ptr<platform::EngineObject> clip = _music.Load(assetPath);
            return isWanted == nullptr || isWanted(*clip) ? clip : nullptr;
        }
        // From here on the asset is a template of the "views" bundle that the manager does not
        // know.
        if (!ServesViews(bundleId)) return _manager->LoadAsset(bundleId, assetPath, isWanted, type);
        ObjectTemplate& found = _templates[assetPath];
        // A path that gives no view leaves its slot empty, so the miss is not remembered and
        // MakeView is tried again at the next request.
        if (!found) found = MakeView(assetPath);
        if (!found) return nullptr;
        if (isWanted != nullptr && !isWanted(*found)) return nullptr;
        return found;
    }

private:
    static constexpr const char* Bundle = "views";

    // Decided afresh on every call. As soon as the manager knows the bundle, requests go to it,
    // even for paths whose template was already made here. The two tests below work in the same
    // way for pictures and music.
    bool ServesViews(const std::optional<std::string>& bundleId) {
        return bundleId && *bundleId == Bundle && !VoAssetBundleManager::Instance().GetBundleWithTag(bundleId);
    }
    bool ServesPictures(const std::optional<std::string>& bundleId) {
        return bundleId && *bundleId == KoUiPictures::Bundle &&
               !VoAssetBundleManager::Instance().GetBundleWithTag(bundleId);
    }
    bool ServesMusic(const std::optional<std::string>& bundleId) {
        return bundleId && *bundleId == KoMusicClips::Bundle &&
               !VoAssetBundleManager::Instance().GetBundleWithTag(bundleId);
    }
    static std::shared_ptr<KoGameConfig> Config() {
        // An exception from the configuration is logged and turned into null, so a request for an
        // asset ends with "not found" and the exception does not reach whoever asked for it.
        try {
            return KoGameConfig::Instance();
        } catch (const std::exception& error) {
            VoDebug::LogException(&error);
            return nullptr;
        }
    }
    ObjectTemplate MakeView(const std::string& assetPath) {
        // Paths named in the view tables become piece views; only the others go on to the shipped
        // view fixtures. The piece clips are made without notes here, so playing the game does not
        // fill the tests' record.
        if (PieceViewPaths().contains(assetPath)) {
            return Pooled(assetPath, [clips = MakePieceClips(false)](SceneObject& root) {
                BuildPieceView(root, KoPuzzleSceneFixtures::ShippedPieceViewHits, true, *clips);
            });
        }
        std::shared_ptr<KoGameConfig> config = Config();
        return config ? KoShippedViewFixtures::TemplateFor(*config, assetPath) : nullptr;
    }
    // The asset paths of every template and fallback of both view tables.
    const std::set<std::string>& PieceViewPaths() {
        // The paths are gathered at the first request and kept for as long as this loader lives.
        // View tables changed after that do not alter the set.
        if (_paths) return *_paths;
        _paths.emplace();
        std::shared_ptr<KoGameConfig> config = Config();
        if (!config) return *_paths;
        // Entries without a template and null references are skipped. A path that both tables name
        // is kept once, because this is a set.
        auto add = [this](VoTemplateAsset* asset) {
            if (asset != nullptr && !asset->IsNullReference()) _paths->insert(asset->AssetPath().GetPath());
        };
        // Either table may be null and is then passed over.
        for (const KoConfigViewTable* table : {config->MasterViewTable.get(), config->LightWeightViewTable.get()}) {
            if (table == nullptr) continue;
            for (int i = 0; i < table->Entries->Count(); ++i)
                if (KoConfigViewTableEntry* entry = table->Entries->Item(i)) add(entry->Template.get());
            add(table->FallbackAsset.get());
        }
        return *_paths;
    }

    // The bundle manager's own loader, made together with this one. Everything that is not served
    // here goes to it.
    std::unique_ptr<IVoAssetBundleLoader> _manager = VoAssetBundleHooks::MakeManagerLoader();
    // No value means that the paths have not been gathered yet; an empty set means that they have
    // been and none was found.
    std::optional<std::set<std::string>> _paths;
    std::map<std::string, ObjectTemplate> _templates;
    KoUiPictures _pictures;
    KoMusicClips _music;
};

// Adds the same root to all four variants of the puzzle screen, so they cannot drift apart. A
// plain function pointer is taken, so a builder can carry no state of its own.
void AddToPuzzleScreens(const char* rootName, void (*build)(SceneObject&)) {
    for (const char* screen : {"Puzzle", "PuzzleWithCheats", "PuzzleHard", "PuzzleHardWithCheats"})
        KoSceneFixtures::AddRoot(screen, rootName, build);
}

}  // namespace

// Column 3, row 0 gives "Cell 3,0". The board and the reels both use this name, so "Cell 0,0"
// exists under each of their roots, and a search by name has to start at the right one.
std::string KoPuzzleSceneFixtures::CellButtonName(int x, int y) {
    return "Cell " + std::to_string(x) + "," + std::to_string(y);
}

// Call this before a puzzle screen is opened: it registers builders and factories but creates no
// scene objects itself. The eight roots on four screens make 32 registrations.
void KoPuzzleSceneFixtures::Install() {
    AddToPuzzleScreens("TemplatePools", BuildPools);
    AddToPuzzleScreens("PuzzleHud", BuildHud);
    AddToPuzzleScreens("PuzzleBoard", BuildBoard);
    AddToPuzzleScreens("PuzzleReels", BuildReels);
    AddToPuzzleScreens("PuzzleBackground", BuildBackground);
    AddToPuzzleScreens("GoalFlashDialog", BuildGoalFlash);
    // The name comes from the state's own constant, so the object and the state cannot end up with
    // different spellings.
    AddToPuzzleScreens(KoStateIntroducingPuzzle::PuzzleMusicObjectName, BuildMusic);
    AddToPuzzleScreens("TutorialBubbles", BuildTutorialBubbles);
    KoRollupFixtures::Install();
    KoPuzzleNeighbours::Set(std::make_shared<KoShippedPuzzleNeighbours>());
    // The flow's switch into a puzzle starts the puzzle entry.
    KoFlowStates::SetIntroducingPuzzleFactory([] { return std::make_shared<KoStateIntroducingPuzzle>(); });
}

void KoPuzzleSceneFixtures::InstallPieceViews() {
    VoAssetBundleLoader::Install(std::make_unique<KoPieceViewBundles>());
    // The record starts empty with the new loader, so notes from an earlier test do not show up in
    // the next one.
    ClearPieceStatesPlayed();
}

// The record of played states is left alone, as the clips of this loader write nothing to it.
void KoPuzzleSceneFixtures::InstallShippedPieceViews() {
    VoAssetBundleLoader::Install(std::make_unique<KoShippedPieceViewBundles>());
}

void KoPuzzleSceneFixtures::UninstallPieceViews() {
    // Installing null takes the current loader out again.
    VoAssetBundleLoader::Install(nullptr);
    ClearPieceStatesPlayed();
}

// Returns a copy, so the caller's list does not grow while the hit plays on. A hit that has played
// nothing gives an empty list, and find is used so that asking does not add an entry.
std::vector<std::string> KoPuzzleSceneFixtures::PieceStatesPlayed(const SceneObject& hit) {
    const auto found = PlayedPieceStates().find(&hit);
    return found != PlayedPieceStates().end() ? found->second : std::vector<std::string>{};
}

void KoPuzzleSceneFixtures::ClearPieceStatesPlayed() { PlayedPieceStates().clear(); }

void KoPuzzleSceneFixtures::BuildPools(SceneObject& root) { root.AddComponent<VoTemplatePoolManager>(); }

void KoPuzzleSceneFixtures::BuildHud(SceneObject& root) {
    // The root stays off until the last line. Parts such as "FakeSpinAnimator" are switched on
    // earlier, but under an inactive root they wake only together with it, when the view has all
    // its fields.
    root.SetActive(false);
    auto hud = root.AddComponent<KoPuzzleHudView>();
    auto goals = Child<KoGoalList>(root, "Goals");
    BuildGoalList(*goals, *goals->GetSceneObject());
    hud->_goalList = goals;
    hud->_levelNumberLabel = Child<VoUIText>(root, "LevelNumber");
    auto choices = Child<KoLevelNumberTextChoices>(root, "LevelNumberTextChoices");
    // LevelNumberText below fills in {0}: level 12 reads "Level 12", or "Hard Level 12" on a hard
    // level.
    choices->StandardLevel.SetEnglishText("Level {0}");
    choices->HardLevel.SetEnglishText("Hard Level {0}");
    hud->LevelNumberTextChoices = choices;

    auto spin = Child<VoButton>(root, SpinButtonName);
    auto looks = std::make_shared<platform::AnimatorController>("Spin looks");
    // The states are named with the view's own constants, because an animator state is looked up
    // by its name. Another look that the view wants to play has to be added to this list.
    for (const char* look : {KoPuzzleHudView::DisabledStateName, KoPuzzleHudView::NormalStateName}) {
        platform::AnimatorState state;
        state.name = look;
        state.length = kClipSeconds;
        looks->AddState(state);
    }
    auto spinAnimator = spin->GetSceneObject()->AddComponent<platform::Animator>();
    spinAnimator->SetController(looks);
    hud->_spinButton = spin;
    hud->_spinButtonAnimator = spinAnimator;
    hud->_spinButtonLabel = Child<VoUIText>(*spin->GetSceneObject(), "Label");
    hud->_fakeSpinButton = SceneObject::Create("FakeSpinButton", root);
    hud->_fakeSpinButtonLabel = Child<VoUIText>(*hud->_fakeSpinButton.Get(), "Label");
    auto fake = SceneObject::Create("FakeSpinAnimator", root);
    fake->SetActive(false);
    auto fakeAnimator = fake->AddComponent<KoFakeSpinButtonAnimator>();
    PoseEveryState(*fakeAnimator, "fake spin");
    fake->SetActive(true);
    hud->_fakeSpinButtonAnimator = fakeAnimator;

    hud->_moveCountIndicator = SceneObject::Create("MoveCount", root);
    hud->_moveCountLabel = Child<VoUIText>(*hud->_moveCountIndicator.Get(), "Label");
    auto counter = SceneObject::Create("MoveCountAnimator", root);
    counter->SetActive(false);
    auto counterAnimator = counter->AddComponent<KoMoveCountAnimator>();
    PoseEveryState(*counterAnimator, "moves");
    counter->SetActive(true);
    hud->_moveCountAnimator = counterAnimator;
    hud->_puzzleHudAnimator = InOut(root, "HudAnimator");
    auto boosts = SceneObject::Create("BoostAnimator", root);
    boosts->SetActive(false);
    auto boostAnimator = boosts->AddComponent<KoBoostAnimator>();
    PoseEveryState(*boostAnimator, "boost banner");
    boosts->SetActive(true);
    hud->BoostAnimator = boostAnimator;

    // Fills the six parts of one tool. The parameters are references to the view's fields, so
    // assigning to them sets the fields directly.
    auto tool = [&](const char* name, platform::Ref<VoToggle>& button, platform::Ref<platform::Text>& count,
                    platform::Ref<SceneObject>& backing, platform::Ref<SceneObject>& plus,
                    platform::Ref<KoInOutAnimator>& effects, platform::Ref<KoInOutAnimator>& pop) {
        auto toggle = Child<VoToggle>(root, name);
        // The toggle starts off, so neither tool is selected when the screen opens.
        toggle->SetIsOn(false);
        button = toggle;
        count = Child<platform::Text>(*toggle->GetSceneObject(), "Count");
        backing = SceneObject::Create("Backing", *toggle->GetSceneObject());
        plus = SceneObject::Create("Plus", *toggle->GetSceneObject());
        effects = InOut(*toggle->GetSceneObject(), "Effects");
        pop = InOut(*toggle->GetSceneObject(), "Pop");
    };
    // The order of the arguments matters: backing and plus have the same type, and so do effects
    // and pop, so the compiler would accept them swapped. The same holds for the shifter below.
    tool(HammerButtonName, hud->_hammerButton, hud->_hammerCountLabel, hud->_hammerCountBacking, hud->_hammerPlusIcon,
         hud->_hammerEffectsAnimator, hud->_hammerPopAnimator);
    tool(ShifterButtonName, hud->_shifterButton, hud->_shifterCountLabel, hud->_shifterCountBacking,
         hud->_shifterPlusIcon, hud->_shifterEffectsAnimator, hud->_shifterPopAnimator);

    hud->_settingsToggleButton = Child<VoToggle>(root, SettingsToggleName);
    hud->_settingsSliderAnimator = InOut(root, "SettingsSlider");
    hud->_toggleMusicButton = Child<VoToggle>(root, MusicToggleName);
    hud->_toggleSoundButton = Child<VoToggle>(root, SoundToggleName);
    hud->_quitButton = Child<VoButton>(root, QuitButtonName);
    root.SetActive(true);
}

void KoPuzzleSceneFixtures::BuildBoard(SceneObject& root) {
    root.SetActive(false);
    auto view = root.AddComponent<KoBoardView>();
    BuildGrid(*view, root, BoardColumns, BoardRows, KoBoardButtonTraits::BoardType::Board);
    // Six square templates, for top, middle and bottom rows in an even and an odd look. None has a
    // spring; only the reel squares do.
    view->_boardSquareTopTemplateEven = SquareTemplate("TopEven", false);
    view->_boardSquareMiddleTemplateEven = SquareTemplate("MiddleEven", false);
    view->_boardSquareBottomTemplateEven = SquareTemplate("BottomEven", false);
    view->_boardSquareTopTemplateOdd = SquareTemplate("TopOdd", false);
    view->_boardSquareMiddleTemplateOdd = SquareTemplate("MiddleOdd", false);
    view->_boardSquareBottomTemplateOdd = SquareTemplate("BottomOdd", false);
    view->_upRocketTemplate = RocketTemplate("RocketUp");
    view->_downRocketTemplate = RocketTemplate("RocketDown");
    view->_leftRocketTemplate = RocketTemplate("RocketLeft");
    view->_rightRocketTemplate = RocketTemplate("RocketRight");
    view->_redXTemplate = FadingMarker("RedX");
    view->_columnHighlightTemplate = FadingMarker("ColumnHighlight");
    using Tag = KoGemPiece::Tag;
    // Each tag has a highlight template with its own name, and so its own pool tag: Blue gives
    // "SquareHighlightBlue". A tag that is not listed here has no highlight on the board.
    for (Tag tag : {Tag::Colorless, Tag::Blue, Tag::Green, Tag::Purple, Tag::Red, Tag::Yellow, Tag::Orange, Tag::Wild})
        view->_boardSquareHighlights.push_back({tag, FadingMarker("SquareHighlight" + std::string(VoEnumNameOf(tag)))});
    // This sound and the next have a name but no sub clip, unlike those made with Sound.
    view->_matchAudio = std::make_shared<VoAudioClip>("Match");
    view->_cantHammerAudio = std::make_shared<VoAudioClip>("Can't hammer");
    root.SetActive(true);
}

void KoPuzzleSceneFixtures::BuildReels(SceneObject& root) {
    root.SetActive(false);
    // A reel view is built as a board view with a single row, so BuildGrid serves both. Its
    // aligners lie at the height ReelsTop and its off-board places one unit above that.
    auto view = root.AddComponent<KoReelView>();
    // Above the board's off-board row, so that no shot starts where it lands.
    BuildGrid(*view, root, BoardColumns, 1, KoBoardButtonTraits::BoardType::Slots, ReelsTop);
    // With a single row only the bottom templates are filled in. The true gives each slot the
    // spring that pulls it back and lets it go.
    view->_boardSquareBottomTemplateEven = SquareTemplate("ReelEven", true);
    view->_boardSquareBottomTemplateOdd = SquareTemplate("ReelOdd", true);
    view->_reelRocketTemplate = RocketTemplate("ReelRocket");
    // Assigning a list replaces whatever was in it. The slots have one highlight only, under the
    // Colorless tag.
    view->_boardSquareHighlights = {{KoGemPiece::Tag::Colorless, FadingMarker("SlotHighlight")}};
    view->_slotHighlightAudio = std::make_shared<VoAudioClip>("Slot highlight");
    view->_redXTemplate = FadingMarker("ReelRedX");
    view->_noReelGemAudio = Sound("No reel gem");
    view->_reelTapAudio = Sound("Reel tap");
    view->_reelClearedAudio = Sound("Reels cleared");
    view->_autoSpinAudio = Sound("Auto spin");
    auto guide = SceneObject::Create("PlacementGuide", root);
    auto placement = guide->AddComponent<KoGemPlacementGuide>();
    // The guide's animator and renderer sit on the same object, so an animation on it can change
    // the sprite directly.
    placement->Animator = guide->AddComponent<platform::Animator>();
    placement->Renderer = guide->AddComponent<platform::SpriteRenderer>();
    view->PlacementGuide = placement;
    root.SetActive(true);
}

void KoPuzzleSceneFixtures::BuildBackground(SceneObject& root) { root.AddComponent<KoPuzzleBackgroundView>(); }

void KoPuzzleSceneFixtures::BuildMusic(SceneObject& root) { root.AddComponent<KoPuzzleMusicProcess>(); }

void KoPuzzleSceneFixtures::BuildTutorialBubbles(SceneObject& root) {
    root.SetActive(false);
    // The rect on the root plays the part of the screen. Both bubbles get it as their ScreenRect,
    // so they measure against the same area.
    auto screen = root.AddComponent<platform::RectTransform>();
    screen->SetSizeDelta({TutorialScreenWidth, TutorialScreenHeight});
    // The lambda captures the root and the screen by reference, which is fine because it is called
    // only while this function runs.
    auto bubble = [&](const std::string& name) {
        auto object = SceneObject::Create(name, root);
        auto rect = object->AddComponent<platform::RectTransform>();
        // A bubble is three quarters as wide as the screen rect, which leaves an eighth free on
        // either side when it is centred.
        rect->SetSizeDelta({TutorialScreenWidth * 0.75f, 1.5f});
        auto view = object->AddComponent<KoTutorialBubble>();
        view->BubbleRect = rect;
        view->ScreenRect = screen;
        view->MainText = Child<VoUIText>(*object, "Text");
        // Both bubbles name their button alike, so a search by this name alone does not tell which
        // bubble was found.
        view->ContinueButton = Child<VoInvisibleButton>(*object, TutorialContinueName);
        // The bubble is its own animator, so the clips are set on the view itself.
        PoseEveryState(*view, name);
        return view;
    };
    auto manager = root.AddComponent<KoTutorialBubbleManager>();
    manager->_firstBubble = bubble("FirstBubble");
    manager->_secondBubble = bubble("SecondBubble");
    root.SetActive(true);
    // This has to come last: both bubbles must be assigned and awake before they can be hidden.
    // Without it they could show before any tutorial asks for them.
    manager->InstantHideBubbles();
}

void KoPuzzleSceneFixtures::BuildGoalFlash(SceneObject& root) {
    root.SetActive(false);
    auto animator = root.AddComponent<VoPlayableAnimator>();
    // The seam asks for an animation by name, and this factory answers any name with a new clip of
    // GoalFlashSeconds. A name that is changed in the dialog therefore needs no change here.
    auto seam = std::make_shared<KoPlayableAnimatorSeam>(animator, [](const std::string& animation) {
        return VoPlayableAnimationData(std::make_shared<platform::AnimationClip>(animation, GoalFlashSeconds), {});
    });
    auto dismiss = Child<VoInvisibleButton>(root, DismissEarlyButtonName);
    auto goals = Child<KoGoalList>(root, "Goals");
    BuildGoalList(*goals, *goals->GetSceneObject());
    // The dialog takes its parts through its constructor, so the animator seam, the button and the
    // goal list have to be made before this line.
    root.AddComponent<KoGoalFlashDialog>("GoalFlashMainClip", seam, dismiss, goals,
                                         std::make_shared<VoAudioClip>("Goal flash shown"));
    root.SetActive(true);
}

// The same build as BuildGoalFlash, but with the victory dialog's type and a button name of its
// own. The type lets VictoryGoalFlash find this view, and the name keeps the two dismiss buttons
// apart in a search.
void KoPuzzleSceneFixtures::BuildVictoryGoalFlash(SceneObject& root) {
    root.SetActive(false);
    auto animator = root.AddComponent<VoPlayableAnimator>();
    auto seam = std::make_shared<KoPlayableAnimatorSeam>(animator, [](const std::string& animation) {
        return VoPlayableAnimationData(std::make_shared<platform::AnimationClip>(animation, GoalFlashSeconds), {});
    });
    auto dismiss = Child<VoInvisibleButton>(root, "VictoryDismissEarlyButton");
    auto goals = Child<KoGoalList>(root, "Goals");
    BuildGoalList(*goals, *goals->GetSceneObject());
    root.AddComponent<KoGoalFlashDialogVictory>("GoalFlashMainClip", seam, dismiss, goals,
                                                std::make_shared<VoAudioClip>("Victory goal flash shown"));
    root.SetActive(true);
}

// -- the shipped neighbours -----------------------------------------------------------------------

std::shared_ptr<VoState> KoShippedPuzzleNeighbours::NewState(KoPuzzleStateId id, bool hardLevel) {
    // Three of the ids open the shipped dialogs. A retry on a hard level gets the scene of the
    // hard start dialog, while the other two dialogs ignore hardLevel.
    if (id == KoPuzzleStateId::ShowingRetryDialog)
        return hardLevel ? std::make_shared<KoStateShowingRetryDialog>(
                               KoDialogSceneOf(&KoDialogScenes::StartHardPuzzleDialog, "StartHardPuzzleDialog"))
                         : std::make_shared<KoStateShowingRetryDialog>();
    if (id == KoPuzzleStateId::OutOfLivesRVDialog) return std::make_shared<KoStateOutOfLivesRVDialog>();
    if (id == KoPuzzleStateId::ShowingContinueDialog) return std::make_shared<KoStateShowingContinueDialog>();
    // Every other id is passed on unchanged, so a new id works through the other neighbours until
    // it gets a case here.
    return KoStandInPuzzleNeighbours().NewState(id, hardLevel);
}

std::shared_ptr<IKoGoalFlash> KoShippedPuzzleNeighbours::GoalFlash() {
    // The scene is asked first, so a screen without a goal flash gives null and the caller has to
    // check for that. Each call makes a new adapter around the same view.
    if (!VoSceneManager::HasSceneView<KoGoalFlashDialog>()) return nullptr;
    return std::make_shared<KoGoalFlashAdapter>(VoSceneManager::FindSceneView<KoGoalFlashDialog>());
}

std::shared_ptr<IKoGoalFlash> KoShippedPuzzleNeighbours::VictoryGoalFlash() {
    if (!VoSceneManager::HasSceneView<KoGoalFlashDialogVictory>()) return nullptr;
    return std::make_shared<KoGoalFlashAdapter>(VoSceneManager::FindSceneView<KoGoalFlashDialogVictory>());
}

std::shared_ptr<VoState> KoShippedPuzzleNeighbours::NewEventRewardsDialog() {
    return std::make_shared<KoStateEventRewardsDialog>();
}

// Both buttons count as closing the dialog. Other data, such as a token of another dialog, does
// not.
bool KoShippedPuzzleNeighbours::IsBuyPowerupDialogClosed(const std::any& data) {
    return KoIsToken(data, KoStateBuyPowerupDialog::ActionButtonPressed) ||
           KoIsToken(data, KoStateBuyPowerupDialog::CancelButtonPressed);
}

std::shared_ptr<VoState> KoShippedPuzzleNeighbours::NewQuitConfirmation() {
    return std::make_shared<KoStateConfirmDialog>();
}

// The token tells the confirm dialog that the puzzle's quit button opened it.
std::any KoShippedPuzzleNeighbours::QuitConfirmationData() { return KoDialogOpenerTokens::PuzzleQuitButtonPressed; }

// Only the action button's token confirms. Cancel, empty data and anything else mean that the
// player stays in the puzzle.
bool KoShippedPuzzleNeighbours::IsQuitConfirmed(const std::any& data) {
    return KoIsToken(data, KoTwoButtonDialogState<KoConfirmDialogView>::ActionButtonPressed);
}

std::shared_ptr<VoState> KoShippedPuzzleNeighbours::NewBuyPowerupDialog() {
    return std::make_shared<KoStateBuyPowerupDialog>();
}

std::any KoShippedPuzzleNeighbours::BuyPowerupData(KoPuzzleTool tool) {
    // Any tool other than Hammer becomes Shifter, so a third tool needs its own case here. The
    // result holds a ConsumableType, not a number.
    return tool == KoPuzzleTool::Hammer ? ConsumableType::Hammer : ConsumableType::Shifter;
}

int KoShippedPuzzleNeighbours::BoughtPowerup(const std::any& data) {
    // The pointer form of any_cast gives null on a mismatch where the other form would throw. The
    // type must match exactly: a plain int, a dialog token or empty data all give 0.
    const auto* type = std::any_cast<ConsumableType>(&data);
    return type != nullptr ? static_cast<int>(*type) : 0;
}

// Hands the controller the data that the logic holds for one phase. Each phase has fields of its
// own, and their suffix must match the case, because fields of another phase have the same types
// and would compile. The switch has no default, so a phase without a case presents nothing.
void KoShippedPuzzleNeighbours::PresentPhase(KoPuzzleController& controller, KoGameLogic& logic, KoPuzzlePhase phase) {
    KoGameLogic& l = logic;
    switch (phase) {
        case KoPuzzlePhase::LevelLoad:
            // While the level loads only the custom animations are updated; talk bubbles and
            // highlights are left as they are. The other phases update all three, in the order
            // bubbles, highlights, animations.
            controller.UpdateCustomAnimations(l.CustomAnimations_LevelLoad, l.CustomAnimationTargets_LevelLoad,
                                              l.CustomAnimationWaits_LevelLoad, l.CustomAnimationTrickCount_LevelLoad,
                                              l.CustomAnimationTrickOffset_LevelLoad);
            break;
        case KoPuzzlePhase::UIAction:
            controller.UpdateTalkBubbles(l.TalkBubbles_UIAction, l.TalkBubbles_UIAction_EventNames);
            controller.UpdateHilights(l.DimmerSlides_UIAction);
            controller.UpdateCustomAnimations(l.CustomAnimations_UIAction, l.CustomAnimationTargets_UIAction,
                                              l.CustomAnimationWaits_UIAction, l.CustomAnimationTrickCount_UIAction,
                                              l.CustomAnimationTrickOffset_UIAction);
            break;
        case KoPuzzlePhase::WaitForAction:
            controller.UpdateTalkBubbles(l.TalkBubbles_WaitForAction, l.TalkBubbles_WaitForAction_EventNames);
            controller.UpdateHilights(l.DimmerSlides_WaitForAction);
            controller.UpdateCustomAnimations(l.CustomAnimations_WaitForAction, l.CustomAnimationTargets_WaitForAction,
                                              l.CustomAnimationWaits_WaitForAction,
                                              l.CustomAnimationTrickCount_WaitForAction,
                                              l.CustomAnimationTrickOffset_WaitForAction);
            break;
        case KoPuzzlePhase::GoalDismiss:
            controller.UpdateTalkBubbles(l.TalkBubbles_GoalDismiss, l.TalkBubbles_GoalDismiss_EventNames);
            controller.UpdateHilights(l.DimmerSlides_GoalDismiss);
            controller.UpdateCustomAnimations(l.CustomAnimations_GoalDismiss, l.CustomAnimationTargets_GoalDismiss,
                                              l.CustomAnimationWaits_GoalDismiss,
                                              l.CustomAnimationTrickCount_GoalDismiss,
                                              l.CustomAnimationTrickOffset_GoalDismiss);
            break;
        case KoPuzzlePhase::GoalAdvancementDone:
            controller.UpdateTalkBubbles(l.TalkBubbles_GoalAdvancementDone,
                                         l.TalkBubbles_GoalAdvancementDone_EventNames);
            controller.UpdateHilights(l.DimmerSlides_GoalAdvancementDone);
            controller.UpdateCustomAnimations(
                l.CustomAnimations_GoalAdvancementDone, l.CustomAnimationTargets_GoalAdvancementDone,
                l.CustomAnimationWaits_GoalAdvancementDone, l.CustomAnimationTrickCount_GoalAdvancementDone,
                l.CustomAnimationTrickOffset_GoalAdvancementDone);
            break;
    }
}

namespace {

// Gives null when the scene has no bubble manager. The raw pointer does not keep the manager
// alive, so the methods below look it up again on each call and do not store it.
KoTutorialBubbleManager* Bubbles() {
    if (!VoSceneManager::HasSceneView<KoTutorialBubbleManager>()) return nullptr;
    return VoSceneManager::FindSceneView<KoTutorialBubbleManager>().get();
}

}  // namespace

VoSceneView* KoShippedPuzzleNeighbours::TutorialBubbleView() { return Bubbles(); }

// Null can mean that there is no manager, or that the manager has no button to offer.
IVoButton* KoShippedPuzzleNeighbours::TutorialContinueButton() {
    KoTutorialBubbleManager* bubbles = Bubbles();
    return bubbles != nullptr ? bubbles->ContinueButton() : nullptr;
}

// Does nothing on a screen without bubbles, so it may be called at any time.
void KoShippedPuzzleNeighbours::InstantHideBubbles() {
    if (KoTutorialBubbleManager* bubbles = Bubbles()) bubbles->InstantHideBubbles();
}

std::string KoShippedPuzzleNeighbours::LevelNumberText(VoTextChoices* choices, bool hardLevel, int levelNumber) {
    auto* levels = dynamic_cast<KoLevelNumberTextChoices*>(choices);
    // The cast gives null both for null choices and for choices of another type. The bare number
    // is shown then, such as "12".
    if (levels == nullptr) return std::to_string(levelNumber);
    const VoDisplayText& text = hardLevel ? levels->HardLevel : levels->StandardLevel;
    // A text without a localized form is treated as an empty string, so the formatting always has
    // a string to work on.
    return VoStringExtensions::FormatSafe(text.LocalizedText().value_or(std::string()), levelNumber);
}
