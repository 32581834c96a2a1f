#pragma once
// A platform or vehicle that drives along an authored path of points, carrying whoever stands on
// it (the bodies inside its riding zone, a trigger on the same object): the flying levels are
// fought from one as it crosses the map. It moves in fixed steps, so a replay and the bot see the
// same ride.
#include <vector>

#include "platform/Physics.h"
#include "platform/Scene.h"

class MovingPlatform : public Behaviour {
public:
    std::vector<Ref<Transform>> points;   // the path's corners, in order (setting)
    float speed = 2;                      // along the path [m/s, >= 0]
    bool loop = true;                     // back to the first point after the last; else stop there
    float turnSpeed = 45;                 // how fast it turns to face its way [deg/s, >= 0]
    int next = 0;                         // the corner it is driving to

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    GS_STATE(MovingPlatform, next)
    GS_FIELDS(MovingPlatform, points, speed, loop, turnSpeed)

private:
    std::vector<Ref<Transform>> riders_;
    std::vector<Vector3> path_;   // the corners' positions, taken at the start (they ride along otherwise)
};
