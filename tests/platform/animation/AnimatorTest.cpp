/*
 * Drives the animator state machine through whole world steps and checks states, clip times,
 * events and warnings. Most tests use Figure, a controller held by the fixture's model: they set
 * parameters, step the world, and read back the state or the event names a Listener collected.
 * Within a step a transition is taken first, then the clip time advances and the events it passes
 * are delivered. Further receivers destroy, redirect or re-equip their own animator from inside an
 * event, to pin what the remaining receivers still hear. Separate tests cover numeric conditions
 * and the descriptions a controller refuses.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "tests/support/common/LogCapture.h"

namespace Engine {
namespace {

using Cond = AnimatorCondition;
using Mode = ConditionMode;
using Type = AnimatorParameterType;

// A walking figure: idle, moving with two footsteps a round, jumping, a punch that returns to idle
// at its end, and a death that any state may enter.
std::shared_ptr<AnimatorController> Figure() {
    // An empty source name means any state, and the empty default state picks the first one, Idle.
    // Move's events are listed with 0.4 before 0.1 although they must arrive in time order. Punch
    // leaves by its exit time of 1.0, one full clip of 0.4 s, without a condition. The final true
    // on its entry lets a new trigger restart Punch from within itself, and its Dead condition
    // keeps a dead figure from punching.
    return std::make_shared<AnimatorController>(AnimatorControllerDesc{
        .name = "Figure",
        .parameters = {{"Move", Type::Bool, 0},
                       {"Jump", Type::Bool, 0},
                       {"Dead", Type::Bool, 0},
                       {"Punch", Type::Trigger, 0},
                       {"Speed", Type::Float, 1.5f},
                       {"Skin", Type::Int, 2}},
        .states = {{"Idle", 1.0f, true, 1.0f, {}},
                   {"Move",
                    0.6f,
                    true,
                    1.0f,
                    {{0.4f, "FootStep", 0, 1, "right"}, {0.1f, "FootStep", 0, 0, "left"}}},
                   {"Jump", 0.5f, false, 1.0f, {}},
                   {"Punch", 0.4f, false, 1.0f, {{0.2f, "Hit", 0, 0, ""}}},
                   {"Dead", 1.0f, false, 1.0f, {{0.5f, "Fall", 0, 0, ""}}}},
        .transitions = {{"Idle", "Move", {Cond{"Move", Mode::If, 0}}, {}, false},
                        {"Move", "Idle", {Cond{"Move", Mode::IfNot, 0}}, {}, false},
                        {"Idle", "Jump", {Cond{"Jump", Mode::If, 0}}, {}, false},
                        {"Jump", "Idle", {Cond{"Jump", Mode::IfNot, 0}}, {}, false},
                        {"Punch", "Idle", {}, 1.0f, false},
                        {"", "Dead", {Cond{"Dead", Mode::If, 0}}, {}, false},
                        {"", "Punch", {Cond{"Punch", Mode::If, 0}, Cond{"Dead", Mode::IfNot, 0}}, {}, true}},
        .defaultState = "",
    });
}

// Writes every animation event with the state time at which it arrived.
class Listener : public Component, public AnimationEventReceiver {
public:
    // Each entry is the event name, a colon and the string parameter: "FootStep:left", or "Hit:"
    // when the parameter is empty.
    Listener(GameObject& owner, std::vector<std::string>& heard) : Component(owner), heard_(&heard) {}
    void OnAnimationEvent(const AnimationEvent& e) override {
        heard_->push_back(e.name + ":" + e.stringParameter);
    }

private:
    // Borrowed from the fixture or test, and must outlive the component.
    std::vector<std::string>* heard_;
};

// Member order matters: heard comes before world, so it is destroyed after the listeners that
// point to it, and the log, model and animator are built from a world that already exists.
struct AnimatorFixture : ::testing::Test {
    std::vector<std::string> heard;
    World world;
    TestSupport::LogCapture log{world.log()};
    std::vector<std::string> warnings() const { return log.TextsAt(LogLevel::Warning); }
    GameObject& model = world.CreateObject("model");
    Animator& animator = model.AddComponent<Animator>(Figure());

    AnimatorFixture() {
        model.AddComponent<Listener>(heard);
    }
    // Steps until the given time has passed; dt must be above zero or the loop does not end. The
    // small margin absorbs rounding: if the summed steps land just under the target, no extra step
    // is made, so Run(0.5f, 0.1f) makes five.
    void Run(float seconds, float dt) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) world.Step(dt);
    }
};

TEST_F(AnimatorFixture, StartsInTheDefaultStateWithDefaults) {
    EXPECT_EQ(animator.currentState(), "Idle");
    EXPECT_FALSE(animator.GetBool("Move"));
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 1.5f);
    EXPECT_EQ(animator.GetInteger("Skin"), 2);
}

TEST_F(AnimatorFixture, BoolsDriveTransitionsInTheSameFrame) {
    animator.SetBool("Move", true);
    // The transition runs before the clip time advances, so Move already stands at 0.1 after the
    // step that entered it.
    world.Step(0.1f);
    EXPECT_EQ(animator.currentState(), "Move");
    EXPECT_FLOAT_EQ(animator.stateTime(), 0.1f);
    animator.SetBool("Move", false);
    animator.SetBool("Jump", true);
    // Both changes are pending, but Jump can be entered from Idle alone. This step goes from Move
    // to Idle, and the next one reaches Jump.
    world.Step(0.1f);
    EXPECT_EQ(animator.currentState(), "Idle");  // one transition a frame
    world.Step(0.1f);
    EXPECT_EQ(animator.currentState(), "Jump");
    animator.SetBool("Dead", true);
    world.Step(0.1f);
    EXPECT_EQ(animator.currentState(), "Dead");
    // No transition starts in Dead, and the one from any state into Punch is barred while Dead is
    // set.
    animator.SetBool("Move", true);  // nothing leaves the death
    world.Step(0.1f);
    EXPECT_TRUE(animator.IsInState("Dead"));
}

// A state where nothing was ready stays so only until a value or the state changes.
TEST_F(AnimatorFixture, AnAnimatorAtRestMovesOnAtTheNextChange) {
    // Five steps with nothing ready bring the animator to rest, so the change after them has to
    // wake it.
    Run(0.5f, 0.1f);
    animator.SetBool("Move", true);
    world.Step(0.1f);
    EXPECT_EQ(animator.currentState(), "Move");
    Run(0.5f, 0.1f);
    animator.SetTrigger("Punch");
    world.Step(0.1f);
    EXPECT_EQ(animator.currentState(), "Punch");
    // Punch stands at 0.1 after the step that entered it. Three more steps bring it to its 0.4 s
    // end, and the fourth acts on the exit time and returns to Idle.
    Run(0.4f, 0.1f);
    EXPECT_EQ(animator.currentState(), "Idle");  // the punch's end, by its exit time
    world.Step(0.1f);
    EXPECT_EQ(animator.currentState(), "Move");  // Move is still set
    animator.SetBool("Move", false);
    Run(0.5f, 0.1f);
    EXPECT_EQ(animator.currentState(), "Idle");
    // Play enters Jump without checking conditions, but the next step finds Jump unset and takes
    // the way back to Idle.
    animator.Play("Jump");
    world.Step(0.1f);
    EXPECT_EQ(animator.currentState(), "Idle");  // Jump is not set: the jump state leaves at once
}

TEST_F(AnimatorFixture, TriggerIsUsedOnceAndTheClipReturnsAtItsEnd) {
    model.SetActive(false);
    animator.SetTrigger("Punch");
    // An inactive object does not evaluate transitions, so the trigger stays set until the step
    // after it is switched on, which consumes it.
    world.Step(0.1f);
    EXPECT_TRUE(animator.GetBool("Punch"));  // waits while the animator is off
    model.SetActive(true);
    world.Step(0.1f);
    EXPECT_EQ(animator.currentState(), "Punch");
    EXPECT_FALSE(animator.GetBool("Punch"));
    // Three steps take the clip from 0.1 to 0.4. The exit time is reached at the end of the last
    // one, so the state changes one step later.
    Run(0.3f, 0.1f);
    EXPECT_EQ(animator.currentState(), "Punch");
    world.Step(0.1f);
    EXPECT_EQ(animator.currentState(), "Idle");
    EXPECT_EQ(heard, (std::vector<std::string>{"Hit:"}));
}

TEST_F(AnimatorFixture, TriggerFromAnyStateMayRestartItsOwnState) {
    animator.SetTrigger("Punch");
    world.Step(0.1f);
    world.Step(0.1f);
    animator.SetTrigger("Punch");
    world.Step(0.1f);
    EXPECT_EQ(animator.currentState(), "Punch");
    // The clip stood at 0.2 before the second trigger. A restart sets it to 0 and then advances it
    // by 0.1; without one it would read 0.3.
    EXPECT_FLOAT_EQ(animator.stateTime(), 0.1f);
    animator.ResetTrigger("Punch");
    EXPECT_FALSE(animator.GetBool("Punch"));
}

TEST_F(AnimatorFixture, EventsArriveAtTheirTimesWhateverTheFrameLength) {
    // 1.2 s of walking: rounds of 0.6 s with steps at 0.1 and 0.4.
    for (float dt : {0.05f, 0.3f, 0.6f, 1.2f}) {
        heard.clear();
        // Clears the clip position and the parameters left by the previous frame length, which is
        // why Move has to be set again.
        animator.Rebind();
        animator.SetBool("Move", true);
        Run(1.2f, dt);
        // The events fall due at 0.1, 0.4, 0.7 and 1.0. With dt 1.2 a single step covers both
        // rounds and must still deliver all four, in that order.
        EXPECT_EQ(heard, (std::vector<std::string>{"FootStep:left", "FootStep:right", "FootStep:left",
                                                   "FootStep:right"}))
            << "dt " << dt;
    }
}

TEST_F(AnimatorFixture, StateThatDoesNotLoopHoldsItsEnd) {
    animator.SetBool("Dead", true);
    // The clip lasts 1 s and the run 3 s. Normalized time keeps counting to 3, while the event at
    // 0.5 is heard once because the clip does not start over.
    Run(3.0f, 0.25f);
    EXPECT_EQ(heard, (std::vector<std::string>{"Fall:"}));
    EXPECT_FLOAT_EQ(animator.normalizedTime(), 3.0f);
}

TEST_F(AnimatorFixture, PlayEntersAStateAtOnce) {
    // The second argument is a share of the clip: 0.5 of 0.6 s starts at 0.3.
    animator.Play("Move", 0.5f);
    EXPECT_EQ(animator.currentState(), "Move");
    EXPECT_FLOAT_EQ(animator.stateTime(), 0.3f);
    // Without the parameter the next step would return to Idle before the clip advanced.
    animator.SetBool("Move", true);
    // Moves from 0.3 to 0.5 and passes the right step at 0.4. The left one at 0.1 lies before the
    // starting point and is not made up.
    world.Step(0.2f);
    EXPECT_EQ(heard, (std::vector<std::string>{"FootStep:right"}));
    // An unknown state leaves the current one running and adds a warning.
    animator.Play("Swim");
    EXPECT_EQ(animator.currentState(), "Move");
    EXPECT_EQ(warnings(), (std::vector<std::string>{"animator on 'model': no state 'Swim'"}));
}

TEST_F(AnimatorFixture, WrongParametersAreRefusedWithALogLine) {
    animator.SetBool("Fly", true);
    animator.SetFloat("Move", 2.0f);
    animator.SetTrigger("Move");
    // A read with the wrong type returns zero instead of converting 1.5, and warns as the refused
    // writes do.
    EXPECT_EQ(animator.GetInteger("Speed"), 0);
    EXPECT_FALSE(animator.GetBool("Move"));
    // Asking whether a parameter exists is silent: the single 'Fly' line below comes from SetBool.
    EXPECT_FALSE(animator.HasParameter("Fly"));
    EXPECT_TRUE(animator.HasParameter("Punch"));
    EXPECT_EQ(warnings(), (std::vector<std::string>{
                            "animator on 'model': no parameter 'Fly'",
                            "animator on 'model': parameter 'Move' is bool, not float",
                            "animator on 'model': parameter 'Move' is bool, not trigger",
                            "animator on 'model': parameter 'Speed' is float, not int",
                        }));

    // Without a controller the animator still accepts calls and steps; its state name is empty and
    // parameter writes are reported.
    Animator& bare = world.CreateObject("bare").AddComponent<Animator>();
    bare.SetBool("Move", true);
    world.Step(0.1f);
    EXPECT_EQ(bare.currentState(), "");
    EXPECT_EQ(warnings().back(), "animator on 'bare': no controller for parameter 'Move'");
}

TEST_F(AnimatorFixture, ValuesSurviveSwitchingOffAndRebindStartsOver) {
    animator.SetBool("Move", true);
    animator.SetFloat("Speed", 3.0f);
    world.Step(0.1f);
    // Switches off both the component and its object, since neither may reset the state or the
    // parameters. Rebind below does reset them.
    animator.SetEnabled(false);
    model.SetActive(false);
    model.SetActive(true);
    animator.SetEnabled(true);
    EXPECT_EQ(animator.currentState(), "Move");
    EXPECT_TRUE(animator.GetBool("Move"));
    animator.Rebind();
    EXPECT_EQ(animator.currentState(), "Idle");
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 1.5f);
}

TEST_F(AnimatorFixture, SpeedScalesTheClips) {
    animator.SetSpeed(0.0f);
    animator.SetBool("Move", true);
    world.Step(0.5f);
    EXPECT_EQ(animator.currentState(), "Move");  // transitions still run
    EXPECT_FLOAT_EQ(animator.stateTime(), 0.0f);
    animator.SetSpeed(2.0f);
    // 0.1 s at speed 2 gives 0.2 s of clip.
    world.Step(0.1f);
    EXPECT_FLOAT_EQ(animator.stateTime(), 0.2f);
    // World time scale and animator speed multiply: 0.1 * 0.5 * 2 adds 0.1, from 0.2 to 0.3.
    world.time().timeScale = 0.5f;
    world.Step(0.1f);
    EXPECT_FLOAT_EQ(animator.stateTime(), 0.3f);
}

TEST(AnimatorConditions, NumbersCompareWithTheirThresholds) {
    World world;
    auto controller = std::make_shared<AnimatorController>(AnimatorControllerDesc{
        .name = "Door",
        .parameters = {{"Open", Type::Float, 0}, {"Code", Type::Int, 0}},
        .states = {{"Shut", 1, true, 1, {}}, {"Ajar", 1, true, 1, {}}, {"Locked", 1, true, 1, {}}},
        .transitions = {{"Shut", "Ajar", {Cond{"Open", Mode::Greater, 0.5f}}, {}, false},
                        {"Ajar", "Shut", {Cond{"Open", Mode::Less, 0.1f}}, {}, false},
                        {"Shut", "Locked", {Cond{"Code", Mode::Equals, 7}}, {}, false},
                        {"Locked", "Shut", {Cond{"Code", Mode::NotEqual, 7}}, {}, false}},
        .defaultState = "Shut",
    });
    Animator& a = world.CreateObject("door").AddComponent<Animator>(controller);
    struct Step {
        float open;
        int code;
        const char* state;
    };
    // The rows build on each other. Open at 0.5 is not greater than 0.5, and at 0.1 it is not less
    // than 0.1, so a value on the threshold changes nothing. In the third row Code is already 7,
    // but Ajar has no transition that reads it. The fourth row reaches Shut, and the fifth, with
    // the same values, goes on to Locked because a step takes one transition.
    const Step steps[] = {{0.5f, 0, "Shut"}, {0.6f, 0, "Ajar"},   {0.1f, 7, "Ajar"},
                          {0.0f, 7, "Shut"}, {0.0f, 7, "Locked"}, {0.0f, 8, "Shut"}};
    for (const Step& s : steps) {
        a.SetFloat("Open", s.open);
        a.SetInteger("Code", s.code);
        world.Step(0.1f);
        EXPECT_EQ(a.currentState(), s.state) << s.open << " " << s.code;
    }
}

TEST(AnimatorController, RefusesBrokenDescriptions) {
    // Builds a fresh valid description for each case, so a refusal comes from the single change
    // its spoil function makes.
    auto desc = [] {
        return AnimatorControllerDesc{.name = "Bad",
                                      .parameters = {{"On", Type::Bool, 0}, {"Level", Type::Float, 0}},
                                      .states = {{"A", 1, true, 1, {}}, {"B", 1, true, 1, {}}},
                                      .transitions = {},
                                      .defaultState = ""};
    };
    struct Case {
        const char* message;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*spoil)(AnimatorControllerDesc&);
    };
    const Case cases[] = {
        {"animator controller 'Bad': no states", [](auto& d) { d.states.clear(); }},
        {"animator controller 'Bad': state 'A' twice", [](auto& d) { d.states[1].name = "A"; }},
        {"animator controller 'Bad': parameter 'On' twice", [](auto& d) { d.parameters[1].name = "On"; }},
        {"animator controller 'Bad': unknown default state 'C'", [](auto& d) { d.defaultState = "C"; }},
        {"animator controller 'Bad': transition to unknown state 'C'",
         [](auto& d) {
             d.transitions.push_back({"A", "C", {Cond{"On", Mode::If, 0}}, {}, false});
         }},
        {"animator controller 'Bad': transition from unknown state 'C'",
         [](auto& d) {
             d.transitions.push_back({"C", "A", {Cond{"On", Mode::If, 0}}, {}, false});
         }},
        {"animator controller 'Bad': condition on unknown parameter 'Off'",
         [](auto& d) {
             d.transitions.push_back({"A", "B", {Cond{"Off", Mode::If, 0}}, {}, false});
         }},
        {"animator controller 'Bad': condition does not fit the type of parameter 'Level'",
         [](auto& d) {
             // If tests a switch such as a bool or trigger, while Level is a float that needs a
             // threshold comparison.
             d.transitions.push_back({"A", "B", {Cond{"Level", Mode::If, 0}}, {}, false});
         }},
        {"animator controller 'Bad': transition to 'B' has no condition and no exit time",
         [](auto& d) {
             d.transitions.push_back({"A", "B", {}, {}, false});
         }},
    };
    for (const Case& c : cases) {
        AnimatorControllerDesc d = desc();
        c.spoil(d);
        // Caught by hand rather than with a throw macro, because the message has to match as well
        // as the type.
        try {
            AnimatorController controller(std::move(d));
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // The unspoiled description must pass, otherwise the refusals above would prove nothing.
    EXPECT_NO_THROW(AnimatorController{desc()});
}

// Destroys the animated object at the first event it hears.
class Destroyer : public Component, public AnimationEventReceiver {
public:
    using Component::Component;
    // The animator delivering the event is gone when this returns, so the delivery must not touch
    // it again.
    void OnAnimationEvent(const AnimationEvent&) override { world().DestroyImmediate(gameObject()); }
};

// Jumps to another state at the first footstep.
class Interrupter : public Component, public AnimationEventReceiver {
public:
    using Component::Component;
    // Changes state in the middle of delivery; what was still due from the old state must then be
    // dropped.
    void OnAnimationEvent(const AnimationEvent&) override { GetComponent<Animator>()->Play("Jump"); }
};

TEST_F(AnimatorFixture, ReceiversMayDestroyOrRedirectTheAnimator) {
    GameObject& doomed = world.CreateObject("doomed");
    Animator& a = doomed.AddComponent<Animator>(Figure());
    doomed.AddComponent<Destroyer>();
    a.SetBool("Move", true);
    GameObject& other = world.CreateObject("other");
    Animator& b = other.AddComponent<Animator>(Figure());
    other.AddComponent<Interrupter>();
    // Placed after the Interrupter, so it shows that the event in progress still reaches later
    // receivers.
    other.AddComponent<Listener>(heard);
    b.SetBool("Move", true);
    world.Step(1.0f);  // both footsteps are due; each receiver acts at the first
    // The destroyed animator has left the system's list, while the others keep their order of
    // creation.
    EXPECT_EQ(world.Local<AnimationSystem>().animators(), (std::vector<Animator*>{&animator, &b}));
    // Transitions were already evaluated in this step, so Jump holds although its parameter is not
    // set.
    EXPECT_EQ(b.currentState(), "Jump");
    EXPECT_EQ(heard, (std::vector<std::string>{"FootStep:left"}));
}

// Destroys the first Listener on its object at the first event it hears.
class ListenerRemover : public Component, public AnimationEventReceiver {
public:
    using Component::Component;
    // Destroys one component and leaves the object and its animator alive, a narrower case than
    // Destroyer.
    void OnAnimationEvent(const AnimationEvent&) override {
        if (auto* listener = GetComponent<Listener>()) world().DestroyImmediate(*listener);
    }
};

// Covers both ways a waiting receiver can vanish: with its whole object, or alone. In each case
// the destroying component is added before the Listener, so it hears the event first and the
// Listener must be passed over.
TEST_F(AnimatorFixture, ReceiversAfterOneThatDestroysThemAtOnceHearNothing) {
    GameObject& doomed = world.CreateObject("doomed");
    doomed.AddComponent<Animator>(Figure()).SetBool("Move", true);
    doomed.AddComponent<Destroyer>();
    doomed.AddComponent<Listener>(heard);
    GameObject& other = world.CreateObject("other");
    other.AddComponent<Animator>(Figure()).SetBool("Move", true);
    other.AddComponent<ListenerRemover>();
    other.AddComponent<Listener>(heard);
    world.Step(1.0f);
    EXPECT_EQ(world.Find("doomed"), nullptr);
    EXPECT_EQ(other.GetComponent<Listener>(), nullptr);
    EXPECT_TRUE(heard.empty());
}

// Gives its animator a new controller at the first event it hears.
class Swapper : public Component, public AnimationEventReceiver {
public:
    using Component::Component;
    // The new controller has the same footsteps, so the flag keeps a later event from swapping
    // again. It lives in this component and is not reset by SetController.
    void OnAnimationEvent(const AnimationEvent&) override {
        if (!swapped) GetComponent<Animator>()->SetController(Figure());
        swapped = true;
    }
    bool swapped = false;
};

TEST_F(AnimatorFixture, AReceiverMayReplaceTheControllerWhileOthersStillHear) {
    GameObject& swapping = world.CreateObject("swapping");
    Animator& a = swapping.AddComponent<Animator>(Figure());
    a.SetBool("Move", true);
    swapping.AddComponent<Swapper>();
    swapping.AddComponent<Listener>(heard);
    world.Step(1.0f);
    // The new controller starts in its default state with default parameters, so the Move set
    // earlier is gone.
    EXPECT_EQ(a.currentState(), "Idle");
    // The Listener still receives the event that caused the swap, which must stay valid after it.
    // The right step due in the same frame belonged to the replaced controller and is not
    // delivered.
    EXPECT_EQ(heard, (std::vector<std::string>{"FootStep:left"}));
}

}  // namespace
}  // namespace Engine
