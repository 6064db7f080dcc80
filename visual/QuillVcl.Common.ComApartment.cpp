#include "visual/QuillVcl.Common.ComApartment.h"

#include <windows.h>
#include <objbase.h>

TComApartment::TComApartment() : FResult(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))
{
}

TComApartment::~TComApartment()
{
    if (SUCCEEDED(FResult)) CoUninitialize();
}
