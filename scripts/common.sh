# Shared by ./run and the scripts beside this file. Source it; do not run it.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Announces what is about to happen.
step() { printf '==> %s\n' "$*" >&2; }

# fail WHAT ADVICE: says what went wrong and what to do about it, and ends the script.
fail() {
    printf 'error: %s\n       %s\n' "$1" "$2" >&2
    exit 1
}

# quietly COMMAND...: runs a command and shows its output only when it fails.
quietly() {
    local output
    output=$("$@" 2>&1) && return
    printf '%s\n' "$output" >&2
    return 1
}
