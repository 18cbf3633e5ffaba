// A GUI program that imports a DLL outside the allow-list (version.dll), so
// that the import check is seen to refuse one and not just to pass.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    return static_cast<int>(GetFileVersionInfoSizeW(L"", nullptr));
}
