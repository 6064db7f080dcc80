#include "core/QuillCore.Error.h"

#include "core/QuillCore.Encoding.h"

EQuillError::EQuillError(std::wstring message)
    : FMessage(std::move(message)), FUtf8(WideToUtf8(FMessage))
{
}

std::wstring ExceptionMessage(const std::exception& e)
{
    const auto* quill = dynamic_cast<const EQuillError*>(&e);
    return quill ? quill->Message() : Utf8ToWide(e.what());
}
