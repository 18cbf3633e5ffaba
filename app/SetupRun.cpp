// The setup run: one pass, started once by the timer, that fixes the order
// of every step from the working folder to the hand-off. Each step is one
// call here; the steps themselves live with their own concerns.
//
// Window messages are let through only before each extracted entry (inside
// the extraction), around the final pause, and inside modal boxes.
#include <windows.h>


#include "app/MainSFX.h"
#include "app/logic/working_folder.h"
#include "app/process_end.h"
#include "app/step_timing.h"
#include "app/ui/application.h"
#include "app/ui/message_dialogs.h"
#include "app/version_info.h"
#include "handoff/win32/setup_hand_off.h"
#include "package/archive_extraction.h"
#include "package/package_inflation.h"
#include "package/product_images.h"
#include "package/text.h"
#include "system/copy_file.h"
#include "system/developer_machine.h"
#include "system/guid_text.h"
#include "system/module_path.h"
#include "system/oem_name_decoder.h"
#include "system/process_termination.h"
#include "system/protected_folder.h"
#include "system/resource_package_source.h"
#include "system/temp_folder.h"
#include "system/win32_file_system.h"

namespace sfx {

namespace {

// The window as the package steps see it.
class RunHost final : public ExtractionHost {
public:
    explicit RunHost(TFrmMain& form) : form_(form) {}

    void setMaximum(std::int64_t maximum) override { form_.SetProgressMaximum(maximum); }
    // Drawn at once in both phases: nothing else paints the window while
    // the package inflates, and before each entry the messages processed
    // next would paint the same bar anyway.
    void setPosition(std::int64_t position) override {
        StepTimer timer(positionStep);
        form_.DecompressProgress(position);
    }
    void showMessage(const std::u16string& text) override { ShowMessage(text); }
    void setStatus(const std::u16string& text) override {
        StepTimer timer(Step::kEntryStatus);
        form_.SetStatus(text);
    }
    void processMessages() override {
        StepTimer timer(Step::kEntryMessages);
        Application().ProcessMessages();
    }
    void pause(int milliseconds) override {
        StepTimer timer(Step::kEntryPause);
        Sleep(static_cast<DWORD>(milliseconds));
    }
    std::u16string workingFolder() override { return form_.EditPath(); }
    // The flag is read again: only a developer's own archive stays.
    bool keepArchive() override { return IsDeveloperMachine(); }

    // Which step the benchmark's build of the stub counts the bar's time in.
    Step positionStep = Step::kProgressEvent;

private:
    TFrmMain& form_;
};

std::u16string DeveloperNotice() {
    return std::u16string(u"Auf Kestrins Rechner wird statt der in der Ressource anhängenden ZIP-Datei die Datei ") +
           kLocalArchivePath + u" verwendet.";
}

// Only once the archive is known to be there and valid: a broken download
// leaves the user's programs running.
void EndProductPrograms() {
    for (const std::u16string_view name : kProductImageNames) TerminateProcessByName(name);
}

// The embedded package into the ZIP file. A missing resource ends the
// process; any error of the inflation itself is shown and the run goes on,
// so that the archive checks report what is left on disk.
void InflateEmbeddedPackage(TFrmMain& form, RunHost& host, FileSystem& fs, std::u16string& zipPath) {
    ResourcePackageSource resources;
    if (const char* missing = MissingPackageMessage(resources)) {
        ShowMessageBox(utf8ToUtf16(missing), u"Warning", MB_OK | MB_ICONWARNING);
        EndProcess();
    }
    try {
        InflatePackage(resources, ModulePath(), form.EditPath(), fs, host, zipPath);
    } catch (const std::exception&) {
        ShowMessageBox(ErrorText(std::current_exception()), u"Error", MB_OK | MB_ICONERROR);
    }
}

// Messages go through before the pause, so that the text is painted, and
// after it, so that what came in meanwhile is handled before the hand-off.
void AnnounceEndOfUnpacking(TFrmMain& form) {
    form.SetStatus(u"Entpacken beendet. Starte Setup...");
    Application().ProcessMessages();
    Sleep(2000);
    Application().ProcessMessages();
}

}  // namespace

void TFrmMain::Timer1Timer() {
    MarkStep(Step::kTimer);
    // The timer goes off first, so that message processing inside the run cannot start a second one.
    DisableTimer();
    // The caption with the product's version.
    SetCaption(u"Horalith.App " + GetFileVersionString(u"", u"%d.%d.%d") + u" - Installation");
    // A parameter that cannot reach the inner setup ends the run here,
    // before anything is created, ended or unpacked.
    CheckForwardedParameters(CommandLineParameters());
    // The working folder.
    {
        StepTimer timer(Step::kWorkingFolder);
        ChooseWorkingFolder();
    }
    // The package, the extraction and the hand-off.
    ExtractAndStartSetup();
}

void TFrmMain::DecompressProgress(std::int64_t inflatedBytes) {
    SetProgressPosition(inflatedBytes);
    RedrawProgress();
}

void TFrmMain::ChooseWorkingFolder() {
    const auto& parameters = CommandLineParameters();
    const std::u16string first = parameters.empty() ? std::u16string() : parameters.front();
    if (IsTargetFolderParameter(first)) {
        // The caller's choice: used as given; nothing is created, tested or copied.
        SetEditPath(withTrailingBackslash(first));
        return;
    }
    const std::u16string temp = TempFolder();
    SetEditPath(temp);
    const auto guid = NewGuidText();
    if (!guid) return;  // the temporary folder itself; nothing created, nothing copied
    SetEditPath(DefaultWorkingFolder(temp, *guid));
    // Both levels are ours, closed to unelevated programs and held until
    // the script, and with it the inner setup, has ended: otherwise such a
    // program could rename the run's folder away and put its own in its
    // place. Whether this worked shows later: the ZIP file cannot be
    // created then.
    WorkingFolder.create(withTrailingBackslash(temp) + kSetupFolderName, EditPath());
    const std::u16string sideArchive = withTrailingBackslash(ModuleFolder()) + kSideArchiveName;
    if (Win32FileSystem().fileExists(sideArchive)) CopyFileReplacing(sideArchive, EditPath() + kSideArchiveName);
}

void TFrmMain::ExtractAndStartSetup() {
    RunHost host(*this);
    Win32FileSystem fs;
    std::u16string zipPath;

    // A developer machine takes its local archive instead of the package.
    if (IsDeveloperMachine()) {
        ShowMessage(DeveloperNotice());
        zipPath = kLocalArchivePath;
    } else {
        StepTimer timer(Step::kInflation);
        InflateEmbeddedPackage(*this, host, fs, zipPath);
    }
    // A missing or invalid archive ends the run here.
    bool valid = false;
    {
        StepTimer timer(Step::kArchiveCheck);
        valid = CheckArchive(fs, zipPath, host);
    }
    if (!valid) EndProcess();
    // The product's running programs end before their files are replaced.
    {
        StepTimer timer(Step::kEndPrograms);
        EndProductPrograms();
    }
    // Every entry into the working folder; the ZIP file goes afterwards.
    host.positionStep = Step::kEntryBar;
    {
        StepTimer timer(Step::kExtraction);
        UnpackArchive(fs, OemNameDecoder(), zipPath, host);
    }
    // The last status, shown for two seconds.
    {
        StepTimer timer(Step::kFinalPause);
        AnnounceEndOfUnpacking(*this);
    }
    {
        StepTimer timer(Step::kHandOff);
        // The silent marker and the setup script. Everything is checked before
        // the first file is written, so that a refused parameter or folder
        // leaves nothing of the hand-off behind.
        const HandOff handOff = PrepareHandOff(EditPath(), CommandLineParameters());
        WriteHandOffFiles(handOff);
        // The setup script starts, holding the working folder from here on.
        StartSetupScript(ExecFile1, handOff, WorkingFolder.handles());
    }
    WorkingFolder.release();
    // The window closes and the process ends.
    Close();
    EndProcess();
}

}  // namespace sfx
