#pragma once
// Rendering as the game sees it: meshes (from data or built from primitives), materials with
// named shader parameters ("_Cutoff" drives the dissolve), mesh renderers, lights, cameras with
// world-to-screen projection, particle effects, the scene's ambient and reflection intensity,
// fog, quality levels and screenshots. Everything here works as plain data without a window:
// headless runs keep every value and the camera maths; only the drawing is skipped.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Fields.h"
#include "platform/Math.h"
#include "platform/Scene.h"

// The drawable size of the game's screen. Headless runs keep the default size so projections
// still give pixel positions.
struct Screen {
    static int width;      // [px] 1280 until a window says otherwise
    static int height;     // [px] 720
    static float dpi;      // dots per inch; 160 is one pixel per dp
    static float DpToPixels(float dp) { return dp * dpi / 160.0f; }
};

// ---------------------------------------------------------------------------------------------
// Meshes.

enum class PrimitiveShape { None, Box, Sphere, Capsule, Cylinder, Cone, Plane, HeightField, RoundedBox };
GS_ENUM_NAMES(PrimitiveShape, None, Box, Sphere, Capsule, Cylinder, Cone, Plane, HeightField, RoundedBox)

// A procedural shape, centred on the object's origin and fitting a box of `size`.
struct PrimitiveDesc {
    PrimitiveShape shape = PrimitiveShape::None;
    Vector3 size{1, 1, 1};          // extent along X, Y, Z [m, > 0]; a plane ignores Y; a height field's Y is its tallest point
    int segments = 12;              // around the axis (sphere, capsule, cylinder, cone) or per side (plane, height field) [3, 128]
    int rings = 8;                  // from pole to pole (sphere, capsule) [2, 64]
    float radius = 0.1f;            // corner radius of a rounded box [m, 0 .. half the smallest side]
    std::vector<float> heights;     // height field samples, (segments+1)^2 row-major from -Z; empty = rolling noise
    uint32_t seed = 1;              // noise of a height field without samples
    Color colorBottom = Color::White();   // vertex colours from the bottom ...
    Color colorTop = Color::White();      // ... to the top of the shape
    bool smooth = false;            // shared normals; false gives the flat-shaded low-poly look
    GS_RECORD(PrimitiveDesc, shape, size, segments, rings, radius, heights, seed, colorBottom, colorTop, smooth)
};

// Triangles with per-vertex normals, colours and texture coordinates. Shared read-only between
// renderers; a changed mesh gets a new version so the GPU copy follows.
class Mesh {
public:
    std::string assetPath;               // empty when built in code
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;        // one per vertex
    std::vector<Color> colors;           // one per vertex (white when empty)
    std::vector<Vector2> uv;             // one per vertex (0 when empty)
    std::vector<uint32_t> triangles;     // three indices per triangle
    Vector3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};

    Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
    uint64_t id() const { return id_; }
    void RecalculateBounds();
    // Splits shared vertices so every triangle has its own face normal (the flat look).
    void MakeFlat();
    void RecalculateNormals();   // area-weighted smooth normals over shared vertices
    // Checks sizes and indices; false with `error` set when the mesh cannot be drawn.
    bool Validate(std::string& error) const;

    // A vertex-coloured mesh from data: {"vertices": [[x,y,z]...], "triangles": [i...],
    // "colors": ["#rrggbb" or [r,g,b(,a)]...], "flat": true}. Cached by path.
    static std::shared_ptr<const Mesh> LoadAsset(const std::string& path, std::string& error);
    // Built once per distinct description and shared.
    static std::shared_ptr<const Mesh> Primitive(const PrimitiveDesc& desc);
    static std::shared_ptr<Mesh> Build(const PrimitiveDesc& desc);   // a fresh copy

private:
    uint64_t id_;
};

// ---------------------------------------------------------------------------------------------
// Materials.

// Colour, emission, an optional texture and named float parameters read by the shader:
// "_Cutoff" [0, 1] dissolves the surface through a noise threshold (0 solid, 1 gone),
// "_EdgeWidth" the glowing rim of the dissolve [0, 0.3], "_Glossiness" the sky reflection [0, 1].
class Material {
public:
    std::string name;
    std::string assetPath;              // set when read from a file; shared by every user
    Color color = Color::White();       // multiplies the vertex colours; alpha < 1 blends
    Color emission = Color::Black();    // added light, unaffected by lighting and fog's darkening
    Color dissolveEdgeColor{1.0f, 0.45f, 0.1f, 1};
    std::string texture;                // content path of a PNG/JPEG; empty for none
    bool unlit = false;                 // colour as is, no lighting (skies, glows)
    bool transparent = false;           // blended, drawn after opaque geometry
    bool additive = false;              // with transparent: adds light (flashes, sparks)
    bool doubleSided = false;           // draws back faces too
    std::map<std::string, float, std::less<>> floats;

    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;          // 0 for a parameter never set
    bool HasProperty(std::string_view property) const;
    // "_Color" and "_EmissionColor", as shaders name them; other names log a warning.
    void SetColor(std::string_view property, const Color& value);
    Color GetColor(std::string_view property) const;
    // Bumped by every change so draw state follows.
    uint32_t version() const { return version_; }
    void Touch() { ++version_; }

    // {"color": "#aabbcc", "emission": ..., "texture": "textures/x.png", "floats": {"_Cutoff": 0}}
    static std::shared_ptr<Material> LoadAsset(const std::string& path, std::string& error);
    static void Read(Material& m, const Json& j, LoadContext& ctx);
    static Json Write(const Material& m);

private:
    uint32_t version_ = 1;
};

// A material in data is either a content path (shared by every renderer naming it) or an
// inline object (one material per renderer).
template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static void Read(std::shared_ptr<Material>& v, const Json& j, LoadContext& c);
    static Json Write(const std::shared_ptr<Material>& v, SaveContext& c);
};

// ---------------------------------------------------------------------------------------------
// Renderers and lights.

// Draws a mesh (a data file or a primitive) with a material.
class MeshRenderer : public Behaviour {
public:
    Asset<Mesh> mesh;                   // when set, drawn instead of `primitive`
    PrimitiveDesc primitive;            // the shape when no mesh is given
    std::shared_ptr<Material> material; // shared when it came from a file; null draws white
    bool castShadows = true;            // into the shadow map (high quality)
    bool isStatic = false;              // never moves: merged with other static geometry for speed

    // This renderer's own material: made from the shared one on first use, so changes here
    // ("_Cutoff" of one zombie) touch no other renderer.
    Material& MaterialInstance();
    void SetSharedMaterial(std::shared_ptr<Material> m) { material = std::move(m); ownsMaterial_ = false; }
    const Mesh* sharedMesh() const;
    void SetMesh(std::shared_ptr<const Mesh> m);
    // World-space box around the drawn mesh.
    void GetWorldBounds(Vector3& min, Vector3& max) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static const std::vector<MeshRenderer*>& All();   // enabled and active, creation order
    static uint32_t registryVersion();                // changes when one joins or leaves

    GS_FIELDS(MeshRenderer, mesh, primitive, material, castShadows, isStatic)

private:
    std::shared_ptr<const Mesh> built_;   // the primitive's mesh
    PrimitiveDesc builtFrom_;
    bool ownsMaterial_ = false;
    bool registered_ = false;
    void Register(bool on);
};

enum class LightType { Directional, Point, Spot };
GS_ENUM_NAMES(LightType, Directional, Point, Spot)

// The key light (directional; the first enabled one lights the scene), or a point or spot
// light (muzzle flashes, explosions, torches, the flashlight).
class Light : public Behaviour {
public:
    LightType lightType = LightType::Point;   // ("type" in data names the component)
    Color color{1.0f, 0.92f, 0.8f, 1};
    float intensity = 1;          // [>= 0] multiplies the colour
    float range = 10;             // point and spot reach [m, > 0]
    float spotAngle = 40;         // full cone angle of a spot light [deg, 1 .. 179]
    bool shadows = true;          // the directional light casts the shadow map

    void OnEnable() override;
    void OnDisable() override;
    static const std::vector<Light*>& All();
    static Light* Sun();           // the first enabled directional light, or null

    GS_FIELDS(Light, lightType, color, intensity, range, spotAngle, shadows)
};

// A soft dark disc under a moving object (medium quality shadows).
class BlobShadow : public Behaviour {
public:
    float radius = 0.5f;          // [m, > 0]
    float opacity = 0.5f;         // [0, 1]
    float height = 0.02f;         // above the object's origin, to sit on the ground [m]
    void OnEnable() override;
    void OnDisable() override;
    static const std::vector<BlobShadow*>& All();
    GS_FIELDS(BlobShadow, radius, opacity, height)
};

// ---------------------------------------------------------------------------------------------
// Cameras.

enum class CameraClearFlags { Skybox, SolidColor, DepthOnly, Nothing };
GS_ENUM_NAMES(CameraClearFlags, Skybox, SolidColor, DepthOnly, Nothing)

// Renders the layers in its culling mask from its object's position, looking along +Z.
// Cameras draw in rising `depth`; a depth-only camera drawn later puts the weapon on top.
class Camera : public Behaviour {
public:
    float fieldOfView = 60;       // vertical [deg, 1 .. 179]
    float nearClipPlane = 0.1f;   // [m, > 0]
    float farClipPlane = 300;     // [m, > near]
    float depth = 0;              // drawing order, low first
    int cullingMask = -1;         // bit per layer: 1 << layer is drawn
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.1f, 0.1f, 0.12f, 1};
    Vector4 rect{0, 0, 1, 1};     // viewport: x, y, width, height as fractions of the screen, from bottom left

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    Matrix4 worldToCameraMatrix() const;   // GL view: looks down -Z, so our +Z is flipped
    Matrix4 projectionMatrix() const;
    // Screen points are pixels from the bottom-left corner; z is the distance in front of the camera [m].
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;   // 0..1 across the viewport
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;  // z = distance in front [m]
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    void OnEnable() override;
    void OnDisable() override;
    // The enabled camera tagged "MainCamera", else the first enabled camera, else null.
    static Camera* main();
    static const std::vector<Camera*>& allCameras();   // sorted by depth, then creation

    GS_FIELDS(Camera, fieldOfView, nearClipPlane, farClipPlane, depth, cullingMask, clearFlags, backgroundColor, rect)
};

// ---------------------------------------------------------------------------------------------
// Particles.

// A value drawn uniformly from [min, max] (a single number in data sets both).
struct ParticleRange {
    float min = 1, max = 1;
    float Sample() const;
};
template <>
struct FieldCodec<ParticleRange> {
    static void Read(ParticleRange& v, const Json& j, LoadContext& c);
    static Json Write(const ParticleRange& v, SaveContext& c);
};

struct ParticleBurst {
    float time = 0;     // seconds into the cycle [>= 0]
    int count = 10;     // particles emitted at once [>= 0]
    GS_RECORD(ParticleBurst, time, count)
};

enum class ParticleShape { Point, Sphere, Cone };
GS_ENUM_NAMES(ParticleShape, Point, Sphere, Cone)
enum class ParticleSpace { World, Local };
GS_ENUM_NAMES(ParticleSpace, World, Local)

// What particles collide with. The physics service installs one; tests use their own.
class ParticleCollisionWorld {
public:
    virtual ~ParticleCollisionWorld() = default;
    struct Hit {
        Vector3 point, normal;
        GameObject* object = nullptr;   // may be null for world geometry without an object
    };
    // The first hit on the segment from `from` to `to` among the layers in `layerMask`.
    virtual bool Linecast(const Vector3& from, const Vector3& to, int layerMask, Hit& hit) = 0;
    static void Set(ParticleCollisionWorld* world);   // null: particles collide with nothing
    static ParticleCollisionWorld* Get();
};

// Emits camera-facing soft quads: start values, colour and size over life, gravity, bursts and
// a steady rate, optional collisions (which call OnParticleCollision on both objects, once for
// every particle that hits: five particles on the player in one step are five hits).
class ParticleSystem : public Behaviour {
public:
    float duration = 1;                  // one emission cycle [s, > 0]
    bool looping = true;
    bool playOnAwake = true;
    ParticleRange startLifetime{1, 1};   // [s, > 0]
    ParticleRange startSpeed{2, 2};      // [m/s]
    ParticleRange startSize{0.2f, 0.2f}; // diameter [m, > 0]
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};          // colour at the end of life (alpha fades)
    float endSize = 1;                   // size at the end of life, times the start size [>= 0]
    float gravityModifier = 0;           // times 9.81 m/s^2 downward
    float drag = 0;                      // velocity lost per second [1/s, >= 0]
    float rateOverTime = 10;             // particles per second while playing [>= 0]
    std::vector<ParticleBurst> bursts;
    int maxParticles = 100;              // alive at once in this system [1, 10000]
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 0.1f;            // emitter radius [m, >= 0]
    float coneAngle = 25;                // half-angle around +Z [deg, 0 .. 90]
    ParticleSpace simulationSpace = ParticleSpace::World;
    bool additive = true;                // glowing (fire, sparks) or alpha-blended (smoke, dust)
    bool collision = false;
    int collidesWith = -1;               // layer mask
    float bounce = 0.3f;                 // velocity kept along the normal after a hit [0, 1]
    float lifetimeLoss = 0;              // fraction of the life lost per hit [0, 1]
    bool sendCollisionMessages = false;  // OnParticleCollision to this object and the one hit

    struct Particle {
        Vector3 position, velocity;
        float age, lifetime, size;
    };

    void Play();
    void Stop();     // stops emitting; alive particles live out their lives
    void Clear();    // removes every alive particle
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    int particleCount() const { return static_cast<int>(alive_); }
    float time() const { return cycleTime_; }
    const Particle* particles() const { return pool_.data(); }
    Color ColorAt(const Particle& p) const;
    float SizeAt(const Particle& p) const;
    // Advances by dt seconds; Update calls it with the frame's scaled time.
    void Simulate(float dt);
    static int totalParticleCount();   // alive in every system (the quality level caps it)

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    static const std::vector<ParticleSystem*>& All();

    GS_FIELDS(ParticleSystem, duration, looping, playOnAwake, startLifetime, startSpeed, startSize, startColor,
              endColor, endSize, gravityModifier, drag, rateOverTime, bursts, maxParticles, shape, shapeRadius,
              coneAngle, simulationSpace, additive, collision, collidesWith, bounce, lifetimeLoss,
              sendCollisionMessages)

private:
    void EmitOne();
    void Reserve();
    void SendCollisionMessages(GameObject& other);
    std::vector<Particle> pool_;
    size_t alive_ = 0;
    bool playing_ = false, emitting_ = false;
    float cycleTime_ = 0, emitDebt_ = 0;
    size_t nextBurst_ = 0;
    static int total_;
};

// ---------------------------------------------------------------------------------------------
// The scene's light and air, and quality levels.

struct RenderSettings {
    static float ambientIntensity;        // ambient light multiplier [0, 8]; 0 at night
    static float reflectionIntensity;     // sky reflection multiplier [0, 1]
    static Color ambientSkyColor;         // ambient from above
    static Color ambientGroundColor;      // ambient from below
    static bool fog;
    static Color fogColor;
    static float fogStartDistance;        // [m] linear fog starts ...
    static float fogEndDistance;          // [m] ... and is complete here (> start)
    static Color skyZenithColor;          // the sky straight up
    static Color skyHorizonColor;         // the sky at the horizon
    static Color skyGroundColor;          // below the horizon, beyond the level
    static void Reset();                  // the defaults: a warm dusk
};

// Sets RenderSettings from scene data when enabled (one per scene).
class RenderEnvironment : public Behaviour {
public:
    float ambientIntensity = 1;
    float reflectionIntensity = 1;
    Color ambientSkyColor{0.45f, 0.5f, 0.62f, 1};
    Color ambientGroundColor{0.22f, 0.18f, 0.16f, 1};
    bool fog = true;
    Color fogColor{0.55f, 0.5f, 0.55f, 1};
    float fogStartDistance = 15;
    float fogEndDistance = 80;
    Color skyZenithColor{0.18f, 0.22f, 0.4f, 1};
    Color skyHorizonColor{0.55f, 0.5f, 0.55f, 1};
    Color skyGroundColor{0.2f, 0.18f, 0.18f, 1};
    void OnEnable() override;
    GS_FIELDS(RenderEnvironment, ambientIntensity, reflectionIntensity, ambientSkyColor, ambientGroundColor, fog,
              fogColor, fogStartDistance, fogEndDistance, skyZenithColor, skyHorizonColor, skyGroundColor)
};

enum class ShadowQuality { None, Blob, ShadowMap };
GS_ENUM_NAMES(ShadowQuality, None, Blob, ShadowMap)

struct QualityLevel {
    std::string name;
    float resolutionScale = 1;          // 3D drawn at this fraction of the screen size [0.25, 1]
    ShadowQuality shadows = ShadowQuality::Blob;
    int shadowMapSize = 1024;           // [px, 256 .. 4096]
    int particleBudget = 500;           // alive particles in all systems together [>= 0]
    float drawDistance = 150;           // objects beyond are not drawn [m, > 0]
    int pixelLightCount = 4;            // point and spot lights lighting a frame [0, 8]
    bool perPixelLights = false;        // point and spot lights per pixel; else per vertex (cheaper)
    // The 3D picture is at most this many lines tall: a taller screen (a phone's 1080 or 1440)
    // draws it smaller and stretches it, while the UI keeps the screen's own pixels [px, 0: no
    // limit, else 240 .. 4320].
    int maxSceneHeight = 0;
    // The fraction of a screen `screenHeight` px tall the 3D picture is drawn at: the resolution
    // scale, smaller still where the line limit asks for it.
    float SceneScale(int screenHeight) const;
    GS_RECORD(QualityLevel, name, resolutionScale, shadows, shadowMapSize, particleBudget, drawDistance,
              pixelLightCount, perPixelLights, maxSceneHeight)
};

class QualitySettings {
public:
    static const std::vector<std::string>& names();
    static int GetQualityLevel();
    // An index outside the list logs a warning and changes nothing.
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
    static const QualityLevel& current();
    static const std::vector<QualityLevel>& levels();
    // Replaces the levels (from data/quality.json at start); keeps the index when it still exists.
    static void SetLevels(std::vector<QualityLevel> levels);
    static void ResetToDefaults();   // "Low", "Medium", "High"; level 1
    static constexpr int kDefaultLevel = 1;
    static Event<int> changed;       // raised with the new level when it changes
};

// Screenshots of the presented frame.
class ScreenCapture {
public:
    // Writes the next drawn frame to a PNG. Without a window (headless) it logs a warning.
    static void CaptureScreenshot(const std::string& path);
};
