#pragma once
// The ray-cast bullets of a gun. It keeps a ring of possible bullet directions around the muzzle
// axis, rebuilt every so often, with a few of them picked at random for the next shots; when
// armed it casts those rays, and a ray that meets an enemy's body part deals the gun's damage.
// It also lights the muzzle flash for a moment. Its own position is the origin of the rays.
#include <vector>

#include "game/player/Health.h"
#include "game/weapons/LayerMaskValue.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Scene.h"

class GunControlSystem : public Behaviour {
public:
    struct Bullet {
        Vector3 vBullet{0, 0, 0};   // the ray's spread offset, across the muzzle axis [m]
        Vector3 Center{0, 0, 0};    // the ray's origin [world m]
        GS_RECORD(GunControlSystem::Bullet, vBullet, Center)
    };

    static inline int numBullet = 16;        // rays of a new ring
    static inline int numberOfBullets = 1;   // rays of a new shot

    LayerMaskValue LayerMask;       // the layers the rays can hit
    float range = 2;                // length for the debug lines and the first preparation [m]
    float rangeshot = 2;            // the bullet range: rays are cast this far [m, > 0]
    Ref<Transform> transfObj;       // its forward axis is the muzzle axis
    float minRadius = 0.005f;       // spread radius range at rangeshot [m]
    float radius = 1;
    float timer = 0;                // time since the ring was rebuilt [s]
    float timeBettwen = 1;          // seconds between rebuilds [s, > 0]
    bool random = false;            // draw each ray's radius in [minRadius, radius]; else all use radius
    bool debug = false;             // keep the rays as debug lines
    int gunDamage = 1;              // damage of one ray hit; raised by upgrades
    bool Shot = false;              // armed: the next update casts the selected rays
    float angelx = 0, angely = 0, angelz = 0;   // transfObj's Euler angles at the last rebuild [deg]
    Vector3 startPosition{0, 0, 0};  // own world position, every frame
    Vector3 endPosition{0, 0, 0};    // transfObj forward x range, every frame
    Vector3 startCenter{0, 0, 0};    // the same
    float timerLight = 0;           // time since the last shot [s]
    float timeFlash = 0.1f;         // how long the flash light stays on [s]
    Ref<Light> ligth;               // the muzzle-flash light
    Asset<Prefab> ParticleHited;    // the hit effect
    std::vector<Bullet> listBullet = std::vector<Bullet>(static_cast<size_t>(numBullet));        // the ring
    // The next shot's rays; as a setting, its length is how many rays a shot casts (the shotgun's eight).
    std::vector<Bullet> seletedRay = std::vector<Bullet>(static_cast<size_t>(numberOfBullets));

    // A debug line: from `from` along `direction`; green for the ring, red for the selected rays.
    struct DebugLine {
        Vector3 from, direction;
        Color color;
    };
    std::vector<DebugLine> debugLines;   // the lines of the last frame with `debug` on

    void CalculateDispersionBullet();
    void SelectRangomRay();
    void GunShot();
    void FlashLight();
    void CalculationStartEndVector();
    void CalculationVectorToWorldSpace();
    void DrawLineBullet();
    void DrawSelectRay();
    static Vector3 SumTwoVectors(const Vector3& a, const Vector3& b) { return a + b; }

    void Start() override;
    void Update() override;

    GS_METHODS(GunControlSystem, CalculateDispersionBullet, SelectRangomRay, GunShot)
    GS_STATE(GunControlSystem, timer, Shot, angelx, angely, angelz, startPosition, endPosition, startCenter,
             timerLight, listBullet)
    GS_FIELDS(GunControlSystem, LayerMask, range, rangeshot, transfObj, minRadius, radius, timeBettwen, random, debug,
              gunDamage, timeFlash, ligth, ParticleHited, seletedRay)

private:
    bool PlayerAlive() const;
    Ref<Health> playerHealth_;   // found among the parents at the first frame
};
