#pragma once
// An enemy's death: switched on (it starts disabled on the template) once its health is gone, it
// shows the death effect, raises the kill event once, and dissolves the body over the three
// seconds before the spawner removes it.
#include <memory>
#include <vector>

#include "platform/Event.h"
#include "platform/Render.h"
#include "platform/Scene.h"

using OnKillEnemyEvent = Event<GameObject*>;

class Enemy : public Behaviour {
public:
    // Raised once per dying enemy, with its root object. The level manager and the spawner
    // listen (joining in their enable hooks, leaving in their disable hooks).
    static inline OnKillEnemyEvent OnKillEnemy;

    Ref<MeshRenderer> meshRenderer;   // the body; its material has the dissolve parameter "_Cutoff"
    Ref<GameObject> particle;         // death effect, hidden until death
    float speed = 0.5f;               // rate of the dissolve curve [rad/s]
    float t = 0;                      // since the dissolve began [s]

    void Start() override;
    void Update() override;

    GS_STATE(Enemy, t)
    GS_FIELDS(Enemy, meshRenderer, particle, speed)

private:
    void PrepareDissolve();
    // The materials that dissolve: the body's own copy first, then one copy of every other
    // material the enemy's parts are drawn with, shared by the parts that used it, so that the
    // whole low-poly body fades together and no other enemy is touched.
    std::vector<std::shared_ptr<Material>> dissolving_;
};
