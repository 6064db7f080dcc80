// A stand-in installer: a small program of ours that the signature tests sign in
// several ways. Run, it does nothing and ends.
int wmain() { return 0; }
