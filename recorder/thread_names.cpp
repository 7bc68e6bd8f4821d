/*
 * Matches writers to panes by control and fills in only letters still 0, so a second call changes
 * nothing.
 */
#include "thread_names.h"

namespace recorder {

void NameThreadsByTheirPanes(RunLog* log, const programs::Program& program) {
    for (LoggedWriter& writer : log->writers) {
        for (const programs::Pane& pane : program.panes) {
            if (writer.letter == 0 && pane.control == writer.paneControl) {
                writer.letter = pane.letter;
            }
        }
    }
}

}  // namespace recorder
