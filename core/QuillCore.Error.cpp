#include "core/QuillCore.Error.h"

#include "core/QuillCore.Encoding.h"

EQuillError::EQuillError(std::wstring message)
    : FMessage(std::move(message)), FUtf8(WideToUtf8(FMessage))
{
}
