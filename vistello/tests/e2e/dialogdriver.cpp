// dialogdriver: works the slideshow's options dialog from outside, for the
// end-to-end tests. It reads one command a line on standard input and answers
// each with one line starting "ok" or "error":
//
//   wait-dialog                  the options dialog is visible (10 s at most)
//   state                        "ok {json}" with what the controls hold
//   click ID                     posts a button click (the dialog may go modal)
//   settext ID TEXT              sets a control's text
//   choose ID INDEX              selects a drop-down's item
//   select INDEX                 selects a line of the directory list (-1: none)
//   setcheck INDEX 0|1           sets a line's check box
//   dblclick INDEX               double-clicks a line's text
//   spin ID up|down              clicks an arrow of a spin field
//   pick PATH                    types PATH (UTF-8) into the folder picker and presses OK
//   cancel-browse                cancels the folder picker
//   message                      "ok TEXT" of the message box shown, which is closed
//   no-message MS                "ok" when no message box appears within MS
//   about                        "ok {json}" of the about box
//   about-close                  presses the about box's OK
//   wait-gone                    the options dialog is gone (10 s at most)
//
// List-view messages that carry pointers work on memory allocated in the
// dialog's process.
#include <windows.h>
#include <commctrl.h>

#include <cctype>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "SettingsDialogIds.h"
#include "win32/Handles.h"

using namespace vistello;

namespace {

// Set by wait-dialog and used by the helpers below without a check; Run refuses the other commands
// until it names an existing window.
HWND g_dialog = nullptr;
constexpr const char* kApplicationTitleForTests = "Vistello";

// Polls about every 50 ms. The predicate is tested before the clock, so even a wait of 0 ms looks
// once. The unsigned subtraction stays right when GetTickCount wraps round to 0.
template <typename Predicate>
bool WaitFor(Predicate predicate, DWORD ms) {
    const DWORD start = GetTickCount();
    while (!predicate()) {
        if (GetTickCount() - start > ms) return false;
        Sleep(50);
    }
    return true;
}

// The system carries WM_GETTEXT's buffer between processes, so no Remote is needed. A window that
// hangs or takes over 2 seconds leaves the zeroed buffer as it is and gives an empty text; longer
// texts are cut to 4095 characters.
std::string TextOf(HWND window) {
    char buffer[4096] = {};
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000,
                        nullptr);
    return buffer;
}

std::string Json(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Memory in the dialog's process for messages that carry pointers.
class Remote {
public:
    // A list view reads the pointers in its own messages as addresses in its own process, so the
    // block is allocated there, in the process that owns the window. If opening or allocating
    // fails, the address stays null and Ok returns false.
    explicit Remote(HWND window, std::size_t size) : FSize(size) {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        FProcess.Reset(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid));
        if (FProcess)
            FAddress = VirtualAllocEx(FProcess.Get(), nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    ~Remote() {
        // MEM_RELEASE requires the size 0. The process handle is still open here, since members
        // are destroyed after this body.
        if (FAddress) VirtualFreeEx(FProcess.Get(), FAddress, 0, MEM_RELEASE);
    }
    bool Ok() const { return FAddress != nullptr; }
    // The result is an address in the other process: pass it in messages or to Write and Read, but
    // never dereference it here.
    char* At(std::size_t offset) const { return static_cast<char*>(FAddress) + offset; }
    void Write(std::size_t offset, const void* data, std::size_t size) const {
        WriteProcessMemory(FProcess.Get(), At(offset), data, size, nullptr);
    }
    void Read(std::size_t offset, void* data, std::size_t size) const {
        ReadProcessMemory(FProcess.Get(), At(offset), data, size, nullptr);
    }

private:
    savers::KernelHandle FProcess;
    void* FAddress = nullptr;
    std::size_t FSize;
};

// The folder picker's name field: the first visible, enabled edit control
// among its descendants.
HWND NameField(HWND picker) {
    HWND found = nullptr;
    EnumChildWindows(
        picker,
        [](HWND child, LPARAM out) -> BOOL {
            char cls[32] = {};
            GetClassNameA(child, cls, sizeof cls);
            if (lstrcmpiA(cls, "Edit") != 0 || !IsWindowVisible(child) || !IsWindowEnabled(child)) return TRUE;
            *reinterpret_cast<HWND*>(out) = child;
            // Ends the enumeration, so that a later edit control can't replace the first match.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Measures first, then converts. The length is passed explicitly, so no terminating zero is
// counted into the string; empty input gives an empty string.
std::wstring Widened(const std::string& utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

HWND Item(int id) { return GetDlgItem(g_dialog, id); }

std::vector<std::pair<std::string, bool>> Lines() {
    std::vector<std::pair<std::string, bool>> lines;
    HWND list = Item(idLstDirectories);
    const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    // The lines' names as UTF-8, read through the wide message.
    constexpr int kChars = 1024;
    // One block holds both parts: the LVITEMW at offset 0 and the text buffer right behind it.
    Remote remote(list, sizeof(LVITEMW) + kChars * sizeof(wchar_t));
    if (!remote.Ok()) return lines;
    for (int i = 0; i < count; ++i) {
        LVITEMW item{};
        // The pointer inside the structure must be a remote address too, as the list writes the
        // text through it.
        item.pszText = reinterpret_cast<wchar_t*>(remote.At(sizeof(LVITEMW)));
        item.cchTextMax = kChars;
        remote.Write(0, &item, sizeof item);
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(remote.At(0)));
        wchar_t text[kChars] = {};
        // Reads one character less than the array holds, so the last one stays zero and the
        // conversion below finds an end.
        remote.Read(sizeof(LVITEMW), text, sizeof text - sizeof(wchar_t));
        char utf8[kChars * 4] = {};
        WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
        const UINT state =
            static_cast<UINT>(SendMessageA(list, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_STATEIMAGEMASK));
        // Bits 12 to 15 hold the number of the state image: 1 is an empty check box, 2 a ticked
        // one. 0x2000 >> 12 is 2, so that line counts as checked.
        lines.emplace_back(utf8, (state >> 12) == 2);
    }
    return lines;
}

// Changes the bits named in mask and leaves the others alone. The index -1 applies the change to
// all lines of the list.
void SetItemState(int index, UINT state, UINT mask) {
    HWND list = Item(idLstDirectories);
    Remote remote(list, sizeof(LVITEMA));
    LVITEMA item{};
    item.stateMask = mask;
    item.state = state;
    remote.Write(0, &item, sizeof item);
    SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(remote.At(0)));
}

// Gives the position of the checked button in a group, or -1 if none is. The group's ids must
// follow one another in the order the tests expect.
int CheckedOf(int firstId, int count) {
    for (int i = 0; i < count; ++i)
        if (SendMessageA(Item(firstId + i), BM_GETCHECK, 0, 0) == BST_CHECKED) return i;
    return -1;
}

std::string State() {
    std::ostringstream out;
    out << "{\"lines\":[";
    bool first = true;
    for (const auto& [text, checked] : Lines()) {
        out << (first ? "" : ",") << "[" << Json(text) << "," << (checked ? "true" : "false") << "]";
        first = false;
    }
    // The search starts from -1, before the first line, and gives -1 when nothing is selected. The
    // style is 0 to 4 for the five buttons from idRadBouncing on; Pan and Zoom is asked for
    // separately and reported as 5.
    out << "],\"selected\":"
        << static_cast<int>(
               SendMessageA(Item(idLstDirectories), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED))
        << ",\"width\":" << Json(TextOf(Item(idSpnMaxWidth))) << ",\"height\":" << Json(TextOf(Item(idSpnMaxHeight)))
        << ",\"time\":" << Json(TextOf(Item(idSpnTime))) << ",\"style\":"
        << (SendMessageA(Item(idRadPanAndZoom), BM_GETCHECK, 0, 0) == BST_CHECKED ? 5 : CheckedOf(idRadBouncing, 5))
        << ",\"size_enabled\":"
        << (IsWindowEnabled(Item(idSpnMaxWidth)) && IsWindowEnabled(Item(idSpnMaxHeight)) &&
                    IsWindowEnabled(Item(idChkStretchToMax))
                ? "true"
                : "false")
        << ",\"order\":" << CheckedOf(idRadAscending, 3) << ",\"caption\":" << CheckedOf(idRadNone, 3)
        << ",\"placement\":" << static_cast<int>(SendMessageA(Item(idCboCaptionPlacement), CB_GETCURSEL, 0, 0))
        << ",\"stretch\":"
        << (SendMessageA(Item(idChkStretchToMax), BM_GETCHECK, 0, 0) == BST_CHECKED ? "true" : "false")
        << ",\"subfolders\":"
        << (SendMessageA(Item(idChkIncludeSubfolders), BM_GETCHECK, 0, 0) == BST_CHECKED ? "true" : "false")
        << ",\"all_types\":"
        << (SendMessageA(Item(idChkAllPictureTypes), BM_GETCHECK, 0, 0) == BST_CHECKED ? "true" : "false")
        << ",\"every_monitor\":"
        << (SendMessageA(Item(idChkEveryMonitor), BM_GETCHECK, 0, 0) == BST_CHECKED ? "true" : "false")
        << ",\"never_repeat\":"
        << (SendMessageA(Item(idChkNeverRepeat), BM_GETCHECK, 0, 0) == BST_CHECKED ? "true" : "false") << ",\"keys\":"
        << (SendMessageA(Item(idChkKeysControlShow), BM_GETCHECK, 0, 0) == BST_CHECKED ? "true" : "false")
        << ",\"caption_parts\":[";
    // Relies on the ids from date to folder being consecutive; their order is the order of the
    // array.
    for (int id = idChkCaptionDate; id <= idChkCaptionFolder; ++id)
        out << (id == idChkCaptionDate ? "" : ",")
            << (SendMessageA(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED ? "true" : "false");
    out << "],\"rating\":" << static_cast<int>(SendMessageA(Item(idCboMinimumRating), CB_GETCURSEL, 0, 0))
        << ",\"caption_text\":" << Json(TextOf(g_dialog)) << "}";
    return out.str();
}

// A visible top-level dialog box (class "#32770") with the given title that
// belongs to the options dialog's process.
HWND FindBox(const char* title) {
    DWORD dialogPid = 0;
    GetWindowThreadProcessId(g_dialog, &dialogPid);
    HWND found = nullptr;
    // Passing the last window found makes the search go on behind it. The owner and visibility are
    // compared before the title, so that no message is sent to windows of other processes. If
    // several boxes match, the last one found is returned.
    for (HWND w = FindWindowExA(nullptr, nullptr, "#32770", nullptr); w;
         w = FindWindowExA(nullptr, w, "#32770", nullptr)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid == dialogPid && IsWindowVisible(w) && TextOf(w) == title) found = w;
    }
    return found;
}

// Joins the texts of the box's static controls with "|". Those without text, such as an icon, add
// nothing.
std::string MessageText(HWND box) {
    std::string text;
    for (HWND child = FindWindowExA(box, nullptr, "Static", nullptr); child;
         child = FindWindowExA(box, child, "Static", nullptr)) {
        const std::string part = TextOf(child);
        if (!part.empty()) text += (text.empty() ? "" : "|") + part;
    }
    return text;
}

// Line breaks inside a message would split the answer, and the caller reads one line for each
// command.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

std::string Run(const std::string& line) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    std::string rest;
    // Takes the rest of the line whole and drops one blank, so spaces within a path or text
    // survive.
    std::getline(in, rest);
    if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);

    if (command == "wait-dialog") {
        const bool ok = WaitFor(
            [] {
                // Looked up anew at each poll, so a dialog opened again after an earlier one is
                // picked up here.
                g_dialog = FindWindowA(kSettingsClass, kSettingsCaption);
                return g_dialog && IsWindowVisible(g_dialog);
            },
            10000);
        return ok ? "ok" : "error no dialog";
    }
    if (!g_dialog || !IsWindow(g_dialog)) return "error no dialog";
    if (command == "state") return "ok " + State();
    if (command == "click") {
        const int id = std::stoi(rest);
        // Posted, not sent: if the button opens a modal box, a sent message would return only once
        // that box closes, and the command that closes it could never be read.
        PostMessageA(g_dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
        return "ok";
    }
    if (command == "radio") {
        // Goes to the button itself, which checks itself and then notifies its parent; "click"
        // merely hands the dialog the notification.
        PostMessageA(Item(std::stoi(rest)), BM_CLICK, 0, 0);
        return "ok";
    }
    if (command == "choose") {  // choose ID INDEX: a drop-down's item, as the user picks it
        std::istringstream args(rest);
        int id = 0, index = 0;
        args >> id >> index;
        // CB_SETCURSEL sends no CBN_SELCHANGE, so the dialog isn't notified of the choice.
        SendMessageA(Item(id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        return "ok";
    }
    if (command == "settext") {
        std::istringstream args(rest);
        int id = 0;
        args >> id;
        std::string text;
        std::getline(args, text);
        if (!text.empty() && text.front() == ' ') text.erase(0, 1);
        SendMessageA(Item(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        return "ok";
    }
    if (command == "select") {
        const int index = std::stoi(rest);
        // Clears the whole list first, otherwise lines selected earlier could stay selected beside
        // the new one. With -1 the command ends in this state.
        SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        if (index >= 0) SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        return "ok";
    }
    if (command == "dblclick") {
        // A double click on the line's text, as the mouse would give it.
        const int index = std::stoi(rest);
        HWND list = Item(idLstDirectories);
        Remote remote(list, sizeof(RECT));
        // LVM_GETITEMRECT reads the wanted part from the left field and then overwrites the
        // rectangle, hence the write before the call and the read after it.
        RECT rect{LVIR_LABEL, 0, 0, 0};
        remote.Write(0, &rect, sizeof rect);
        SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(remote.At(0)));
        remote.Read(0, &rect, sizeof rect);
        // Four pixels into the label at half its height: a label from 20 to 36 is hit at y = 28.
        // These are client coordinates of the list, as mouse messages carry them.
        const LPARAM at = MAKELPARAM(rect.left + 4, (rect.top + rect.bottom) / 2);
        // The order in which Windows reports a double click: down, up, double click, up.
        PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageA(list, WM_LBUTTONUP, 0, at);
        PostMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        PostMessageA(list, WM_LBUTTONUP, 0, at);
        return "ok";
    }
    if (command == "spin") {
        // A click on the up (or down) arrow of a spin field's buttons.
        std::istringstream args(rest);
        int id = 0;
        std::string way;
        args >> id >> way;
        // The arrows are a control of their own, whose id must be the field's id plus 1.
        HWND buttons = Item(id + 1);
        RECT r{};
        GetClientRect(buttons, &r);
        // Aims at the middle of the upper or lower half: with a height of 20, y is 5 for up and 15
        // for down.
        const LPARAM at = MAKELPARAM(r.right / 2, way == "up" ? r.bottom / 4 : r.bottom * 3 / 4);
        PostMessageA(buttons, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageA(buttons, WM_LBUTTONUP, 0, at);
        return "ok";
    }
    if (command == "setcheck") {
        std::istringstream args(rest);
        int index = 0, checked = 0;
        args >> index >> checked;
        // Image 2 is ticked and 1 empty, the same numbers Lines reads back. The mask keeps the
        // line's selection as it is.
        SetItemState(index, INDEXTOSTATEIMAGEMASK(checked ? 2 : 1), LVIS_STATEIMAGEMASK);
        return "ok";
    }
    if (command == "pick") {
        HWND box = nullptr;
        if (!WaitFor([&] { return (box = FindBox(kAddDirectoryCaption)) != nullptr; }, 10000))
            return "error no folder picker";
        HWND name = nullptr;
        if (!WaitFor([&] { return (name = NameField(box)) != nullptr; }, 10000))
            return "error the folder picker has no name field";
        // The wide message keeps names outside the ANSI code page intact.
        const std::wstring path = Widened(rest);
        SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
        // The text above was sent and so has arrived before this posted OK is handled.
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
        // The picker may be hidden before it is destroyed; either counts as closed.
        if (!WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 10000)) return "error picker stays open";
        return "ok";
    }
    if (command == "cancel-browse") {
        HWND box = nullptr;
        if (!WaitFor([&] { return (box = FindBox(kAddDirectoryCaption)) != nullptr; }, 10000))
            return "error no folder picker";
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return WaitFor([&] { return !IsWindow(box); }, 10000) ? "ok" : "error browser stays open";
    }
    if (command == "message") {
        HWND box = nullptr;
        if (!WaitFor([&] { return (box = FindBox(kApplicationTitleForTests)) != nullptr; }, 10000))
            return "error no message box";
        // The text must be read before OK is posted, since the controls vanish with the box.
        const std::string text = MessageText(box);
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        // Gives the box time to go, so that the next "message" or "no-message" doesn't find this
        // one again.
        WaitFor([&] { return !IsWindow(box); }, 5000);
        return "ok " + Escape(text);
    }
    if (command == "no-message") {
        const DWORD ms = static_cast<DWORD>(std::stoul(rest));
        // Success takes the full time, as the absence of a box is known only at its end. A box
        // that does appear is reported and left open.
        const bool appeared = WaitFor([] { return FindBox(kApplicationTitleForTests) != nullptr; }, ms);
        return appeared ? "error a message box appeared: " + Escape(MessageText(FindBox(kApplicationTitleForTests)))
                        : "ok";
    }
    if (command == "about") {
        HWND about = nullptr;
        if (!WaitFor(
                [&] { return (about = FindWindowA(kAboutClass, kAboutCaption)) != nullptr && IsWindowVisible(about); },
                10000))
            return "error no about box";
        RECT client{};
        GetClientRect(about, &client);
        std::ostringstream out;
        // A client rectangle starts at 0, 0, so right and bottom are the width and height.
        out << "ok {\"width\":" << client.right << ",\"height\":" << client.bottom << ",\"texts\":[";
        bool first = true;
        for (int id : {idLblVis, idLblTello, idLbl30, idLblMaker, idLblEMail, idLblEMailLink, idLblWebPage,
                       idLblWebPageLink, idAboutOK}) {
            out << (first ? "" : ",") << Json(TextOf(GetDlgItem(about, id)));
            first = false;
        }
        // While the about box is modal its owner is disabled, so false is expected here.
        out << "],\"owner_enabled\":" << (IsWindowEnabled(g_dialog) ? "true" : "false") << "}";
        return out.str();
    }
    if (command == "about-close") {
        HWND about = FindWindowA(kAboutClass, kAboutCaption);
        if (!about) return "error no about box";
        PostMessageA(about, WM_COMMAND, MAKEWPARAM(idAboutOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(about, idAboutOK)));
        return WaitFor([&] { return !IsWindow(about); }, 10000) ? "ok" : "error about box stays";
    }
    if (command == "wait-gone") {
        // A hidden dialog counts as gone, even if its window still exists.
        return WaitFor([] { return !IsWindow(g_dialog) || !IsWindowVisible(g_dialog); }, 10000) ? "ok"
                                                                                                : "error dialog stays";
    }
    return "error unknown command " + command;
}

}  // namespace

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        // Input with Windows line ends may leave a carriage return, which would become part of the
        // last argument.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Blank lines get no answer, so a caller mustn't wait for one.
        if (line.empty()) continue;
        // endl flushes, which matters on a pipe: the caller waits for the answer before it sends
        // its next command.
        std::cout << Run(line) << std::endl;
    }
    return 0;
}
