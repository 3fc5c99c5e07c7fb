// The one buffer of the tool's output: bytes on their way to a file, appended
// many small pieces at a time (the streamed save, the timetables page, a table's
// records), then handed to the file in large pieces. A plain growing array, so
// that an append costs a comparison and a copy; storage is not set before it is
// written, and a large buffer asks for large pages (files/large_pages.h).
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace tvb {

class OutputBuffer {
 public:
  OutputBuffer() = default;
  // A buffer moved from is empty.
  OutputBuffer(OutputBuffer&& other) noexcept
      : data_(std::move(other.data_)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  OutputBuffer& operator=(OutputBuffer&& other) noexcept {
    data_ = std::move(other.data_);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    return *this;
  }

  void Append(std::string_view bytes) {
    if (bytes.size() > capacity_ - size_) Grow(bytes.size());
    if (!bytes.empty()) std::memcpy(data_.get() + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
  }
  void Append(char byte) {
    if (size_ == capacity_) Grow(1);
    data_[size_++] = byte;
  }
  OutputBuffer& operator+=(std::string_view bytes) {
    Append(bytes);
    return *this;
  }
  OutputBuffer& operator+=(char byte) {
    Append(byte);
    return *this;
  }

  // Room for `count` more bytes at the end, to be written there at once.
  char* Extend(std::size_t count) {
    if (count > capacity_ - size_) Grow(count);
    char* room = data_.get() + size_;
    size_ += count;
    return room;
  }

  // Gives up what was appended after the first `size` bytes.
  void Truncate(std::size_t size) {
    if (size < size_) size_ = size;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  char* data() { return data_.get(); }
  const char* data() const { return data_.get(); }
  std::string_view view() const { return {data_.get(), size_}; }
  void clear() { size_ = 0; }

 private:
  // Makes room for `more` bytes beyond size(), keeping what is there.
  void Grow(std::size_t more);

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0, capacity_ = 0;
};

}  // namespace tvb
