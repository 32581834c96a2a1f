// Pictures: PNG files under content/ and the engine's own icons.
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/content/ContentFiles.h"
#include "platform/UI.h"

// Builds a throwaway content root holding one good and one broken picture, and loads both through
// it. The process id in the directory name keeps test processes running at the same time apart.
TEST(Sprite, APngIsReadWithItsSizeAndPixels) {
    auto dir = std::filesystem::temp_directory_path() / ("gs-sprite-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "ui");
    // 3x2: the top row red, the bottom row half-transparent blue.
    uint8_t px[3 * 2 * 4];
    for (int i = 0; i < 6; ++i) {
        bool top = i < 3;
        // Pixels 0 to 2 become 255,0,0,255 and pixels 3 to 5 become 0,0,255,128.
        uint8_t c[4] = {static_cast<uint8_t>(top ? 255 : 0), 0, static_cast<uint8_t>(top ? 0 : 255), static_cast<uint8_t>(top ? 255 : 128)};
        std::copy(c, c + 4, px + i * 4);
    }
    // The last argument is the row stride in bytes: three pixels of four channels, 12.
    ASSERT_TRUE(stbi_write_png((dir / "ui/flag.png").c_str(), 3, 2, 4, px, 3 * 4));
    std::ofstream(dir / "ui/broken.png") << "not a picture";
    ContentFiles::SetRoot(dir.string());
    std::string error;
    auto s = Sprite::LoadAsset("ui/flag.png", error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->width, 3);
    EXPECT_EQ(s->height, 2);
    EXPECT_EQ(s->Pixels()[0], 255);
    EXPECT_EQ(s->Pixels()[3 * 4 + 2], 255) << "second row, first pixel: blue";
    EXPECT_EQ(s->Pixels()[3 * 4 + 3], 128);
    // Compares the handles, not the pixels: a second load has to return the very same sprite.
    EXPECT_EQ(Sprite::LoadAsset("ui/flag.png", error), s) << "read once";

    struct Case {
        const char* path;
        const char* message;
    } cases[] = {{"ui/missing.png", "file not found"}, {"ui/broken.png", "not a readable PNG"},
                 {"ui/flag.jpg", "a picture is a .png file"}, {"builtin:sword", "no built-in picture \"builtin:sword\""}};
    for (auto& k : cases) {
        // Without this, a message left by the previous case could stand in for one that was never
        // set.
        error.clear();
        EXPECT_FALSE(Sprite::LoadAsset(k.path, error)) << k.path;
        EXPECT_NE(error.find(k.message), std::string::npos) << error;
    }
    // The root is static state that outlives this test, so it goes back to the source tree's
    // content before the directory is deleted.
    ContentFiles::SetRoot(GS_SOURCE_DIR "/content");
    std::filesystem::remove_all(dir);
}

TEST(Sprite, EveryBuiltinIconHasAShapeWithSmoothEdges) {
    for (auto& name : Sprite::BuiltinNames()) {
        std::string error;
        auto s = Sprite::LoadAsset("builtin:" + name, error);
        ASSERT_TRUE(s) << error;
        int opaque = 0, clear = 0, edge = 0;
        // Starts at byte 3 and steps by 4, so only the alpha of each RGBA pixel is counted.
        for (size_t i = 3; i < s->Pixels().size(); i += 4) {
            uint8_t a = s->Pixels()[i];
            opaque += a == 255;
            clear += a == 0;
            edge += a > 0 && a < 255;
        }
        int n = s->width * s->height;
        EXPECT_EQ(s->Pixels().size(), static_cast<size_t>(n) * 4) << name << ": drawn at the size it was loaded with";
        EXPECT_GT(opaque, 0) << name;
        // Two icons skip the shape checks below: rounded is tested only at its first pixel, a
        // corner, and white needs no more than an opaque pixel.
        if (name == "rounded") {
            EXPECT_EQ(s->Pixels()[3], 0) << "its corners are cut round";
        } else if (name != "white") {
            // More than a twentieth must be fully clear; a 64x64 icon, 4096 pixels, would need
            // over 204.
            EXPECT_GT(clear, n / 20) << name << " should be a shape, not a square";
            EXPECT_GT(edge, 0) << name << " has anti-aliased edges";
        }
    }
    std::string error;
    EXPECT_EQ(Sprite::LoadAsset("builtin:rounded", error)->border, Vector4(16, 16, 16, 16)) << "sliced by default";
}
