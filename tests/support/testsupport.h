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

// Installs a fresh headless backend with a virtual clock for the test's lifetime.
class HeadlessPlatform {
public:
    HeadlessPlatform();
    ~HeadlessPlatform();
    platform::HeadlessBackend& Backend() { return *backend_; }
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
