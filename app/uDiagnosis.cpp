#include "app/uDiagnosis.h"

#include <windows.h>
#include <winsvc.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <future>
#include <thread>

#include "app/uInstallerCopy.h"
#include "core/QuillCore.Error.h"
#include "core/QuillCore.h"
#include "core/platform/Platform.h"
#include "toolkit/Forms.h"
#include "visual/QuillVcl.Common.ExecuteProc.h"
#include "visual/QuillVcl.Common.Process.h"
#include "visual/QuillVcl.Common.Registry.h"
#include "visual/QuillVcl.Common.ServiceControl.h"

namespace {

using TClock = std::chrono::steady_clock;

// "1 file", "2 files".
std::wstring Count(uint64_t n, const std::wstring& one, const std::wstring& many)
{
    return std::to_wstring(n) + L" " + (n == 1 ? one : many);
}

std::wstring Joined(const std::vector<std::wstring>& parts, const std::wstring& separator)
{
    std::wstring text;
    for (const std::wstring& part : parts) text += (text.empty() ? L"" : separator) + part;
    return text;
}

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

// An item with its heading; Fill adds the results. An exception becomes the
// line "  ERROR: " and its message, as in a step of the run.
template <class TFill>
RCheckItem Item(const std::wstring& heading, TFill fill)
{
    RCheckItem item{{heading}, {}};
    try {
        fill(item);
    } catch (const std::exception& e) {
        item.Lines.push_back(L"  ERROR: " + ExceptionMessage(e));
    }
    return item;
}

RCheckItem CheckProcesses(const std::wstring& killStep)
{
    return Item(L"Checking Blizzard processes...", [&](RCheckItem& item) {
        std::vector<std::wstring> running;
        for (const std::wstring& name : BlizzardProcessNames()) {
            const std::vector<unsigned long> ids = ProcessIds(name);
            if (ids.empty()) {
                item.Lines.push_back(L"  Not running: " + name);
                continue;
            }
            std::vector<std::wstring> numbers;
            for (unsigned long id : ids) numbers.push_back(std::to_wstring(id));
            item.Lines.push_back(L"  Running: " + name + L" (process " + (ids.size() == 1 ? L"id " : L"ids ") +
                                 Joined(numbers, L", ") + L")");
            running.push_back(name);
        }
        if (!running.empty())
            item.Suggestions.push_back(L"tick " + Quoted(killStep) + L" (running: " + Joined(running, L", ") + L")");
    });
}

RCheckItem CheckRegistryTree(const RCleanupTree& tree, const std::wstring& step)
{
    return Item(L"Checking " + tree.RootName + L"\\" + tree.Key + L"...", [&](RCheckItem& item) {
        const RTreeCount count = CountRegistryTree(tree.Root, tree.Key);
        if (!count.Present) {
            item.Lines.push_back(L"  Key not found (already clean)");
            return;
        }
        if (count.IsLink) {
            item.Lines.push_back(L"  Present: a registry link, not followed");
        } else {
            std::vector<std::wstring> parts{Count(count.Keys, L"subkey", L"subkeys"),
                                            Count(count.Values, L"value", L"values")};
            if (count.Links) parts.push_back(Count(count.Links, L"registry link", L"registry links") + L" not followed");
            if (count.Unreadable) parts.push_back(Count(count.Unreadable, L"key", L"keys") + L" could not be read");
            item.Lines.push_back(L"  Present: " + Joined(parts, L", "));
        }
        item.Suggestions.push_back(L"tick " + Quoted(step) + L" (the tree is present)");
    });
}

RCheckItem CheckFolder(const RCleanupFolder& folder, const std::wstring& step)
{
    return Item(L"Checking " + folder.Label + L"...", [&](RCheckItem& item) {
        item.Lines.push_back(L"  Path: " + folder.Path);
        // What the run would do with it: nothing, and so nothing to suggest.
        const std::wstring refusal = FolderStepRefusal(folder);
        if (!refusal.empty()) {
            item.Lines.push_back(L"  The run leaves it alone: " + refusal);
            return;
        }
        const RFolderCount count = CountFolder(folder.Path, TClock::now() + kFolderCountLimit);
        if (!count.Present) {
            item.Lines.push_back(L"  Folder not found (already clean)");
            return;
        }
        if (count.IsLink) {
            item.Lines.push_back(L"  Present: a link to another folder, not followed");
        } else {
            std::vector<std::wstring> parts{Count(count.Files, L"file", L"files") + L", " + SizeText(count.Bytes)};
            if (count.Stopped) parts.front() = L"at least " + parts.front();
            if (count.Links) parts.push_back(Count(count.Links, L"link", L"links") + L" not followed");
            if (count.Unreadable)
                parts.push_back(Count(count.Unreadable, L"folder", L"folders") + L" could not be read");
            std::wstring line = L"  Present: " + Joined(parts, L", ");
            if (count.Stopped)
                line += L" (counting stopped after " + Count(kFolderCountLimit.count(), L"second", L"seconds") + L")";
            item.Lines.push_back(line);
        }
        // The documents folder holds the player's replays and saves: what it
        // holds is no fault, so it is never suggested.
        if (!folder.PlayerData) item.Suggestions.push_back(L"tick " + Quoted(step) + L" (the folder is present)");
    });
}

RCheckItem CheckInstaller(const std::wstring& path, const std::wstring& publisher)
{
    return Item(L"Checking the installer copy...", [&](RCheckItem& item) {
        item.Lines.push_back(L"  Path: " + path);
        const RInstallerCopy copy = InspectInstallerCopy(path, publisher);
        if (!copy.Exists) {
            item.Lines.push_back(L"  Not found: the next run downloads a fresh one");
            return;
        }
        item.Lines.push_back(L"  Age: " + Count(static_cast<uint64_t>(copy.AgeDays), L"day", L"days") +
                             L", size: " + SizeText(copy.Size));
        item.Lines.push_back(copy.Trusted ? L"  Signature: trusted, signed by " + publisher
                                          : L"  Signature: NOT trusted. " + copy.Reason);
        if (copy.Reusable())
            item.Lines.push_back(L"  The next run reuses it");
        else
            item.Lines.push_back(std::wstring(L"  The next run downloads a fresh one (") +
                                 (copy.Trusted ? L"this one is too old)" : L"this one would not be started)"));
    });
}

RCheckItem CheckSecondaryLogon()
{
    return Item(L"Checking the Secondary Logon service (seclogon)...", [&](RCheckItem& item) {
        const RServiceStatus status = QueryServiceStatusOf(L"seclogon");
        if (!status.Error.empty()) {
            item.Lines.push_back(L"  Cannot be asked: " + status.Error);
            return;
        }
        if (!status.Installed) {
            item.Lines.push_back(L"  Not installed");
            return;
        }
        item.Lines.push_back(L"  Start type: " + ServiceStartTypeText(status.StartType) +
                             L", state: " + ServiceStateText(status.State));
        if (status.StartType == SERVICE_DISABLED)
            item.Suggestions.push_back(L"set \"Secondary Logon\" to \"Manual\" in Services (services.msc) "
                                       L"(the service is disabled; installing needs it)");
    });
}

RCheckItem CheckWmi(std::future<std::wstring>& answer, const std::wstring& wmiStep)
{
    return Item(L"Checking the WMI repository (winmgmt /verifyrepository)...", [&](RCheckItem& item) {
        if (answer.wait_for(kWmiAnswerLimit) != std::future_status::ready) {
            item.Lines.push_back(L"  No answer within " + Count(kWmiAnswerLimit.count(), L"second", L"seconds"));
            return;
        }
        const std::wstring output = answer.get();
        // Logged as the WMI step logs a command's output.
        item.Lines.push_back(L"  " + TrimOutput(output));
        if (WmiVerdict(output) == TWmiVerdict::Inconsistent)
            item.Suggestions.push_back(L"tick " + Quoted(wmiStep) + L" (the repository is inconsistent)");
    });
}

// The root of the Windows folder's drive, e.g. "C:\".
std::wstring SystemDrive()
{
    wchar_t windows[MAX_PATH] = {};
    const UINT length = GetSystemWindowsDirectoryW(windows, MAX_PATH);
    if (length < 3 || length >= MAX_PATH || windows[1] != L':') return L"C:\\";
    return std::wstring(windows, 2) + L"\\";
}

RCheckItem CheckFreeSpace()
{
    const std::wstring drive = SystemDrive();
    return Item(L"Checking free space on " + drive + L"...", [&](RCheckItem& item) {
        ULARGE_INTEGER available{}, total{};
        if (!GetDiskFreeSpaceExW(drive.c_str(), &available, &total, nullptr)) {
            item.Lines.push_back(L"  Cannot be asked: " + platform::SystemErrorText(static_cast<int>(GetLastError())));
            return;
        }
        const auto free = static_cast<int64_t>(available.QuadPart);
        item.Lines.push_back(L"  " + SizeText(free) + L" free of " + SizeText(static_cast<int64_t>(total.QuadPart)));
        if (free < kLowFreeSpace)
            item.Suggestions.push_back(L"free up space on " + drive + L" (only " + SizeText(free) + L" free)");
    });
}

RCheckItem Summary(const std::vector<std::wstring>& suggestions)
{
    RCheckItem item{{L"Summary..."}, {}};
    for (const std::wstring& suggestion : suggestions) item.Lines.push_back(L"  Suggestion: " + suggestion);
    if (suggestions.empty()) item.Lines.push_back(L"  Nothing found that needs cleaning.");
    return item;
}

// Opens a key as itself, never what a link points to, where it lies (as the
// run's registry steps see it); read rights only.
HKEY OpenKeyAsItself(HKEY parent, const std::wstring& name)
{
    HKEY key = nullptr;
    return RegOpenKeyExW(parent, name.c_str(), REG_OPTION_OPEN_LINK, KEY_READ | KEY_WOW64_64KEY, &key) == ERROR_SUCCESS
               ? key
               : nullptr;
}

} // namespace

RTreeCount CountRegistryTree(HKEY Root, const std::wstring& Key)
{
    RTreeCount count;
    HKEY top = OpenKeyAsItself(Root, Key);
    if (!top) return count;
    count.Present = true;
    if (RegistryKeyIsLink(top)) {
        RegCloseKey(top);
        count.IsLink = true;
        return count;
    }
    // The open keys still to list wait here, not on the call stack: a tree may
    // be a thousand levels deep. Only keys that are no link are ever entered.
    std::vector<HKEY> pending{top};
    std::vector<wchar_t> name(256);
    while (!pending.empty()) {
        HKEY key = pending.back();
        pending.pop_back();
        DWORD subkeys = 0, values = 0, longest = 0;
        if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, &longest, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr) != ERROR_SUCCESS) {
            ++count.Unreadable;
            RegCloseKey(key);
            continue;
        }
        count.Values += values;
        name.resize(std::max<size_t>(name.size(), longest + 1));
        for (DWORD index = 0;; ++index) {
            DWORD length = static_cast<DWORD>(name.size());
            const LSTATUS status = RegEnumKeyExW(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
            if (status == ERROR_MORE_DATA) { // a longer subkey appeared meanwhile
                name.resize(name.size() * 2);
                --index;
                continue;
            }
            if (status != ERROR_SUCCESS) break;
            HKEY child = OpenKeyAsItself(key, std::wstring(name.data(), length));
            if (!child) {
                ++count.Keys;
                ++count.Unreadable;
            } else if (RegistryKeyIsLink(child)) {
                ++count.Links;
                RegCloseKey(child);
            } else {
                ++count.Keys;
                pending.push_back(child);
            }
        }
        RegCloseKey(key);
    }
    return count;
}

RFolderCount CountFolder(const std::wstring& Path, std::chrono::steady_clock::time_point Deadline)
{
    RFolderCount count;
    // Present as the run's folder step sees it (a link to a folder counts).
    if (!platform::DirectoryExists(Path)) return count;
    count.Present = true;
    const DWORD attributes = GetFileAttributesW(Path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        count.IsLink = true;
        return count;
    }
    std::vector<std::wstring> pending{Path};
    while (!pending.empty()) {
        const std::wstring folder = pending.back();
        pending.pop_back();
        WIN32_FIND_DATAW found{};
        HANDLE search = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                         nullptr, FIND_FIRST_EX_LARGE_FETCH);
        if (search == INVALID_HANDLE_VALUE) {
            ++count.Unreadable;
            continue;
        }
        do {
            if (TClock::now() >= Deadline) {
                count.Stopped = true;
                FindClose(search);
                return count;
            }
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                ++count.Links;
            } else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                pending.push_back(folder + L"\\" + name);
            } else {
                ++count.Files;
                count.Bytes += (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    return count;
}

TWmiVerdict WmiVerdict(const std::wstring& Output)
{
    // The tool's own words; it has no other way to tell its verdict here.
    const std::wstring text = AsciiUpper(Output);
    if (text.find(L"INCONSISTENT") != std::wstring::npos) return TWmiVerdict::Inconsistent;
    if (text.find(L"CONSISTENT") != std::wstring::npos) return TWmiVerdict::Consistent;
    return TWmiVerdict::Unknown;
}

std::wstring SizeText(int64_t Bytes)
{
    if (Bytes < 1024) return Count(static_cast<uint64_t>(std::max<int64_t>(Bytes, 0)), L"byte", L"bytes");
    const wchar_t* const units[] = {L"KB", L"MB", L"GB", L"TB"};
    double size = static_cast<double>(Bytes) / 1024.0;
    size_t unit = 0;
    while (size >= 1024.0 && unit + 1 < std::size(units)) {
        size /= 1024.0;
        ++unit;
    }
    wchar_t text[32];
    std::swprintf(text, std::size(text), L"%.1f ", size);
    std::wstring result = text;
    std::replace(result.begin(), result.end(), L'.', platform::DecimalSeparator());
    return result + units[unit];
}

// ---------------------------------------------------------------- TPcCheck

// What the thread and the owner both reach. Touched on the interface thread only.
struct TPcCheck::TShared {
    bool Released = false; // the owner has let go: report nothing more
    TItemEvent OnItem;
    TDoneEvent OnDone;
};

TPcCheck::TPcCheck(RCheckInputs Inputs, TItemEvent OnItem, TDoneEvent OnDone)
    : FInputs(std::move(Inputs)), FShared(std::make_shared<TShared>())
{
    FShared->OnItem = std::move(OnItem);
    FShared->OnDone = std::move(OnDone);
}

TPcCheck::~TPcCheck() { FShared->Released = true; }

void TPcCheck::Start()
{
    Assert(!FStarted, L"TPcCheck.Start: the check has already been started");
    FStarted = true;
    std::thread(&TPcCheck::Execute, FShared, FInputs).detach();
}

void TPcCheck::Execute(std::shared_ptr<TShared> Shared, RCheckInputs Inputs)
{
    // winmgmt blocks until it has its verdict, which can take a while: it is
    // asked first, on a thread of its own, and waited for in its turn. When it
    // never answers, that thread ends whenever it does.
    auto verdict = std::make_shared<std::promise<std::wstring>>();
    std::future<std::wstring> answer = verdict->get_future();
    std::thread([verdict] {
        try {
            verdict->set_value(RunWinmgmt(L"/verifyrepository"));
        } catch (...) {
            verdict->set_exception(std::current_exception());
        }
    }).detach();

    std::vector<std::wstring> suggestions;
    auto report = [&](RCheckItem item) {
        suggestions.insert(suggestions.end(), item.Suggestions.begin(), item.Suggestions.end());
        Application->Queue([Shared, item = std::move(item)] {
            if (!Shared->Released) Shared->OnItem(item);
        });
    };
    // Each item catches its own errors; nothing may escape a thread's body,
    // and the end is reported whatever happens, so the window leaves its busy state.
    try {
        report(CheckProcesses(Inputs.KillStep));
        for (size_t i = 0; i < CleanupTrees().size(); ++i)
            report(CheckRegistryTree(CleanupTrees()[i], Inputs.TreeSteps[i]));
        for (size_t i = 0; i < Inputs.Folders.size(); ++i)
            report(CheckFolder(Inputs.Folders[i], Inputs.FolderSteps[i]));
        report(CheckInstaller(Inputs.InstallerPath, Inputs.Publisher));
        report(CheckSecondaryLogon());
        report(CheckWmi(answer, Inputs.WmiStep));
        report(CheckFreeSpace());
        report(Summary(suggestions));
    } catch (const std::exception& e) {
        report({{L"  ERROR: " + ExceptionMessage(e)}, {}});
    }
    Application->Queue([Shared] {
        if (!Shared->Released) Shared->OnDone();
    });
}
