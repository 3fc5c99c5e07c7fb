// Small helpers that tests of every folder share: the platform the test runs on,
// and the message of the error an operation ends with.
#pragma once

#include <exception>
#include <functional>
#include <string>

#include "text/error.h"

namespace tvb::testing {

#ifdef _WIN32
inline constexpr bool kWindows = true;
#else
inline constexpr bool kWindows = false;
#endif

// The line end of the text files the tool writes on this platform.
inline constexpr const char* kLineEnd = kWindows ? "\r\n" : "\n";

// The message of the error of type `ErrorType` that `operation` throws; another
// error's message after "(another error) ", and "(no error)" when it throws none,
// so that a test that expects a message shows what came instead.
template <typename ErrorType = Error>
std::string ErrorOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const ErrorType& error) {
    return error.what();
  } catch (const std::exception& error) {
    return std::string("(another error) ") + error.what();
  }
  return "(no error)";
}

}  // namespace tvb::testing
