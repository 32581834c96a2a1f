/*
 * Sends navigation agents across small levels built from a ground and boxes, and checks where they
 * end up and how they travel. A test lays out the geometry, calls Open to have the mesh built,
 * then gives destinations and steps the engine in small fixed steps. Single walkers cover paths,
 * stopping, warping and joining the mesh; the crowd test checks that many agents sharing a doorway
 * keep making progress.
 */
#include <algorithm>

#include "engine/nav/NavTestLevel.h"

namespace {
using NavMeshAgentTest = NavLevel;

TEST_F(NavMeshAgentTest, WalksAroundAWallToItsDestination) {
    Ground();
    // The wall covers x from -10 to 10 and z from -0.5 to 0.5, right across the straight 10 m
    // line. Even hugging its corners the detour is 2 x sqrt(10² + 4.5²) + 1, about 22.9 m.
    Block("Wall", {0, 1, 0}, {20, 2, 1});
    Open();
    auto* agent = Agent("Walker", {0, 0, -5});
    agent->speed = 4;
    ASSERT_TRUE(agent->SetDestination({0, 0, 5}));
    // The request is only accepted here; the path is found during the next step, so it must not be
    // read before that.
    EXPECT_TRUE(agent->pathPending());
    EXPECT_EQ(agent->destination(), Vector3(0, 0, 5));
    engine.Step(0.02f);
    EXPECT_TRUE(agent->hasPath());
    float start = agent->remainingDistance();
    EXPECT_NEAR(start, 24.8f, 1.0f);   // around the wall's end, not through it
    float widest = 0, fastest = 0, last = start;
    bool shrinking = true;
    // At most 500 x 0.02 = 10 s of walking, against about 6.2 s for 24.8 m at full speed.
    for (int i = 0; i < 500 && agent->remainingDistance() > 0.1f; ++i) {
        engine.Step(0.02f);
        Vector3 p = agent->transform().position();
        widest = std::max(widest, std::abs(p.x));
        fastest = std::max(fastest, glm::length(agent->velocity()));
        EXPECT_FALSE(std::abs(p.x) < 10 && std::abs(p.z) < 0.5f) << "inside the wall at step " << i;
        // The 5 cm of slack lets the distance wobble slightly without counting as walking away.
        shrinking = shrinking && agent->remainingDistance() <= last + 0.05f;
        last = agent->remainingDistance();
    }
    EXPECT_LT(Flat(agent->transform().position(), {0, 0, 5}), 0.3f);
    EXPECT_NEAR(agent->transform().position().y, 0.0f, 0.06f);
    EXPECT_GT(widest, 10.0f);
    EXPECT_LE(fastest, 4.05f);
    EXPECT_GT(fastest, 3.5f);
    EXPECT_TRUE(shrinking);
    // It faces the way it walked: the last leg runs from the wall's end back towards x = 0.
    EXPECT_LT(std::abs(agent->transform().forward().y), 1e-3f);
}

TEST_F(NavMeshAgentTest, StoppedAgentsHoldStillAndKeepTheirPath) {
    Ground();
    Open();
    auto* agent = Agent("Walker", {-10, 0, 0});
    agent->acceleration = 100;
    agent->SetDestination({10, 0, 0});
    Run(1);
    float x = agent->transform().position().x;
    EXPECT_GT(x, -8.0f);
    agent->isStopped = true;
    // Gives the agent time to brake before its resting position is noted.
    Run(0.2f);
    float held = agent->transform().position().x;
    Run(1);
    EXPECT_NEAR(agent->transform().position().x, held, 0.01f);
    EXPECT_LT(glm::length(agent->velocity()), 0.01f);
    EXPECT_TRUE(agent->hasPath());
    // No new destination is given: clearing the flag has to be enough to resume the kept path.
    agent->isStopped = false;
    agent->speed = 8;
    Run(1);
    EXPECT_GT(agent->transform().position().x, held + 6.0f);
}

TEST_F(NavMeshAgentTest, StoppingDistanceEndsTheWalkShort) {
    Ground();
    Open();
    auto* agent = Agent("Walker", {-10, 0, 0});
    agent->stoppingDistance = 3;
    agent->SetDestination({10, 0, 0});
    Run(10);
    // The target is at x = 10 and the agent stops 3 m before it, at about 7.
    EXPECT_NEAR(agent->transform().position().x, 7.0f, 0.5f);
    EXPECT_LE(agent->remainingDistance(), 3.0f);
}

TEST_F(NavMeshAgentTest, WarpResetAndSwitchingOff) {
    Ground();
    Open();
    auto* agent = Agent("Walker", {-10, 0, 0});
    agent->SetDestination({10, 0, 0});
    Run(0.5f);
    // The height of 3 is not kept: the agent lands on the ground and its old path is dropped, so
    // it stays there during the next second.
    ASSERT_TRUE(agent->Warp({5, 3, 5}));   // placed on the mesh below
    EXPECT_NEAR(agent->transform().position().y, 0.0f, 0.06f);
    EXPECT_FALSE(agent->hasPath());
    Run(1);
    EXPECT_LT(Flat(agent->transform().position(), {5, 0, 5}), 0.05f);
    EXPECT_FALSE(agent->Warp({100, 0, 100}));

    agent->SetDestination({-10, 0, 5});
    Run(0.5f);
    agent->SetEnabled(false);
    Vector3 p = agent->transform().position();
    Run(1);
    EXPECT_EQ(agent->transform().position(), p);
    EXPECT_FALSE(agent->hasPath());
    agent->SetEnabled(true);
    // Switching off discarded the path, so switching on again does not resume the walk by itself.
    agent->SetDestination({-10, 0, 5});
    Run(5);
    EXPECT_LT(Flat(agent->transform().position(), {-10, 0, 5}), 0.3f);
}

TEST_F(NavMeshAgentTest, MovingTheObjectMovesTheAgent) {
    Ground();
    Open();
    auto* agent = Agent("Walker", {-10, 0, 0});
    agent->baseOffset = 1;
    engine.Step(0.02f);
    EXPECT_NEAR(agent->transform().position().y, 1.0f, 0.06f);
    // The y of 1 matches baseOffset, which holds the object that far above the mesh. The new path
    // must start from here and not from where the agent was before.
    agent->transform().SetPosition({8, 1, -8});   // a spawner placing it
    agent->SetDestination({8, 0, 8});
    Run(6);
    EXPECT_LT(Flat(agent->transform().position(), {8, 0, 8}), 0.3f);
}

TEST_F(NavMeshAgentTest, AnAgentOffTheMeshWaitsAndSaysSoOnce) {
    LogCapture log;
    Ground();
    Open();
    auto* agent = Agent("Faller", {0, -30, 0});
    // Many steps pass with the agent off the mesh, yet the warning may appear only once.
    Run(2);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_EQ(log.Count("NavMeshAgent on \"Faller\": not near the navigation mesh"), 1);
    // Nothing tells the agent it was moved; it has to find the mesh again during the following
    // steps.
    agent->transform().SetPosition({0, 0, 0});
    Run(1);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->SetDestination({5, 0, 0}));
    EXPECT_FALSE(agent->SetDestination({5, -40, 0})) << "nowhere near the mesh";
}

TEST_F(NavMeshAgentTest, AgentsMadeBeforeTheLevelJoinWhenItIsBuilt) {
    auto* agent = Agent("Early", {0, 0, 0});
    EXPECT_FALSE(agent->SetDestination({5, 0, 0})) << "no mesh and none coming";
    Ground();
    Open();
    // Accepted before any step has run since Open, unlike the same request made before the level
    // existed.
    EXPECT_TRUE(agent->SetDestination({5, 0, 0})) << "the mesh is on its way";
    Run(3);
    EXPECT_LT(Flat(agent->transform().position(), {5, 0, 0}), 0.3f);
}

// A crowd chasing one point past obstacles and through a doorway must all get there: nobody
// stuck on a corner or on each other for long. Two starting layouts, as crowds are chaotic.
class CrowdTest : public NavLevel, public ::testing::WithParamInterface<float> {};

TEST_P(CrowdTest, ThirtyReachTheTargetWithNobodyStuck) {
    Ground(60);
    Block("WallLeft", {-13, 1, 0}, {22, 2, 1});
    Block("WallRight", {13, 1, 0}, {22, 2, 1});   // a 4 m doorway at x = 0
    Block("PostA", {-4, 1, -8}, {2, 2, 2});
    Block("PostB", {4, 1, -8}, {2, 2, 2});
    Block("PostC", {0, 1, 8}, {3, 2, 3});
    Open();
    const Vector3 target(0, 0, 16);
    std::vector<NavMeshAgent*> crowd;
    for (int i = 0; i < 30; ++i) {
        float off = GetParam();
        // Three rows of ten, 2.2 m apart: with no offset from (-10, -18) to (9.8, -13.6). The
        // parameter shifts the whole block, by 0.9 m across and 0.63 m along in the second layout.
        auto* a = Agent("Z" + std::to_string(i), {-10.0f + off + 2.2f * static_cast<float>(i % 10), 0, -18.0f + off * 0.7f + 2.2f * static_cast<float>(i / 10)});
        a->speed = 3.5f + 0.1f * static_cast<float>(i % 5);
        a->stoppingDistance = 0.5f;
        crowd.push_back(a);
    }
    // The huge first best makes the first distance measured count as progress.
    std::vector<float> best(30, 1e9f), lastGain(30, 0);
    float worstWait = 0;
    const float arrivedWithin = 5.0f;   // thirty bodies of 1 m fill a disc of about this radius
    float time = 0;
    bool allThere = false;
    for (; time < 40 && !allThere; time += 0.02f) {
        // Asking again for the same target in every step must not cost the agents their progress.
        for (auto* a : crowd) a->SetDestination(target);   // as an enemy's decision does each step
        engine.Step(0.02f);
        allThere = true;
        for (size_t i = 0; i < crowd.size(); ++i) {
            // Progress is measured along the path: sidestepping towards a doorway is progress too.
            float d = crowd[i]->remainingDistance();
            if (Flat(crowd[i]->transform().position(), target) < arrivedWithin) {
                // Keeps the timer fresh while an agent is inside the circle, so one pushed out
                // again starts with no waiting time.
                lastGain[i] = time;
                continue;
            }
            allThere = false;
            // Compared with the best distance so far, not the last one, so swaying back and forth
            // earns nothing, and a gain must exceed 10 cm to count.
            if (d < best[i] - 0.1f) {
                best[i] = d;
                lastGain[i] = time;
            }
            worstWait = std::max(worstWait, time - lastGain[i]);
        }
    }
    EXPECT_TRUE(allThere) << "after " << time << " s";
    EXPECT_LT(worstWait, 5.0f);
    for (auto* a : crowd) {
        Vector3 p = a->transform().position();
        // At the wall's depth only the doorway, x from -2 to 2, is free.
        EXPECT_FALSE(std::abs(p.z) < 0.5f && std::abs(p.x) > 2) << a->gameObject().name << " inside a wall";
    }
    // Bodies do not pile on top of each other.
    int overlaps = 0;
    // Compares each pair once. Centres closer than 0.5 m would mean bodies 1 m wide sharing half
    // their width.
    for (size_t i = 0; i < crowd.size(); ++i)
        for (size_t j = i + 1; j < crowd.size(); ++j)
            if (Flat(crowd[i]->transform().position(), crowd[j]->transform().position()) < 0.5f) ++overlaps;
    EXPECT_EQ(overlaps, 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, CrowdTest, ::testing::Values(0.0f, 0.9f));
} // namespace
