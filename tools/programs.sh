# Sourced, not run: `. tools/programs.sh`. The program facts table, Thread/programs.json
# (Thread/programs.md says what it holds), as the scripts read it, with jq. jq is the one package
# a script needs before it can even check its arguments, so sourcing this installs jq when it is
# missing (tools/install-deps jq), and nothing else.
#
#   program_names               every program's name, one a line, in the table's order
#   program_names_in_words      "Mutex, Vestrel, Semaphore and Event"
#   program_exists NAME         succeeds when the table has a row NAME
#   program_demo NAME           the steps ./run takes with no display, separated by spaces
#   program_steps NAME          the captions a recording may press, left to right: all but CLOSE
#   program_gallery NAME        the gallery's run: its steps, separated by spaces (empty: none)
#   program_gallery_schedule NAME
#                               the challenge whose schedule the gallery records (empty: none)
#   program_lone_pass NAME      "BUTTON PANE": a press after which that pane (0: the top one)
#                               ends full of its writer's letter however the writers are
#                               scheduled: one that writes alone (at most one at a time, or only
#                               after all the press's others); nothing when no press does
#   program_colours NAME        "LETTERS VALUES": the program's letters (its panes', then its
#                               background's) and their chart colours as 0xRRGGBB, one a word
programs_table="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/Thread/programs.json"
command -v jq > /dev/null || "$(dirname "$programs_table")/../tools/install-deps" jq

# jq over the table with $name bound to the program's name.
programs_jq() {
    local name=$1
    shift
    jq -r --arg name "$name" "$@" "$programs_table"
}

program_names() {
    programs_jq "" '.programs[].name'
}

program_names_in_words() {
    programs_jq "" '[.programs[].name] | if length > 1 then (.[:-1] | join(", ")) + " and " + .[-1]
        else .[0] end'
}

program_exists() {
    [ -n "$1" ] && programs_jq "$1" -e 'any(.programs[]; .name == $name)' > /dev/null
}

program_demo() {
    programs_jq "$1" '.programs[] | select(.name == $name) | .demo | join(" ")'
}

program_steps() {
    programs_jq "$1" '.programs[] | select(.name == $name) | .buttons[].caption
        | select(. != "CLOSE")'
}

program_gallery() {
    programs_jq "$1" '.programs[] | select(.name == $name) | .gallery // [] | join(" ")'
}

program_gallery_schedule() {
    programs_jq "$1" '.programs[] | select(.name == $name) | .gallery_schedule // ""'
}

program_lone_pass() {
    programs_jq "$1" '.programs[] | select(.name == $name) | . as $program
        | [.buttons[] | select(.writers | length > 0) | . as $button
           | if (.rules.at_once // 0) == 1 then "\(.caption) 0"
             else (.rules.after // {}) | to_entries[]
                 | select(.value | length + 1 == ($button.writers | length)) | .key as $letter
                 | "\($button.caption) \([$program.panes[].letter] | index($letter))"
             end] | first // empty'
}

program_colours() {
    programs_jq "$1" '.colours as $colours | .programs[] | select(.name == $name)
        | [.panes[].letter] + (if .background == "" then [] else [.background] end)
        | "\(join("")) \(map($colours[.] | sub("^#"; "0x")) | join(" "))"'
}
