#pragma once
// Integer board coordinate: squares, moves, offsets, sizes. Y grows downward.

#include <any>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class VoPointInt2d {
public:
    int X = 0;
    int Y = 0;

    constexpr VoPointInt2d() noexcept = default;
    constexpr VoPointInt2d(int x, int y) noexcept : X(x), Y(y) {}

    // Min stands for "no position" (unset hint or laser target).
    static const VoPointInt2d Min;
    static const VoPointInt2d Max;
    static const VoPointInt2d Right;
    static const VoPointInt2d Left;
    static const VoPointInt2d Up;
    static const VoPointInt2d Down;
    static const VoPointInt2d Zero;

    // Sums wrap around in 32 bits, as the board code expects; unsigned math keeps that defined.
    friend constexpr VoPointInt2d operator+(VoPointInt2d a, VoPointInt2d b) noexcept {
        return {Wrap(U(a.X) + U(b.X)), Wrap(U(a.Y) + U(b.Y))};
    }
    friend constexpr VoPointInt2d operator-(VoPointInt2d a, VoPointInt2d b) noexcept {
        return {Wrap(U(a.X) - U(b.X)), Wrap(U(a.Y) - U(b.Y))};
    }
    friend constexpr bool operator==(VoPointInt2d a, VoPointInt2d b) noexcept = default;

    // True only when other holds a VoPointInt2d with the same components.
    bool Equals(const std::any& other) const noexcept;
    // X xor Y: cheap, and symmetric points such as (3,4) and (4,3) collide by design.
    constexpr int GetHashCode() const noexcept { return X ^ Y; }
    // "(x,y)" with no blanks.
    std::string ToString() const;

private:
    static constexpr std::uint32_t U(int value) noexcept { return static_cast<std::uint32_t>(value); }
    static constexpr int Wrap(std::uint32_t value) noexcept { return static_cast<int>(value); }
};

inline constexpr VoPointInt2d VoPointInt2d::Min{INT_MIN, INT_MIN};
inline constexpr VoPointInt2d VoPointInt2d::Max{INT_MAX, INT_MAX};
inline constexpr VoPointInt2d VoPointInt2d::Right{1, 0};
inline constexpr VoPointInt2d VoPointInt2d::Left{-1, 0};
inline constexpr VoPointInt2d VoPointInt2d::Up{0, -1};
inline constexpr VoPointInt2d VoPointInt2d::Down{0, 1};
inline constexpr VoPointInt2d VoPointInt2d::Zero{0, 0};

template <>
struct std::hash<VoPointInt2d> {
    std::size_t operator()(VoPointInt2d point) const noexcept {
        return static_cast<std::uint32_t>(point.GetHashCode());
    }
};
