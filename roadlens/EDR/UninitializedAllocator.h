#pragma once
// An allocator whose containers grow without writing the new elements: a day's records are sized
// at once and then decoded into, so zeroing them first (4.8 MB for a day) would be wasted. For
// types that may be copied as bytes only.

#include <memory>
#include <type_traits>
#include <utility>

template <typename T>
class UninitializedAllocator : public std::allocator<T> {
public:
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

    template <typename U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };

    UninitializedAllocator() = default;
    template <typename U>
    UninitializedAllocator(const UninitializedAllocator<U>&) noexcept
    {
    }

    // A new element without a value is left as the memory holds it.
    template <typename U>
    void construct(U*) noexcept
    {
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
