// ShellWords — words to and from the notation of a POSIX shell, with no
// shell involved.
//
// SplitShellWords reads `--slurm-args "…"` into the words sbatch is given
// in its argument vector: blanks separate words; '…' keeps everything
// inside as it is; "…" too, except that a backslash there escapes $, `, ",
// a backslash and a newline; a backslash elsewhere keeps the next
// character. Nothing is ever expanded or run: $HOME, `cmd`, $(cmd), * and
// ~ are plain text.
//
// ShellQuoted writes a word so that a shell reads back exactly that word:
// as it is when it holds only letters, digits and -_./=:,+%@, else in single
// quotes with each ' written as '\''. It is the one way a path reaches the
// job script.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace edhost {

// The words, or nothing with `error` saying what is wrong (an unclosed
// quote, a backslash at the end).
std::optional<std::vector<std::string>> SplitShellWords(const std::string& text, std::string& error);

std::string ShellQuoted(const std::string& word);

} // namespace edhost
