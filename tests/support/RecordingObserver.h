#pragma once
// A log observer that writes down what it was told, in order. The log calls
// it on the interface thread only, so it needs no lock of its own.
#include <string>
#include <vector>

#include "core/QuillCore.LogRam.h"

class RecordingObserver : public ILogObserver {
public:
    std::vector<std::string> calls;
    void Populate() override { calls.push_back("Populate"); }
    void PopUpWindow() override { calls.push_back("PopUpWindow"); }
};

using Calls = std::vector<std::string>;
