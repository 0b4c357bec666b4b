#pragma once

namespace EVTCrash {

// Makes an exception that nothing handles, on any thread, end the process at once with the exception's code
// as its exit code (0xC0000005 for an access violation), after writing "crash: exception 0xC0000005 at
// 0000000140001234" and a line feed to standard output. That is how a crash of the real game shows. Without
// it Wine starts its debugger, which may let the other threads run on, end the process with status 0 and keep
// standard output open, so a crash could pass for a normal end or never end.
void EndOnUnhandledException();

} // namespace EVTCrash
