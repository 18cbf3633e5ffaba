/*
 * Copies a prebuilt program to a chosen path, runs it there and follows it through its process
 * handle and the marker files it leaves beside itself. Planting clears old markers before any
 * start, so a marker found later comes from the new copy. A StandIn owns its process and
 * terminates it on destruction. Separately, process snapshots are polled by image name, to wait
 * for programs that no object here holds a handle to.
 */
#include "stand_in.h"

#include <tlhelp32.h>

#include <thread>

namespace sfx::ui {
namespace {

// Built on the Unix side, whose root Wine shows as drive Z:.
std::wstring standingProgram() {
    const char* unixPath = SFX_STANDING_PROGRAM;
    // A length of -1 makes the count include the terminating NUL, which pop_back drops once the
    // text is converted.
    std::wstring path(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, unixPath, -1, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, unixPath, -1, path.data(), static_cast<int>(path.size()));
    path.pop_back();
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    return L"Z:" + path;
}

// Gathers both steps in one call, so that the constructor's initializer can plant the file before
// starting it. The quotes keep a held path with spaces one argument.
Process copyAndStart(const std::wstring& path, const std::wstring& heldFile) {
    plantStandIn(path);
    return Process::start(path, heldFile.empty() ? std::wstring() : L"\"" + heldFile + L"\"");
}

}  // namespace

void plantStandIn(const std::wstring& path) {
    if (!CopyFileW(standingProgram().c_str(), path.c_str(), FALSE))
        throw UiError("cannot copy the standing program to " + narrow(path));
    DeleteFileW((path + L".ran").c_str());
    DeleteFileW((path + L".holding").c_str());
}

bool standInRan(const std::wstring& path) {
    return GetFileAttributesW((path + L".ran").c_str()) != INVALID_FILE_ATTRIBUTES;
}

StandIn::StandIn(const std::wstring& path, const std::wstring& heldFile)
    : path_(path), process_(copyAndStart(path, heldFile)) {}

bool StandIn::holdsItsFile(milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (GetFileAttributesW((path_ + L".holding").c_str()) == INVALID_FILE_ATTRIBUTES) {
        // A program that has ended can no longer create its marker, so waiting out the timeout
        // would be pointless.
        if (!process_.running() || std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(milliseconds(20));
    }
    return true;
}

StandIn::~StandIn() { process_.terminate(); }

bool StandIn::endedByRequest(milliseconds timeout) const {
    const auto code = process_.waitForExit(timeout);
    // Code 0 alone counts. Giving up gives 3, Process::terminate gives 1, and a process still
    // running has no code.
    return code && *code == kEndedByRequest;
}

std::vector<std::wstring> runningImageNames() {
    std::vector<std::wstring> names;
    Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return names;
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the structure's size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry))
        names.push_back(entry.szExeFile);
    return names;
}

void waitUntilNoneRuns(const std::wstring& imageName, milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        bool found = false;
        // Compares whole names without regard to case: "Setup.exe" matches "SETUP.EXE" but not
        // "Setup2.exe".
        for (const std::wstring& name : runningImageNames())
            found = found || CompareStringOrdinal(name.c_str(), -1, imageName.c_str(), -1, TRUE) == CSTR_EQUAL;
        if (!found) return;
        // Checked after the search, so even a timeout of 0 looks once.
        if (std::chrono::steady_clock::now() > deadline)
            throw UiError(narrow(imageName) + " still runs after " + std::to_string(timeout.count()) + " ms");
        std::this_thread::sleep_for(milliseconds(50));
    }
}

}  // namespace sfx::ui
