// TDynaArray is a growable array of records with a built-in cursor. Its
// special trait: whenever its current element changes it also writes the
// element's address into a variable of its owner (the "current target"), so
// code written against that one variable works for any array.
//
// The walk over all elements is Reset(), then Next() until it returns false,
// reading Current() (or the target) after each true result. Element
// addresses stay valid only until the next Add or Clear.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace marlevo {

template <typename T>
class TDynaArray {
 public:
  // The target is not written at creation.
  explicit TDynaArray(T** currentTarget = nullptr) : CurrentTarget(currentTarget) {}
  // Destruction leaves the target as it was.
  ~TDynaArray() = default;

  TDynaArray(const TDynaArray&) = delete;
  TDynaArray& operator=(const TDynaArray&) = delete;

  // Appends a value-initialised element, makes it current (cursor on it) and returns it.
  T* Add() {
    data_.emplace_back();
    Cursor = static_cast<int32_t>(data_.size()) - 1;
    SetCurrent(&data_.back());
    return Current;
  }

  // Removes every element; null is written to the target.
  void Clear() {
    std::vector<T>().swap(data_);
    Cursor = -1;
    SetCurrent(nullptr);
  }

  // Puts the cursor on element 0 and makes it current; nothing when empty.
  void Reset() {
    if (data_.empty()) return;
    Cursor = 0;
    SetCurrent(&data_[0]);
  }

  // Makes the element at the cursor current and advances; false at the end.
  bool Next() {
    const int64_t count = static_cast<int64_t>(data_.size());
    const int64_t cursor = Cursor;
    if (count == 0 || cursor < 0 || cursor > count - 1) return false;
    SetCurrent(&data_[static_cast<size_t>(Cursor)]);
    ++Cursor;
    return true;
  }

  // Makes element `index` (below Count) current, with the cursor on it.
  T* Seek(uint32_t index) {
    Cursor = static_cast<int32_t>(index);
    SetCurrent(&data_[index]);
    return Current;
  }

  uint32_t Count() const { return static_cast<uint32_t>(data_.size()); }
  // Bytes held for Count elements, as one block of exactly that size would be.
  // The vector below may keep spare room, so that long lists grow in
  // amortised constant time.
  int32_t Capacity() const { return static_cast<int32_t>(data_.size() * sizeof(T)); }
  static constexpr int32_t ElementSize = sizeof(T);
  static constexpr uint32_t BlockSize = 1;

  // Element access without moving the cursor, for readers that only look.
  const T& operator[](size_t i) const { return data_[i]; }
  T& operator[](size_t i) { return data_[i]; }
  typename std::vector<T>::const_iterator begin() const { return data_.begin(); }
  typename std::vector<T>::const_iterator end() const { return data_.end(); }

  T** CurrentTarget = nullptr;
  T* Current = nullptr;
  int32_t Cursor = -1;

 private:
  void SetCurrent(T* element) {
    Current = element;
    if (CurrentTarget) *CurrentTarget = element;
  }

  std::vector<T> data_;
};

}  // namespace marlevo
