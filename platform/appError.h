// The one exception type of the program: its message is what the user sees in the
// default error box, so it is a French UTF-16 text.
#pragma once
#include <exception>
#include <stdexcept>
#include <string>

class AppError : public std::runtime_error {
public:
  explicit AppError(std::u16string message);
  const std::u16string& Message() const noexcept { return message_; }

private:
  std::u16string message_;
};

// What the user is told of an error that ended an operation, in the wizard's error box
// and in the unattended log alike: an AppError's message; memory exhausted in the user's
// words, never as the library's "std::bad_alloc"; any other exception's text (UTF-8, as
// what() holds it), or that the error was unexpected.
std::u16string ErrorText(const std::exception_ptr& error);
inline constexpr char16_t kOutOfMemory[] =
    u"Mémoire insuffisante : l'opération n'a pas pu aboutir. Fermez d'autres programmes, puis réessayez.";

// Replaces the first "%s" of pattern with value: the shape of the program's error texts.
std::u16string FillIn(std::u16string_view pattern, std::u16string_view value);
