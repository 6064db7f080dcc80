#pragma once
// What the fuzz harnesses share: a check that stops the run with a message
// (libFuzzer then keeps the input), a private scratch file, and a count of the
// heap bytes a piece of code allocates.
#include <cstddef>
#include <cstdint>
#include <string>

// Stops the process with Message when Condition is false.
#define FUZZ_CHECK(Condition, Message) ::fuzz::Check((Condition), #Condition, (Message))

namespace fuzz {

[[noreturn]] void Fail(const char* condition, const std::string& message);
inline void Check(bool condition, const char* text, const std::string& message)
{
    if (!condition) Fail(text, message);
}

// A file of this process's own for inputs that must be read through a file
// (in /dev/shm when there is one: memory, not disk), ending with Suffix.
const std::wstring& ScratchFile(const wchar_t* suffix);
void WriteScratch(const std::wstring& path, const std::string& bytes);
std::string ReadScratch(const std::wstring& path);

// Counts the bytes allocated on the heap while it lives: in all, and the largest
// single block. Needs the sanitizers' allocator; without them Supported() is false.
class AllocationWatch {
public:
    AllocationWatch();
    ~AllocationWatch();
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;

    static bool Supported();
    size_t Total() const;
    size_t Largest() const;
};

} // namespace fuzz

// The harness every program of this folder defines, called once per input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
