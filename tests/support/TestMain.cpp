#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include <cstdio>

namespace {

// A test that crashes ends its program at once with a line saying which test
// and what happened, instead of leaving it to Wine's debugger until the time-out.
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* Info)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::fprintf(stderr, "\n*** %s.%s crashed: exception 0x%08lx at %p\n", test ? test->test_suite_name() : "?",
                 test ? test->name() : "(no test)", static_cast<unsigned long>(Info->ExceptionRecord->ExceptionCode),
                 Info->ExceptionRecord->ExceptionAddress);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

// A test whose program ended (a main form freed, Terminate called) after its
// message loop had returned leaves a quit message in this thread's queue; the
// next test's loop would end on it at once. Each test starts with none.
class TDropLeftoverQuit : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
};

} // namespace

int wmain(int argc, wchar_t** argv)
{
    // Into a pipe the runtime would hold the output back; a test killed at its
    // time-out then shows nothing of what it printed.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TDropLeftoverQuit);
    SetUnhandledExceptionFilter(ReportCrash);
    return RUN_ALL_TESTS();
}
#else
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
#endif
