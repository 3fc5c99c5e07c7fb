// Bytes on their way to a file, appended many small pieces at a time: a plain
// growing array, so that an append costs a comparison and a copy.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace tvb::xml {

class OutputBuffer {
 public:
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
  std::string_view view() const { return {data_.get(), size_}; }
  void clear() { size_ = 0; }

 private:
  void Grow(std::size_t more) {
    std::size_t capacity = capacity_ ? capacity_ * 2 : 1 << 12;
    while (capacity - size_ < more) capacity *= 2;
    auto data = std::make_unique<char[]>(capacity);
    if (size_) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0, capacity_ = 0;
};

}  // namespace tvb::xml
