#pragma once
// The levels of the in-memory log, in rising order of importance.
#include <cstdint>
#include <string>

enum class TLogVerbLvl : uint8_t {
    lvDebug,
    lvVerbose,
    lvHints,
    lvInfos,
    lvImportant,
    lvWarnings,
    lvErrors,
};
using enum TLogVerbLvl;

// The display text of a level ("Debug" .. "Errors"); any other value raises "Invalid verbosity".
std::wstring Verbosity2String(TLogVerbLvl Level);

// A line passes a verbosity threshold when its level is at least the threshold.
inline bool PassesVerbosity(TLogVerbLvl level, TLogVerbLvl threshold) { return level >= threshold; }
