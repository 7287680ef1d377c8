/*
 * Stores each playable graph as an array of node slots, addressed from outside by a weak graph
 * reference, an index and a generation. A global list owns the graphs, so public calls first
 * resolve their handle and throw, or return something empty, when the graph or node has gone. The
 * frame's step walks the playing, non-manual graphs in creation order and evaluates them: node
 * times advance first, then a prepare pass and a process pass run for each output. Behaviours may
 * change graphs in the middle of this, so state is copied or looked up again around their calls,
 * and graphs destroyed during a step are held until it ends.
 */
#include "platform/engine/Playables.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "platform/engine/Animator.h"
#include "platform/engine/PlayableStats.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Timeline.h"

namespace platform {

namespace detail {

enum class NodeKind { Plain, Script, AnimationClip, DirectorControl };

// An edge to a node of the same graph; index -1 means unconnected. The weight is there for callers
// to read: the walk in Collect visits an input of weight 0 like any other.
struct Input {
    int index = -1;
    uint32_t generation = 0;
    float weight = 0.0f;
};

// A slot that outlives its node: alive tells whether it is in use, and the generation rises at
// each reuse, which is how old handles are told apart. The node shares ownership of its behaviour
// and clip but holds the timeline player weakly, so a graph does not keep a player alive.
struct Node {
    uint32_t generation = 0;
    bool alive = false;
    NodeKind kind = NodeKind::Plain;
    double speed = 1.0;
    double time = 0.0;
    double duration = std::numeric_limits<double>::infinity();
    PlayState state = PlayState::Playing;
    std::vector<Input> inputs;
    std::shared_ptr<PlayableBehaviour> behaviour;
    std::shared_ptr<AnimationClip> clip;
    std::weak_ptr<TimelinePlayer> director;
};

struct Output {
    std::string name;
    std::weak_ptr<Animator> target;
    Input source;
};

struct GraphData : std::enable_shared_from_this<GraphData> {
    std::string name;
    std::vector<Node> nodes;
    std::vector<Output> outputs;
    bool playing = false;
    DirectorUpdateMode mode = DirectorUpdateMode::GameTime;
    // The graph's place in GraphList::graphs, while listed there.
    size_t slot = 0;
    bool listed = false;
    // Creation order, which the frame's step follows.
    uint64_t order = 0;
    // In GraphList::steppable.
    bool steppable = false;
    // Destroyed during the frame's step, which still plays it.
    bool releasedInStep = false;
    // The step, by number, that left it out when it began.
    uint64_t skippedStep = 0;
};

namespace {
// Every live graph, in creation order; the handles hold weak references. A
// destroyed graph leaves a null slot, so that it goes without a search; the
// slots are closed up once they are half the list.
struct GraphList {
    std::vector<std::shared_ptr<GraphData>> graphs;
    size_t dead = 0;
    uint64_t nextOrder = 1;
    // The graphs the frame's step plays (playing, not manual), in creation
    // order: the step walks these, not every graph there is.
    std::vector<GraphData*> steppable;

    // Orders start at 1 and only grow, so they are unique, and 0 can stand for a point before the
    // first graph.
    void Add(const std::shared_ptr<GraphData>& graph) {
        graph->slot = graphs.size();
        graph->listed = true;
        graph->order = nextOrder++;
        graphs.push_back(graph);
    }
    static bool Before(const GraphData* graph, uint64_t order) noexcept { return graph->order < order; }
    // After a change of the graph's play state or time mode.
    void Restep(GraphData& graph) {
        // A destroyed graph is no longer listed, but releasedInStep keeps it wanted so that the
        // step under way can still reach it.
        const bool wanted =
            (graph.listed || graph.releasedInStep) && graph.playing && graph.mode != DirectorUpdateMode::Manual;
        // Besides saving work, this upholds what the branches below rely on: the flag is true
        // exactly when the graph is in the list, so an insert makes no duplicate and an erase
        // finds its own entry.
        if (wanted == graph.steppable) return;
        auto at = std::lower_bound(steppable.begin(), steppable.end(), graph.order, Before);
        if (wanted) {
            steppable.insert(at, &graph);
        } else {
            steppable.erase(at);
        }
        graph.steppable = wanted;
    }
    // The list's reference, which the caller lets go once the list is whole.
    std::shared_ptr<GraphData> Remove(GraphData& graph) noexcept {
        graph.listed = false;
        std::shared_ptr<GraphData> taken = std::move(graphs[graph.slot]);
        // With 4 slots the second removal gives 4 > 4 and does nothing; the third gives 6 > 4 and
        // closes the list up to one. Compacting this rarely keeps the average cost of a removal
        // constant.
        if (++dead * 2 > graphs.size()) Compact();
        return taken;
    }
    // Moves the living graphs to the front without changing their order and corrects their slots.
    // While no gap has been met a graph is moved onto itself, which leaves a shared_ptr unchanged.
    void Compact() noexcept {
        size_t kept = 0;
        for (auto& graph : graphs) {
            if (!graph) continue;
            graph->slot = kept;
            graphs[kept++] = std::move(graph);
        }
        graphs.resize(kept);
        dead = 0;
    }
    size_t Count() const noexcept { return graphs.size() - dead; }
};

GraphList& Graphs() {
    static GraphList graphs;
    return graphs;
}

// While the frame steps the graphs it walks their addresses; a graph
// destroyed meanwhile leaves the list at once and is released here after the
// step, so the walk reads what it would through references of its own.
int g_steppingGraphs = 0;
// The steps so far; the one under way, by number, and the first creation
// order it leaves to the next frame.
uint64_t g_stepCount = 0;
uint64_t g_stepNumber = 0;
uint64_t g_stepLimit = 0;
// A running total that ResetPlayableGraphs leaves alone, so a test should compare two readings.
uint64_t g_stepVisits = 0;
std::vector<std::shared_ptr<GraphData>>& ReleasedAfterStep() {
    static std::vector<std::shared_ptr<GraphData>> released;
    return released;
}

FrameInfo MakeInfo(float dt) {
    FrameInfo info;
    info.frameId = static_cast<uint64_t>(Time::GetFrameCount());
    info.deltaTime = dt;
    return info;
}
}  // namespace

}  // namespace detail

using detail::GraphData;
using detail::Node;

namespace {

[[noreturn]] void Invalid() { throw std::logic_error("The playable is invalid"); }

// Finds the node behind a handle, or null if the graph is gone, the slot is free or it now holds a
// later node: a handle of generation 1 fails once the slot has reached 2. The keep reference must
// live as long as the pointer is used. The pointer leads into a vector, so adding a node to the
// graph may invalidate it.
Node* Resolve(const PlayableHandle& handle, std::shared_ptr<GraphData>& keep) {
    keep = handle.graph.lock();
    if (!keep || handle.index < 0 || handle.index >= static_cast<int>(keep->nodes.size())) return nullptr;
    Node& node = keep->nodes[static_cast<size_t>(handle.index)];
    return node.alive && node.generation == handle.generation ? &node : nullptr;
}

// Takes the slot's present generation; the index must be in range.
PlayableHandle MakeHandle(const std::shared_ptr<GraphData>& graph, int index) {
    return {graph, index, graph->nodes[static_cast<size_t>(index)].generation};
}

// The same test as Resolve, but for an edge, which carries no graph reference because both ends
// are in one graph.
Node* ResolveInput(GraphData& graph, const detail::Input& input) {
    if (input.index < 0 || input.index >= static_cast<int>(graph.nodes.size())) return nullptr;
    Node& node = graph.nodes[static_cast<size_t>(input.index)];
    return node.alive && node.generation == input.generation ? &node : nullptr;
}

}  // namespace

bool PlayableHandle::IsValid() const noexcept {
    std::shared_ptr<GraphData> keep;
    return Resolve(*this, keep) != nullptr;
}

// Ownership is compared instead of locked pointers. Locking would give null for two different
// graphs that are both gone and make their handles look equal.
bool operator==(const PlayableHandle& a, const PlayableHandle& b) noexcept {
    const bool sameGraph = !a.graph.owner_before(b.graph) && !b.graph.owner_before(a.graph);
    return sameGraph && a.index == b.index && a.generation == b.generation;
}

void PlayableBehaviour::OnBehaviourPlay(Playable, const FrameInfo&) {}
void PlayableBehaviour::OnBehaviourPause(Playable, const FrameInfo&) {}
void PlayableBehaviour::PrepareFrame(Playable, const FrameInfo&) {}
void PlayableBehaviour::ProcessFrame(Playable, const FrameInfo&, EngineObject*) {}

// ---- Playable ----

#define PLAYABLE_NODE                    \
    std::shared_ptr<GraphData> keep;     \
    Node* node = Resolve(_handle, keep); \
    if (node == nullptr) Invalid();

// PLAYABLE_NODE, here and below, declares keep and node and throws std::logic_error for a stale
// handle, so the lines after it use node without a check.
PlayableGraph Playable::GetGraph() const {
    PLAYABLE_NODE
    return PlayableGraph(_handle.graph);
}

double Playable::GetSpeed() const {
    PLAYABLE_NODE
    return node->speed;
}

void Playable::SetSpeed(double speed) {
    PLAYABLE_NODE
    node->speed = speed;
}

double Playable::GetTime() const {
    PLAYABLE_NODE
    return node->time;
}

void Playable::SetTime(double seconds) {
    PLAYABLE_NODE
    node->time = seconds;
    // The node's own time, which GetTime returns, and the player's are both set; a player that has
    // gone is skipped.
    if (auto director = node->director.lock()) director->SetTime(seconds);
}

// While its player lives, a director node reports the player's duration and not the stored one.
// The stored value is infinity unless a clip or SetDuration gave another.
double Playable::GetDuration() const {
    PLAYABLE_NODE
    if (auto director = node->director.lock()) return director->GetDuration();
    return node->duration;
}

void Playable::SetDuration(double seconds) {
    PLAYABLE_NODE
    node->duration = seconds;
}

PlayState Playable::GetPlayState() const {
    PLAYABLE_NODE
    return node->state;
}

// The frame info carries a delta of 0, since the change of state happens outside the passing of
// time.
void Playable::Play() { detail::SetPlayState(*this, PlayState::Playing, detail::MakeInfo(0.0f)); }

void Playable::Pause() { detail::SetPlayState(*this, PlayState::Paused, detail::MakeInfo(0.0f)); }

int Playable::GetInputCount() const {
    PLAYABLE_NODE
    return static_cast<int>(node->inputs.size());
}

// Shrinking drops the connections at the end, growing adds unconnected inputs, and a negative
// count is taken as 0.
void Playable::SetInputCount(int count) {
    PLAYABLE_NODE
    node->inputs.resize(static_cast<size_t>(std::max(0, count)));
}

// An index out of range gives an empty playable, and an unconnected input gives one with index -1.
// Neither throws here, but both fail IsValid.
Playable Playable::GetInput(int index) const {
    PLAYABLE_NODE
    if (index < 0 || index >= static_cast<int>(node->inputs.size())) return {};
    const detail::Input& input = node->inputs[static_cast<size_t>(index)];
    return Playable(PlayableHandle{_handle.graph, input.index, input.generation});
}

float Playable::GetInputWeight(int index) const {
    PLAYABLE_NODE
    if (index < 0 || index >= static_cast<int>(node->inputs.size())) return 0.0f;
    return node->inputs[static_cast<size_t>(index)].weight;
}

// An index out of range is ignored; only ConnectInput and SetInputCount make room for more inputs.
void Playable::SetInputWeight(int index, float weight) {
    PLAYABLE_NODE
    if (index >= 0 && index < static_cast<int>(node->inputs.size()))
        node->inputs[static_cast<size_t>(index)].weight = weight;
}

void Playable::ConnectInput(int index, const Playable& source, float weight) {
    PLAYABLE_NODE
    if (index < 0) throw std::out_of_range("ConnectInput needs an input index of 0 or more");
    // The edge keeps an index and a generation but no graph, so a node of another graph would
    // later resolve to an unrelated slot of this one.
    if (!source.IsValid() || !(source._handle.graph.lock() == keep))
        throw std::logic_error("ConnectInput needs a valid node of the same graph");
    // Connecting index 3 on a node with one input leaves it with four, of which 1 and 2 are
    // unconnected. A connection that closes a cycle is accepted here; the depth limit in Collect
    // ends the walk.
    if (index >= static_cast<int>(node->inputs.size())) node->inputs.resize(static_cast<size_t>(index) + 1);
    node->inputs[static_cast<size_t>(index)] = {source._handle.index, source._handle.generation, weight};
}

int Playable::AddInput(const Playable& source, float weight) {
    const int index = GetInputCount();
    ConnectInput(index, source, weight);
    return index;
}

std::shared_ptr<PlayableBehaviour> Playable::GetBehaviour() const {
    PLAYABLE_NODE
    return node->behaviour;
}

std::shared_ptr<TimelinePlayer> Playable::GetDirector() const {
    PLAYABLE_NODE
    return node->director.lock();
}

// Frees the slot without calling the behaviour's pause callback. The nodes that fed this one stay
// alive, and edges that lead to it stay in place but no longer resolve. A second call does
// nothing.
void Playable::Destroy() noexcept {
    std::shared_ptr<GraphData> keep;
    Node* node = Resolve(_handle, keep);
    if (node == nullptr) return;
    // The slot is reused later under a new generation, so old handles stay invalid.
    node->alive = false;
    node->inputs.clear();
    node->behaviour.reset();
    node->clip.reset();
    node->director.reset();
}

#undef PLAYABLE_NODE

// ---- clips and assets ----

void AnimationClip::SampleAnimation(SceneObject& target, float time) const {
    // A clip without a sampler leaves the target as it is.
    if (_sampler) _sampler(target, time);
}

Playable PlayableAsset::CreatePlayable(PlayableGraph& graph, SceneObject*) { return graph.CreatePlayable(); }

// ---- outputs ----

bool AnimationPlayableOutput::IsValid() const noexcept {
    auto graph = _graph.lock();
    // Outputs are added but never removed, so a range check is enough and no generation is needed.
    return graph && _index >= 0 && _index < static_cast<int>(graph->outputs.size());
}

std::string AnimationPlayableOutput::GetName() const {
    return IsValid() ? _graph.lock()->outputs[static_cast<size_t>(_index)].name : std::string();
}

void AnimationPlayableOutput::SetSourcePlayable(const Playable& source) {
    if (!IsValid()) throw std::logic_error("The playable output is invalid");
    auto graph = _graph.lock();
    // Only the index and generation are kept, so the source has to be a node of this output's
    // graph. An invalid source gives an output that visits nothing.
    graph->outputs[static_cast<size_t>(_index)].source = {source.GetHandle().index, source.GetHandle().generation,
                                                          1.0f};
}

Playable AnimationPlayableOutput::GetSourcePlayable() const {
    if (!IsValid()) return {};
    const auto& input = _graph.lock()->outputs[static_cast<size_t>(_index)].source;
    return Playable(PlayableHandle{_graph, input.index, input.generation});
}

std::shared_ptr<Animator> AnimationPlayableOutput::GetTarget() const {
    return IsValid() ? _graph.lock()->outputs[static_cast<size_t>(_index)].target.lock() : nullptr;
}

// ---- graph ----

PlayableGraph PlayableGraph::Create(std::string name) {
    auto data = std::make_shared<GraphData>();
    data->name = std::move(name);
    // The list holds the lasting reference and the returned handle is weak. Dropping the handle
    // therefore does not end the graph: that takes Destroy or a reset.
    detail::Graphs().Add(data);
    return PlayableGraph(data);
}

// The caller should keep the returned reference while it works, so that the graph cannot go away
// underneath it.
std::shared_ptr<GraphData> PlayableGraph::Data() const {
    auto data = _data.lock();
    if (!data) throw std::logic_error("The playable graph is invalid");
    return data;
}

// A graph destroyed during a step still counts as valid until the step ends and lets it go.
bool PlayableGraph::IsValid() const noexcept { return !_data.expired(); }

void PlayableGraph::Destroy() noexcept {
    auto data = _data.lock();
    // A graph that has left the list has lost its slot, so a second Destroy must stop here before
    // Remove uses it.
    if (!data || !data->listed) return;
    // The step under way may still have to play this graph, so a reference is parked for it and
    // the flag is set before Restep reads it.
    if (detail::g_steppingGraphs > 0) {
        detail::ReleasedAfterStep().push_back(data);
        data->releasedInStep = true;
    }
    // Let go at the end, when the list is whole again.
    const std::shared_ptr<detail::GraphData> taken = detail::Graphs().Remove(*data);
    // Has to follow Remove, which clears listed. Outside a step this takes the raw pointer out of
    // steppable before the graph is freed; inside one the flag keeps it there until the step is
    // over.
    detail::Graphs().Restep(*data);
}

std::string PlayableGraph::GetName() const { return Data()->name; }
// Started from a behaviour during a step, a graph that already existed and comes later in creation
// order than the one playing is still reached in that step.
void PlayableGraph::Play() {
    auto data = Data();
    data->playing = true;
    detail::Graphs().Restep(*data);
}
void PlayableGraph::Stop() {
    auto data = Data();
    data->playing = false;
    detail::Graphs().Restep(*data);
}
bool PlayableGraph::IsPlaying() const { return Data()->playing; }
void PlayableGraph::SetTimeUpdateMode(DirectorUpdateMode mode) {
    auto data = Data();
    // A graph that was manual when the step under way began waits for the next one.
    if (detail::g_steppingGraphs > 0 && data->mode == DirectorUpdateMode::Manual && data->order < detail::g_stepLimit)
        data->skippedStep = detail::g_stepNumber;
    data->mode = mode;
    detail::Graphs().Restep(*data);
}
DirectorUpdateMode PlayableGraph::GetTimeUpdateMode() const { return Data()->mode; }

namespace {

// Puts the node in the first free slot or in a new one at the end, and returns a handle to it.
// Node pointers obtained earlier must not be used afterwards, as the array may have moved.
Playable AddNode(const std::shared_ptr<GraphData>& graph, Node node) {
    // Reuse a dead slot, so a long-lived graph that makes and drops nodes stays small.
    for (size_t i = 0; i < graph->nodes.size(); ++i) {
        if (graph->nodes[i].alive) continue;
        // Read from the old slot before it is overwritten: a slot last used at generation 1 hands
        // out 2, and handles made for 1 stop resolving.
        node.generation = graph->nodes[i].generation + 1;
        node.alive = true;
        graph->nodes[i] = std::move(node);
        return Playable(MakeHandle(graph, static_cast<int>(i)));
    }
    node.generation = 1;
    node.alive = true;
    graph->nodes.push_back(std::move(node));
    return Playable(MakeHandle(graph, static_cast<int>(graph->nodes.size()) - 1));
}

struct Visit {
    int index;
    float dt;
};

// The visited nodes of a subtree, parents first; paused nodes close their branch.
void Collect(GraphData& graph, int index, uint32_t generation, float parentDt, std::vector<Visit>& out, int depth) {
    // Depth starts at 0, so a node that is its own input is listed 65 times before the walk ends.
    if (depth > 64) return;  // a cycle, or a tree deeper than any the engine builds
    if (index < 0 || index >= static_cast<int>(graph.nodes.size())) return;
    Node& node = graph.nodes[static_cast<size_t>(index)];
    if (!node.alive || node.generation != generation || node.state != PlayState::Playing) return;
    const float dt = static_cast<float>(parentDt * node.speed);
    out.push_back({index, dt});
    const std::vector<detail::Input> inputs = node.inputs;
    for (const auto& input : inputs) Collect(graph, input.index, input.generation, dt, out, depth + 1);
}

}  // namespace

Playable PlayableGraph::CreatePlayable(int inputCount) {
    Node node;
    // A negative count is taken as 0; the inputs start unconnected.
    node.inputs.resize(static_cast<size_t>(std::max(0, inputCount)));
    return AddNode(Data(), std::move(node));
}

Playable PlayableGraph::CreateScriptPlayable(std::shared_ptr<PlayableBehaviour> behaviour, int inputCount) {
    Node node;
    node.kind = detail::NodeKind::Script;
    node.behaviour = std::move(behaviour);
    node.inputs.resize(static_cast<size_t>(std::max(0, inputCount)));
    return AddNode(Data(), std::move(node));
}

Playable PlayableGraph::CreateAnimationClipPlayable(const std::shared_ptr<AnimationClip>& clip) {
    if (!clip) throw std::invalid_argument("CreateAnimationClipPlayable needs a clip");
    Node node;
    node.kind = detail::NodeKind::AnimationClip;
    node.clip = clip;
    node.duration = clip->GetLength();
    return AddNode(Data(), std::move(node));
}

Playable PlayableGraph::CreateDirectorControlPlayable(const std::shared_ptr<TimelinePlayer>& director) {
    if (!director) throw std::invalid_argument("CreateDirectorControlPlayable needs a timeline player");
    Node node;
    node.kind = detail::NodeKind::DirectorControl;
    node.director = director;
    // SetPlayState does nothing when the state is unchanged, so the node must start paused for the
    // first Play to reach the player.
    node.state = PlayState::Paused;  // playing the node plays the player
    return AddNode(Data(), std::move(node));
}

AnimationPlayableOutput PlayableGraph::CreateAnimationOutput(std::string name,
                                                             const std::shared_ptr<Animator>& target) {
    auto data = Data();
    // The target is held weakly, so an output does not keep its animator alive. The source starts
    // unconnected, and evaluating such an output visits nothing.
    data->outputs.push_back({std::move(name), target, {}});
    AnimationPlayableOutput output;
    output._graph = data;
    output._index = static_cast<int>(data->outputs.size()) - 1;
    return output;
}

namespace {
// Finds the living nodes that no living node has as an input: with nodes 0, 1 and 2, where 0 reads
// 1, the roots are 0 and 2. An edge of an old generation does not count, so a new node in a reused
// slot is not hidden by it. Nodes that form a cycle have no root among them.
std::vector<int> RootIndices(GraphData& data) {
    std::vector<bool> isInput(data.nodes.size(), false);
    for (const Node& node : data.nodes) {
        if (!node.alive) continue;
        for (const auto& input : node.inputs)
            if (ResolveInput(data, input) != nullptr) isInput[static_cast<size_t>(input.index)] = true;
    }
    std::vector<int> roots;
    for (size_t i = 0; i < data.nodes.size(); ++i)
        if (data.nodes[i].alive && !isInput[i]) roots.push_back(static_cast<int>(i));
    return roots;
}
}  // namespace

int PlayableGraph::GetRootPlayableCount() const { return static_cast<int>(RootIndices(*Data()).size()); }

// Roots are numbered by slot, not by age: a new node in a reused low slot comes before older ones,
// so an index holds only until the graph changes.
Playable PlayableGraph::GetRootPlayable(int index) const {
    auto data = Data();
    const std::vector<int> roots = RootIndices(*data);
    if (index < 0 || index >= static_cast<int>(roots.size())) return {};
    return Playable(MakeHandle(data, roots[static_cast<size_t>(index)]));
}

int PlayableGraph::GetPlayableCount() const {
    auto data = Data();
    return static_cast<int>(
        std::count_if(data->nodes.begin(), data->nodes.end(), [](const Node& n) { return n.alive; }));
}

int PlayableGraph::GetOutputCount() const { return static_cast<int>(Data()->outputs.size()); }

int PlayableGraph::LiveGraphCount() noexcept { return static_cast<int>(detail::Graphs().Count()); }

namespace detail {
uint64_t PlayableGraphStepVisits() noexcept { return g_stepVisits; }
}  // namespace detail

void PlayableGraph::Evaluate(float deltaTime) {
    auto data = Data();
    // A behaviour may add outputs while this runs. Walking a copy keeps the loop valid, and the
    // new outputs take part from the next evaluation.
    const std::vector<detail::Output> outputs = data->outputs;
    for (const auto& output : outputs) {
        std::vector<Visit> visits;
        // Collected anew for each output, so it sees the changes that behaviours of earlier
        // outputs made to the nodes.
        Collect(*data, output.source.index, output.source.generation, deltaTime, visits, 0);
        // The times advance before any behaviour runs, so a behaviour sees the new time on every
        // node of the walk. A node that feeds two outputs advances once for each.
        for (const Visit& visit : visits) data->nodes[static_cast<size_t>(visit.index)].time += visit.dt;
        auto target = output.target.lock();
        // Behaviours may change the graph: nodes are looked up again by handle each time.
        auto run = [&](bool process) {
            for (const Visit& visit : visits) {
                // The node array never shrinks, so the index stays in range even if the node was
                // destroyed meanwhile; Resolve then gives null and the visit is skipped.
                const PlayableHandle handle = MakeHandle(data, visit.index);
                std::shared_ptr<GraphData> keep;
                Node* node = Resolve(handle, keep);
                if (node == nullptr) continue;
                FrameInfo info = detail::MakeInfo(visit.dt);
                // This is the node's own speed, while visit.dt already has it and the speeds of
                // its parents multiplied in.
                info.effectiveSpeed = static_cast<float>(node->speed);
                if (node->kind == detail::NodeKind::AnimationClip) {
                    // Clips have nothing to prepare, and without a target on a scene object there
                    // is nothing to pose.
                    if (!process || target == nullptr || target->GetSceneObject() == nullptr) continue;
                    const float length = node->clip->GetLength();
                    double time = node->time;
                    // With a length of 2, a time of 5 samples a looping clip at 1 and any other at
                    // 2. A time of -0.5 loops round to 1.5, because fmod keeps the sign and the
                    // length is then added. The node's own time is left unwrapped, and a clip of
                    // length 0 is sampled at it directly.
                    if (length > 0.0f) {
                        time = node->clip->IsLooping() ? std::fmod(time, static_cast<double>(length))
                                                       : std::clamp(time, 0.0, static_cast<double>(length));
                        if (time < 0.0) time += length;
                    }
                    // A reference of its own, as the sampler might destroy the node that holds the
                    // clip.
                    auto clip = node->clip;
                    clip->SampleAnimation(*target->GetSceneObject(), static_cast<float>(time));
                    continue;
                }
                // Copied for the same reason: the behaviour may destroy its own node during the
                // call. Nodes without one are passed over.
                if (auto behaviour = node->behaviour) {
                    if (process) {
                        behaviour->ProcessFrame(Playable(handle), info, target.get());
                    } else {
                        behaviour->PrepareFrame(Playable(handle), info);
                    }
                }
            }
        };
        // Preparing is complete for the whole walk before anything is processed, so a behaviour
        // can set up nodes listed before it as well as after it.
        run(false);
        run(true);
    }
}

void StepPlayableGraphs(float scaledDt, float unscaledDt) {
    // The graphs there at the start that the step can play (a manual graph is
    // evaluated by its owner), in creation order; ones made meanwhile wait for
    // the next frame. Each is found again after the one before has played, as
    // that may start, stop or destroy others.
    const uint64_t outerNumber = detail::g_stepNumber;
    // A behaviour may begin another step from inside this one, so the outer step's values are kept
    // and put back at the end.
    const uint64_t outerLimit = detail::g_stepLimit;
    // Numbers start at 1, so a graph's default skippedStep of 0 matches no step.
    const uint64_t number = ++detail::g_stepCount;
    detail::g_stepNumber = number;
    // Graphs made from now on get this order or a higher one: with 5 here, graphs 1 to 4 may play
    // and the next one made waits.
    const uint64_t limit = detail::Graphs().nextOrder;
    detail::g_stepLimit = limit;
    ++detail::g_steppingGraphs;
    // A destructor does the clean-up so that it also happens when a behaviour throws. Otherwise
    // the counter would stay raised and destroyed graphs would be held on to.
    struct Done {
        uint64_t number;
        uint64_t limit;
        ~Done() {
            detail::g_stepNumber = number;
            detail::g_stepLimit = limit;
            // An inner step must not release anything, since the outer one may still reach those
            // graphs.
            if (--detail::g_steppingGraphs > 0) return;
            auto& released = detail::ReleasedAfterStep();
            for (const auto& graph : released) {
                graph->releasedInStep = false;
                // With the flag cleared and the graph unlisted, this takes its address out of
                // steppable, which has to happen before the clear below can free it.
                detail::Graphs().Restep(*graph);
            }
            released.clear();
        }
    } done{outerNumber, outerLimit};
    uint64_t after = 0;
    for (;;) {
        const auto& steppable = detail::Graphs().steppable;
        // Searched again each round because playing a graph may insert or erase entries and
        // invalidate an iterator. Only the order is remembered: after 3, a list of 1, 6 goes on to
        // 6 even though 3 itself has left it.
        auto next = std::upper_bound(steppable.begin(), steppable.end(), after,
                                     [](uint64_t order, const GraphData* graph) { return order < graph->order; });
        if (next == steppable.end() || (*next)->order >= limit) break;
        GraphData* graph = *next;
        after = graph->order;
        if (graph->skippedStep == number) continue;
        ++detail::g_stepVisits;
        PlayableGraph(graph->shared_from_this())
            .Evaluate(graph->mode == DirectorUpdateMode::UnscaledGameTime ? unscaledDt : scaledDt);
    }
}

namespace detail {

void SetPlayState(const Playable& playable, PlayState state, const FrameInfo& info) {
    std::shared_ptr<GraphData> keep;
    Node* node = Resolve(playable.GetHandle(), keep);
    if (node == nullptr) Invalid();
    if (node->state == state) return;
    // Set before anyone is told, so a callback that asks for the same state again returns at once
    // instead of recursing.
    node->state = state;
    // Taken out of the node beforehand, because the calls below may add nodes and move the array,
    // which leaves the node pointer unusable. The player is told before the behaviour.
    auto behaviour = node->behaviour;
    auto director = node->director.lock();
    if (director) {
        if (state == PlayState::Playing) {
            director->Play();
        } else {
            director->Pause();
        }
    }
    if (!behaviour) return;
    if (state == PlayState::Playing) {
        behaviour->OnBehaviourPlay(playable, info);
    } else {
        behaviour->OnBehaviourPause(playable, info);
    }
}

// Changes the state without telling the player or the behaviour, for a change that they must not
// react to.
void SetPlayStateSilently(const Playable& playable, PlayState state) {
    std::shared_ptr<GraphData> keep;
    Node* node = Resolve(playable.GetHandle(), keep);
    if (node == nullptr) Invalid();
    node->state = state;
}

void ResetPlayableGraphs() noexcept {
    // Taken out whole first: a graph let go may destroy others.
    std::vector<std::shared_ptr<GraphData>> graphs = std::move(Graphs().graphs);
    Graphs().graphs.clear();
    Graphs().dead = 0;
    // A step under way finds nothing more to play after this. The order counter is not reset, so
    // graphs made later in that step lie beyond its limit.
    Graphs().steppable.clear();
    // The references are dropped only when the local vector goes, after the whole list has been
    // marked. A graph that destroys another on its way out then finds it unlisted, and Destroy
    // returns.
    for (auto& graph : graphs) {
        if (!graph) continue;
        graph->listed = false;
        graph->steppable = false;
        // A step under way may be in the middle of one of these graphs, so the references pass to
        // the list it clears when it ends.
        if (g_steppingGraphs > 0) ReleasedAfterStep().push_back(std::move(graph));
    }
}

}  // namespace detail

}  // namespace platform
