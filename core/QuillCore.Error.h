#pragma once
// The exception hierarchy of the whole program, and always-on assertions.
// Every exception carries a wide-text message (what the user or the log sees);
// what() gives the same text as UTF-8.
#include <exception>
#include <string>

class EQuillError : public std::exception {
public:
    explicit EQuillError(std::wstring message);
    const std::wstring& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FUtf8.c_str(); }

private:
    std::wstring FMessage;
    std::string FUtf8;
};

// A failed precondition. The message is the assertion's text exactly.
class EAssertionFailed : public EQuillError {
public:
    using EQuillError::EQuillError;
};

// Checked arithmetic or a value outside its range.
class ERangeError : public EQuillError {
public:
    using EQuillError::EQuillError;
};

// Input or output that failed (files, streams).
class EInOutError : public EQuillError {
public:
    using EQuillError::EQuillError;
};

// The message of any exception: our own wide text, else what() read as UTF-8.
std::wstring ExceptionMessage(const std::exception& e);

// Assertions stay active in every build; a failed one raises EAssertionFailed
// whose message is exactly Message.
inline void Assert(bool condition, const std::wstring& message)
{
    if (!condition) throw EAssertionFailed(message);
}
