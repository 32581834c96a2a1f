#pragma once
// The clip reader, shared by clip files and clips written inline in a controller's state.
#include <memory>
#include <string>

#include "engine/anim/AnimJsonReader.h"
#include "platform/Animation.h"

namespace gs::anim {
// Reads a clip object at the reader's current field; nullptr after recording the fault.
std::shared_ptr<AnimationClip> ReadClip(const Json& j, AnimJsonReader& r, std::string assetPath);
} // namespace gs::anim
