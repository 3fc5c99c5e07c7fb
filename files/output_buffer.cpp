/*
 * Grows the buffer into a new array and copies over the bytes already appended.
 */
#include "files/output_buffer.h"

#include "files/large_pages.h"

namespace tvb {

void OutputBuffer::Grow(std::size_t more) {
  std::size_t capacity = capacity_ ? capacity_ * 2 : std::size_t{1} << 12;
  while (capacity - size_ < more) capacity *= 2;
  auto data = std::make_unique_for_overwrite<char[]>(capacity);
  PreferLargePages(data.get(), capacity);
  if (size_) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}

}  // namespace tvb
