#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

namespace {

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
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TDropLeftoverQuit);
    return RUN_ALL_TESTS();
}
#else
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
#endif
