// The boxes the program shows: the standard error box of an escaping error
// and the plain and information dialogs. A helper thread plays the user:
// it waits for the box, reads it, and presses OK. (Each box takes about two
// seconds to go away under Wine without a window manager, hence few boxes.)
#include "app/ui/application.h"
#include "app/ui/message_dialogs.h"

#include "failing_allocations.h"
#include "package/errors.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <future>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>

namespace sfx {
namespace {

struct SeenBox {
    std::u16string title;
    std::u16string text;
    bool icon = false;
};

std::u16string windowText(HWND window) {
    wchar_t buffer[1024] = {};
    const int length = GetWindowTextW(window, buffer, 1024);
    return std::u16string(reinterpret_cast<const char16_t*>(buffer), static_cast<std::size_t>(length));
}

struct BoxSearch {
    DWORD process;
    HWND found;
};

BOOL CALLBACK matchBox(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<BoxSearch*>(parameter);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (process == search->process && lstrcmpW(name, L"#32770") == 0 && IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND findBoxOfThisProcess() {
    BoxSearch search{GetCurrentProcessId(), nullptr};
    EnumWindows(&matchBox, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

SeenBox readBox(HWND box) {
    SeenBox seen;
    seen.title = windowText(box);
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[16] = {};
        GetClassNameW(child, name, 16);
        if (lstrcmpiW(name, L"Static") != 0 || !IsWindowVisible(child)) continue;
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            seen.icon = seen.icon || SendMessageW(child, STM_GETICON, 0, 0) != 0;
        else if (const std::u16string text = windowText(child); !text.empty()) seen.text = text;
    }
    return seen;
}

// Shows a box through `show` on this thread and returns what the user saw.
template <typename Show>
SeenBox answerBox(Show&& show) {
    std::promise<SeenBox> seen;
    std::thread user([&seen] {
        for (int i = 0; i < 500; ++i) {
            if (const HWND box = findBoxOfThisProcess()) {
                Sleep(50);  // let the box finish laying out its controls
                seen.set_value(readBox(box));
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                return;
            }
            Sleep(20);
        }
        seen.set_value(SeenBox{u"(no box)", {}, false});
    });
    show();
    user.join();
    return seen.get_future().get();
}

class MessageDialogs : public testing::Test {
protected:
    static void SetUpTestSuite() { Application().Initialize(); }
};

TEST_F(MessageDialogs, AnEscapingErrorShowsTheStandardErrorBoxAndTheCallerGoesOn) {
    const struct {
        std::function<void()> handler;
        std::u16string text;
    } cases[] = {
        // UTF-8 in the error, UTF-16 in the box.
        {[] { throw Error("Ungültiger Datentyp für 'Kestrin'"); }, u"Ungültiger Datentyp für 'Kestrin'"},
        {[] { throw std::bad_alloc(); }, u"Zu wenig Arbeitsspeicher"},
    };
    for (const auto& c : cases) {
        bool carriedOn = false;
        const SeenBox seen = answerBox([&] {
            RunEventHandler(c.handler);
            carriedOn = true;
        });
        EXPECT_EQ(seen.title, u"win32_tests");
        EXPECT_EQ(seen.text, c.text);
        EXPECT_TRUE(seen.icon);
        EXPECT_TRUE(carriedOn);
    }
}

// Out of memory even for the error's text: the box still says why, and
// nothing escapes into the window procedure that ran the handler, nor into
// the run that shows the inflation's error box.
TEST_F(MessageDialogs, NoMemoryLeftForTheTextStillGivesTheGermanOne) {
    const struct {
        std::function<void()> show;
        std::u16string title;
    } cases[] = {
        {[] { RunEventHandler([] { throw std::bad_alloc(); }); }, u"win32_tests"},
        {[] { Application().ShowErrorBox(std::make_exception_ptr(std::bad_alloc()), L"Error"); }, u"Error"},
    };
    for (const auto& c : cases) {
        bool carriedOn = false;
        const SeenBox seen = answerBox([&] {
            {
                test::FailingAllocations none;
                c.show();
            }
            carriedOn = true;
        });
        EXPECT_EQ(seen.title, c.title);
        EXPECT_EQ(seen.text, u"Zu wenig Arbeitsspeicher");
        EXPECT_TRUE(seen.icon);
        EXPECT_TRUE(carriedOn);
    }
}

TEST_F(MessageDialogs, PlainAndInformationDialogs) {
    const SeenBox plain = answerBox([] { ShowMessage(u"Das im Setup-Paket enthaltene ZIP-Archiv ist ungültig."); });
    EXPECT_EQ(plain.title, u"win32_tests");
    EXPECT_EQ(plain.text, u"Das im Setup-Paket enthaltene ZIP-Archiv ist ungültig.");
    EXPECT_FALSE(plain.icon);

    const SeenBox information = answerBox([] { ShowInformation(u"Die Installationsroutine läuft bereits."); });
    EXPECT_EQ(information.title, u"Informationen");
    EXPECT_EQ(information.text, u"Die Installationsroutine läuft bereits.");
    EXPECT_TRUE(information.icon);
}

}  // namespace
}  // namespace sfx
