// The "vcam" service: after every LateUpdate (targets have moved), each camera brain chooses
// its virtual camera, blends and places its camera, before anything is drawn.
#include "engine/core/Engine.h"
#include "platform/Time.h"
#include "platform/VirtualCamera.h"

namespace {
class VcamService : public EngineService {
public:
    const char* Name() const override { return "vcam"; }
    void LateFrame() override {
        const auto& brains = CameraBrain::All();
        for (size_t i = 0; i < brains.size(); ++i) brains[i]->ManualUpdate(Time::deltaTime);
    }
};

const ServiceRegistrar registrar("vcam", 30, [](Engine&, const EngineSettings&) {
    return std::make_unique<VcamService>();
});
} // namespace
