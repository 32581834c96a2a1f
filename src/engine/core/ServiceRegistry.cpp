/*
 * Collects service entries in registration order, unsorted, in a function-local static that exists
 * even when Register runs during static initialisation.
 */
#include "engine/core/EngineService.h"

namespace {
std::vector<ServiceRegistry::Entry>& entries() {
    static std::vector<ServiceRegistry::Entry> e;
    return e;
}
} // namespace

void ServiceRegistry::Register(std::string name, int order, Factory factory) {
    entries().push_back({std::move(name), order, std::move(factory)});
}

const std::vector<ServiceRegistry::Entry>& ServiceRegistry::Entries() { return entries(); }
