// A program that comes back whenever it is closed, like a service with a watchdog:
// asked to close, it starts a copy of itself, waits until the copy's window exists,
// and only then ends. Once the named event "QuorE2EComebackStop" is set it ends
// without a copy.
//
//   MirelTarvoService.exe RECORD [READY]
//
// Each start appends one line (its process id) to RECORD; READY is the inherited
// event a copy sets once its window exists.
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

const wchar_t kClass[] = L"QuorE2EComebackWnd";
const wchar_t kStopEvent[] = L"QuorE2EComebackStop";

std::wstring g_record;
bool g_closing = false;

void NoteStart() {
  HANDLE file = CreateFileW(g_record.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  std::string line = std::to_string(GetCurrentProcessId()) + "\r\n";
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

bool StopAsked() {
  HANDLE stop = OpenEventW(SYNCHRONIZE, FALSE, kStopEvent);
  if (!stop) return false;
  bool set = WaitForSingleObject(stop, 0) == WAIT_OBJECT_0;
  CloseHandle(stop);
  return set;
}

// Starts the copy and waits until its window exists.
void StartCopy() {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE ready = CreateEventW(&inherit, TRUE, FALSE, nullptr);
  if (!ready) return;
  wchar_t self[MAX_PATH * 2] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH * 2);
  std::wstring line = L"\"" + std::wstring(self) + L"\" \"" + g_record + L"\" " +
                      std::to_wstring(reinterpret_cast<UINT_PTR>(ready));
  STARTUPINFOW startup = {sizeof startup};
  PROCESS_INFORMATION process = {};
  if (CreateProcessW(self, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    HANDLE both[] = {ready, process.hProcess};
    WaitForMultipleObjects(2, both, FALSE, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(ready);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      // A close request comes as SC_CLOSE and WM_CLOSE: answer it once.
      if (!g_closing) {
        g_closing = true;
        if (!StopAsked()) StartCopy();
        DestroyWindow(window);
      }
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!argv || count < 2) return 1;
  g_record = argv[1];
  HANDLE ready = count > 2 ? reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(_wtoi64(argv[2]))) : nullptr;
  LocalFree(argv);

  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kClass;
  RegisterClassW(&windowClass);
  if (!CreateWindowW(kClass, L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, instance, nullptr))
    return 1;
  NoteStart();
  if (ready) {
    SetEvent(ready);
    CloseHandle(ready);
  }
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
