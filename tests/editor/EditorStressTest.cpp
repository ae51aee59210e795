// The editor opened and closed over and over while other threads process audio and automate
// every parameter, as hosts do; run under the sanitizers for leaks, memory errors and races.
#include "support/EditorHost.h"

#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace editortest;

namespace {

class EditorStress : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override { Editor::setDefaultZoom(0); }
};

// At 200 % every open loads and decodes the larger pictures again.
TEST_P(EditorStress, OpenAndClose100TimesWhileAudioAndAutomationRun)
{
    presettest::IsolatedUserStore store;
    Editor::setDefaultZoom(GetParam());
    EditorHost host;
    host.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    host.dispatch(effMainsChanged, 0, 1);
    std::atomic<bool> running{true};
    std::atomic<int> blocks{0}, changes{0};

    std::thread audio([&] {
        std::vector<float> left(256), right(256), outLeft(256), outRight(256);
        for (size_t i = 0; i < left.size(); ++i)
            left[i] = right[i] = (i % 64 < 32) ? 0.8f : -0.8f;
        float* inputs[] = {left.data(), right.data()};
        float* outputs[] = {outLeft.data(), outRight.data()};
        while (running) {
            host.effect()->processReplacing(host.effect(), inputs, outputs, 256);
            ++blocks;
            std::this_thread::yield();
        }
    });
    std::thread automation([&] {
        for (unsigned i = 0; running; ++i) {
            host.setParameter(static_cast<VstInt32>(i % 12), static_cast<float>(i % 101) / 100.0f);
            ++changes;
            if (i % 12 == 11)
                std::this_thread::yield();
        }
    });

    for (int cycle = 0; cycle < 100; ++cycle) {
        ASSERT_TRUE(host.open());
        ASSERT_EQ(host.frame()->getZoom(), GetParam());
        host.idle();
        host.move(85, 200);
        host.press(85, 200);
        host.move(85, 190, qgui::kLButton);
        host.release(85, 190);
        host.frame()->platformOnTimer();
        host.idle();
        host.close();
    }
    // Both threads made progress while the window came and went.
    while (blocks < 100 || changes < 1000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    running = false;
    audio.join();
    automation.join();
    EXPECT_EQ(host.frame(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Zoom, EditorStress, ::testing::Values(100, 200));

} // namespace
