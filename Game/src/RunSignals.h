#pragma once

// The signals a run answers. SIGINT and SIGTERM ask it to stop: the first is only noted, and the frame
// ends the run at its start, so that the run writes what it has; the second ends the process at once
// (its handler has put the default action back), for a frame that never ends. SIGPIPE and SIGXFSZ are
// ignored: a write to a closed output or past the size limit then fails, as the log expects.
namespace RunSignals {

// Before SDL starts, which would otherwise turn the stop signals into a quit of its own.
void Install();
// The first stop signal since Install, or 0.
int GetStopSignal();

} // namespace RunSignals
