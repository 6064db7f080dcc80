#pragma once
// The switches through which the end-to-end tests steer the program they
// start. They exist only in the program's test build (Unsnarler.exe in
// app/test-build/, compiled with UNSNARLER_TEST_HOOKS): the shipped program
// reads none of them, since any program of the user can set an environment
// value for every later process. Every switch is an environment value whose
// name starts with "UNSNARLER_TEST_"; tools/check-test-switches.py refuses a
// release that holds such a name.

// Applies the switches set in the environment:
//   UNSNARLER_TEST_ELEVATION=declined      the process counts as not elevated
//   UNSNARLER_TEST_COUNTDOWN_INTERVAL_MS=N the countdown ticks every N ms
void ApplyTestSwitches();
