// From the pane texts the recorder sampled to what each writer did: its passes, how far each had
// got over time, and where the texts cannot tell.
//
// What the texts give. A writer of letter X, at its k-th display, has stored X in cells 0..k-1
// and shows the buffer: the cells up to the first zero. So in that text
//   - cell k-1 holds X (the writer copies right after storing it);
//   - a cell j >= k holds what the buffer held before the pass, or a letter of another writer;
//   - a cell j < k holds X, or a letter of another writer that wrote while this pass did.
// Hence, for one text T:
//   hi = 1 + the last X in T, and no more than the first cell holding neither X nor the letter of
//        a writer that wrote during this pass;
//   lo = 1 + the last X in T at a cell where the buffer did not hold X before the pass (1 if
//        none): an X where X already was may be the old letter, so past it the text cannot tell.
// What the buffer held before a pass is what the latest texts of any pane showed, cell by cell,
// before the sample that first shows the pass (the background, 0 or 'I', where none has shown).
// A pane's text changes only through its own writers' displays and clearings and REFRESH, and an
// empty text is never a display, so every change to a non-empty text is at least one more letter:
// within a pass lo rises by one at least per change, and hi falls back likewise from later ones.
//
// Which pass a text belongs to. A pane's passes are its presses. A text belongs to the pass being
// followed while that pass can explain it; otherwise to a pass pressed by then and not yet seen:
// the first, in press order, whose writer can have been writing then by what its button needs
// (ButtonFacts::needs). It cannot where a writer seen on both sides of the sample held what it
// needs (the one guard; all its press's semaphore units), or, for a writer that waits for its
// press's others, where one of them was seen writing after it. Among those that can, press order
// (the texts cannot tell two passes of one letter apart, so the earlier is taken, with a note);
// should none of them explain the text, the others, as if nothing were ruled out. A pass pressed
// while another of the same pane writes cannot be told from it until that one ends, as their
// letters are the same: such passes, passes never seen and passes not seen to end get a note. A
// REFRESH, or a writer's own clearing at its press, only empties the pane.
//
// What the other writers did is found in rounds: the first knows nothing of it (every writer of
// another pane pressed by then may have written, none is ruled out); each later round takes the
// writing the round before saw, for the letters that wrote during a pass and for who could write,
// until a round sees what the one before it saw (a few rounds at most).
//
// "Waiting" is from a pass's press to the first sample that shows it (Pass::firstMs).
//
// One thing the texts cannot show and this relies on: another writer storing the same cell in
// the microsecond between a writer's store and its copy would hide that writer's last letter from
// that one text, and its point would come out a letter or two low.
#pragma once

#include <vector>

#include "timeline.h"

namespace recorder {

Story Derive(const ProgramFacts& facts, const std::vector<Press>& presses,
             const std::vector<Sample>& samples);

}  // namespace recorder
