#pragma once
// A clean stand-in for each test: a fresh headless backend, no windows, messages or registry changes;
// and the window and wave format that several tests make.

#include <gtest/gtest.h>

#include "platform/HeadlessBackend.h"
#include "platform/Registry.h"
#include "platform/WaveOut.h"
#include "platform/Window.h"

class StandInTest : public ::testing::Test {
protected:
    void SetUp() override {
        ce::resetWindows();
        ce::resetRegistry();
        ce::installBackend(&backend);
    }
    void TearDown() override {
        ce::installBackend(nullptr);
        ce::resetWindows();
        ce::resetRegistry();
    }

    ce::HeadlessBackend backend;
};

inline ce::LRESULT ignoreMessage(ce::HWND, ce::UINT, ce::WPARAM, ce::LPARAM) { return 0; }

// Registers a window class of its own and makes one window of it; null when either fails.
inline ce::HWND makeWindow(const char16_t* className, ce::WNDPROC proc = ignoreMessage, const char16_t* title = u"",
                           int width = 1, int height = 1) {
    ce::WNDCLASSW c;
    c.lpfnWndProc = proc;
    c.lpszClassName = className;
    if (ce::RegisterClassW(&c) == 0) return nullptr;
    return ce::CreateWindowExW(0, className, title, 0, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
}

// The game's wave format: 16-bit mono at 22050 Hz.
inline ce::WAVEFORMATEX mono16() {
    ce::WAVEFORMATEX f;
    f.wFormatTag = ce::WAVE_FORMAT_PCM;
    f.nChannels = 1;
    f.nSamplesPerSec = 22050;
    f.nAvgBytesPerSec = 44100;
    f.nBlockAlign = 2;
    f.wBitsPerSample = 16;
    return f;
}
