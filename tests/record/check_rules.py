#!/usr/bin/env python3
"""check_rules.py [--cut] TABLE TRACE.json PROGRAM STEP...: checks a recorded run's trace against
what the program guarantees for every run of its presses (its row of the program table TABLE,
Thread/programs.json), however the threads are scheduled:

  - every press of a button that starts writers has all of them, in their panes, each with one
    pass (256 letters, or as many as its code's letter line says, "for cells 0 to 127", or a
    reader's reading; an appender's 128 letters, fewer once the text is full) lasting at least
    its pauses between them, unless the press may never end (endless: the recording stopped at
    its last step), or follows one that may; in a run that the recorder cut (--cut: its writers
    got nowhere for a while), none of them has a pass, and the waits of some timed out after the
    last press (a livelock), or some never returned (a deadlock);
  - a writer whose role waits for something has a waiting slice, for what the table says; one
    that waits for nothing has none;
  - at most at_once of a press's writers write at once (of every press of the button, when the
    guard is the program's);
  - a writer with `after` letters writes only after those writers of its press have released
    what they hold (set their events);
  - a writer whose wait the table says ends abandoned (abandoned) has a wait that did;
  - where a press creates what its writers wait on (own_objects), they wait only for their own
    press's objects, and no writer releases another press's: each click's semaphore or events
    reach exactly that click's writers;
  - every hand-over ends where a slice (the letters, a reading, the next wait) begins, or where
    the waiting it ended ends, when no slice begins after it (in a cut run, but one after the
    writer's last slice, whose next the cut forestalled).

The trace's own rules (nesting, flows) are trace_rules.py's. Exit code 1 with what failed."""
import json
import re
import sys

PAUSE_MS = 10
APPENDS = 128  # an appender's letters, one round its loop each (an "append" line of its code)


def program_row(table, program):
    """The program's row of the table."""
    return next(p for p in json.load(open(table))["programs"] if p["name"] == program)


# What each press guarantees, from the program table: its writers (letter, pane, what it waits
# for in words, "" for nothing) and its rules.
def press_facts(row):
    pane_of = {pane["letter"]: pane["place"] for pane in row["panes"]}
    return {b["caption"]: ([(w["letter"], pane_of[w["letter"]], w["waits"]) for w in b["writers"]],
                           b.get("rules", {}))
            for b in row["buttons"] if b["writers"]}


def appending_buttons(row):
    """The buttons whose writers append: their code stores once round a loop."""
    return {b["caption"] for b in row["buttons"]
            if any(line["step"] == "append" for w in b["writers"] for line in w["code"])}


def pass_letters(row):
    """Each press's writers' letters per pass, by caption and letter: 256, or what the code's
    letter line says ("for cells 0 to 127": 128)."""
    letters = {}
    for b in row["buttons"]:
        for w in b["writers"]:
            count = 256
            for line in w["code"]:
                found = re.match(r"for cells 0 to (\d+):", line["text"])
                if line["step"] == "letter" and found:
                    count = int(found.group(1)) + 1
            letters[(b["caption"], w["letter"])] = count
    return letters


# The letters of the writers whose code makes a pass over the buffer, storing, reading or
# appending; a queue's threads put and take letters instead.
def passing(row):
    return {w["letter"] for b in row["buttons"] for w in b["writers"]
            if any(line["step"] in ("letter", "read", "append") for line in w["code"])}


def table_words(what):
    """The log's words for a wait in the table's: the log says "this press's" of what a press made
    for its own writers, where the table says "the" ("a unit of the semaphore"), or nothing before
    the press's writers ("the events that O and T set when done")."""
    return re.sub(r"this press's (?=[A-Z]\b)", "", what).replace("this press's ", "the ")


def fail(message):
    print("FAILED: " + message, file=sys.stderr)
    sys.exit(1)


def most_at_once(spans):
    """The most of the (from, to) spans that overlap at one moment (touching ends do not)."""
    edges = sorted([(a, 1) for a, _ in spans] + [(b, -1) for _, b in spans],
                   key=lambda e: (e[0], e[1]))
    now = most = 0
    for _, step in edges:
        now += step
        most = max(most, now)
    return most


def main(table, path, program, steps, cut):
    events = json.load(open(path))["traceEvents"]
    row = program_row(table, program)
    facts = press_facts(row)
    appenders = appending_buttons(row)
    letters_of = pass_letters(row)
    passers = passing(row)
    names = {e["tid"]: e["args"]["name"] for e in events
             if e.get("ph") == "M" and e["name"] == "thread_name"}
    writers = {}  # tid -> {"letter", "pane", "press", "caption", "slices": {name: [(from, to, e)]}}
    for e in events:
        if e.get("ph") != "X" or names[e["tid"]] == "user interface":
            continue
        w = writers.setdefault(e["tid"], {k: e["args"][k] for k in
                                          ("letter", "pane", "press", "caption")} | {"slices": {}})
        w["slices"].setdefault(e["name"], []).append((e["ts"], e["ts"] + e["dur"], e))
    presses = [e for e in events if e.get("ph") == "i" and names.get(e.get("tid")) ==
               "user interface" and "press" in e.get("args", {})]
    expected = [s for s in steps if not s.startswith("+")]
    captions = [p["args"]["caption"] for p in presses if p["args"]["caption"] != "CLOSE"]
    if captions != expected:
        fail(f"the presses were {captions}, not {expected}")

    last_press = max(p["ts"] for p in presses if p["args"]["caption"] != "CLOSE")
    if cut:
        # Nothing was stored, then: any letter would have started a pass.
        for w in writers.values():
            if w["slices"].get("writing") or w["slices"].get("reading"):
                fail(f"{w['letter']} of #{w['press']} made a pass in a run that got nowhere")
        stuck = [e for w in writers.values() for _, _, e in w["slices"].get("waiting", [])
                 if e["args"].get("ended") is False
                 or (e["args"].get("timed_out") and e["ts"] > last_press)]
        if not stuck:
            fail("the run was cut, but no wait timed out after the last press or never returned")
    # A press after one whose writers may never end may wait behind them for ever (ALL after
    # CROSSED's deadlock): the recording stopped at its last step for them too.
    endless_from = min((p["args"]["press"] for p in presses if p["args"]["caption"] in facts
                        and facts[p["args"]["caption"]][1].get("endless")), default=None)
    for press in presses:
        number, caption = press["args"]["press"], press["args"]["caption"]
        if caption not in facts:
            continue
        roles, rules = facts[caption]
        mine = [w for w in writers.values() if w["press"] == number]
        got = sorted((w["letter"], w["pane"]) for w in mine)
        if got != sorted((letter, pane) for letter, pane, _ in roles):
            fail(f"press #{number} {caption} has the writers {got}")
        for w in mine:
            who = f"{w['letter']} of #{number} {caption}"
            waits = next(waits for letter, _, waits in roles if letter == w["letter"])
            if waits and not w["slices"].get("waiting"):
                fail(f"{who} waits for {waits} but has no waiting slice")
            # The table says all a writer waits for ("mutex A, then mutex B"); each wait, one.
            for _, _, e in w["slices"].get("waiting", []):
                if table_words(e["args"]["what"]) not in waits:
                    fail(f"{who} waited for \"{e['args']['what']}\", not in \"{waits}\"")
            if not waits and w["slices"].get("waiting"):
                fail(f"{who} waits for nothing but has a waiting slice")
            if w["letter"] in rules.get("abandoned", []) and not any(
                    e["args"].get("abandoned") for _, _, e in w["slices"].get("waiting", [])):
                fail(f"{who} has no wait that ended abandoned")
            behind_endless = endless_from is not None and number > endless_from
            if rules.get("endless") or cut or behind_endless:
                continue  # its writers may never write; the recording stopped before they did
            if w["letter"] not in passers:
                continue  # no pass: it puts or takes letters
            # A reader's pass is its reading, over 256 cells with a pause after each.
            passes = w["slices"].get("writing", []) or w["slices"].get("reading", [])
            if len(passes) != 1:
                fail(f"{who} has {len(passes)} passes")
            start, end, e = passes[0]
            letters = e["args"]["letters"] if e["name"] == "writing" else 256
            appends = caption in appenders
            expected = letters_of[(caption, w["letter"])]
            if appends and not 1 <= letters <= APPENDS:
                fail(f"{who} appended {letters} letters")
            elif not appends and letters != expected:
                fail(f"{who} stored {letters} letters, not {expected}")
            if end - start < ((letters - 1) * PAUSE_MS - 1) * 1000:
                fail(f"{who} made its pass in {(end - start) / 1000:.1f} ms, under {letters - 1} "
                     "pauses")

    def writing(w):
        """A writer's pass, its letters or a reader's reading; None without one."""
        passes = w["slices"].get("writing", []) or w["slices"].get("reading", [])
        return passes[0][:2] if passes else None

    for caption, (roles, rules) in facts.items():
        at_once = rules.get("at_once")
        if at_once:
            groups = {}
            for w in writers.values():
                if w["caption"] == caption and writing(w):
                    key = caption if rules.get("shared_guard") else w["press"]
                    groups.setdefault(key, []).append(writing(w))
            for key, spans in groups.items():
                if most_at_once(spans) > at_once:
                    fail(f"{caption} ({key}): {most_at_once(spans)} writers wrote at once")
        for letter, befores in rules.get("after", {}).items():
            for w in writers.values():
                if w["caption"] != caption or w["letter"] != letter:
                    continue
                for other in writers.values():
                    if other["press"] == w["press"] and other["letter"] in befores:
                        released = max(r[0] for r in other["slices"].get("release", [(0, 0)]))
                        if writing(w) and writing(w)[0] < released:
                            fail(f"{letter} of #{w['press']} began writing before "
                                 f"{other['letter']} released")

    # Each press's own objects: what its writers waited for. No other press's writers wait for
    # them, and a writer releases only its own press's.
    owner = {}  # object -> the press whose writers waited for it
    for w in writers.values():
        if not facts.get(w["caption"], ([], {}))[1].get("own_objects"):
            continue
        for _, _, e in w["slices"].get("waiting", []):
            for obj in e["args"]["objects"]:
                if owner.setdefault(obj, w["press"]) != w["press"]:
                    fail(f"{w['letter']} of #{w['press']} waited for {obj}, which press "
                         f"#{owner[obj]}'s writers waited for")
    for w in writers.values():
        for _, _, e in w["slices"].get("release", []):
            obj = e["args"]["object"]
            if obj in owner and owner[obj] != w["press"]:
                fail(f"{w['letter']} of #{w['press']} released {obj} of press #{owner[obj]}")
    if owner:
        print(f"own objects: {len(owner)}, each waited for and released within its press only")

    flows = [e for e in events if e.get("ph") == "f"]
    for f in flows:
        target = writers.get(f["tid"])
        begins = [a for name in ("writing", "reading", "waiting")
                  for a, _, _ in (target or {"slices": {}})["slices"].get(name, [])]
        # A wait after which no slice begins (an appender's guard for its last letter, inside its
        # pass) hands over where the waiting ends.
        begins += [b for _, b, _ in (target or {"slices": {}})["slices"].get("waiting", [])]
        # In a cut run, one that let a writer go just before the end may have had nothing begin.
        if cut and all(a < f["ts"] for a in begins):
            continue
        if not any(abs(a - f["ts"]) < 0.001 for a in begins):
            fail(f"a hand-over at {f['ts']} begins no slice")
    print(f"rules: {len(presses)} presses, {len(writers)} writers, {len(flows)} hand-overs: ok")


if __name__ == "__main__":
    cut = sys.argv[1] == "--cut"
    args = sys.argv[2:] if cut else sys.argv[1:]
    main(args[0], args[1], args[2], args[3:], cut)
