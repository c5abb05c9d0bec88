#pragma once
// Fatal reports inside a fuzz run (header only: the targets link no test library).
// A reader may refuse bad data with a fatal report, which ends the program; in a fuzz
// run that is an answer, not a finding. The installed backend's message box throws
// instead of returning, so the report unwinds to the target, which drops the input,
// closes every file the reader left open and goes on with the next one.

#include <memory>
#include <string>
#include <string_view>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "engine/yrl/yrl.h"
#include "platform/platform.h"

namespace fuzz {

// Thrown by the message box of a fatal report and by the shutdown hook.
struct FatalEnd {};

// The headless backend with a message box that throws; the last report's text is kept
// for a look in the debugger.
class FatalThrowingBackend final : public platform::Backend {
public:
    FatalThrowingBackend() : inner_(platform::CreateHeadless(false)) {}
    std::string_view Name() const override { return "fuzz"; }
    platform::Clock& GetClock() override { return inner_->GetClock(); }
    platform::Window& GetWindow() override { return inner_->GetWindow(); }
    platform::AudioDevice& GetAudio() override { return inner_->GetAudio(); }
    platform::ConsoleWindow& GetConsole() override { return inner_->GetConsole(); }
    void MessageBox(std::string_view, std::string_view text, platform::MessageIcon) override
    {
        lastReport.assign(text);
        throw FatalEnd{};
    }
    bool PacedIdle() const override { return false; }

    static inline std::string lastReport;

private:
    std::unique_ptr<platform::Backend> inner_;
};

// Installs the throwing backend, and a shutdown hook that throws too: the game's
// warning box ends the program through the hook without a report. Call once, before
// the first input.
inline void CatchFatalReports()
{
    platform::Install(std::make_unique<FatalThrowingBackend>());
    ErrorState.shutdownHook = [] { throw FatalEnd{}; };
}

// Runs run(); true when it came back, false when a fatal report ended it. The files
// the reader left open are closed and the handler is ready for the next report.
template <class Run>
bool RunCatchingFatal(Run run)
{
    try {
        run();
        return true;
    } catch (const FatalEnd&) {
        ErrorState.handlerActive = 0;
        for (YRL_File& f : YRL_Files)
            if (f.flags)
                YRL_Close(&f);
        File_ResetTable();
        return false;
    }
}

}  // namespace fuzz
