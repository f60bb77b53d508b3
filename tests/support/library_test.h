#pragma once

#include "support/log_capture.h"

#include <omrin/kernel/core.h>
#include <omrin/kernel/kernel.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace omrin::test {

/// A started library whose log is captured. A test may stop it early.
class LibraryTest : public testing::Test {
protected:
    LibraryTest() {
        core::start(nullptr, false, nullptr, nullptr);
        log.attach();
    }

    ~LibraryTest() override { core::stop(nullptr); }

    LogCapture log;
};

} // namespace omrin::test
