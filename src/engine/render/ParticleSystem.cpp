/*
 * Simulates particles on the CPU, from spawning through movement and collision to removal. Each
 * system has a pool whose first alive_ entries are the living particles, and one total across all
 * systems is held against the quality budget. Play starts a cycle; Simulate then emits by rate and
 * by timed bursts before it ages and moves the particles. Positions are kept in world or local
 * space, but collisions are tested in world space either way.
 */
#include <algorithm>
#include <cmath>

#include "engine/render/RegistryList.h"
#include "platform/Render.h"
#include "platform/Time.h"

namespace {
RegistryList<ParticleSystem>& Systems() {
    static RegistryList<ParticleSystem> list;
    return list;
}
// Held without ownership, so it must be set to null before the world is destroyed. While null,
// particles hit nothing.
ParticleCollisionWorld* collisionWorld = nullptr;
constexpr float kGravity = 9.81f;
constexpr int kMaxParticlesLimit = 10000;

Vector3 RandomUnit() {
    // Uniform on the sphere: z uniform in [-1, 1], angle uniform.
    float z = Random::Range(-1.0f, 1.0f);
    float a = Random::Range(0.0f, 6.2831853f);
    // The circle's radius at height z, which keeps the vector's length at 1: z = 0.6 gives r =
    // 0.8.
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}
} // namespace

// Each change to a system's alive_ needs the same change here, or the budget test in EmitOne
// drifts.
int ParticleSystem::total_ = 0;

void ParticleCollisionWorld::Set(ParticleCollisionWorld* world) { collisionWorld = world; }
ParticleCollisionWorld* ParticleCollisionWorld::Get() { return collisionWorld; }

float ParticleRange::Sample() const { return max > min ? Random::Range(min, max) : min; }

void FieldCodec<ParticleRange>::Read(ParticleRange& v, const Json& j, LoadContext& c) {
    if (j.is_number()) {
        // A single number sets both ends, so Sample returns exactly that value.
        v.min = v.max = j.get<float>();
    } else if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
        v.min = j[0].get<float>();
        v.max = j[1].get<float>();
        if (v.max < v.min) c.Error("a range is [min, max] with min <= max, got " + j.dump());
    } else {
        c.Error("expected a number or [min, max], got " + j.dump());
    }
}

Json FieldCodec<ParticleRange>::Write(const ParticleRange& v, SaveContext&) {
    if (v.min == v.max) return v.min;
    return Json::array({v.min, v.max});
}

const std::vector<ParticleSystem*>& ParticleSystem::All() { return Systems().items(); }
int ParticleSystem::totalParticleCount() { return total_; }

void ParticleSystem::Reserve() {
    size_t want = static_cast<size_t>(std::clamp(maxParticles, 1, kMaxParticlesLimit));
    if (pool_.size() == want) return;
    // Shrinking drops the particles past the new end and takes them off the total: 50 alive with a
    // new limit of 30 subtracts 20.
    if (alive_ > want) {
        total_ -= static_cast<int>(alive_ - want);
        alive_ = want;
    }
    pool_.resize(want);
}

void ParticleSystem::Awake() { Reserve(); }

void ParticleSystem::OnEnable() {
    Systems().Add(this);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    Systems().Remove(this);
    // Hands this system's share of the particle budget back to the others.
    Clear();
    playing_ = emitting_ = false;
}

void ParticleSystem::Play() {
    // A system that is still emitting is not restarted. A one-shot that has finished emitting
    // begins a new cycle, even with old particles in flight.
    if (playing_ && emitting_) return;
    Reserve();
    // Simulate walks the bursts with a single index, so they must be in time order.
    std::stable_sort(bursts.begin(), bursts.end(), [](auto& a, auto& b) { return a.time < b.time; });
    playing_ = emitting_ = true;
    cycleTime_ = 0;
    emitDebt_ = 0;
    nextBurst_ = 0;
}

// Only emission ends; living particles keep moving and ageing in Simulate.
void ParticleSystem::Stop() {
    playing_ = false;
    emitting_ = false;
}

void ParticleSystem::Clear() {
    total_ -= static_cast<int>(alive_);
    alive_ = 0;
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    // With the pool full or the shared budget used up, the particle is skipped without a report.
    if (alive_ >= pool_.size()) return;
    if (total_ >= QualitySettings::current().particleBudget) return;
    Particle& p = pool_[alive_++];
    ++total_;
    Vector3 pos(0), dir(0, 0, 1);
    switch (shape) {
        case ParticleShape::Point: dir = RandomUnit(); break;
        case ParticleShape::Sphere:
            dir = RandomUnit();
            // The cube root fills the volume evenly: half the radius encloses an eighth of the
            // volume, and a random 0.125 gives 0.5.
            pos = dir * (shapeRadius * std::cbrt(Random::value()));
            break;
        case ParticleShape::Cone: {
            float a = Random::Range(0.0f, 6.2831853f);
            // The square root does the same for a disc, where a random 0.25 gives half the radius.
            float r = shapeRadius * std::sqrt(Random::value());
            pos = Vector3(std::cos(a) * r, std::sin(a) * r, 0);
            // Directions spread evenly over the cone's cap.
            float cosMax = std::cos(std::clamp(coneAngle, 0.0f, 90.0f) * Math::Deg2Rad);
            // coneAngle is measured from the +z axis to the side: 60 degrees lets z run from 0.5
            // to 1, and 0 fires straight ahead.
            float z = Random::Range(cosMax, 1.0f);
            float s = std::sqrt(std::max(0.0f, 1 - z * z));
            float b = Random::Range(0.0f, 6.2831853f);
            dir = Vector3(std::cos(b) * s, std::sin(b) * s, z);
            break;
        }
    }
    // World particles are placed once at birth, so they do not follow the object afterwards. Only
    // rotation is applied to the direction, so scale leaves the speed alone.
    if (simulationSpace == ParticleSpace::World) {
        pos = transform().TransformPoint(pos);
        dir = transform().rotation() * dir;
    }
    p.position = pos;
    p.velocity = dir * startSpeed.Sample();
    p.age = 0;
    // The floor keeps the age / lifetime divisions in ColorAt and SizeAt from dividing by zero.
    p.lifetime = std::max(1e-3f, startLifetime.Sample());
    p.size = std::max(0.0f, startSize.Sample());
}

Color ParticleSystem::ColorAt(const Particle& p) const {
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return {startColor.r + (endColor.r - startColor.r) * t, startColor.g + (endColor.g - startColor.g) * t,
            startColor.b + (endColor.b - startColor.b) * t, startColor.a + (endColor.a - startColor.a) * t};
}

float ParticleSystem::SizeAt(const Particle& p) const {
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // endSize is a factor on the birth size: size 2 with endSize 0.5 is 1.5 at half life.
    return p.size * (1 + (endSize - 1) * t);
}

void ParticleSystem::Update() { Simulate(Time::deltaTime); }

// Every particle that hits is its own message, so damage dealt per message scales with how much
// of a spray lands. The object hit hears first, then this one; enabled components only.
void ParticleSystem::SendCollisionMessages(GameObject& other) {
    GameObject& self = gameObject();
    auto tell = [](GameObject& receiver, GameObject& from) {
        auto& list = receiver.components();
        for (size_t k = 0; k < list.size(); ++k) {   // a hook may add components
            Component* c = list[k].get();
            if (!c->IsDestroyed() && c->isActiveAndEnabled()) c->OnParticleCollision(from);
        }
    };
    tell(other, self);
    // A system that hits its own object tells it only once.
    if (&other != &self) tell(self, other);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    Reserve();   // a changed maxParticles takes effect (allocates only then)
    if (playing_ && emitting_) {
        // A zero duration would keep the wrap loop below from ever ending.
        float d = std::max(duration, 1e-3f);
        float before = cycleTime_;
        cycleTime_ += dt;
        // A one-shot emits only for the part of this step inside its cycle.
        float emitTime = looping ? dt : std::max(0.0f, std::min(cycleTime_, d) - before);
        // Fractions carry over between steps: a rate of 10 at 0.016 s adds 0.16 a step, so the
        // seventh step reaches 1.12, emits one and keeps 0.12.
        emitDebt_ += std::max(0.0f, rateOverTime) * emitTime;
        int n = static_cast<int>(emitDebt_ + 1e-3f);   // summed step times fall a hair short
        emitDebt_ -= static_cast<float>(n);
        Emit(n);
        // One long step can cover several cycles. With duration 1, a burst at 0.5 and cycleTime_
        // at 2.6 from a fresh start, the burst fires at 2.6, 1.6 and 0.6, three times in all.
        for (;;) {
            // A burst timed after the duration does not fire, even in a one-shot.
            while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= std::min(cycleTime_, d)) {
                Emit(std::max(0, bursts[nextBurst_].count));
                ++nextBurst_;
            }
            if (cycleTime_ < d) break;
            if (!looping) {
                emitting_ = false;   // the cycle is over; the last particles still live out their lives
                break;
            }
            cycleTime_ -= d;
            nextBurst_ = 0;
        }
    }

    Vector3 gravity(0, -kGravity * gravityModifier, 0);
    // Turns world down into the object's own axes, so local particles still fall down when the
    // object is tilted.
    if (simulationSpace == ParticleSpace::Local) gravity = glm::inverse(transform().rotation()) * gravity;
    // Without the floor at 0, strong drag on a long step would reverse the velocity.
    float keep = std::max(0.0f, 1 - drag * dt);
    ParticleCollisionWorld* world = collision ? collisionWorld : nullptr;
    for (size_t i = 0; i < alive_;) {
        Particle& p = pool_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last living particle moves into this slot, and i stays put so that it is
            // processed too.
            p = pool_[--alive_];   // order does not matter; keep the alive ones packed
            --total_;
            continue;
        }
        p.velocity = (p.velocity + gravity * dt) * keep;
        Vector3 next = p.position + p.velocity * dt;
        ParticleCollisionWorld::Hit hit;
        bool local = simulationSpace == ParticleSpace::Local;
        Vector3 from = local ? transform().TransformPoint(p.position) : p.position;
        Vector3 to = local ? transform().TransformPoint(next) : next;
        if (world && world->Linecast(from, to, collidesWith, hit)) {
            Vector3 n = glm::length(hit.normal) > 0 ? glm::normalize(hit.normal) : Vector3(0, 1, 0);
            Vector3 vWorld = local ? transform().rotation() * p.velocity : p.velocity;
            float into = glm::dot(vWorld, n);
            // Bounce 0 removes just the inward part, so the particle slides; at 0.5 an inward
            // speed of 4 leaves at 2. One already moving away is left alone.
            if (into < 0) vWorld -= (1 + std::clamp(bounce, 0.0f, 1.0f)) * into * n;
            // Lifted slightly off the surface so the next line test does not start on it.
            Vector3 at = hit.point + n * 0.01f;
            p.position = local ? transform().InverseTransformPoint(at) : at;
            p.velocity = local ? glm::inverse(transform().rotation()) * vWorld : vWorld;
            // The loss is a share of the whole lifetime. The age test has already run, so a
            // particle used up here is removed on the next step.
            p.age += p.lifetime * std::clamp(lifetimeLoss, 0.0f, 1.0f);
            // Sent after the particle is fully written, because a hook may clear or resize the
            // pool. p is not used again, and the loop reads alive_ afresh.
            if (sendCollisionMessages && hit.object) SendCollisionMessages(*hit.object);
        } else {
            p.position = next;
        }
        ++i;
    }
    if (playing_ && !emitting_ && alive_ == 0) playing_ = false;   // a finished one-shot
}
