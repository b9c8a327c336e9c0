// Program entry of the slideshow saver: the application's hidden window with
// its title, the dispatch on the first argument, the message loop.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "FormHelpers.h"
#include "Modes.h"
#include "SaverForm.h"

namespace {

using vistello::kApplicationTitle;

// The application's hidden top-level window: it carries the title the system
// shows for the task and owns the main form.
HWND CreateApplicationWindow(HINSTANCE instance) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(1));
    wc.lpszClassName = "VistelloApplication";
    RegisterClassExA(&wc);
    return CreateWindowExA(0, wc.lpszClassName, kApplicationTitle, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance,
                           nullptr);
}

std::vector<std::string> Arguments() {
    std::vector<std::string> args;
    for (int i = 1; i < __argc; ++i) args.emplace_back(__argv[i] ? __argv[i] : "");
    return args;
}

HWND ToWindow(std::int64_t value) { return reinterpret_cast<HWND>(static_cast<std::intptr_t>(value)); }

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    HWND application = CreateApplicationWindow(instance);
    // Never a task-bar button or an Alt+Tab entry of its own.
    SetWindowLongA(application, GWL_EXSTYLE, WS_EX_TOOLWINDOW);

    const vistello::ModeRequest request = vistello::DispatchArguments(Arguments());
    switch (request.mode) {
        case vistello::SaverMode::Configuration: vistello::RunSettingsDialog(); break;
        case vistello::SaverMode::Saver: {
            vistello::TfrmSaver form(instance, application);
            if (form.Create()) form.Run();
            break;
        }
        case vistello::SaverMode::Preview:
            if (request.badWindow) {
                MessageBoxA(application, "The preview window handle is not a valid number.", kApplicationTitle,
                            MB_OK | MB_ICONERROR);
            } else {
                vistello::RunPreview(ToWindow(request.window));
            }
            break;
        case vistello::SaverMode::PasswordChange: vistello::RunPasswordChange(ToWindow(request.window)); break;
        case vistello::SaverMode::None: break;
    }
    DestroyWindow(application);
    return 0;
}
