// A module that stands in for a system's kernel32 in the lookup of the
// temporary folder's function: it always exports a GetTempPathW of its own,
// which the lookup must never take, and with SFX_WITH_TEMP_PATH2 also the
// GetTempPath2W that it must take. Neither is meant to be called; each
// reports no folder. No windows.h: its declarations of these names would
// clash with the definitions here.
extern "C" {

__declspec(dllexport) unsigned long __stdcall GetTempPathW(unsigned long, wchar_t*) { return 0; }

#ifdef SFX_WITH_TEMP_PATH2
__declspec(dllexport) unsigned long __stdcall GetTempPath2W(unsigned long, wchar_t*) { return 0; }
#endif
}
