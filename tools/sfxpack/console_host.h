// The console in the window's place: status lines as Label1 shows them go
// to stdout, the message boxes' texts to stderr. Nothing is ended, and no
// machine here is a developer workstation unless the caller says so (which
// keeps an archive the user gave us: the phase deletes it otherwise).
#pragma once

#include <string>

#include "package/archive_extraction.h"
#include "package/package_inflation.h"

namespace sfxpack {

class ConsoleHost final : public sfx::ExtractionHost, public sfx::InflationProgress {
public:
    ConsoleHost(std::u16string workingFolder, bool pause, bool keepArchive)
        : workingFolder_(std::move(workingFolder)), pause_(pause), keepArchive_(keepArchive) {}

    void showMessage(const std::u16string& text) override;
    void setProgressMaximum(std::int64_t) override {}
    void setProgressPosition(std::int64_t) override {}
    void setStatus(const std::u16string& text) override;
    void processMessages() override {}
    void pause(int milliseconds) override;
    void terminateProductPrograms() override {}
    bool isDeveloperMachine() override { return keepArchive_; }
    std::u16string workingFolder() override { return workingFolder_; }

    void setMaximum(std::int64_t) override {}
    void setPosition(std::int64_t) override {}

private:
    std::u16string workingFolder_;
    bool pause_;
    bool keepArchive_;
};

}  // namespace sfxpack
