// Saving and restoring the state of a form like the cleanup window (its
// placement, font, last-used folder, fourteen check boxes and an edit box),
// measured in one run against:
//   - one write of the same INI text, the way the INI engine writes a file
//     (a temporary file flushed to disk that then replaces the file);
//   - the same keys written one by one, each a write of the file (what a save
//     cost before a form save became one write).
//
//   settings_benchmark.exe [ROUNDS]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <vector>

#include "core/QuillCore.IO.h"
#include "core/QuillCore.IniFiles.h"
#include "core/platform/Platform.h"
#include "toolkit/Toolkit.h"
#include "visual/QuillVcl.Visual.AppData.h"
#include "visual/QuillVcl.Visual.INIFile.h"

namespace {

class TCleanupLikeForm : public TForm {
public:
    explicit TCleanupLikeForm(TComponent* AOwner) : TForm(AOwner)
    {
        SetName(L"MainForm");
        SetBounds(200, 100, 900, 640);
        auto* group = new TGroupBox(this);
        group->SetName(L"grpCleanup");
        group->SetParent(this);
        const wchar_t* names[] = {L"chkKillProc", L"chkRegHKCU", L"chkRegHKLM", L"chkBattleNet", L"chkBNetComp",
                                  L"chkBlizzard", L"chkAllUsers", L"chkLocalApp", L"chkRoamingApp", L"chkDocuments",
                                  L"chkProgFiles", L"chkResetWMI", L"chkDownload", L"chkRunInstaller"};
        for (const wchar_t* name : names) {
            auto* chk = new TCheckBox(this);
            chk->SetName(name);
            chk->SetParent(group);
            chk->SetChecked(true);
        }
        auto* edit = new TEdit(this);
        edit->SetName(L"edtSC2Path");
        edit->SetParent(this);
        edit->SetText(L"C:\\Program Files (x86)\\StarCraft II");
        auto* memo = new TMemo(this);
        memo->SetName(L"mmoLog");
        memo->SetParent(this);
    }
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double TimeMs(const std::function<void()>& work)
{
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const int rounds = argc > 1 ? _wtoi(argv[1]) : 20;
    Application->Initialize();
    std::random_device random;
    AppData = new TAppData(L"QuillSettingsBench" + std::to_wstring(random()), L"", false);
    TCleanupLikeForm* form = nullptr;
    Application->CreateForm(form);
    const std::wstring folder = platform::TempFolder() + L"quill-settings-bench-" + std::to_wstring(random()) + L"\\";
    platform::CreateDirectories(folder);
    const std::wstring file = folder + L"state.ini", other = folder + L"other.ini";

    std::vector<double> save, load, oneWrite, perKey;
    for (int i = 0; i < rounds; ++i) {
        DeleteFileW(file.c_str());
        save.push_back(TimeMs([&] {
            TIniFileVCL ini(form->Name(), file);
            ini.SaveForm(form, asFull);
        }));
        load.push_back(TimeMs([&] {
            TIniFileVCL ini(form->Name(), file);
            ini.LoadForm(form, asFull);
        }));
        std::string bytes;
        platform::ReadWholeFile(file, bytes);
        oneWrite.push_back(TimeMs([&] {
            platform::WriteWholeFile(other + L".tmp", bytes, platform::FileWrite::TruncateAndFlush);
            platform::ReplaceFileWith(other + L".tmp", other);
        }));
        TIniFile source(file);
        DeleteFileW(other.c_str());
        perKey.push_back(TimeMs([&] {
            TIniFile target(other);
            for (const std::wstring& section : source.ReadSections())
                for (const std::wstring& key : source.ReadSection(section))
                    target.WriteString(section, key, source.ReadString(section, key, L""));
        }));
    }
    TIniFile ini(file);
    std::wprintf(L"%d rounds, %zu keys, medians:\n", rounds, ini.ReadSection(L"MainForm").size());
    std::wprintf(L"  SaveForm (one write)         %7.2f ms\n", Median(save));
    std::wprintf(L"  LoadForm                     %7.2f ms\n", Median(load));
    std::wprintf(L"  one write of the same text   %7.2f ms\n", Median(oneWrite));
    std::wprintf(L"  the keys written one by one  %7.2f ms\n", Median(perKey));
    std::wprintf(L"  SaveForm / one write         %7.2f\n", Median(save) / Median(oneWrite));
    const std::wstring dataFolder = ExtractFolder(TAppDataCore::IniFile(), true);
    FinalizeApplication();
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(platform::NativePath(folder)), ignored);
    std::filesystem::remove_all(std::filesystem::path(platform::NativePath(dataFolder)), ignored);
    return 0;
}
