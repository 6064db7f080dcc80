#pragma once
// INTERIM, with InterimFrame.h: the non-visual application object (name, data
// folder, INI file, "AppData Settings") until the visual TAppData, which derives
// from it, is merged. Separate from the toolkit's headers, whose TRect and font
// styles the core's own names still collide with.
void CreateInterimAppDataCore();
void FreeInterimAppDataCore();
