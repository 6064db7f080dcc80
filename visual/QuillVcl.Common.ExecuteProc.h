#pragma once
// Running a console command with its output captured.
#include <string>

// Runs CmdLine through "cmd.exe /C" with a hidden window in WorkFolder (empty:
// the caller's current folder), waits until it has ended and returns
// everything it wrote to standard output and standard error, decoded from the
// ANSI code page. The command line goes to the interpreter unchanged, so
// "&&", redirections and %variables% are interpreted by cmd.exe. A command
// that cannot be started yields an empty text. There is no time limit.
//
// The bytes are gathered first and decoded as one text once the command has
// ended, so a character whose bytes arrive in two reads is decoded whole.
// Zero bytes in the output are dropped.
std::wstring ExecuteAndGetOut(const std::wstring& CmdLine, const std::wstring& WorkFolder);
