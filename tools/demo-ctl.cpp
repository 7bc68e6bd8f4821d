// demo-ctl: drives a running demo program's dialog for scripts, through the window system as a
// person at the screen would see it. <program> is the dialog's caption, a program's name in
// Thread/programs.json; the dialog is waited for up to 30 s.
//
//   demo-ctl press <program> <button>    clicks the button (BM_CLICK) and returns once handled
//   demo-ctl locate <program> <button>   prints "X Y", the button's centre on the screen, for a
//                                        real click through the X server (xdotool)
//   demo-ctl wait-full <program> <pane>  waits up to 60 s until pane <pane> (0: the top one) shows
//                                        256 copies of one letter
//
// Exit code 0 on success, 1 when the dialog, the button or the full pane did not come (with a
// message on stderr), 2 on a malformed command line.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "demo_window.h"
#include "pane_sampler.h"
#include "pane_text.h"

namespace {

constexpr DWORD kDialogTimeoutMs = 30000;
constexpr double kFullTimeoutMs = 60000;

int Usage() {
    std::fprintf(stderr,
                 "usage: demo-ctl press|locate <program> <button>\n"
                 "       demo-ctl wait-full <program> <pane>\n");
    return 2;
}

int Failed(const std::string& what) {
    std::fprintf(stderr, "demo-ctl: %s\n", what.c_str());
    return 1;
}

int Button(const DemoWindow& demo, const std::string& command, const std::string& caption) {
    int id = demo.ButtonId(caption);
    if (id == 0) return Failed("no button \"" + caption + "\" in " + demo.Caption());
    if (command == "locate") {
        POINT centre = demo.Centre(id);
        std::printf("%ld %ld\n", centre.x, centre.y);
        return 0;
    }
    return demo.Click(id) ? 0 : Failed(demo.Error());
}

int WaitFull(const DemoWindow& demo, const std::string& paneArg) {
    std::vector<int> panes = demo.PaneIds();
    char* end = nullptr;
    long pane = std::strtol(paneArg.c_str(), &end, 10);
    if (*end != 0 || pane < 0 || pane >= static_cast<long>(panes.size())) {
        return Failed("no pane " + paneArg + " in " + demo.Caption() + ", which has " +
                      std::to_string(panes.size()));
    }
    Snapshot last;
    auto full = [&](const Snapshot& now, double) {
        const std::string& text = now[pane];
        return text.size() == kCells && Front(text) == kCells;
    };
    if (SamplePanes(demo, panes, full, kFullTimeoutMs, &last)) return 0;
    return Failed("pane " + paneArg + " did not fill; the panes show:" + Describe(last));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return Usage();
    std::string command = argv[1];
    if (command != "press" && command != "locate" && command != "wait-full") return Usage();
    DemoWindow demo = DemoWindow::Find(argv[2], kDialogTimeoutMs);
    if (demo.Dialog() == nullptr) return Failed(std::string("no dialog \"") + argv[2] + "\"");
    return command == "wait-full" ? WaitFull(demo, argv[3]) : Button(demo, command, argv[3]);
}
