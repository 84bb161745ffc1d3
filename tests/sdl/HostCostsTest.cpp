// What the host spends and reports: --stats (the summary's arithmetic, and the real program
// printing it on exit), a headless run opening no sound device, and solid rectangles drawn
// by the renderer's rectangle fill to the same pixels as the triangles they replace.

#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DemoScene.h"
#include "SdlTestSupport.h"
#include "engine/AudioEngine.h"
#include "engine/Renderer.h"
#include "engine/sdl/FrameStats.h"
#include "engine/sdl/SdlAudioEngine.h"
#include "engine/sdl/SdlHost.h"
#include "engine/sdl/SdlRenderBackend.h"
#include "support/Program.h"

namespace {

TEST(FrameStats, ReportsMedianPercentileAndWorstOfFramesPresentsTicksAndDrawCalls) {
    eng::FrameStats none;
    EXPECT_EQ(none.report(),
              "frames 0, ticks 0\nframe time: none\npresent time: none\ntick time: none\n"
              "draw calls per frame: none\n");

    eng::FrameStats stats;
    // Frames out of order; an even count takes the lower middle; a frame need not be drawn.
    for (double t : {0.004, 0.001, 0.0025, 0.002}) stats.addFrame(t);
    for (double t : {0.0002, 0.0001}) stats.addPresent(t);
    for (int calls : {12, 9, 30}) stats.addDrawCalls(calls);
    for (double t : {0.0005, 0.0001, 0.0003}) stats.addTick(t);
    EXPECT_EQ(stats.report(),
              "frames 4, ticks 3\n"
              "frame time: median 2.000 ms, 95th percentile 4.000 ms, worst 4.000 ms\n"
              "present time: median 0.100 ms, 95th percentile 0.200 ms, worst 0.200 ms\n"
              "tick time: median 0.300 ms, 95th percentile 0.500 ms, worst 0.500 ms\n"
              "draw calls per frame: median 12, worst 30\n");

    // The 95th percentile is the frame that 95 % are at or under: of 40 frames the 38th,
    // so that one hitch in twenty shows apart from the worst.
    eng::FrameStats hitches;
    for (int i = 40; i >= 1; --i) hitches.addFrame(i / 1000.0);
    EXPECT_NE(hitches.report().find(
                  "frame time: median 20.000 ms, 95th percentile 38.000 ms, worst 40.000 ms\n"),
              std::string::npos)
        << hitches.report();
}

TEST(FrameStats, TheProgramPrintsThemOnExit) {
    TempDir dir;
    const std::string out = dir.path() + "/stdout";
    support::ProgramLaunch launch{{"--headless", "--frames", "5", "--stats"},
                                  {"ROLLVEX_DATA_DIR="},
                                  {"ROLLVEX_DATA_DIR=" + dir.path()},
                                  out,
                                  ""};
    ASSERT_EQ(support::runProgram(ROLLVEX3_PROGRAM, launch), 0);
    std::ifstream in(out);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Five headless frames of one tick each, every one drawn and presented.
    EXPECT_NE(text.find("frames 5, ticks 5\n"), std::string::npos) << text;
    for (const char* line : {"\nframe time: median ", "\npresent time: median ",
                             "\ntick time: median ", "\ndraw calls per frame: median "})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    EXPECT_EQ(text.find("none"), std::string::npos) << text;
}

TEST(HeadlessHost, OpensNoSoundDevice) {
    eng::HostOptions options;
    options.headless = true;
    options.frames = 2;
    eng::SdlHost host(options);
    ASSERT_TRUE(host.open()) << host.getError();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_EQ(dynamic_cast<eng::SdlAudioEngine*>(&eng::Audio::get()), nullptr);
    DemoApp app;
    ASSERT_EQ(host.run(app), 0) << host.getError();
    EXPECT_EQ(host.getLastFrame().width, options.width);  // headless keeps its last frame
}

// Solid quads that are rectangles go to the rectangle fill; turned ones and loose triangles
// still go through the triangle filler. Either way a pixel is covered when its centre is, and
// half-transparent colour blends over what is there.
TEST(SolidRectangles, CoverThePixelsWhoseCentresTheyHoldAndBlend) {
    constexpr int kSide = 64;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    {
        eng::SdlRenderBackend backend(sdl);
        eng::Renderer commands;
        const eng::AffineTransform none;
        // Target y runs down from the top: design y = kSide - target y at scale 1.
        commands.addSolidRect(none, eng::Rect(10.4f, 20.6f, 20.2f, 10.f),
                              eng::Color4B(255, 0, 0, 255));
        commands.addSolidRect(none, eng::Rect(20.f, 20.f, 20.f, 20.f),
                              eng::Color4B(0, 0, 255, 128));
        // A diamond (a turned square) around (50, 50) in design units.
        commands.beginTriangles(nullptr);
        const eng::Color4B green(0, 255, 0, 255);
        commands.addQuad({{50, 44}, green, {}}, {{56, 50}, green, {}}, {{44, 50}, green, {}},
                         {{50, 56}, green, {}});
        commands.endTriangles();
        backend.render(commands, {eng::Rect(0, 0, kSide, kSide), 1.f});
        EXPECT_EQ(backend.getGeometryCalls(), 3);
        const eng::Image shot = backend.readPixels();
        auto at = [&](float x, float y) {  // design units
            return pixelAt(shot, static_cast<int>(x), static_cast<int>(kSide - y));
        };
        struct Probe {
            const char* what;
            float x, y;
            Rgb expect;
        };
        // The red rectangle spans pixel columns 10..30 (centres 10.5 to 30.5, inside 10.4 to
        // 30.6) and design rows 21..30 (a centre at 20.5 is outside 20.6).
        const Probe probes[] = {
            {"red, left column", 10.5f, 25.5f, {255, 0, 0}},
            {"left of red", 9.5f, 25.5f, {0, 0, 0}},
            {"red's right column, under the blue", 30.5f, 25.5f, {127, 0, 128}},
            {"right of red, under the blue", 31.5f, 25.5f, {0, 0, 128}},
            {"below red", 15.5f, 20.5f, {0, 0, 0}},
            {"red, bottom row", 15.5f, 21.5f, {255, 0, 0}},
            {"half blue over black", 35.5f, 35.5f, {0, 0, 128}},
            {"half blue over red", 25.5f, 25.5f, {127, 0, 128}},
            {"diamond centre", 50.5f, 50.5f, {0, 255, 0}},
            {"diamond's bounding box corner", 44.5f, 44.5f, {0, 0, 0}},
        };
        for (const Probe& p : probes) {
            const Rgb got = at(p.x, p.y);
            EXPECT_TRUE(near(got, p.expect, 2))
                << p.what << ": got " << describe(got) << ", want " << describe(p.expect);
        }
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

}  // namespace
