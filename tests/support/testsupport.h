#pragma once
// Helpers shared by the tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/error/error.h"
#include "platform/headless/headless.h"

namespace test {

// Names parameterised cases after their `name` field.
struct CaseName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& param) const
    {
        return param.param.name;
    }
};

// Installs a fresh headless backend for the test's lifetime, with a virtual clock
// unless asked for the real one.
class HeadlessPlatform {
public:
    explicit HeadlessPlatform(bool virtualClock = true);
    ~HeadlessPlatform();
    platform::HeadlessBackend& Backend() { return *backend_; }
    // Virtual-clock platforms only.
    platform::VirtualClock& Clock() { return *backend_->Virtual(); }
    platform::HeadlessWindow& Window() { return backend_->Headless(); }

private:
    platform::HeadlessBackend* backend_;
};

// Turns reporting on and collects warnings instead of showing them. Fatal reports
// still end the process (use death tests for them).
class ErrorCapture {
public:
    ErrorCapture();
    ~ErrorCapture();
    const std::vector<std::string>& Messages() const;
    bool Contains(const std::string& text) const;
    void Clear();

private:
    ErrorStateRecord saved_;
};

}  // namespace test
