// The main window: logo, status line, progress bar, and the invisible parts
// of the run (working folder field, timer, launchers). The setup run itself
// (Timer1Timer, ExtractAndStartSetup) lives in SetupRun.cpp.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "handoff/win32/Execfile.h"
#include "handoff/win32/setup_hand_off.h"
#include "system/protected_folder.h"

namespace sfx {

// Child control ids; the GUI tests find the controls by them.
enum ControlId : int {
    kIdEditPath = 100,
    kIdLabel1 = 101,
    kIdProgressBar = 102,
    kIdLabel3 = 103,
    kIdImage1 = 104,
};

inline constexpr wchar_t kMainWindowClass[] = L"TFrmMain";

// What the bar counts, as a screen reader hears it first: the package
// copied, the entries unpacked, the end. The status line says the same
// while the package is copied and at the end.
inline constexpr char16_t kInflationPhase[] = u"Paket kopieren...";
inline constexpr char16_t kExtractionPhase[] = u"Dateien entpacken...";
inline constexpr char16_t kFinalStatus[] = u"Entpacken beendet. Starte Setup...";

class TFrmMain {
public:
    // Creates the window (FormCreate runs during creation) and starts Timer1.
    // `parameters` are the program's command-line parameters, read once at start-up.
    static std::unique_ptr<TFrmMain> Create(HINSTANCE instance, std::vector<std::u16string> parameters);
    ~TFrmMain();
    TFrmMain(const TFrmMain&) = delete;
    TFrmMain& operator=(const TFrmMain&) = delete;

    void Show();

    // Operations the setup run uses.
    const std::vector<std::u16string>& CommandLineParameters() const { return parameters_; }
    void SetCaption(const std::u16string& text);
    void SetStatus(const std::u16string& text);  // Label1
    std::u16string EditPath() const;
    void SetEditPath(const std::u16string& text);
    void SetProgressMaximum(std::int64_t maximum);    // shown at once
    void SetProgressPosition(std::int64_t position);  // limited to the range by the bar; shown by RedrawProgress
    void RedrawProgress();                            // paints what changed now, no message processing
    // What the bar counts, as a screen reader hears it first; a new phase is announced.
    void SetProgressPhase(const char16_t* phase);
    void DisableTimer();
    void Close();

    // Event handlers.
    void FormCreate();
    void Timer1Timer();
    void ExtractAndStartSetup();
    // The inflation's progress event: the bytes inflated so far, drawn at
    // once without letting other messages through.
    void DecompressProgress(std::int64_t inflatedBytes);

    // Run steps (SetupRun.cpp). True when the working folder is the run's
    // own new one, into which the side archive goes; raises
    // FolderRefusedError when a folder under TEMP cannot be had safely.
    bool ChooseWorkingFolder();
    void CopySideArchive();

    // The launchers: ExecFile1 starts the setup script, ExecFile2 the
    // commands of the window's creation. Both start out with Associate and
    // Wait off and every other property at its initial value.
    TExecFile ExecFile1;
    TExecFile ExecFile2;

    // The default working folder and its parent, held from their creation
    // until the setup script has started; the script's cmd.exe holds them
    // on until it has ended.
    HeldWorkingFolder WorkingFolder;
    // What the hand-off writes and starts, worked out as soon as the
    // working folder is chosen.
    HandOff SetupHandOff;

private:
    TFrmMain();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<std::u16string> parameters_;
    bool runStarted_ = false;
};

}  // namespace sfx
