// The setup run: one pass, started once by the timer, that fixes the order
// of every step from the working folder to the hand-off. Each step is one
// call here; the steps themselves live with their own concerns.
//
// The run stays on the window's thread, yet the window answers throughout:
// wherever the run works for long (the inflation, the copy of one entry,
// ending the product's programs) it lets the window's messages through at
// least every 50 ms of work, and its pauses wait for messages rather than
// sleep. Nothing those messages reach starts or changes a step: the timer is
// off and the run starts once, a close request only marks the application
// as ending, and the window takes no input.
#include <windows.h>


#include "app/MainSFX.h"
#include "app/logic/working_folder.h"
#include "app/process_end.h"
#include "app/step_timing.h"
#include "app/ui/application.h"
#include "app/ui/message_dialogs.h"
#include "app/version_info.h"
#include "handoff/hand_off_errors.h"
#include "handoff/win32/setup_hand_off.h"
#include "package/archive_extraction.h"
#include "package/package_inflation.h"
#include "package/product_images.h"
#include "package/text.h"
#include "system/copy_file.h"
#include "system/developer_machine.h"
#include "system/force_directories.h"
#include "system/guid_text.h"
#include "system/module_path.h"
#include "system/oem_name_decoder.h"
#include "system/process_termination.h"
#include "system/protected_folder.h"
#include "system/resource_package_source.h"
#include "system/temp_folder.h"
#include "system/token_facts.h"
#include "system/win32_file_system.h"
#include "system/win32_volume_space.h"

namespace sfx {

namespace {

// How long the run works at most before the window's messages go through.
constexpr DWORD kMessageIntervalMs = 50;

// The window as the package steps see it.
class RunHost final : public ExtractionHost {
public:
    explicit RunHost(TFrmMain& form) : form_(form) {}

    void setMaximum(std::int64_t maximum) override { form_.SetProgressMaximum(maximum); }
    // Drawn at once in both phases: the inflation lets the window's paint
    // messages through only every 50 ms, and before each entry the messages
    // processed next would paint the same bar anyway.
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
        lastMessages_ = GetTickCount();
    }
    // Asked every 64 KiB of the package and every chunk of an entry: a look
    // at the clock, and at the queue only once 50 ms of work have passed.
    void stillWorking() override {
        // Unsigned: the difference holds across the counter's wrap.
        if (GetTickCount() - lastMessages_ < kMessageIntervalMs) return;
        StepTimer timer(Step::kWorkMessages);
        Application().ProcessMessages();
        lastMessages_ = GetTickCount();
    }
    void pause(int milliseconds) override {
        StepTimer timer(Step::kEntryPause);
        Application().WaitProcessingMessages(static_cast<unsigned>(milliseconds));
    }
    std::u16string workingFolder() override { return form_.EditPath(); }
    // The flag is read again: only a developer's own archive stays.
    bool keepArchive() override { return IsDeveloperMachine(); }

    // Which step the benchmark's build of the stub counts the bar's time in.
    Step positionStep = Step::kProgressEvent;

private:
    TFrmMain& form_;
    DWORD lastMessages_ = GetTickCount();
};

std::u16string DeveloperNotice() {
    return std::u16string(u"Auf Kestrins Rechner wird statt der in der Ressource anhängenden ZIP-Datei die Datei ") +
           kLocalArchivePath + u" verwendet.";
}

// Only once the archive is known to be there and valid: a broken download
// leaves the user's programs running. Each name walks the system's process
// list anew, which on a busy machine takes a while.
void EndProductPrograms(RunHost& host) {
    for (const std::u16string_view name : kProductImageNames) {
        TerminateProcessByName(name);
        host.stillWorking();
    }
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
        Application().ShowErrorBox(std::current_exception(), L"Error");
    }
}

// The bar stands full, and a screen reader hears the end by the bar's new
// name. Messages go through before the pause, so that the text is painted,
// throughout it, and after it, so that what came in is handled before the
// hand-off.
void AnnounceEndOfUnpacking(TFrmMain& form) {
    form.SetStatus(kFinalStatus);
    form.SetProgressPhase(kFinalStatus);
    Application().ProcessMessages();
    Application().WaitProcessingMessages(2000);
    Application().ProcessMessages();
}

}  // namespace

void TFrmMain::Timer1Timer() {
    // Once per process: a timer message that reaches the window while the
    // run lets messages through (sent by another program, or queued before
    // the timer went off) must not start a second run inside the first.
    if (runStarted_) return;
    runStarted_ = true;
    MarkStep(Step::kTimer);
    // The timer goes off first, so that message processing inside the run cannot start a second one.
    DisableTimer();
    // The caption with the product's version.
    SetCaption(u"Horalith.App " + GetFileVersionString(u"", u"%d.%d.%d") + u" - Installation");
    // A parameter that cannot reach the inner setup ends the run here,
    // before anything is created, ended or unpacked.
    CheckForwardedParameters(CommandLineParameters());
    // The working folder, held from here on when it is the run's own.
    MarkStep(Step::kWorkingFolder);
    const bool ownFolder = ChooseWorkingFolder();
    // Whatever the hand-off would refuse of that folder ends the run here,
    // before anything is unpacked into it or any program is ended.
    SetupHandOff = PrepareHandOff(EditPath(), CommandLineParameters());
    if (ownFolder) CopySideArchive();
    // The package, the extraction and the hand-off.
    ExtractAndStartSetup();
}

void TFrmMain::DecompressProgress(std::int64_t inflatedBytes) {
    SetProgressPosition(inflatedBytes);
    RedrawProgress();
}

bool TFrmMain::ChooseWorkingFolder() {
    const auto& parameters = CommandLineParameters();
    const std::u16string first = parameters.empty() ? std::u16string() : parameters.front();
    if (IsTargetFolderParameter(first)) {
        // The caller's choice: used as given; nothing is created, tested or copied.
        SetEditPath(withTrailingBackslash(first));
        return false;
    }
    const std::u16string temp = TempFolder();
    SetEditPath(temp);
    const auto guid = NewGuidText();
    const std::u16string planned = guid ? DefaultWorkingFolder(temp, *guid) : temp;
    // The user's TEMP is any program's of the user to set. An elevated stub
    // works only in a folder of its own (both levels closed to unelevated
    // programs and held until the script, and with it the inner setup, has
    // ended), and on a share the access list and the hold would be only the
    // server's promises. Elevated without Administrators, there is nobody
    // to close the folder to: nothing is made. Unelevated, the folder is as
    // much the user's as the run is: wherever TEMP is, it is made and used.
    const FolderGuard guard = FolderGuardFor(ProcessTokenFacts());
    if (guard == FolderGuard::kRefused) throw FolderRefusedError(planned);
    const bool elevated = guard == FolderGuard::kAdministrators;
    if (elevated && !FolderIsLocal(temp)) throw FolderRefusedError(planned);
    const auto held =
        guid ? WorkingFolder.create(withTrailingBackslash(temp) + kSetupFolderName, *guid, guard) : std::nullopt;
    if (elevated && !held) throw FolderRefusedError(planned);
    if (!guid) return false;  // the temporary folder itself; nothing created, nothing copied
    // The folder as the system resolved it through the hold: a link on the
    // way to TEMP may lead elsewhere by now. Unelevated and unheld, whether
    // the plain folder was made shows later: the ZIP file cannot be created then.
    SetEditPath(held ? *held : planned);
    if (!held) ForceDirectories(planned);
    return true;
}

void TFrmMain::CopySideArchive() {
    const std::u16string sideArchive = withTrailingBackslash(ModuleFolder()) + kSideArchiveName;
    if (Win32FileSystem().fileExists(sideArchive)) CopyFileReplacing(sideArchive, EditPath() + kSideArchiveName);
}

void TFrmMain::ExtractAndStartSetup() {
    RunHost host(*this);
    Win32FileSystem fs;
    std::u16string zipPath;

    // A developer machine takes its local archive instead of the package.
    MarkStep(Step::kInflation);
    if (IsDeveloperMachine()) {
        ShowMessage(DeveloperNotice());
        zipPath = kLocalArchivePath;
    } else {
        // The bar is named for the copy of the package from the window's creation on.
        InflateEmbeddedPackage(*this, host, fs, zipPath);
    }
    // A missing or invalid archive ends the run here.
    MarkStep(Step::kArchiveCheck);
    if (!CheckArchive(fs, zipPath, host)) EndProcess();
    // The central directory, and with it the room the entries take, is
    // known before any program ends: a run that cannot unpack leaves the
    // user's programs running.
    ZipReader reader(fs, OemNameDecoder());
    Win32VolumeSpace volume;
    OpenArchive(reader, fs, zipPath, host, volume);
    // The product's running programs end before their files are replaced.
    MarkStep(Step::kEndPrograms);
    EndProductPrograms(host);
    // Every entry into the working folder; the ZIP file goes afterwards.
    MarkStep(Step::kExtraction);
    host.positionStep = Step::kEntryBar;
    SetProgressPhase(kExtractionPhase);
    UnpackArchive(reader, fs, zipPath, host);
    // The last status, shown for two seconds.
    MarkStep(Step::kFinalPause);
    AnnounceEndOfUnpacking(*this);
    // The silent marker and the setup script, as prepared before anything was unpacked.
    MarkStep(Step::kHandOff);
    WriteHandOffFiles(SetupHandOff);
    // The setup script starts, holding the working folder from here on.
    StartSetupScript(ExecFile1, SetupHandOff, WorkingFolder.handles());
    WorkingFolder.release();
    // The window closes and the process ends.
    Close();
    EndProcess();
}

}  // namespace sfx
