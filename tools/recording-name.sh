# Sourced, not run: `. tools/recording-name.sh`. The name of a recording's folder, as record.exe
# names it (recorder/command_line.h, RecordingName):
#
#   recording_name PART...   the parts (the program, then each step, a pause +1.5s as 1.5s)
#                            joined by '-'; longer than 64 characters, as many whole parts as fit
#                            in 55, then '-' and the 8 hex digits of the whole name's FNV-1a hash

recording_name() {
    local whole name="" longer part byte hash=2166136261 i
    whole=$(IFS=-; echo "$*")
    if [ ${#whole} -le 64 ]; then
        echo "$whole"
        return
    fi
    for part; do
        longer=${name:+$name-}$part
        [ -n "$name" ] && [ ${#longer} -gt 55 ] && break
        name=${longer:0:55}
    done
    local LC_ALL=C
    for ((i = 0; i < ${#whole}; i++)); do
        printf -v byte '%d' "'${whole:i:1}"
        hash=$((((hash ^ byte) * 16777619) & 0xFFFFFFFF))
    done
    printf '%s-%08x\n' "$name" "$hash"
}
