#pragma once
// The console tools that the program starts from the system folder, replaced
// in the test prefix by a stand-in of ours (SystemToolStandIn.cpp) that runs
// the fixture scripts named by WMI_FIXTURE_PATH, or else the tool it replaced.
#include <string>

// Puts the stand-in in place of each tool in this process's view of the system
// folder (a 32-bit test's is the prefix's SysWOW64), keeping the tool itself
// in "standin-originals\", and tells Wine to prefer these files to its own
// code for them. Done once per prefix; later calls change nothing.
// Throws when a tool cannot be replaced.
void InstallSystemToolStandIns();

// This process's system folder where it really lies (a 32-bit process's is
// SysWOW64), with a trailing backslash: the folder a started tool finds itself in.
std::wstring SystemFolderOfThisProcess();

// The stand-in program as built (for tests that plant it elsewhere).
std::wstring SystemToolStandInProgram();
