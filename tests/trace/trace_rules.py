#!/usr/bin/env python3
"""trace_rules.py TRACE.json: checks a recorded trace against the rules the recorder promises
(recorder/trace.h) and prints its story, one line per track, for tests to compare:

    <track name>: <slice> <from>-<to> [<arg>=<value>...]; ...     (times in ms, one decimal)
    hand-over: <from track> -> <to track> <slice it lets begin>

Rules: every slice of a writer's track has the args letter, pane, press, caption and thread;
slices on one track nest (none overlaps another partly); every tid has one name; every flow has
one start and one finish, each at a time within a slice of its track. Exit code 1, with what is
wrong, when a rule fails."""
import json
import sys

EPS = 0.0005  # microseconds: the trace prints three decimals


def fail(message):
    print("trace rules: " + message, file=sys.stderr)
    sys.exit(1)


def main(path):
    events = json.load(open(path))["traceEvents"]
    names, order = {}, {}
    for e in events:
        if e.get("ph") == "M" and e["name"] == "thread_name":
            if e["tid"] in names:
                fail(f"tid {e['tid']} is named twice")
            names[e["tid"]] = e["args"]["name"]
        if e.get("ph") == "M" and e["name"] == "thread_sort_index":
            order[e["tid"]] = e["args"]["sort_index"]
    slices = {tid: [] for tid in names}
    for e in events:
        if e.get("ph") != "X":
            continue
        if e["tid"] not in names:
            fail(f"a slice on the unnamed tid {e['tid']}")
        if e["dur"] < 0:
            fail(f"{names[e['tid']]}: {e['name']} lasts {e['dur']}")
        if names[e["tid"]] != "user interface":
            for arg in ("letter", "pane", "press", "caption", "thread"):
                if arg not in e.get("args", {}):
                    fail(f"{names[e['tid']]}: {e['name']} has no args.{arg}")
        slices[e["tid"]].append(e)
    for tid, track in slices.items():
        track.sort(key=lambda e: (e["ts"], -e["dur"]))
        stack = []
        for e in track:
            while stack and stack[-1]["ts"] + stack[-1]["dur"] <= e["ts"] + EPS:
                stack.pop()
            if stack and e["ts"] + e["dur"] > stack[-1]["ts"] + stack[-1]["dur"] + EPS:
                outer = stack[-1]
                fail(f"{names[tid]}: {e['name']} at {e['ts']} overlaps {outer['name']} at "
                     f"{outer['ts']} partly")
            stack.append(e)

    def slice_at(tid, ts, starting=False):
        found = [e for e in slices.get(tid, []) if e["ts"] - EPS <= ts <= e["ts"] + e["dur"] + EPS]
        if starting:
            found = [e for e in found if abs(e["ts"] - ts) <= EPS] or found
        # the innermost
        return min(found, key=lambda e: e["dur"]) if found else None

    flows = {}
    for e in events:
        if e.get("ph") in ("s", "f"):
            flow = flows.setdefault(e["id"], {})
            if e["ph"] in flow:
                fail(f"flow {e['id']} has two {e['ph']} events")
            flow[e["ph"]] = e
    handovers = []
    for fid, flow in flows.items():
        if set(flow) != {"s", "f"}:
            fail(f"flow {fid} has only {sorted(flow)}")
        start = slice_at(flow["s"]["tid"], flow["s"]["ts"])
        end = slice_at(flow["f"]["tid"], flow["f"]["ts"], starting=True)
        if start is None or end is None:
            fail(f"flow {fid} does not bind to a slice at both ends")
        handovers.append((flow["s"]["ts"], names[flow["s"]["tid"]], names[flow["f"]["tid"]],
                          end["name"]))

    ms = lambda us: f"{us / 1000:.1f}"
    for tid in sorted(names, key=lambda t: order.get(t, 0)):
        parts = []
        for e in slices[tid]:
            extra = "".join(f" {k}={json.dumps(v)}" for k, v in sorted(e["args"].items())
                            if k in ("timed_out", "ended", "abandoned", "abandoned_by"))
            parts.append(f"{e['name']} {ms(e['ts'])}-{ms(e['ts'] + e['dur'])}{extra}")
        instants = [f"{e['name']}@{ms(e['ts'])}" for e in events
                    if e.get("ph") == "i" and e.get("tid") == tid]
        print(f"{names[tid]}: " + "; ".join(parts + instants))
    for _, source, target, what in sorted(handovers):
        print(f"hand-over: {source} -> {target} {what}")


if __name__ == "__main__":
    main(sys.argv[1])
