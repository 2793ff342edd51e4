// The program's growable array of owned pointers (level file names, widget
// lists, sound channels). Elements are destroyed with their destructors,
// once, when the array is destroyed. The array never stays full: the append
// that fills it grows it by the growth step at once.
#pragma once
#include <cstdint>
#include <memory>

template <typename T>
class PtrArray {
public:
    PtrArray(uint32_t initialCapacity, uint32_t growBy)
        : allocated_(initialCapacity < 1 ? 1 : initialCapacity),
          initialCapacity_(allocated_),
          growBy_(growBy < 1 ? 1 : growBy),
          items_(new std::unique_ptr<T>[allocated_]) {}
    virtual ~PtrArray() = default;

    PtrArray(const PtrArray&) = delete;
    PtrArray& operator=(const PtrArray&) = delete;

    // Takes ownership of element (which may be null).
    void Append(T* element) {
        items_[count_].reset(element);
        ++count_;
        if (count_ == allocated_) {
            uint32_t grown = allocated_ + growBy_;
            std::unique_ptr<std::unique_ptr<T>[]> next(new std::unique_ptr<T>[grown]);
            for (uint32_t i = 0; i < count_; ++i) next[i] = std::move(items_[i]);
            items_ = std::move(next);
            allocated_ = grown;
        }
    }

    T* operator[](uint32_t i) const { return i < count_ ? items_[i].get() : nullptr; }
    T* At(uint32_t i) const { return (*this)[i]; }

    // Destroys the element at i and leaves a null in its place.
    void Reset(uint32_t i, T* element = nullptr) {
        if (i < count_) items_[i].reset(element);
    }
    // Hands the element at i back to the caller, leaving a null.
    T* Release(uint32_t i) { return i < count_ ? items_[i].release() : nullptr; }

    // Destroys every element and empties the array (capacity is kept).
    void Clear() {
        for (uint32_t i = 0; i < count_; ++i) items_[i].reset();
        count_ = 0;
    }

    uint32_t Count() const { return count_; }
    uint32_t Allocated() const { return allocated_; }
    uint32_t Limit() const { return allocated_; }
    uint32_t InitialCapacity() const { return initialCapacity_; }
    uint32_t GrowBy() const { return growBy_; }

private:
    uint32_t count_ = 0;
    uint32_t allocated_;
    uint32_t initialCapacity_;
    uint32_t growBy_;
    std::unique_ptr<std::unique_ptr<T>[]> items_;
};
