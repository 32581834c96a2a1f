#pragma once
// A fresh headless engine per test, with an in-memory preferences store and (optionally) a
// private content folder of JSON written by the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <map>
#include <optional>

#include "engine/core/Engine.h"
#include "platform/Debug.h"
#include "support/TempFolder.h"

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
    // A fresh headless engine with every service on the shipped content, as the bot's runs start.
    void StartHeadless(uint32_t seed) {
        engine.reset();
        EngineSettings s;
        s.headless = true;
        s.contentDir = GS_CONTENT_DIR;
        s.seed = seed;
        engine = std::make_unique<Engine>(s);
    }
    // Starts the engine on a content folder of just these files (content path -> text).
    void StartWithContent(const std::map<std::string, std::string>& files, std::set<std::string> services = {"none"}) {
        for (auto& [path, text] : files) WriteFile(path, text);
        StartEngine(std::move(services), TempDir());
    }
    void TearDown() override {
        engine.reset();
        temp.reset();
    }
    // A temp folder for files the test writes; created on first use, removed after the test.
    std::string TempDir() {
        if (!temp) temp.emplace();
        return temp->path();
    }
    void WriteFile(const std::string& path, const std::string& text) {
        TempDir();
        temp->Write(path, text);
    }
    void Steps(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) engine->Step(dt);
    }

    std::unique_ptr<Engine> engine;
    std::string dataDir;   // empty: the store lives in memory
    std::optional<TempFolder> temp;
};
