// A process that does nothing for a while: tests copy it under the names of
// the processes that the program terminates ("Agent.exe", ...). It ends by
// itself after a minute so that a failed test leaves nothing behind for long.
#include <windows.h>

int wmain()
{
    Sleep(60 * 1000);
    return 0;
}
