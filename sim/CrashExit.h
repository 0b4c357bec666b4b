#pragma once

namespace EVTSim {

// Makes an exception that nothing handles, on any thread, end the process at once with the exception's code
// as its exit code (0xC0000005 for an access violation), after printing "crash: exception 0x... at 0x...".
// That is how a crash of the real game shows; without it Wine starts its debugger, which lets the other
// threads run on and keeps standard output open, so a crash could pass for a normal end or never end.
void EndOnUnhandledException();

} // namespace EVTSim
