#pragma once
// A fresh headless engine per test, with an in-memory preferences store and (optionally) a
// private content folder of JSON written by the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "platform/Debug.h"

class EngineFixture : public ::testing::Test {
protected:
    // Starts the engine; `services` as in EngineSettings ("prefs" gives the in-memory store).
    void StartEngine(std::set<std::string> services = {"prefs"}, std::string contentDir = GS_CONTENT_DIR) {
        EngineSettings s;
        s.services = std::move(services);
        s.contentDir = std::move(contentDir);
        s.dataDir = dataDir;
        engine = std::make_unique<Engine>(s);
    }
    void TearDown() override {
        engine.reset();
        if (!tempRoot.empty()) std::filesystem::remove_all(tempRoot);
    }
    // A temp folder for files the test writes; created on first use.
    std::string TempDir() {
        if (tempRoot.empty()) {
            char tmpl[] = "/tmp/gs-test-XXXXXX";
            tempRoot = mkdtemp(tmpl);
        }
        return tempRoot;
    }
    void WriteFile(const std::string& path, const std::string& text) {
        std::filesystem::path p = std::filesystem::path(TempDir()) / path;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    void Steps(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) engine->Step(dt);
    }

    std::unique_ptr<Engine> engine;
    std::string dataDir;   // empty: the store lives in memory
    std::string tempRoot;
};
