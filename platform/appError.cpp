/*
 * Builds the error type, turns any caught exception into the user's text, and fills error
 * patterns.
 */
#include "platform/appError.h"

#include <new>

#include "platform/textCodec.h"

// The base class holds a UTF-8 copy, so what() still reads the message.
AppError::AppError(std::u16string message) : std::runtime_error(Utf16ToUtf8(message)), message_(std::move(message)) {}

std::u16string ErrorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const AppError& failure) {
    return failure.Message();
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  } catch (const std::exception& failure) {
    return Utf8ToUtf16(failure.what());
  } catch (...) {
    return u"Erreur inattendue.";
  }
}

std::u16string FillIn(std::u16string_view pattern, std::u16string_view value) {
  std::u16string text(pattern);
  const auto at = text.find(u"%s");
  // Only the first "%s" is replaced; a pattern without one comes back unchanged.
  if (at != std::u16string::npos) text.replace(at, 2, value);
  return text;
}
