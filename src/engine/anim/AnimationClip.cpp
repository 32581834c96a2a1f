// Clip files: keyframed local positions, rotations and scales of named children.
//
//   { "length": 0.5,                                   // seconds; default the last key's time
//     "curves": [ { "path": "Arm/Hand",
//                   "position": [[0, [0, 0, 0]], [0.25, [0, 0.1, 0]]],     // [time s, [x, y, z]]
//                   "rotation": [[0, [0, 0, 0]], [0.25, [-30, 0, 0]]],     // Euler degrees, or
//                   "quaternion": [[0, [1, 0, 0, 0]]],                     // [time, [w, x, y, z]]
//                   "scale": [[0, [1, 1, 1]]] } ] }
#include <algorithm>

#include "engine/content/AssetCache.h"
#include "engine/anim/ClipReader.h"
#include "engine/content/ContentFiles.h"
#include "platform/Animation.h"

namespace {

// Reads [[time, [values]], ...] with times that start at 0 or later and strictly increase.
template <class V, class ReadValue>
bool ReadKeys(const Json& list, AnimJsonReader& r, std::vector<float>& times, std::vector<V>& values,
              ReadValue&& readValue) {
    // An empty list is a fault as well, so an empty vector in a curve can only mean that the
    // channel was not written, which is how SamplePose in Animator.cpp reads it.
    if (!list.is_array() || list.empty())
        return r.Fail("expected a list of keys [time, value], got " + AnimJsonReader::Describe(list));
    for (size_t i = 0; i < list.size(); ++i) {
        AnimJsonReader::Scope s(r, i);
        const Json& key = list[i];
        if (!key.is_array() || key.size() != 2 || !key[0].is_number())
            return r.Fail("expected a key [time, value], got " + AnimJsonReader::Describe(key));
        float t = key[0].get<float>();
        if (t < 0) return r.Fail("key time " + std::to_string(t) + " is negative");
        // Equal times are refused too, because SampleKeys divides by the gap between neighbouring
        // keys. With 0.25 stored, a next key at 0.25 fails and one at 0.3 passes.
        if (!times.empty() && t <= times.back())
            return r.Fail("key times must increase (" + std::to_string(t) + " s after " + std::to_string(times.back()) +
                          " s)");
        V v{};
        // No Fail here, as the callback reports its own fault; the entry's scope is still open, so
        // the message carries the key's index.
        if (!readValue(key[1], v)) return false;
        times.push_back(t);
        values.push_back(v);
    }
    return true;
}

AssetCache<const AnimationClip>& Cache() {
    static AssetCache<const AnimationClip> cache;
    return cache;
}

} // namespace

// Shared by Parse, LoadAsset and the controller reader, which calls it for clips written inline.
// The result is null once a fault is kept in r; scopes the caller has open become the front of the
// field path.
std::shared_ptr<AnimationClip> gs::anim::ReadClip(const Json& j, AnimJsonReader& r, std::string assetPath) {
    if (!r.CheckObject(j, {"length", "curves"})) return nullptr;
    auto clip = std::make_shared<AnimationClip>();
    clip->assetPath = std::move(assetPath);
    // -1 stands for an absent length, since Number leaves it alone then. Past the next check, a
    // value above 0 means the file gave one.
    float length = -1;
    if (!r.Number(j, "length", length)) return nullptr;
    if (j.contains("length") && length <= 0) {
        AnimJsonReader::Scope s(r, "length");
        r.Fail("a clip's length must be more than 0 seconds, got " + AnimJsonReader::Describe(j["length"]));
        return nullptr;
    }

    auto vec3 = [&](const Json& v, Vector3& out) {
        float d[3];
        if (!r.Numbers(v, d, 3)) return false;
        out = Vector3(d[0], d[1], d[2]);
        return true;
    };
    // Angles become quaternions here, so playback blends quaternions and takes the shorter way
    // round: keys at 0 and 270 degrees about one axis play as a 90 degree turn in the other
    // direction. A longer turn needs keys in between.
    auto euler = [&](const Json& v, Quaternion& out) {
        float d[3];
        if (!r.Numbers(v, d, 3)) return false;
        out = Math::Euler(d[0], d[1], d[2]);
        return true;
    };
    auto quat = [&](const Json& v, Quaternion& out) {
        float q[4];
        if (!r.Numbers(v, q, 4)) return false;
        Quaternion raw(q[0], q[1], q[2], q[3]);
        // Normalising divides by the length, so a length near zero has to be caught first. Other
        // lengths are accepted: [2, 0, 0, 0] becomes [1, 0, 0, 0].
        if (glm::length(raw) < 1e-6f) return r.Fail("a rotation quaternion [w, x, y, z] must not be all zeros");
        out = glm::normalize(raw);
        return true;
    };

    float lastKey = 0;
    if (j.contains("curves")) {
        AnimJsonReader::Scope curvesScope(r, "curves");
        const Json& curves = j["curves"];
        if (!curves.is_array()) {
            r.Fail("expected a list of curves, got " + AnimJsonReader::Describe(curves));
            return nullptr;
        }
        for (size_t i = 0; i < curves.size(); ++i) {
            AnimJsonReader::Scope s(r, i);
            const Json& c = curves[i];
            if (!r.CheckObject(c, {"path", "position", "rotation", "quaternion", "scale"})) return nullptr;
            AnimationCurve curve;
            if (!c.contains("path")) {
                r.Fail("a curve needs a \"path\" (\"\" for the animator's own object)");
                return nullptr;
            }
            if (!r.Text(c, "path", curve.path)) return nullptr;
            // One curve per path lets SamplePose write each binding once per clip; with two, the
            // later curve would overwrite the channels of the earlier one.
            for (auto& other : clip->curves)
                if (other.path == curve.path) {
                    AnimJsonReader::Scope p(r, "path");
                    r.Fail("\"" + curve.path + "\" already has a curve in this clip");
                    return nullptr;
                }
            // Both forms fill rotationTimes and rotations, so reading the two would append one
            // list of keys to the other.
            if (c.contains("rotation") && c.contains("quaternion")) {
                r.Fail("a curve has either \"rotation\" (Euler degrees) or \"quaternion\" keys, not both");
                return nullptr;
            }
            if (!c.contains("position") && !c.contains("rotation") && !c.contains("quaternion") && !c.contains("scale")) {
                r.Fail("a curve needs \"position\", \"rotation\", \"quaternion\" or \"scale\" keys");
                return nullptr;
            }
            // Each channel is read only while the ones before it succeeded, and its scope closes
            // with its block, so the next channel's faults do not carry its name.
            bool ok = true;
            if (c.contains("position")) {
                AnimJsonReader::Scope k(r, "position");
                ok = ok && ReadKeys(c["position"], r, curve.positionTimes, curve.positions, vec3);
            }
            if (ok && c.contains("rotation")) {
                AnimJsonReader::Scope k(r, "rotation");
                ok = ReadKeys(c["rotation"], r, curve.rotationTimes, curve.rotations, euler);
            }
            if (ok && c.contains("quaternion")) {
                AnimJsonReader::Scope k(r, "quaternion");
                ok = ReadKeys(c["quaternion"], r, curve.rotationTimes, curve.rotations, quat);
            }
            if (ok && c.contains("scale")) {
                AnimJsonReader::Scope k(r, "scale");
                ok = ReadKeys(c["scale"], r, curve.scaleTimes, curve.scales, vec3);
            }
            if (!ok) return nullptr;
            // Times increase within a channel, so back() is its latest; an empty vector is a
            // channel the curve leaves out.
            for (auto* times : {&curve.positionTimes, &curve.rotationTimes, &curve.scaleTimes})
                if (!times->empty()) lastKey = std::max(lastKey, times->back());
            clip->curves.push_back(std::move(curve));
        }
    }

    if (length > 0) {
        // Keys may stop before the length, in which case the last value holds until the end. Keys
        // to 0.6 s in a clip of 0.5 s are refused, since playback would not reach them.
        if (lastKey > length + 1e-6f) {
            AnimJsonReader::Scope s(r, "length");
            r.Fail("keys run to " + std::to_string(lastKey) + " s, past the clip's length " + std::to_string(length) +
                   " s");
            return nullptr;
        }
        clip->length = length;
    } else {
        // A still pose (every key at 0) plays for one second, so its normalised time still counts.
        clip->length = lastKey > 0 ? lastKey : 1.0f;
    }
    return clip;
}

std::shared_ptr<const AnimationClip> AnimationClip::Parse(const std::string& jsonText, const std::string& file,
                                                          std::string& error) {
    Json j;
    if (!AnimJsonReader::ParseText(jsonText, file, j, error)) return nullptr;
    AnimJsonReader r(file);
    auto clip = gs::anim::ReadClip(j, r, file);
    if (!clip) error = r.error();
    return clip;
}

std::shared_ptr<const AnimationClip> AnimationClip::LoadAsset(const std::string& path, std::string& error) {
    // A hit skips reading the file. Failed reads are not added to the cache, so a later call for
    // the same path tries again.
    if (auto hit = Cache().Find(path)) return hit;
    Json j;
    if (!ContentFiles::ReadJson(path, j, error)) return nullptr;
    AnimJsonReader r(path);
    auto clip = gs::anim::ReadClip(j, r, path);
    if (!clip) {
        error = r.error();
        return nullptr;
    }
    Cache().Add(path, clip);
    return clip;
}
