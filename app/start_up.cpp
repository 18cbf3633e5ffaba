/*
 * Takes the program from its first checks to the end of the message loop. A second run or the help
 * switch ends it with a message before any window exists; otherwise the parameters move into the
 * form.
 */
#include "app/start_up.h"

#include "app/MainSFX.h"
#include "app/help_text.h"
#include "app/logic/command_line.h"
#include "app/logic/working_folder.h"
#include "app/single_instance.h"
#include "app/step_timing.h"
#include "app/ui/application.h"
#include "app/ui/message_dialogs.h"

#include <string>
#include <utility>
#include <vector>

namespace sfx {

void StartUp(HINSTANCE instance) {
    TApplication& application = Application();
    application.Initialize();

    // Before the help switch: "/?" during another run is refused like any other start.
    if (IsSetupRunning()) {
        ShowInformation(kAlreadyRunningText);
        return;
    }
    std::vector<std::u16string> parameters =
        CommandLineParameters(reinterpret_cast<const char16_t*>(GetCommandLineW()));
    if (!parameters.empty() && parameters.front() == kHelpSwitch) {
        ShowInformation(HelpText());
        return;
    }

    // Owned here so that the form outlives the loop that serves its window.
    const std::unique_ptr<TFrmMain> form = TFrmMain::Create(instance, std::move(parameters));
    MarkStep(Step::kFormCreated);
    form->Show();
    MarkStep(Step::kShown);
    application.Run();
}

}  // namespace sfx
