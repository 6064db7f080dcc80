#pragma once
// The shell's services are partly COM objects (dialogs, file operations,
// association handlers): the calling thread needs an apartment while it uses
// them. A thread that has one already keeps it as it is.
class TComApartment {
public:
    TComApartment();
    ~TComApartment();
    TComApartment(const TComApartment&) = delete;
    TComApartment& operator=(const TComApartment&) = delete;

private:
    long FResult; // the HRESULT of the initialisation; only a success is undone
};
