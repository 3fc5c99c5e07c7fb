// The buffering that every platform's new file shares: small writes are
// gathered into one buffer and handed to the platform in large pieces; a piece
// as large as the buffer goes straight through. Inside files/ only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "files/file_system.h"

namespace tvb {

class BufferedOutputFile : public OutputFile {
 public:
  void Write(std::string_view bytes) final {
    if (buffer_.size() + bytes.size() > kBufferSize) Flush();
    if (bytes.size() >= kBufferSize) {
      WriteOut(bytes);
    } else {
      buffer_.append(bytes);
    }
  }

 protected:
  // Hands what is buffered to the platform.
  void Flush() {
    WriteOut(buffer_);
    buffer_.clear();
  }
  // Writes all of `bytes` to the file, or throws FileError.
  virtual void WriteOut(std::string_view bytes) = 0;

 private:
  static constexpr std::size_t kBufferSize = std::size_t{1} << 16;
  std::string buffer_;
};

}  // namespace tvb
