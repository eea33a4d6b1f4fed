// Starting other programs without a shell: detached in a chosen working
// folder, or run to the end. Arguments are passed as they are, so no text
// of theirs is ever read as a command.
#pragma once

#include <string>
#include <vector>

#include "platform/Status.h"

namespace marlevo {

// Starts the program file `program` (a path, not looked up on PATH) with
// `args`, in the working folder `folder` (unchanged when empty), and does not
// wait for it. Fails when the program cannot be executed.
Status StartProgramIn(const std::string& folder, const std::string& program, const std::vector<std::string>& args);

// Runs `program` (looked up on PATH) with `args` and waits for it. Its exit
// status is stored in `exitCode`; -1 when it was killed by a signal.
Status RunAndWait(const std::string& program, const std::vector<std::string>& args, int& exitCode);

// How many CPUs this process may run on (its affinity mask, as taskset or a
// container's CPU set leave it); at least 1.
unsigned UsableCpuCount();

}  // namespace marlevo
