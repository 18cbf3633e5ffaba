// The console in the window's place: status lines as Label1 shows them go
// to stdout, the first line of each message box to stderr, marked as what
// the installer would show. The archive is deleted
// after unpacking unless the caller says to keep it (an archive the user
// gave us).
#pragma once

#include <string>

#include "package/archive_extraction.h"

namespace sfxpack {

// `sfxpack: the installer would show: "<first line of text>"` on stderr.
void PrintInstallerBox(const std::u16string& text);

class ConsoleHost final : public sfx::ExtractionHost {
public:
    ConsoleHost(std::u16string workingFolder, bool pause, bool keepArchive)
        : workingFolder_(std::move(workingFolder)), pause_(pause), keepArchive_(keepArchive) {}

    void showMessage(const std::u16string& text) override;
    void setMaximum(std::int64_t) override {}
    void setPosition(std::int64_t) override {}
    void setStatus(const std::u16string& text) override;
    void processMessages() override {}
    void pause(int milliseconds) override;
    std::u16string workingFolder() override { return workingFolder_; }
    bool keepArchive() override { return keepArchive_; }

private:
    std::u16string workingFolder_;
    bool pause_;
    bool keepArchive_;
};

}  // namespace sfxpack
