#pragma once
// Running console programs with their output captured.
//
// Every program is named by its full path in the system folder, with the
// application name given: a bare "cmd.exe" would be searched for in the
// program's own folder first, where any program of the user can put one, and
// it would then run with this program's rights.
#include <string>

// The system folder ("C:\Windows\system32\"), as the system names it, never
// taken from the environment; a 32-bit program gets its own view of it.
// Raises EInOutError when the system names none.
std::wstring SystemFolder();

// Runs CmdLine through the system folder's "cmd.exe /C" with a hidden window in
// WorkFolder (empty: the caller's current folder), waits until it has ended
// and returns everything it wrote to standard output and standard error,
// decoded from the ANSI code page. The command line goes to the interpreter
// unchanged, so "&&", redirections and %variables% are interpreted by cmd.exe.
// A command that cannot be started yields an empty text. There is no time limit.
//
// The bytes are gathered first and decoded as one text once the command has
// ended, so a character whose bytes arrive in two reads is decoded whole.
// Zero bytes in the output are dropped.
std::wstring ExecuteAndGetOut(const std::wstring& CmdLine, const std::wstring& WorkFolder);

// Runs the system folder's Program (a path relative to it, such as "sc.exe" or
// "wbem\mofcomp.exe") with Arguments, hidden, with the system folder as its current folder, and
// returns its output as ExecuteAndGetOut does. No interpreter comes between,
// so nothing in Arguments is expanded or searched for.
std::wstring ExecuteSystemProgram(const std::wstring& Program, const std::wstring& Arguments);
