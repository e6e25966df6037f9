#pragma once
// A clean stand-in for each test: a fresh headless backend, no windows, messages or registry changes.

#include <gtest/gtest.h>

#include "platform/HeadlessBackend.h"
#include "platform/Registry.h"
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
