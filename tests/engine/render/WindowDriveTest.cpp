// The real program in a real window under Xvfb, driven as a player would with xdotool: holding
// W walks the camera forward, and a click (after the one that takes the pointer) fires.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {
bool OnPath(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }
} // namespace

TEST(WindowDrive, KeyMovesTheCameraAndAClickFires) {
    if (!OnPath("xvfb-run") || !OnPath("xdotool")) GTEST_SKIP() << "needs xvfb-run and xdotool (scripts/setup installs both)";
    char dir[] = "/tmp/gs-xdo-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string log = std::string(dir) + "/run.log";
    std::string game = std::string(GS_GRAVESHIFT_EXE) + " --scene showcase --seconds 3.2 --data-dir " + dir + " --log " + log;
    std::string script = game + " & P=$!; sleep 1.2; xdotool keydown w; sleep 0.6; xdotool keyup w; "
                                "xdotool click 1; sleep 0.3; xdotool click 1; sleep 0.3; wait $P";
    std::string cmd = "env -u SDL_VIDEODRIVER xvfb-run -a -s '-screen 0 800x600x24' sh -c '" + script + "' >" + dir +
                      "/out.txt 2>&1";
    int rc = std::system(cmd.c_str());
    std::ifstream f(log);
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(dir);
    ASSERT_EQ(rc, 0) << text;
    EXPECT_NE(text.find("showcase: shot fired"), std::string::npos) << text;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex("showcase: player at (-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+)"))) << text;
    // It started at z = -12 facing +Z; 0.6 s of walking at 4 m/s takes it well forward.
    EXPECT_GT(std::stof(m[3].str()), -10.5f) << text;
}
